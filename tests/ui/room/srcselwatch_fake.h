// A recording fake of the select-to-watch page's services and the records its tests and its
// screen demo build.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/pagebench/FakePageServices.h"
#include "ui/room/SrcSelWatchLogic.h"
#include "win32/codepage.h"

namespace sswtest {

// Builds the records that the select-to-watch tests and demo feed to the page, and stands in for
// the console behind it. The builders start from zeroed records and cut text to the field size,
// wide text being stored as GBK. The fake answers the page's queries from public fields the test
// fills in, and turns its commands into text lines that With() picks out by prefix. Commands such
// as StartMonitor leave the query fields alone, so a test that wants the server's lists to change
// must edit them itself.
inline std::string Gbk(const std::wstring& text) {
    return win32::WideToGbk(text);
}

inline TUrlMtInfo Mt(const char* id, const std::wstring& alias, const char* ip,
                     const char* e164 = "", uint16_t type = 1, uint16_t online = 1,
                     uint8_t multi = 0) {
    TUrlMtInfo mt{};
    std::strncpy(mt.achMtId, id, sizeof mt.achMtId - 1);
    // The cut is by bytes, so an alias too long for the field can end in half of a two-byte GBK
    // character.
    std::strncpy(mt.achAlias, Gbk(alias).c_str(), sizeof mt.achAlias - 1);
    std::strncpy(mt.achIp, ip, sizeof mt.achIp - 1);
    std::strncpy(mt.achE164, e164, sizeof mt.achE164 - 1);
    mt.wType = type;
    mt.wOnline = online;
    mt.bMultiVideoSnd = multi;
    return mt;
}

inline TUrlMonitor Monitor(uint16_t srcType, const char* src, const char* ip, uint16_t port,
                           const char* key = "", uint16_t encrypt = 0) {
    TUrlMonitor m{};
    m.wSrcType = srcType;
    std::strncpy(m.achSrcMtId, src, sizeof m.achSrcMtId - 1);
    std::strncpy(m.achDstIp, ip, sizeof m.achDstIp - 1);
    // Copies up to the key's first zero byte and leaves the field's last byte zero, so the key
    // stays a terminated string.
    std::memcpy(m.achEncryptKey, key, std::min(std::strlen(key), sizeof m.achEncryptKey - 1));
    m.wEncryptMode = encrypt;
    m.wDstPort = port;
    return m;
}

inline TUrlInspection Inspection(uint16_t srcType, const char* src, const char* dst) {
    TUrlInspection i{};
    i.wSrcType = srcType;
    std::strncpy(i.achSrcMtId, src, sizeof i.achSrcMtId - 1);
    std::strncpy(i.achDstMtId, dst, sizeof i.achDstMtId - 1);
    return i;
}

// The receive address as the terminal reports it: the address's bytes in order.
inline TCloudAVPort Port(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint32_t port) {
    TCloudAVPort p{};
    const uint8_t bytes[4] = {a, b, c, d};
    std::memcpy(&p.m_dwIP, bytes, sizeof bytes);
    p.m_dwPort = port;
    return p;
}

inline std::wstring Text(const char* field) {
    return win32::GbkToWide(std::string(field));
}

// Everything the page asked of the console, one line per command; the records sent kept whole.
class FakeSswServices : public pagebench::CFakePageServices<ISrcSelWatchServices> {
public:
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel, const std::wstring& ok,
                        const std::wstring& cancel) override {
        // The answer is fixed before onBox runs, so the hook can change the conference under the
        // waiting page but not this box's result.
        const bool answer = CFakePageServices::ShowMessageBox(text, bShowCancel, ok, cancel);
        if (onBox) onBox();  // what happens while the modal box is open
        return answer;
    }
    bool IsInConf() override { return inConf; }
    void GetConfInfo(TQemConfInfo& out) override { out = conf; }
    uint32_t GetLoginIP() override { return loginIp; }
    bool GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) override {
        auto it = screens.find(byScreen);
        // A screen without an entry fails and leaves out untouched.
        if (it == screens.end()) return false;
        out = it->second;
        return true;
    }
    TCloudAVPort GetCloudAVPort(uint8_t byScreen) override {
        // Screens past the third get a zeroed port instead of reading beyond the array.
        return byScreen < 3 ? avPorts[byScreen] : TCloudAVPort{};
    }
    void SelectCloudView(uint8_t byScreen, bool bSelect) override {
        Log(L"cloudview " + std::to_wstring(byScreen) + (bSelect ? L" 1" : L" 0"));
    }
    void SetCloudViewEncryptKey(const TCloudViewEncryptKey& tKey) override {
        // The line carries only the index; the key itself is checked through keys.
        Log(L"key " + std::to_wstring(tKey.m_byIndex));
        keys.push_back(tKey);
    }
    void ClearCloudAVPort() override { Log(L"clearavport"); }
    void CancelViewLocal(uint16_t wScreen) override {
        Log(L"cancelviewlocal " + std::to_wstring(wScreen));
    }
    TUrlMtListSnapshot GetConfMtList() override {
        // Each call copies mts, so a snapshot the page still holds doesn't see later edits.
        return std::make_shared<const std::vector<TUrlMtInfo>>(mts);
    }
    void GetMxrsInfo(TUrlMxrInfo& out) override {
        out = TUrlMxrInfo{};
        out.wMode = mxrMode;
    }
    std::vector<TUrlMonitor> GetMonitorList() override { return monitors; }
    std::vector<TUrlInspection> GetInspectionList() override { return inspections; }
    bool FindStartConf(const std::string& strConfId, TUrlConfInfo& out) override {
        // Cleared first, so a miss never leaves an earlier conference in out; with duplicate ids
        // the first one wins.
        out.Clear();
        for (const TUrlConfInfo& c : startConfs)
            if (strConfId == c.achConfId) {
                out = c;
                return true;
            }
        return false;
    }
    void StartMonitor(const TUrlMonitorReq& tReq) override {
        Log(L"startmonitor " + Text(tReq.achSrcMtId));
        starts.push_back(tReq);
    }
    void EndMonitor(const TUrlMonitorId& tId, uint8_t byScreen) override {
        Log(L"endmonitor " + std::to_wstring(byScreen) + L" " + Text(tId.achConfId) + L" " +
            Text(tId.achDstIp) + L":" + std::to_wstring(tId.wDstPort));
    }
    void ReqKeyFrame(const TUrlMonitorId& tId) override {
        Log(L"keyframe [" + Text(tId.achConfId) + L"] " + Text(tId.achDstIp) + L":" +
            std::to_wstring(tId.wDstPort));
    }
    void MonitorHeartBeat(const TUrlConfMtId& tConf) override {
        Log(L"heartbeat " + Text(tConf.achConfId) + L" [" + Text(tConf.achMtId) + L"]");
    }
    void SelViewMid(const TUrlSelView& v, uint32_t dwOn) override {
        // Room 3 sent to room 2 with mode 1, source type 1 and dwOn 1 reads "selview mode1 src1
        // 3>2 1".
        Log(L"selview mode" + std::to_wstring(v.wMode) + L" src" + std::to_wstring(v.wSrcType) +
            L" " + Text(v.achSrcMtId) + L">" + Text(v.achDstMtId) + L" " + std::to_wstring(dwOn));
    }
    std::wstring GetCurBackName() override { return backName; }
    void SetCurBackName(std::wstring_view name) override { backName = name; }

    // The calls that start with the prefix.
    std::vector<std::wstring> With(const std::wstring& prefix) const {
        std::vector<std::wstring> out;
        for (const std::wstring& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    bool inConf = true;
    TQemConfInfo conf{};
    // The list tests rely on this matching the address of the room itself, which the page leaves
    // out of its list.
    uint32_t loginIp = 0x7F00160A;  // 127.0.22.10, host order
    std::map<uint8_t, TScreenPosInfo> screens;
    TCloudAVPort avPorts[3] = {};
    std::vector<TCloudViewEncryptKey> keys;
    std::vector<TUrlMtInfo> mts;
    uint16_t mxrMode = 0;
    std::vector<TUrlMonitor> monitors;
    std::vector<TUrlInspection> inspections;
    std::vector<TUrlConfInfo> startConfs;
    std::vector<TUrlMonitorReq> starts;
    std::wstring backName;
    std::function<void()> onBox;
};

}  // namespace sswtest
