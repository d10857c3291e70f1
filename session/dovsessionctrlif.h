// CDovSessionCtrlIF: the terminal session as the user interface holds it, and the factory
// that builds and destroys the one session of the process. The controllers' interfaces are
// fetched from it; a controller that does not exist answers ZEL_ERR_NO_CTRL and null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/qvxdispevent.h"
#include "protocol/qvxrecords.h"
#include "session/md5encrypt.h"
#include "session/zelerrors.h"

class CZelCenterCtrlIF;
class CZelPortDiagCtrlIF;
class CZelSysCtrlIF;
class CQemConfCtrlIF;
class CZelUserCtrlIF;
class CZelConfCtrlIF;
class CZelConfigIF;
class CZelAddrbookIF;

// The login record: the raw body of the login request, and part of the tablet's login
// notice. Packed: it goes on the wire as it is.
#pragma pack(push, 1)
struct TDovLoginInfo {
    char achUserName[65];
    // 32 lower-case hexadecimal digits of the MD5 digest of the password text.
    char achPassword[65];
    // MD5 working state; zero as the console builds it, a tablet notice may carry bytes.
    MD5_CTX tMd5;
};
#pragma pack(pop)
static_assert(sizeof(TDovLoginInfo) == 218);
static_assert(offsetof(TDovLoginInfo, achPassword) == 65);
static_assert(offsetof(TDovLoginInfo, tMd5) == 130);

// The tablet host's login notice.
#pragma pack(push, 1)
struct TNuboLoginInfo {
    uint32_t dwLoginIp;  // host byte order
    uint32_t dwLocalIp;
    TDovLoginInfo tLoginInfo;
    uint8_t abyPad[2];
};
#pragma pack(pop)
static_assert(sizeof(TNuboLoginInfo) == 228);

// Where the panel edition finds the tablet host.
constexpr uint32_t NUBO_DEFAULT_IP = 0x7F000001;  // 127.0.0.1, host order
constexpr uint32_t NUBO_DEFAULT_PORT = 60888;
// The terminal's port.
constexpr uint16_t DOV_DEFAULT_PORT = 60002;

class CDovSessionCtrlIF : public CQvxDispEvent {
public:
    ~CDovSessionCtrlIF() override = default;

    [[nodiscard]] virtual uint16_t InitSession(uint16_t wAppId, uint32_t dwDstIID) = 0;
    [[nodiscard]] virtual uint16_t GetCenterCtrlIF(CZelCenterCtrlIF*& p) = 0;
    [[nodiscard]] virtual uint16_t GetPortDiagCtrlIF(CZelPortDiagCtrlIF*& p) = 0;
    [[nodiscard]] virtual uint16_t GetSysCtrlIF(CZelSysCtrlIF*& p) = 0;
    [[nodiscard]] virtual uint16_t GetQemConfCtrlIF(CQemConfCtrlIF*& p) = 0;
    [[nodiscard]] virtual uint16_t GetUserCtrlIF(CZelUserCtrlIF*& p) = 0;
    [[nodiscard]] virtual uint16_t GetConfCtrlIF(CZelConfCtrlIF*& p) = 0;
    [[nodiscard]] virtual uint16_t GetConfigIF(CZelConfigIF*& p) = 0;
    [[nodiscard]] virtual uint16_t GetAddrbookIF(CZelAddrbookIF*& p) = 0;
    [[nodiscard]] virtual uint16_t SetAddrbookEnable(uint32_t bEnable) = 0;
    // Opens the link and sends the login; the reply arrives as UI_CONNECT_RSP. May be
    // called from a worker thread: the login itself is then issued on the UI thread.
    [[nodiscard]] virtual uint16_t Connect(uint32_t dwIp, uint16_t wPort, const char* szUser,
                                           const char* szPassword, uint32_t bOpenLink) = 0;
    [[nodiscard]] virtual uint16_t Disconnect() = 0;
    [[nodiscard]] virtual bool IsConnected() = 0;
    [[nodiscard]] virtual const TWQZvList* GetRoomList() = 0;
    [[nodiscard]] virtual uint16_t LoginIns(uint8_t byIns) = 0;
    [[nodiscard]] virtual uint32_t GetLocalIP() = 0;
    [[nodiscard]] virtual uint32_t GetLoginIP() = 0;
    [[nodiscard]] virtual uint16_t GetLoginInfo(TDovLoginInfo& out) = 0;
    [[nodiscard]] virtual uint16_t ConnectNubo(uint32_t dwIp, uint32_t dwPort,
                                               uint32_t bTabletMode) = 0;
    [[nodiscard]] virtual uint16_t NotifySysNameChanged() = 0;
    [[nodiscard]] virtual uint16_t PostNuboNotice() = 0;
    [[nodiscard]] virtual uint16_t ExitNoReconnect() = 0;
    [[nodiscard]] virtual uint16_t WantExit() = 0;
    [[nodiscard]] virtual uint16_t NotifySelView(uint32_t bShown) = 0;
    [[nodiscard]] virtual uint16_t GetLoginResult(TLoginRet& out) = 0;
};

// 0 with the new session, or ZEL_ERR_CREATE_SESSION and null.
[[nodiscard]] uint16_t CreateDovSession(CDovSessionCtrlIF*& pSession);
// Deletes a session built by CreateDovSession and clears the pointer; ZEL_ERR_NOT_SESSION
// (pointer unchanged) for any other object.
[[nodiscard]] uint16_t DestroyDovSession(CDovSessionCtrlIF*& pSession);
