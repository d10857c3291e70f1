// What the conference password prompt asks of the rest of the console, and the console's
// answer: the window manager's close, the terminal's hang-up, the login address, the mode and
// the server's endpoint list of the current conference.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/PageServices.h"
#include "serverclient/urlconfrecords.h"

class IPasswordBoxServices : public IPageServices {
public:
    // Closes the named window with the result; false when it is not open.
    virtual bool CloseWindow(std::wstring_view name, uint32_t dwResult) = 0;
    // Asks the terminal to hang up the endpoint (conference, endpoint); false without the
    // multipoint conference controller (nothing sent).
    virtual bool HangupDov(uint16_t wConfId, uint16_t wEpId) = 0;
    // The console's login address (host order), 0 without a session.
    virtual uint32_t GetLoginIP() = 0;
    // True in desktop mode ("pcversion").
    virtual bool IsPcVersion() = 0;
    // The server's endpoints of the current conference, shared with the server client (empty
    // without it).
    virtual TUrlMtListSnapshot GetConfMtList() = 0;
};

class CPasswordBoxServices : public CPageServices<IPasswordBoxServices> {
public:
    bool CloseWindow(std::wstring_view name, uint32_t dwResult) override;
    bool HangupDov(uint16_t wConfId, uint16_t wEpId) override;
    uint32_t GetLoginIP() override;
    bool IsPcVersion() override;
    TUrlMtListSnapshot GetConfMtList() override;
};
