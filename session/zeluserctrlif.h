// CZelUserCtrlIF: the user accounts of the terminal as the user interface holds them.
#pragma once

#include <cstdint>

#include "protocol/qvxdispevent.h"
#include "session/userinfoarray.h"

class CZelUserCtrlIF : public CQvxDispEvent {
public:
    ~CZelUserCtrlIF() override = default;

    // Copies the list into `out` (nothing when `out` is the controller's own list). The
    // copies carry no password digest.
    [[nodiscard]] virtual uint16_t GetUserList(CUserInfoArray& out) = 0;
    // The record is sent as it is (417 bytes, the password as its digest).
    [[nodiscard]] virtual uint16_t AddUser(CUserFullInfo* pUser) = 0;
    [[nodiscard]] virtual uint16_t ChangePWD(CUserFullInfo* pUser) = 0;
    [[nodiscard]] virtual uint16_t DelUser(CUserFullInfo* pUser) = 0;
    // True when the user of that name is listed and its stored digest equals the given one
    // (compared in constant time). The digests themselves never leave the controller.
    [[nodiscard]] virtual bool IsUserPassword(const char* szName, const char* szPasswordDigest) = 0;
};
