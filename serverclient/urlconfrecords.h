// The records the conference controller and the pages exchange: request records the pages
// build and the controller posts as message bodies, and the cached records the handlers fill
// from the server's replies and the pages copy out. All are plain fixed-size structures
// without pointers: copied by their bytes, cleared by zeroing. Texts are zero-terminated 8-bit
// ANSI text; a field of N bytes holds at most N - 1 characters.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Member tables of the cached records hold at most this many entries.
constexpr uint16_t URL_MAX_MEMBERS = 192;

// Conference id and terminal id of a request (the recording requests carry the recording id
// in achMtId).
struct TUrlConfMtId {
    char achConfId[49];
    char achMtId[49];
};

// The conference id alone, as the chairman and speaker queries post it.
struct TUrlConfIdText {
    char achConfId[65];
};

struct TUrlCreator {
    char achMobile[12];
    char achName[65];
    char achTelephone[12];
    uint16_t wAccountType;
    char achAccount[49];
};

// One booked or ongoing conference.
struct TUrlConfInfo {
    uint16_t wValid;
    uint16_t wNeedPassword;
    uint16_t wSafeConf;
    uint16_t wPreoccupyResource;
    uint16_t wPublicConf;
    uint16_t wDuration;
    uint16_t wVacInterval;
    uint16_t wVoiceActivityDetection;
    uint16_t wMute;
    uint16_t wForceBroadcast;
    uint16_t wConfType;
    uint16_t wConfLevel;
    uint16_t wMaxJoinMt;
    uint16_t wDualMode;
    uint16_t wAutoEnd;
    uint16_t wEncryptedType;
    uint16_t wClosedConf;
    uint16_t wSilence;
    uint16_t wVideoQuality;
    char achName[65];
    char achConfId[49];
    char achEncryptedKey[17];
    char achStartTime[33];
    char achEndTime[33];
    TUrlCreator tCreator;
    uint16_t wFormat;
    uint16_t wResolution;
    uint16_t wFrame;
    uint16_t wBitrate;

    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
};

// One terminal to bring into a conference.
struct TUrlJoinMt {
    char achConfId[49];
    char achAccount[65];
    uint8_t byAccountType;
    uint16_t wBitrate;
    uint8_t byProtocol;
    uint8_t byForcedCall;
};

// One selectable video source of a terminal.
struct TUrlMtVideo {
    uint16_t wVideoIdx;
    char achVideoAlias[66];
};

// One terminal of the current conference.
struct TUrlMtInfo {
    uint16_t wOnline;
    uint16_t wType;
    uint16_t wBitrate;
    uint16_t wSilence;
    uint16_t wMute;
    uint16_t wDual;
    uint16_t wMix;
    uint16_t wMxr;
    uint16_t wInspection;
    uint16_t wRec;
    uint16_t wPoll;
    uint16_t wUpload;
    uint16_t wProtocol;
    uint16_t wCallMode;
    char achAlias[129];
    char achMtId[49];
    char achIp[16];
    char achE164[49];
    uint8_t bMultiVideoSnd;
    uint8_t bSingleVideoSnd;
    uint16_t wCurVideoIdx;
    uint16_t wVideoNum;
    TUrlMtVideo atVideo[10];

    TUrlMtInfo& Clear() {
        std::memset(static_cast<void*>(this), 0, sizeof *this);
        return *this;
    }
};

// The endpoint list as it stood when taken: never written again (a new or changed list
// replaces the controller's own), so holding it needs no lock and costs no copy. Never null.
using TUrlMtListSnapshot = std::shared_ptr<const std::vector<TUrlMtInfo>>;

// 1 when id, alias, E.164 and IP texts are all equal; nothing else is compared.
inline int operator==(const TUrlMtInfo& a, const TUrlMtInfo& b) {
    return std::strcmp(a.achMtId, b.achMtId) == 0 && std::strcmp(a.achAlias, b.achAlias) == 0 &&
                   std::strcmp(a.achE164, b.achE164) == 0 && std::strcmp(a.achIp, b.achIp) == 0
               ? 1
               : 0;
}

// What operator== compares as one text, the endpoint's identity wherever a key names it (a tick,
// a list row): each text with its length before it, so that no two endpoints share a key.
// Written at the end of key.
inline void AppendEndpointKey(const TUrlMtInfo& mt, std::string& key) {
    for (std::string_view text :
         {std::string_view(mt.achMtId, strnlen(mt.achMtId, sizeof mt.achMtId)),
          std::string_view(mt.achAlias, strnlen(mt.achAlias, sizeof mt.achAlias)),
          std::string_view(mt.achE164, strnlen(mt.achE164, sizeof mt.achE164)),
          std::string_view(mt.achIp, strnlen(mt.achIp, sizeof mt.achIp))}) {
        (key += std::to_string(text.size())) += ':';
        key += text;
    }
}
inline std::string EndpointKey(const TUrlMtInfo& mt) {
    std::string key;
    AppendEndpointKey(mt, key);
    return key;
}

// One select-to-view of the conference.
struct TUrlInspection {
    uint16_t wMode;
    uint16_t wSrcType;
    char achSrcMtId[49];
    char achDstMtId[49];
};

// One monitor of the conference.
struct TUrlMonitor {
    uint16_t wMode;
    uint16_t wSrcType;
    char achSrcMtId[49];
    uint16_t wEncryptMode;
    char achEncryptKey[33];
    char achDstIp[16];
    uint16_t wDstPort;
};

// A select-to-view request.
struct TUrlSelView {
    char achConfId[49];
    uint16_t wMode;
    uint16_t wSrcType;
    char achSrcMtId[49];
    char achDstMtId[49];
};

// A monitor start request.
struct TUrlMonitorReq {
    char achConfId[49];
    uint16_t wMode;
    uint16_t wSrcType;
    char achSrcMtId[49];
    uint16_t wVideoFormat;
    uint16_t wVideoResolution;
    uint16_t wVideoFrame;
    uint16_t wVideoBitrate;
    uint16_t wAudioFormat;
    uint16_t wAudioChnNum;
    char achDstIp[16];
    uint16_t wDstPort;
};

// Names one monitor stream (the port comes before the address).
struct TUrlMonitorId {
    char achConfId[49];
    uint16_t wDstPort;
    char achDstIp[16];
};

// The chairman poll.
struct TUrlPollInfo {
    uint16_t wMode;
    uint16_t wNum;
    uint16_t wKeepTime;
    uint16_t wState;
    char achCurMtId[50];  // 49 characters and the terminator
};

// One channel of a picture composition.
struct TUrlMxrMember {
    char achMtId[49];
    uint16_t wMemberType;
    uint16_t wChnIdx;
};

// A conference's picture composition.
struct TUrlMxrInfo {
    uint16_t wMode;
    int32_t nLayout;
    int32_t nVoiceHint;
    int32_t nBroadcast;
    int32_t nShowMtName;
    uint16_t wMemberNum;  // the reply's count; at most URL_MAX_MEMBERS entries are kept
    TUrlMxrMember atMember[URL_MAX_MEMBERS];
};

// A conference's audio mix.
struct TUrlMixInfo {
    uint16_t wMode;
    uint16_t wMemberNum;  // the reply's count; at most URL_MAX_MEMBERS ids are kept
    char aachMtId[URL_MAX_MEMBERS][49];

    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
};

// The recording of the current conference.
struct TUrlRecorder {
    char achRecId[49];
    char achVideoName[49];
    uint16_t wRecorderType;
    uint16_t wState;
    uint16_t wPublishMode;
    uint16_t wAnonymous;
    uint16_t wRecorderMode;
    uint16_t wMainStream;
    uint16_t wDualStream;
    uint32_t dwCurrentProgress;
};

// A recording start request.
struct TUrlRecordParam {
    char achVideoName[65];
    uint16_t wRecorderType;
    uint16_t wPublishMode;
    uint16_t wAnonymous;
    uint16_t wRecorderMode;
    uint16_t wMainStream;
    uint16_t wDualStream;
    char achUlbId[49];
};

// Voice activation of the current conference.
struct TUrlVadInfo {
    uint16_t wState;
    uint16_t wInterval;
};

// The records travel as message bodies and are copied by their bytes: no padding surprises.
static_assert(sizeof(TUrlConfMtId) == 98);
static_assert(sizeof(TUrlConfIdText) == 65);
static_assert(sizeof(TUrlCreator) == 142);
static_assert(sizeof(TUrlConfInfo) == 386);
static_assert(sizeof(TUrlJoinMt) == 120);
static_assert(sizeof(TUrlMtVideo) == 68);
static_assert(sizeof(TUrlMtInfo) == 958);
static_assert(sizeof(TUrlInspection) == 102);
static_assert(sizeof(TUrlMonitor) == 108);
static_assert(sizeof(TUrlSelView) == 152);
static_assert(sizeof(TUrlMonitorReq) == 134);
static_assert(sizeof(TUrlMonitorId) == 68);
static_assert(sizeof(TUrlPollInfo) == 58);
static_assert(sizeof(TUrlMxrMember) == 54);
static_assert(sizeof(TUrlMxrInfo) == 10392);
static_assert(sizeof(TUrlMixInfo) == 9412);
static_assert(sizeof(TUrlRecorder) == 116);
static_assert(sizeof(TUrlRecordParam) == 128);
static_assert(sizeof(TUrlVadInfo) == 4);
static_assert(std::is_trivially_copyable_v<TUrlConfInfo> &&
              std::is_trivially_copyable_v<TUrlMtInfo>);
