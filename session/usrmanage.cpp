/*
 * Zeroes the counters and blocks; user records run their own constructor.
 */
#include "session/usrmanage.h"

CUsrManage::CUsrManage()
    : m_dwLastError(0),
      m_byUserNum(0),
      m_abyBlock1{},
      m_abyBlock2{},
      m_abyBlock3{},
      m_abyBlock4{},
      m_dwValue1(0),
      m_abyFlag{},
      m_dwValue2(0) {}
