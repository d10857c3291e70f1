// CCommonInterface: the user interface's one door to the room terminal.
//
// It owns the terminal session, keeps the session's controller interfaces and gives every
// controller the hidden window "ZelCommon", to which they send their UI message ids. The
// window's procedure hands those ids to the UI event bus, which posts them to every page.
// Pages call the operations below; most forward to one controller and answer
// ZEL_ERR_NO_SESSION (27501) when that controller is missing.
//
// Threads: everything runs on the UI thread except the connect workers, which call only the
// session's Connect and post their outcome to "ZelCommon". The UI event bus is the UI thread's
// alone (see ZelMsgManager.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/FacadeUI.h"
#include "app/MessageBox.h"
#include "protocol/qvxrecords.h"
#include "session/dovsessionctrlif.h"
#include "session/uirecords.h"
#include "session/userinfoarray.h"
#include "session/zelerrors.h"
#include "uiframe/Singleton.h"
#include "win32/window.h"

class CUIDataMgr;
class CZelConfCtrlIF;
class CQemConfCtrlIF;
struct TCloudAVPort;
class CZelCenterCtrlIF;
class CZelConfigIF;
class CZelAddrbookIF;
class CAddrBook;
class CAddrEntry;
class CZelPortDiagCtrlIF;

// The call request of the dial pages: kind 1 an E.164 number, 2 an alias, others nothing.
struct TMakeCallReq {
    int32_t nKind;
    char achText[65];
};

// The pages' invitation of rooms into the running conference.
struct TInviteDovListReq {
    uint16_t wConfID;  // 0xFFFF: no conference
    TEpAddrList tList;
};

// Facade results beyond the session's.
constexpr uint16_t ZEL_ERR_NO_SCREEN = 27504;
constexpr uint16_t ZEL_ERR_USER_EXISTS = 27557;

// The facade is also what the message box reads of the session (IMessageBoxSession).
class CCommonInterface : public AppFrame::CSingleton<CCommonInterface>, public IMessageBoxSession {
public:
    // The process's facade, built on first use (with its window) and never destroyed.
    static CCommonInterface* GetInstance() { return CreateInstance(); }

    // A facade of its own (tests); while it lives it is also the instance.
    CCommonInterface();
    ~CCommonInterface() override;
    CCommonInterface(const CCommonInterface&) = delete;
    CCommonInterface& operator=(const CCommonInterface&) = delete;

    // Forwards to the diagnostics controller (ZEL_ERR_NO_SESSION without it).
    [[nodiscard]] virtual uint16_t ShowLogo(const TWQLogo& tLogo);
    [[nodiscard]] virtual uint16_t ShowBanner(const TWQBanner& tBanner);
    [[nodiscard]] virtual uint16_t SetEncryptInfo(const TWqEncryptKey& tKey);

    // Not owned; null takes it away.
    static void SetFacadeUI(IFacadeUI* pUI);

    // Registers the event catalogue, builds and starts the session and binds its controllers.
    void InitSession();
    // Binds a session built elsewhere (not owned): notify window and controllers.
    void AttachSession(CDovSessionCtrlIF* pSession);

    // Stores the login data (port 60002) and starts a connect worker; 27501 without session.
    [[nodiscard]] uint16_t Connect(uint32_t dwIp, const std::wstring& strUser,
                                   const std::wstring& strPassword);
    // Waits for every connect worker started so far.
    void JoinConnectThreads();
    // Joins the connect workers that have ended (each Connect does, and the quit).
    void JoinEndedConnectThreads();
    // The connect workers kept: those still running and those ended since the last join.
    size_t ConnectThreadCount();
    // Wipes the typed password, then closes the link.
    [[nodiscard]] uint16_t Disconnect();
    void WipePassword();

    [[nodiscard]] uint16_t GetLoginIP(uint32_t& dwIp);
    // Tells the terminal that the console's system name changed; 27501 without a session.
    [[nodiscard]] uint16_t NotifySysNameChanged();
    [[nodiscard]] uint16_t GetLoginResult(TLoginRet& out);
    [[nodiscard]] uint16_t GetLoginInfo(TDovLoginInfo& out);

    [[nodiscard]] uint16_t GetUserList(CUserInfoArray& out);
    [[nodiscard]] uint16_t AddUser(CUserFullInfo* pUser);
    bool IsUserExist(const char* szName) const;

    // The room's call state; the idle record while the conference controller is missing.
    void GetConfStatus(TWQDovConfStatus& out) override;
    // The room-centre controller's last self-inspection record; false without the controller.
    bool GetSelfInspectionInfo(TWQSelfInspectionInfo& info) override;
    // 1 when the room is in a conference (copying the record when out is given), else 0.
    [[nodiscard]] uint32_t GetQemConfInfo(TQemConfInfo* pOut);
    [[nodiscard]] uint16_t ViewLocalPIP(uint32_t bOn);
    // Forwards to the configuration controller: the getters copy its records (and leave the
    // argument as it was while it is missing), the commands answer ZEL_ERR_NO_SESSION
    // without it.
    [[nodiscard]] uint16_t GetGkCfg(TWQGKCfg& out);
    [[nodiscard]] uint16_t GetEthnetInfo(TWQEthnetInfo& out);
    [[nodiscard]] uint16_t GetDovInfo(TWQDovInfo& out);
    // The change comes from the console (origin 0).
    [[nodiscard]] uint16_t SetDovInfo(const TWQDovInfo& info, EmWqIpNameNatSyn emSyn);
    [[nodiscard]] uint16_t GetSipRegCfg(TWQSipRegistrarCfg& out);
    // The room's account on the conference server: the user name of the terminal's
    // conference-platform settings (GBK, up to its terminator), empty without the
    // configuration controller. Only the name leaves the facade; the settings' password
    // stays with the controller.
    std::string GetCloudPlatUserName();
    uint32_t GetPanCamOpen();
    [[nodiscard]] uint16_t SetPanCamOpen(uint8_t byCamId, uint32_t bOpen);
    [[nodiscard]] uint16_t UpdateNuboPassword(TWqPasswordUpdateInfo tInfo);
    // The terminal's media key (a copy); ZEL_ERR_NO_SESSION and out as it was without the
    // diagnostics controller.
    [[nodiscard]] uint16_t GetEncryptInfo(TWqEncryptKey& out);
    // True while the room is connected and chairs the conference: the own room, told by what
    // only it has (FindOwnRoom), chairs by the terminal's record (TQemConfInfo::IsChairRoom).
    bool IsChair();
    // The own room among the conference's rooms, by its E164 number or its addresses (the
    // login address among them); null when none or two rooms have them.
    const TDovInfo* FindOwnRoom(const TQemConfInfo& conf);

    // Forwards to the conference state controller (ZEL_ERR_NO_SESSION without it).
    [[nodiscard]] uint16_t SetMute(uint32_t bMute);
    [[nodiscard]] uint16_t SetQuiet(uint32_t bQuiet);
    uint32_t IsMute();
    uint32_t IsQuiet();
    [[nodiscard]] uint16_t SetDual(uint32_t bStart);
    uint32_t IsDual();
    [[nodiscard]] uint16_t SetMixIsUsed(uint32_t bUsed);
    uint32_t IsMixUsed();
    uint32_t IsViewLocalPIP();
    [[nodiscard]] uint16_t GetRollCallInfo(TWqConfRollCallInfo& out);
    // The screen whose index is byScreen; ZEL_ERR_NO_SCREEN when there is none.
    [[nodiscard]] uint16_t GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out);
    // Invites each room of the list (its first m_wNum entries, at most 64);
    // ZEL_ERR_NO_SESSION for conference 0xFFFF.
    [[nodiscard]] uint16_t InviteDovList(const TInviteDovListReq& req);

    // Forwards to the multipoint conference controller (ZEL_ERR_NO_SESSION without it): the
    // far-end camera of the selected endpoint, a source on a TV-wall decoder channel, the
    // cloud view's address and port of codec component 0 to 2 (the pair is left as it was
    // for another component or without the controller; 0).
    [[nodiscard]] uint16_t FeccCamPT(EmDirection emDirection, EmZvAction emAction);
    [[nodiscard]] uint16_t FeccCamZoom(EmZoom emZoom, EmZvAction emAction);
    [[nodiscard]] uint16_t FeccCamBackLight(EmPanCamBright emBright, EmZvAction emAction);
    [[nodiscard]] uint16_t FeccCamFocus(EmFocus emFocus, EmZvAction emAction);
    [[nodiscard]] uint16_t StartPvkPlay(const TWqPvkPlayReq* pReq);
    [[nodiscard]] uint16_t GetCloudAVPort(uint8_t byComponent, TCloudAVPort& out);

    // The conference controllers' interfaces; null while they are missing.
    CZelConfCtrlIF* GetConfCtrlIF() const { return m_pConfCtrlIf; }
    CQemConfCtrlIF* GetQemConfCtrlIF() const { return m_pQemConfCtrlIf; }
    // The room devices; null while the controller is missing.
    CZelCenterCtrlIF* GetCenterCtrlIF() const { return m_pCenterCtrlIf; }
    // The configuration controller's interface; null while it is missing.
    CZelConfigIF* GetConfigIF() const { return m_pConfigIf; }
    // The diagnostics controller's interface; null while it is missing.
    CZelPortDiagCtrlIF* GetPortDiagCtrlIF() const { return m_pPortDiagCtrlIf; }
    // The user controller's interface; null while it is missing.
    CZelUserCtrlIF* GetUserCtrlIF() const { return m_pUserCtrlIf; }

    [[nodiscard]] uint16_t MakeCall(const TMakeCallReq& req);
    [[nodiscard]] uint16_t MakeCallByAddr(const TZvAddr& addr);
    [[nodiscard]] uint16_t StartAdhocConf(const std::vector<TZvAddr>& rooms);
    // The call records these send, for the pages' and the tests' sake.
    static void BuildCall(const TMakeCallReq& req, TWQDialParam& out);
    static void BuildCallByAddr(const TZvAddr& addr, TWQDialParam& out);
    // Own room name (GBK) and rooms; the call server and the conference settings come from
    // the diagnostics controller, left at their defaults while it is missing (null).
    static void BuildAdhocConf(const char* szRoomName, const std::vector<TZvAddr>& rooms,
                               TWQDialParam& out, CZelPortDiagCtrlIF* pDiag = nullptr);

    [[nodiscard]] uint16_t RefreshConfUI();

    // ---- address book ----------------------------------------------------------------------
    // The address-book controller's interface; null while it is missing.
    CZelAddrbookIF* GetAddrbookIF() const { return m_pAddrbookIf; }
    // Forward to the controller; ZEL_ERR_NO_SESSION without it.
    [[nodiscard]] uint16_t AddEntry(const CAddrEntry& cEntry);
    [[nodiscard]] uint16_t ModifyEntry(const CAddrEntry& cEntry);
    // "ZelCommon"'s handling of UI_UPDATE_LOCAL_ADDRBOOK and UI_UPDATE_GLOBAL_ADDRBOOK: the
    // lists are rebuilt before the id goes on to the pages (with the same parameters).
    // ZEL_ERR_NO_SESSION, and nothing posted, without the controller the list comes from.
    // Called directly, the local rows are built whole from the book.
    uint16_t OnUpdateLocalAddrBook(win32::WPARAM wParam, win32::LPARAM lParam);
    // The window's way in for the local id: a burst of entry notices costs one rebuild. The
    // notice marks the rows stale and the rebuild runs once the UI thread has run what was
    // queued before it, or at once when the rows have been stale for kLocalStaleMaxMs.
    // When every local id since the last rebuild followed the notice of an added or changed
    // entry (NoteAddrBookNotice), the rebuild makes the rows of those entries only and puts
    // them where the book orders them: the same rows, in the same order, as a rebuild of all.
    // Anything else (a deleted entry, a group, a relation, a load, a lost link, other
    // registered rooms) rebuilds all.
    static constexpr uint32_t kLocalStaleMaxMs = 200;
    // Posted by the window to itself (next to the shell's ZEL_CONSOLE_CMD_MSG).
    static constexpr win32::UINT kFlushLocalAddrMsg = win32::WM_APP + 0x11;
    void MarkLocalAddrBookStale(win32::WPARAM wParam, win32::LPARAM lParam);
    // The window's note of the book's other ids on their way to the pages: UI_ADD_ENTRY_NTY
    // (wParam the entry), UI_ADDRBOOK_MODIFY (wParam 1: the entry lParam; 0: a group),
    // UI_ADDRBOOK_DELETE, UI_ADD_GROUP_NTY and UI_BEX_DISCONNECT; other ids are ignored.
    void NoteAddrBookNotice(uint32_t dwMsg, win32::WPARAM wParam, win32::LPARAM lParam);
    void FlushLocalAddrBook();
    // A page that changes many entries one after another (each after the terminal confirmed
    // the last) holds the local rows: while held, the book's notices only mark them stale, and
    // the release rebuilds them once and tells the pages, when a notice came meanwhile. A hold
    // that has kept the rows for kLocalHeldMaxMs lets the next notice rebuild them (and starts
    // its time again), so that rows held by a load that stalls do not stay stale.
    static constexpr uint32_t kLocalHeldMaxMs = 1000;
    void HoldLocalAddrBook(bool bHold);
    // Ends the hold once the UI thread has run what is queued now, so that the notices of a
    // change being handled (an added entry's notice comes right after its confirmation) join
    // the release's one rebuild; at once without a window. A hold or release before then wins.
    void ReleaseLocalAddrBookLater();
    uint16_t OnUpdateGlobalAddrBook(win32::WPARAM wParam, win32::LPARAM lParam);
    // Rows of the local book: every entry in the book's order, then every group (parent -1).
    // An entry is online while a registered room matches it in each of its non-empty texts.
    const std::vector<TAddrItem>& GetLocalAddrList() const { return m_vecLocalAddrList; }
    // Rows the last rebuild of the local rows made; it kept the others as they were.
    size_t GetLocalRowsMade() const { return m_nLocalRowsMade; }
    // Rows of the registered rooms in the order they came, entry index = row.
    const std::vector<TAddrItem>& GetGlobalAddrList() const { return m_vecGlobalAddrList; }
    // Forgets the registered rooms' rows (a refresh that got no answer, a lost link).
    void EmptyGlobalAddrList() { m_vecGlobalAddrList.clear(); }
    // The existing member entries of a group, in member order, without online flags.
    void GetGroupEntries(uint32_t dwGroup, std::vector<TAddrEntryInfo>& out);
    // A group's rows: its existing member entries (online while a registered room has the
    // same three texts, at least one of them non-empty), then its direct sub-groups. Empty
    // for a group the book does not hold.
    void GetAddrItemList(uint32_t dwGroup, std::vector<TAddrItem>& out);
    // Index, name, E164, dotted address (empty for 0.0.0.0 and 255.255.255.255) and terminal
    // type of a book entry; group index, online flag and endpoint type cleared.
    static void AddrEntryToEntryInfo(const CAddrEntry& cEntry, TAddrEntryInfo& out);

    // Starts the on-screen keyboard in panel mode; nothing in desktop mode.
    CUIDataMgr* ShowTouchKeyboard();
    // The keyboard program, started without a shell ("onboard" unless configured).
    void SetKeyboardProgram(const std::wstring& strProgram) { m_strKeyboardProgram = strProgram; }
    int GetKeyboardPid() const { return m_nKeyboardPid; }

    // ---- main frame: the session's link state and the tablet link ----
    // True while the session holds a link to the terminal (or the tablet host).
    bool IsConnected();
    bool HasSession() const { return m_pSession != nullptr; }
    // Connects the session to the tablet host (panel mode); ZEL_ERR_NO_SESSION without one.
    [[nodiscard]] uint16_t ConnectNubo(uint32_t dwIp, uint32_t dwPort, uint32_t bTabletMode);
    // Tells the tablet host that the console leaves (WantExit) or that it leaves for good
    // without reconnecting (ExitNoReconnect).
    [[nodiscard]] uint16_t WantExit();
    [[nodiscard]] uint16_t ExitNoReconnect();
    // Takes the tablet's login user as the console's (cut to 32 bytes); the password is not
    // copied (the session keeps its digest) and the facade's own is wiped.
    void SetTabletLoginUser(const char* szUser);
    // ---- end of main frame ----

    win32::HWND GetWnd() const { return m_hWnd; }
    win32::WNDPROC GetOldWndProc() const { return m_pfnOldWndProc; }

    // Login data, kept as the worker will send them (GBK, at most 32 bytes each). The
    // password stays private to the facade and is kept for the connect worker's copy and a
    // reconnect only: it is wiped at Disconnect (the logout), on a failed login and at
    // destruction.
    uint32_t m_dwLoginIp = 0;
    uint16_t m_wLoginPort = 0;
    char m_achUserName[33]{};

    CUserInfoArray m_tUserList{5, 5};
    TQemConfInfo m_tConfInfo{};
    uint32_t m_bVidMixOn = 0;
    bool m_bDataConf = false;

private:
    struct TConnectJob {
        CDovSessionCtrlIF* pSession;
        // "ZelCommon": the worker's outcome goes to the UI thread through it.
        win32::HWND hWnd;
        uint32_t dwIp;
        uint16_t wPort;
        char achUserName[33];
        char achPassword[33];
    };
    struct TConnectWorker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> pEnded;
    };
    static void ConnectThread(TConnectJob job, std::shared_ptr<std::atomic<bool>> pEnded);
    static win32::LRESULT CommonWndProc(win32::HWND hWnd, win32::UINT uMsg, win32::WPARAM wParam,
                                        win32::LPARAM lParam);
    static void PostToBus(uint32_t dwMsg, win32::WPARAM wParam, win32::LPARAM lParam);
    [[nodiscard]] uint16_t SendCall(const TWQDialParam& param);
    // The own room's name (GBK); empty while unknown.
    std::string OwnRoomName() const;
    // False when a data conference runs and the operator does not agree to end it.
    bool MayEndDataConf() const;

    win32::HWND m_hWnd = nullptr;
    win32::WNDPROC m_pfnOldWndProc = nullptr;
    CDovSessionCtrlIF* m_pSession = nullptr;
    bool m_bOwnsSession = false;
    CZelConfCtrlIF* m_pConfCtrlIf = nullptr;
    CQemConfCtrlIF* m_pQemConfCtrlIf = nullptr;
    CZelConfigIF* m_pConfigIf = nullptr;
    CZelPortDiagCtrlIF* m_pPortDiagCtrlIf = nullptr;
    CZelUserCtrlIF* m_pUserCtrlIf = nullptr;
    CZelCenterCtrlIF* m_pCenterCtrlIf = nullptr;
    CZelAddrbookIF* m_pAddrbookIf = nullptr;
    std::vector<TAddrItem> m_vecLocalAddrList;
    std::vector<TAddrItem> m_vecGlobalAddrList;
    // A local update waiting for its rebuild: the last notice's parameters, since when.
    bool m_bLocalStale = false;
    bool m_bLocalFlushPosted = false;
    uint32_t m_dwLocalStaleSince = 0;
    // Held by a page (HoldLocalAddrBook); since when, or since the hold's last rebuild.
    bool m_bLocalHeld = false;
    uint32_t m_dwLocalHeldSince = 0;
    // ReleaseLocalAddrBookLater's release, due at the next flush.
    bool m_bLocalReleaseDue = false;
    win32::WPARAM m_wLocalStale = 0;
    win32::LPARAM m_lLocalStale = 0;
    // While m_bLocalRowsKnown holds, the local rows are those of the book but for the entries
    // of m_vecChangedEntries (added or changed since), their online flags set from the rooms
    // of m_vecRowRooms. m_bEntryNoticed: an entry's notice came after the last local id.
    bool m_bLocalRowsKnown = false;
    bool m_bEntryNoticed = false;
    std::vector<uint32_t> m_vecChangedEntries;
    std::vector<TAddrEntryInfo> m_vecRowRooms;
    size_t m_nLocalRowsMade = 0;
    // The registered rooms as address-book entries (empty without the configuration).
    std::vector<TAddrEntryInfo> RegisteredRooms() const;
    // The local rows brought up to the book: only the changed entries' rows when that is
    // known to give the same rows, else all.
    void RebuildLocalAddrList();
    void RebuildAllLocalRows(CAddrBook& book, std::vector<TAddrEntryInfo> rooms);
    // The changed entries' rows made and merged into the kept ones; false, with the kept
    // rows in any state, when the book does not agree with them.
    bool RebuildChangedLocalRows(CAddrBook& book);
    // The rows built and the pages told (with these parameters).
    void UpdateLocalRows(win32::WPARAM wParam, win32::LPARAM lParam);
    void RebuildGlobalAddrList();
    // The rows rebuilt and the pages told, when a notice marked them stale.
    void RebuildStaleLocalAddrBook();
    // Posts the flush to the window (once while one is queued); flushes now without a queue.
    void PostLocalFlush();

    std::mutex m_lockThreads;
    std::vector<TConnectWorker> m_aConnectThreads;

    char m_achPassword[33]{};
    // Tests look at the stored password to see that it is wiped.
    friend struct FacadePasswordProbe;

    std::wstring m_strKeyboardProgram = L"onboard";
    int m_nKeyboardPid = 0;
};
