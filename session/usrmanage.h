// The user table of the terminal's user manager. The console builds none of its own;
// it keeps the class for the records it shares with the terminal's tools.
#pragma once

#include <cstddef>
#include <cstdint>

#include "session/userfullinfo.h"

class CUsrManage {
public:
    static constexpr int kMaxUsers = 128;

    // All members zero; the user records empty (actor 2).
    CUsrManage();
    // Copies every member (a copy onto itself changes nothing).
    CUsrManage(const CUsrManage&) = default;
    CUsrManage& operator=(const CUsrManage&) = default;

    int GetUserNum() const { return m_byUserNum; }
    uint16_t GetLastError() const { return static_cast<uint16_t>(m_dwLastError & 0xFFFF); }

    // The low 16 bits are the last error code.
    uint32_t m_dwLastError;
    CUserFullInfo m_atUser[kMaxUsers];
    uint8_t m_byUserNum;
    // Blocks the console never interprets; copied as a whole.
    uint8_t m_abyBlock1[256];
    uint8_t m_abyBlock2[32];
    uint8_t m_abyBlock3[32];
    uint8_t m_abyBlock4[65536];
    uint32_t m_dwValue1;
    uint8_t m_abyFlag[4];
    uint32_t m_dwValue2;
    CUserFullInfo m_tLastUser;
};

static_assert(offsetof(CUsrManage, m_atUser) == 4);
static_assert(offsetof(CUsrManage, m_byUserNum) == 4 + 128 * 417);
