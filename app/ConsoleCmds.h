// The console's own commands at the telnet debug shell: help, the message trace's switches,
// the version, and dumps of the conference, the room, its screens and picture composition,
// the users and both address books.
//
// The shell runs a command on its own thread. Commands that only set the trace's switches
// (single atomic words) run there. Every other command's body reads what the UI thread owns
// (the facade's lists, the controllers' records, the address-book model) or posts to the UI
// event bus, so the shell thread hands it to the UI thread: it sends ZEL_CONSOLE_CMD_MSG with
// the command and its arguments to "ZelCommon" and waits at most 5 s. The body prints through
// the trace's printer; GBK texts are printed as UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "win32/messages.h"

class CCommonInterface;

// "ZelCommon"'s message that runs a command's body: wParam the command, lParam its two
// arguments (the first in the high 32 bits).
constexpr win32::UINT ZEL_CONSOLE_CMD_MSG = win32::WM_APP + 0x10;
// How long the shell waits for the UI thread.
constexpr uint32_t kConsoleCmdTimeoutMs = 5000;

// Registers the commands with the shell (again replaces them). The trace's switches (prt,
// prtlevel, prtid, prtrange, prtsend, prtrecive, stopprt) are the message layer's.
void RegisterConsoleCmds();
// Runs a command's body on the calling thread (the UI thread through "ZelCommon"); pFacade
// null prints what a missing facade gives. Returns 0.
win32::LRESULT RunConsoleCmd(CCommonInterface* pFacade, win32::WPARAM wParam, win32::LPARAM lParam);

// "5.2.1.4.5.YYYYMMDD" of the build date, at most 37 characters.
std::string GetVersionText();
// The same for a date in the compiler's form ("Mmm dd yyyy"); a month name that is none
// gives month 00.
std::string VersionTextOf(const char* szDate);
