/*
 * Answers shell commands that print the console's conference, rooms, screens, users and address
 * book, delete an address entry or refresh the conference pages. A command that needs the
 * console's state starts on the shell's thread, where RunOnUi packs its number and arguments into
 * a window message and waits; RunConsoleCmd then unpacks them and calls the function that does the
 * work. Without the target window RunConsoleCmd is called in place with a null facade, so the
 * command bodies have to cope with null. help and showver skip this path and print directly. The
 * shell learns the command names from RegisterConsoleCmds.
 */
#include "app/ConsoleCmds.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "app/CommonInterface.h"
#include "app/UIDataMgr.h"
#include "app/VersionText.h"
#include "platform/bexcmd.h"
#include "platform/bexlog.h"
#include "protocol/msgprint.h"
#include "session/qemconfctrlif.h"
#include "session/zeladdrbookif.h"
#include "session/zelconfctrlif.h"
#include "session/zelconfigif.h"
#include "win32/codepage.h"
#include "win32/inet.h"
#include "win32/window.h"

namespace {

// The numbers travel as the message's WPARAM from RunOnUi to the switch in RunConsoleCmd, so a new
// command needs a value here and a case there. Counting starts at 1, so a message with WPARAM 0
// falls to the switch's default and does nothing.
enum EmConsoleCmd : uint32_t {
    kShowAllConf = 1,
    kShowConf,
    kShowConfDov,
    kShowDov,
    kShowDovState,
    kShowScrnInfo,
    kShowMxrInfo,
    kShowAllUser,
    kShowAddrBook,
    kShowOnlineAddr,
    kShowAddrEntry,
    kDeleteAddr,
    kFreshConf,
    kShowUIInfo,
};

// help prints these in table order, and each entry brings its own leading line break. The table is
// plain text with no link to the registration: a command added to RegisterConsoleCmds appears in
// help only when a line is added here too.
constexpr const char* kHelpLines[] = {
    "\nshowver: 显示版本和编译时间",
    "\nprt: 打印所有级别为3以上的消息",
    "\nprtlevel nLevel: 打印级别为nLevel的消息；消息级别 1-3，\n     "
    "1为级别最高的消息，该级别的消息对系统可能产生致命影响\n     2为一般级别的消息\n     "
    "3为最低级别消息 ",
    "\nprtid msgID: 打印消息号是msgID的消息",
    "\nprtrange MaxMsgID, MinMsgID: 打印消息号范围在 MinMsgID 和 MaxMsgID 之间的消息",
    "\nstopprt: 停止打印所有消息",
    "\nshowallconf: 显示所有会议信息",
    "\nshowdov: 显示本地会场信息",
    "\nshowconf : 显示本会场所在的会议信息",
    "\nhangupep wConfID epID: 挂断会议中的会场，wConfID：会议ID，epID：会议中dov的ID",
    "\nhangupconf wConfID: 挂断会议，wConfID：会议ID",
    "\nshowconfdov wDovID: 显示会议中会场信息，wDovID：会议中dov的ID",
    "\nshowdovstate: dov会议状态",
    "\nshowscrninfo: 显示屏和选看信息 ",
    "\nshowmxrinfo: 显示画面合成信息",
    "\nshowalluser: 显示所有用户信息",
    "\nshowaddrbook: 显示当前地址簿信息",
    "\nshowonlineaddr: 显示全局地址簿信息",
    "\nshowaddrentry dwEntryIndex: 显示地址簿会场信息, dwEntryIndex:会场索引",
    "\ndeleteaddr dwEntryIndex: 删除地址簿会场信息, dwEntryIndex:会场索引",
    "\nfreshconf：刷新会议状态",
};

constexpr char kNoEntry[] = "    地址簿不存在此会场";

// The format is printf style, so callers pass strings as c_str() and cast enums to int to match
// %d. A temporary string built in the argument list lives until the end of the statement, which is
// long enough for its c_str() to be printed.
#define PRINT(...) CMsgPrint::GetInstance()->Printf(__VA_ARGS__)

// A GBK field as UTF-8 (read within the field).
template <size_t N>
std::string U8(const char (&field)[N]) {
    return win32::WideToUtf8(win32::GbkToWide(std::string_view(field, strnlen(field, N))));
}
std::string U8(const char* psz) {
    // A null name becomes an empty string, because a null pointer must not reach a %s conversion.
    return psz == nullptr ? std::string() : win32::WideToUtf8(win32::GbkToWide(psz));
}

// Only a connected call counts. While a call is still being placed the conference commands answer
// as if there were none, and a missing facade gives the same answer.
bool InConference(CCommonInterface* p) {
    if (p == nullptr) return false;
    TWQDovConfStatus status;
    p->GetConfStatus(status);
    return status.emState == em_CALL_CONNECTED;
}

// Returns a copy of the record, so the caller must keep that copy alive while it uses pointers or
// references into it.
TQemConfInfo ConfInfo(CCommonInterface* p) {
    TQemConfInfo conf;
    // Outside a conference the record stays empty, which the shell prints as such.
    if (p != nullptr) (void)p->GetQemConfInfo(&conf);
    return conf;
}

void PrintStartTime(const TQemConfInfo& conf) {
    // A start time of 0 is not an error here: it prints as the 1970 epoch in local time. The other
    // branch is for a time that localtime_r cannot convert.
    const std::time_t t = static_cast<std::time_t>(conf.m_tStartTime);
    std::tm tm{};
    if (localtime_r(&t, &tm) != nullptr) {
        // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
        PRINT("\n    会议开始时间：%.4d-%.2d-%.2d %.2d:%.2d:%.2d\n", tm.tm_year + 1900,
              tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    } else {
        // The precision pads the digits and not the sign, so these values print as "0000-00--01
        // -01:-01:-01", which cannot be mistaken for a real date.
        PRINT("\n    会议开始时间：%.4d-%.2d-%.2d %.2d:%.2d:%.2d\n", 0, 0, -1, -1, -1, -1);
    }
}

void ShowAllConf(CCommonInterface* p) {
    if (!InConference(p)) {
        PRINT("\n    目前无会议信息\n");
        return;
    }
    // The answer covers one conference, the one this console is connected to, since that is the
    // record the facade hands out.
    const TQemConfInfo conf = ConfInfo(p);
    PRINT(
        "\n    ID:%d, Name:%s, E164:%s, confType:%d , ChairMan:%s(DovID=%d),speaker:%s(DovID=%d),"
        "DualAlairs:%s(DovID:%d)\n  ",
        conf.m_wConfID, U8(conf.m_achConfName).c_str(), U8(conf.m_achConfE164).c_str(),
        static_cast<int>(conf.m_emCallType), U8(conf.GetChairManName()).c_str(),
        conf.m_wDefaultChairMan, U8(conf.GetSpeakerName()).c_str(), conf.m_wSpeaker,
        U8(conf.GetDualName()).c_str(), conf.m_wDual);
    PrintStartTime(conf);
}

void ShowConf(CCommonInterface* p) {
    if (!InConference(p)) {
        PRINT("\n    未获取到会议\n");
        return;
    }
    // The loop binds to a member of the temporary record, which keeps the whole record alive until
    // the loop ends. Going through a function that returns a reference into the temporary would
    // not give that guarantee before C++23.
    for (const TDovInfo& d : ConfInfo(p).m_vecDovList) {
        PRINT(
            "\n    dovID:%d, ParentEpID:%d, achRoomName:%s, emEpType:%d, bOnLine:%d, "
            "wSpeakerNum=%d, bMute:%d, bQuiet:%d, emCallReason:%d \n",
            d.m_wEpID, d.m_wParentEpID, U8(d.m_achRoomName).c_str(), static_cast<int>(d.m_emEpType),
            d.m_bOnline, d.m_wSpeakerNum, d.m_bMute, d.m_bQuiet,
            static_cast<int>(d.m_emCallReason));
    }
}

void ShowConfDov(CCommonInterface* p, uint32_t dwDovID) {
    if (!InConference(p)) {
        PRINT("\n    未获取到会议信息\n");
        return;
    }
    const TQemConfInfo conf = ConfInfo(p);
    const TDovInfo* d = conf.FindDovByEpID(static_cast<uint16_t>(dwDovID));
    // The lookup takes 16 bits, so the full number is checked as well: 65541 is cut to 5 and would
    // otherwise show room 5. The pointer leads into conf, which therefore has to stay in scope
    // until the line is printed.
    if (d == nullptr || dwDovID > 0xFFFF) {
        PRINT("\n    未获取到会场信息\n");
        return;
    }
    PRINT(
        "\n    ID:%d, Name:%s, emEpType:%d, bOnline:%d, bMute:%d, bQuiet:%d,  emCallReason:%d \n  ",
        d->m_wEpID, U8(d->m_achRoomName).c_str(), static_cast<int>(d->m_emEpType), d->m_bOnline,
        d->m_bMute, d->m_bQuiet, static_cast<int>(d->m_emCallReason));
}

void ShowDov(CCommonInterface* p) {
    TWQDovInfo info{};
    // Without the record the shell prints empty fields.
    if (p != nullptr) (void)p->GetDovInfo(info);
    std::string ips;
    for (uint32_t ip : info.m_adwIP) {
        if (!ips.empty()) ips += ' ';
        ips += win32::InetNtop4(ip);
    }
    PRINT("\n    Name:%s, E164:%s, DualPos:%d, Level:%d, ScreenNum:%d, IP:%s\n",
          U8(info.m_achRoomName).c_str(), U8(info.m_achE164).c_str(), info.m_byDualPos,
          static_cast<int>(info.m_emLevel), info.m_wScreenNum, ips.c_str());
}

void ShowDovState(CCommonInterface* p) {
    TWQDovConfStatus status{};
    if (p != nullptr) p->GetConfStatus(status);
    // The constants 0, 1 and 2 only fill in the legend beside the state number; they are typed by
    // hand and must be kept in step with the enum. This line is printed in every state, while the
    // conference details below need a connected call.
    PRINT(
        "\n    TConfState: %d ( %d:CALL_IDLE, %d:CALL_CALLING, %d:CALL_CONNECTED), confID:%d, "
        "confName:%s, confType:%d, MixMotive:%d, EncryptType:%d\n, ",
        static_cast<int>(status.emState), 0, 1, 2, status.wConfID, U8(status.achConfName).c_str(),
        static_cast<int>(status.m_emCallType), status.m_bMixMotive,
        static_cast<int>(status.m_emWQEncryptType));
    if (status.emState != em_CALL_CONNECTED) return;
    const TQemConfInfo conf = ConfInfo(p);
    PRINT("\n    ID:%d, Name:%s, E164:%s, ChairMan:%s(DovID=%d)\n  ", conf.m_wConfID,
          U8(conf.m_achConfName).c_str(), U8(conf.m_achConfE164).c_str(),
          U8(conf.GetChairManName()).c_str(), conf.m_wDefaultChairMan);
    PrintStartTime(conf);
}

void ShowScrnInfo(CCommonInterface* p) {
    // Screens and selected views come from two different interfaces. Without this one the command
    // ends with a failure line; without the one used further down, the screens are still listed
    // and only the views are left out. Past the null check p is known to be non-null too, because
    // pConf can only come from it.
    CZelConfCtrlIF* pConf = p != nullptr ? p->GetConfCtrlIF() : nullptr;
    if (pConf == nullptr) {
        PRINT("\n    获取屏信息失败\n");
        return;
    }
    for (const TScreenPosInfo& s : pConf->GetScreenList()) {
        PRINT(
            "\n    ID:%d, Name:%s, emPic:%d  \n ( emPic_Invalid:%d, emPic_Local:%d, "
            "emPic_Static:%d, emPic_Speaker:%d,  emPic_Dual:%d, emPic_Poll:%d, emPic_SelView:%d, "
            "emPic_SelDual:%d,emPic_SelLocal:%d )\n",
            s.m_byScreenIndx, U8(s.m_achScreenName).c_str(), static_cast<int>(s.m_emPosPic), 0, 1,
            2, 3, 4, 5, 6, 7, 8);
    }
    PRINT("\n    显示选看信息");
    TWQSelViewNtfy sel{};
    // Without the record the list below is empty.
    if (CQemConfCtrlIF* pQem = p->GetQemConfCtrlIF(); pQem != nullptr)
        (void)pQem->GetSelViewNtfy(sel);
    for (const TWQSelViewReq& v : sel.m_atSelView) {
        PRINT(
            "\n--UIType:%d, bSel:%d, ConfID:%d, EpID:%d, ScreenIndx:%d, ViewEpType:%d, DistID:%d, "
            "DstScrIndx:%d\n",
            static_cast<int>(v.m_emUIType), v.m_bSel, v.m_wConfID, v.m_wEpID, v.m_wScreenIndx,
            static_cast<int>(v.m_emType), v.m_wDstID, v.m_wDstScrIndx);
    }
}

void ShowMxrInfo(CCommonInterface* p) {
    // Stands in for the list when there is no conference interface, so the count prints as 0 and
    // the loop does not run. Being static, it outlives the reference bound to it.
    static const std::vector<TBrdMxrResNtfy> kNone;
    CQemConfCtrlIF* pQem = p != nullptr ? p->GetQemConfCtrlIF() : nullptr;
    const std::vector<TBrdMxrResNtfy>& list = pQem != nullptr ? pQem->GetBrdMxrList() : kNone;
    PRINT("画面合成信息:\n");
    PRINT("num= %d", static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const TBrdMxrResNtfy& m = list[i];
        PRINT(
            "\n-- %d: confId:%d, byEqpID:%d, szEqpAlias:%s, m_emStat:%d(1:空闲;2,3:占用;0,4:错误), "
            "m_bMxrAuto:%d\n",
            static_cast<int>(i), m.m_wConfID, m.m_tEqpInfo.m_byEqpID,
            U8(m.m_tEqpInfo.m_szEqpAlias).c_str(), static_cast<int>(m.m_emStat), m.m_bMxrAuto);
        const TBrdMxrStyle& st = m.m_tMxrStyle;
        // The channel count is printed as received, so it can be larger than the number of channel
        // entries that follow.
        PRINT("m_emMxrStyle:%d, m_wSpeakerIndx:%d, m_wDualIndx:%d, m_wChnlNum:%d\n",
              static_cast<int>(st.m_emMxrStyle), st.m_wSpeakerIndx, st.m_wDualIndx, st.m_wChnlNum);
        // The channel count comes from the terminal: only the record's channels are read.
        const size_t n = std::min<size_t>(st.m_wChnlNum, std::size(st.m_atMxrChnl));
        for (size_t c = 0; c < n; ++c) {
            PRINT("*** %d: m_wEpID=%d, m_wScrIndx=%d", static_cast<int>(c),
                  st.m_atMxrChnl[c].m_wEpID, st.m_atMxrChnl[c].m_wScrIndx);
            // Puts two channels on a line by breaking after the odd indexes: five channels print
            // as 0 1, 2 3 and 4.
            if (c % 2 == 1) PRINT("\n");
        }
    }
    PRINT("\n");
}

void ShowAllUser(CCommonInterface* p) {
    if (p == nullptr) {
        PRINT("    未获取到用户信息\n");
        return;
    }
    for (int i = 0; i < p->m_tUserList.GetCount(); ++i) {
        CUserFullInfo* u = p->m_tUserList.GetAt(i);
        if (u != nullptr) PRINT("    Name: %s\n", U8(u->GetName()).c_str());
    }
}

// Folds three cases into one null: no facade, no address book interface and no book. Callers need
// a single test, and a non-null book also proves that p is non-null.
CAddrBook* BookOf(CCommonInterface* p) {
    CZelAddrbookIF* pIf = p != nullptr ? p->GetAddrbookIF() : nullptr;
    return pIf != nullptr ? pIf->GetAddrBook() : nullptr;
}

void PrintEntryLine(const TAddrEntryInfo& e, const char* szTail) {
    PRINT("    EntryIndex: %d, Type: %d(0岫川 1监控 2普通), Name: %s, E164: %s, IP: %s%s",
          e.m_nEntryIdx, e.m_byTerType, U8(e.m_achName).c_str(), U8(e.m_achE164).c_str(),
          U8(e.m_achIp).c_str(), szTail);
}

void ShowAddrBook(CCommonInterface* p) {
    CAddrBook* pBook = BookOf(p);
    const uint32_t entries = pBook != nullptr ? pBook->GetAddrEntryNum() : 0;
    const uint32_t groups = pBook != nullptr ? pBook->GetAddrMultiSetEntryNum() : 0;
    const size_t rows = p != nullptr ? p->GetLocalAddrList().size() : 0;
    // The summary is printed even without a book, with zeros for the book's counts. The first two
    // numbers come from the book and the third from the facade's own row list, so a mismatch
    // between them can be seen here.
    PRINT("    地址簿 会场个数: %d, 组个数: %d, LocalAddrList.size: %d\n",
          static_cast<int>(entries), static_cast<int>(groups), static_cast<int>(rows));
    if (pBook == nullptr) return;
    CAddrEntry entry;
    uint32_t idx = pBook->GetFirstAddrEntry(&entry);
    while (idx != ADDR_INVALID_INDEX) {
        TAddrEntryInfo info;
        CCommonInterface::AddrEntryToEntryInfo(entry, info);
        // The text needs at most 25 bytes: 11 for the label, 11 for the longest 32-bit number with
        // its sign, 2 for the ending and 1 for the terminator.
        char tail[32];
        std::snprintf(tail, sizeof tail, ", CallRate:%d \n", entry.GetCallRate());
        PrintEntryLine(info, tail);
        // Asks for one entry after idx. A return of 1 means entry has been overwritten with it,
        // and its own index carries the walk on; any other count ends the loop through
        // ADDR_INVALID_INDEX. The index must be read after the call, which the conditional
        // ensures.
        idx = pBook->GetNextAddrEntry(idx, &entry, 1) == 1 ? entry.GetEntryIndex()
                                                           : ADDR_INVALID_INDEX;
    }
}

void ShowOnlineAddr(CCommonInterface* p) {
    size_t rooms = 0;
    // The rows are printed only when the configuration interface exists, yet the totals line
    // always follows. Its two numbers have different sources, the registered rooms and the
    // facade's global list, so they can differ.
    if (CZelConfigIF* pConfig = p != nullptr ? p->GetConfigIF() : nullptr; pConfig != nullptr) {
        // The registered rooms as the global list shows them, in the order they came.
        for (const TAddrItem& row : p->GetGlobalAddrList()) PrintEntryLine(row.m_tEntryInfo, " \n");
        rooms = pConfig->GetDovRegList().size();
    }
    const size_t rows = p != nullptr ? p->GetGlobalAddrList().size() : 0;
    PRINT("    在线地址簿 会场个数: %d, GlobalList.size: %d\n", static_cast<int>(rooms),
          static_cast<int>(rows));
}

// The entry's line; false (and the line that says so) when the book has no such entry.
bool ShowAddrEntry(CCommonInterface* p, uint32_t dwIndex) {
    CAddrBook* pBook = BookOf(p);
    CAddrEntry entry;
    // The order matters: the index is checked for validity before the entry is fetched, and a
    // missing book stops the test before either call.
    if (pBook == nullptr || !pBook->IsAddrEntryValid(dwIndex) ||
        pBook->GetAddrEntry(&entry, dwIndex) == ADDR_INVALID_INDEX) {
        PRINT("%s", kNoEntry);
        return false;
    }
    TAddrEntryInfo info;
    CCommonInterface::AddrEntryToEntryInfo(entry, info);
    PrintEntryLine(info, " \n");
    return true;
}

void DeleteAddr(CCommonInterface* p, uint32_t dwIndex) {
    // Printing the entry first leaves a record in the shell of what is about to be deleted, and an
    // unknown index stops here. A true result also means that p is non-null, since the entry was
    // reached through it.
    if (!ShowAddrEntry(p, dwIndex)) return;
    // The book's reply notice tells the outcome; the shell prints nothing of its own.
    if (CZelAddrbookIF* pIf = p->GetAddrbookIF(); pIf != nullptr) (void)pIf->DelEntry(dwIndex);
}

void ShowUIInfo() {
    PRINT("\n ===========================UI Info=============================\n");
    PRINT("\n CurBackName: %s\n",
          win32::WideToUtf8(CUIDataMgr::GetInstance()->GetCurBackName()).c_str());
    PRINT("\n ===============================================================\n");
}

// ---- the shell thread's side ---------------------------------------------------------------

// Hands the command to the UI thread and waits for it; without the facade's window the body
// runs here and prints what a missing facade gives.
void RunOnUi(uint32_t dwCmd, uint32_t dwArg1 = 0, uint32_t dwArg2 = 0) {
    // The first argument goes into the upper 32 bits and the second into the lower: deleteaddr 5
    // sends 0x0000000500000000, and RunConsoleCmd shifts the 5 back down. Widening to 64 bits has
    // to come before the shift, because shifting a 32-bit value by 32 is undefined.
    const win32::LPARAM lParam =
        static_cast<win32::LPARAM>((static_cast<uint64_t>(dwArg1) << 32) | dwArg2);
    const win32::HWND hWnd = win32::FindWindow(L"Static", L"ZelCommon");
    if (hWnd == nullptr) {
        // The shell command runs without a window; its answer is printed by the command itself.
        (void)RunConsoleCmd(nullptr, dwCmd, lParam);
        return;
    }
    // The call needs a place for the handler's result, but only its own return value is looked at;
    // 0 covers a failed send as well as a timeout. The arguments travel by value inside lParam, so
    // nothing on this stack is referenced if the wait ends while the command is still running.
    win32::DWORD_PTR result = 0;
    if (win32::SendMessageTimeout(hWnd, ZEL_CONSOLE_CMD_MSG, dwCmd, lParam, win32::SMTO_NORMAL,
                                  kConsoleCmdTimeoutMs, &result) == 0)
        PRINT("    the console's UI thread did not run the command within %u s\n",
              kConsoleCmdTimeoutMs / 1000);
}

void help() {
    // The text goes through "%s" so that a percent sign in a help line would not be read as a
    // conversion.
    for (const char* line : kHelpLines) PRINT("%s", line);
}
void showver() {
    PRINT("Zel  version: ZEL-Fz-V%s  \n", GetVersionText().c_str());
    // The date and time are those at which this source was compiled, so they stay unchanged when
    // only other sources are rebuilt.
    PRINT("compile time: %s %s", __DATE__, __TIME__);
}
void showallconf() {
    RunOnUi(kShowAllConf);
}
void showconf() {
    RunOnUi(kShowConf);
}
// The ID is passed on with all 32 bits despite its name, which lets ShowConfDov reject a number
// that does not fit into 16.
void showconfdov(uint32_t wDovID) {
    RunOnUi(kShowConfDov, wDovID);
}
void showdov() {
    RunOnUi(kShowDov);
}
void showdovstate() {
    RunOnUi(kShowDovState);
}
void showscrninfo() {
    RunOnUi(kShowScrnInfo);
}
void showmxrinfo() {
    RunOnUi(kShowMxrInfo);
}
void showalluser() {
    RunOnUi(kShowAllUser);
}
void showaddrbook() {
    RunOnUi(kShowAddrBook);
}
void showonlineaddr() {
    RunOnUi(kShowOnlineAddr);
}
void showaddrentry(uint32_t dwEntryIndex) {
    RunOnUi(kShowAddrEntry, dwEntryIndex);
}
void deleteaddr(uint32_t dwEntryIndex) {
    RunOnUi(kDeleteAddr, dwEntryIndex);
}
void freshconf() {
    RunOnUi(kFreshConf);
}
void showUIInfo() {
    RunOnUi(kShowUIInfo);
}
void hangupconf(uint32_t) {}
void hangupep(uint32_t, uint32_t) {}

}  // namespace

// Takes the two message parameters as they arrive, so a window procedure can pass them straight
// on. The result is 0 for every command, including an unknown number, and so says nothing about
// success.
win32::LRESULT RunConsoleCmd(CCommonInterface* p, win32::WPARAM wParam, win32::LPARAM lParam) {
    // What the command prints is the shell's answer: it reaches the client whole.
    const CBexShellAnswer answer;
    // Only the upper half is unpacked, as none of the commands below uses a second argument.
    const auto arg1 = static_cast<uint32_t>(static_cast<uint64_t>(lParam) >> 32);
    switch (static_cast<uint32_t>(wParam)) {
        case kShowAllConf:
            ShowAllConf(p);
            break;
        case kShowConf:
            ShowConf(p);
            break;
        case kShowConfDov:
            ShowConfDov(p, arg1);
            break;
        case kShowDov:
            ShowDov(p);
            break;
        case kShowDovState:
            ShowDovState(p);
            break;
        case kShowScrnInfo:
            ShowScrnInfo(p);
            break;
        case kShowMxrInfo:
            ShowMxrInfo(p);
            break;
        case kShowAllUser:
            ShowAllUser(p);
            break;
        case kShowAddrBook:
            ShowAddrBook(p);
            break;
        case kShowOnlineAddr:
            ShowOnlineAddr(p);
            break;
        case kShowAddrEntry:
            // The entry is printed; whether it exists matters only to the delete command.
            (void)ShowAddrEntry(p, arg1);
            break;
        case kDeleteAddr:
            DeleteAddr(p, arg1);
            break;
        case kFreshConf:
            // The refreshed pages show the outcome.
            if (p != nullptr) (void)p->RefreshConfUI();
            break;
        case kShowUIInfo:
            // The UI data belong to the UI thread; without the facade nothing runs there.
            if (p != nullptr) ShowUIInfo();
            break;
        default:
            break;
    }
    return 0;
}

// The handlers are local to this source, so registering their addresses here is what makes them
// reachable from the shell. A new command that works on the UI thread needs an enum value, a case
// in RunConsoleCmd, a small function calling RunOnUi, a line here and a help text.
void RegisterConsoleCmds() {
    BexRegisterCmd("help", &help);
    BexRegisterCmd("showver", &showver);
    BexRegisterCmd("showallconf", &showallconf);
    BexRegisterCmd("showconf", &showconf);
    BexRegisterCmd("showconfdov", &showconfdov);
    BexRegisterCmd("showdov", &showdov);
    BexRegisterCmd("showdovstate", &showdovstate);
    BexRegisterCmd("showscrninfo", &showscrninfo);
    BexRegisterCmd("showmxrinfo", &showmxrinfo);
    BexRegisterCmd("showalluser", &showalluser);
    BexRegisterCmd("showaddrbook", &showaddrbook);
    BexRegisterCmd("showonlineaddr", &showonlineaddr);
    BexRegisterCmd("showaddrentry", &showaddrentry);
    BexRegisterCmd("deleteaddr", &deleteaddr);
    BexRegisterCmd("freshconf", &freshconf);
    BexRegisterCmd("showUIInfo", &showUIInfo);
    BexRegisterCmd("hangupconf", &hangupconf);
    BexRegisterCmd("hangupep", &hangupep);
}
