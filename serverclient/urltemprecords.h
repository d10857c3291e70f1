// The records of the server's conference templates: the public and personal templates the
// template controller caches and the pages copy out, and the personal record the pages fill to
// create a template or a conference. Plain fixed-size structures without pointers, copied by
// their bytes and cleared by zeroing. Texts read from replies are in the ANSI code page; texts
// handed to requests are UTF-8. A text field of N bytes holds at most N - 1 characters.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// Video formats a template holds, and invite members a personal template holds.
constexpr size_t URL_TEMP_VIDEO_FORMATS = 4;
constexpr uint16_t URL_TEMP_MAX_MEMBERS = 192;

// The head both template records begin with.
struct TUrlTempHead {
    char achTemplateId[49];
    char achName[65];
    char achPassword[33];  // personal templates only: never read or sent for public ones
    uint16_t wBitrate;
    uint16_t wClosedConf;
    uint16_t wSafeConf;
    uint16_t wEncryptedType;
    uint16_t wConfType;
    uint16_t wPublicConf;
    uint16_t wMute;
    uint16_t wSilence;
    uint16_t wVideoQuality;
    uint16_t wOneReforming;
    char achEncryptedKey[17];
    uint16_t wDualMode;
    uint16_t wVoiceActivityDetection;
    uint16_t wResolution;  // read from list replies, never sent
    uint16_t wMaxJoinMt;
};
static_assert(sizeof(TUrlTempHead) == 194);

// One entry of a template's "video_formats".
struct TUrlVideoFormat {
    int32_t nFormat;
    int32_t nResolution;
    int32_t nFrame;
    int32_t nBitrate;
};
static_assert(sizeof(TUrlVideoFormat) == 16);

// The settings both template kinds carry after the head, in this order.
#define URL_TEMP_SETTINGS(X)                     \
    X(wCallMode, "call_mode")                    \
    X(wCallTimes, "call_times")                  \
    X(wCallInterval, "call_interval")            \
    X(wVacInterval, "vacinterval")               \
    X(wCascadeMode, "cascade_mode")              \
    X(wCascadeUpload, "cascade_upload")          \
    X(wCascadeReturn, "cascade_return")          \
    X(wCascadeReturnPara, "cascade_return_para") \
    X(wAutoEnd, "auto_end")                      \
    X(wPreoccupyResource, "preoccpuy_resource")

#define URL_TEMP_DECLARE_SETTING(field, key) uint16_t field;

// One public template: the list reply fills the head, the detail reply the rest.
struct TUrlPubTemp {
    TUrlTempHead tHead;
    URL_TEMP_SETTINGS(URL_TEMP_DECLARE_SETTING)
    TUrlVideoFormat atVideoFormat[URL_TEMP_VIDEO_FORMATS];
    uint16_t wDcsMode;

    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
};
static_assert(sizeof(TUrlPubTemp) == 284);

// The speaker or the chairman of a personal template.
struct TUrlTempAccount {
    char achName[129];
    char achAccount[129];
    uint16_t wAccountType;
};
static_assert(sizeof(TUrlTempAccount) == 260);

// One terminal or user to invite.
struct TUrlInviteMember {
    char achName[129];
    char achAccount[129];
    uint8_t byAccountType;
    uint16_t wProtocol;
};
static_assert(sizeof(TUrlInviteMember) == 262);

// One personal template, or the parameters of a conference to create.
struct TUrlPersonTemp {
    TUrlTempHead tHead;
    URL_TEMP_SETTINGS(URL_TEMP_DECLARE_SETTING)
    uint16_t wDuration;
    TUrlTempAccount tSpeaker;
    TUrlTempAccount tChairman;
    TUrlVideoFormat atVideoFormat[URL_TEMP_VIDEO_FORMATS];
    uint16_t wInviteMemberNum;  // valid entries of atInviteMember, 0 to 192
    TUrlInviteMember atInviteMember[URL_TEMP_MAX_MEMBERS];
    uint16_t wDcsMode;

    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
};
static_assert(sizeof(TUrlPersonTemp) == 51108);

#undef URL_TEMP_DECLARE_SETTING

static_assert(std::is_trivially_copyable_v<TUrlPubTemp>);
static_assert(std::is_trivially_copyable_v<TUrlPersonTemp>);
