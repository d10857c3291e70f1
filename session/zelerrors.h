// The session's result codes (u16; 0 is success).
#pragma once

#include <cstdint>

constexpr uint16_t ZEL_ERR_NO_SESSION = 27501;
constexpr uint16_t ZEL_ERR_INIT_PLATFORM = 27502;
constexpr uint16_t ZEL_LOGIN_REFUSED = 27513;       // no code of its own
constexpr uint16_t ZEL_LOGIN_BAD_USER = 27514;      // wrong user name or password
constexpr uint16_t ZEL_LOGIN_BAD_PASSWORD = 27515;  // attempts left: lock number - number
constexpr uint16_t ZEL_LOGIN_FULL = 27516;          // logged-in users at their limit
constexpr uint16_t ZEL_LOGIN_ALREADY = 27517;       // the user is logged in already
constexpr uint16_t ZEL_LOGIN_NOT_READY = 27518;     // the terminal is getting ready
constexpr uint16_t ZEL_LOGIN_LOCKED = 27519;        // the account is locked
constexpr uint16_t ZEL_ERR_NO_CTRL = 27543;
constexpr uint16_t ZEL_ERR_CREATE_SESSION = 27544;
constexpr uint16_t ZEL_ERR_NOT_SESSION = 27545;
constexpr uint16_t ZEL_ERR_LINK_EXISTS = 27546;
constexpr uint16_t ZEL_ERR_CONNECT = 27547;
constexpr uint16_t ZEL_ERR_QUEUED = 27549;
constexpr uint16_t ZEL_ERR_LIST_TOO_LONG = 27550;
