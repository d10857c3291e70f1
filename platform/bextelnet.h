// The telnet debug shell: a listener inside the process (127.0.0.1 unless configured
// otherwise) that serves one telnet client at a time. The client logs in with the configured
// user name and password, then types command lines that run commands of the registry
// (bexcmd.h). Its screen is the platform log's screen output, which reaches the client only
// after the login.
//
// Credentials come from the deployment, never from the code: a user name with either a
// password (BexTelAuthor) or a crypt(3) hash of one (BexTelAuthorHash). Without credentials
// no login succeeds.
//
// Threads: the shell task "BexTeleDaemon" alone reads the client; its output goes through the
// log task, which alone writes the client, so command output and log lines keep their order.
#pragma once

#include <cstdint>

// Telnet bytes the shell sends and understands.
constexpr uint8_t TEL_IAC = 255;
constexpr uint8_t TEL_DONT = 254;
constexpr uint8_t TEL_DO = 253;
constexpr uint8_t TEL_WONT = 252;
constexpr uint8_t TEL_WILL = 251;
constexpr uint8_t TEL_SB = 250;
constexpr uint8_t TEL_SE = 240;

// Longest command line, in characters.
constexpr uint32_t TEL_MAX_LINE = 100;
// Sub-negotiation bytes swallowed before the rest passes as data again.
constexpr uint32_t TEL_MAX_SUBNEG = 100;

// The filter between the client's bytes and the line editor.
struct TTelnetFilterState {
    bool bIacPending = false;
    uint8_t byMode = 0;  // 0 data, 1 option byte expected, 2 inside a sub-negotiation
    uint32_t dwSubCount = 0;
};
// One byte in, the character to use out; 0 for a swallowed byte. A protocol error sets
// *ppszComplaint (when given) to the line for the process console. A pure function of its
// arguments.
uint8_t TelnetFilter(TTelnetFilterState& tState, uint8_t byIn,
                     const char** ppszComplaint = nullptr);

// Where the shell listens (host-order address, port; port 0: the first free from 2500 to
// 7999). Takes effect at the next BexInit.
void BexTelSetListen(uint32_t dwHostIp, uint16_t wPort);
// The credentials as a user name and a crypt(3) hash ("$6$..." from openssl passwd -6).
bool BexTelAuthorHash(const char* pszUser, const char* pszHash);
// The credentials as a user name and a password (BexTelAuthor checks their lengths first).
void BexTelAuthorPlain(const char* pszUser, const char* pszPassword);
// Whether a user name and password would log in.
bool BexTelCheckPlain(const char* pszUser, const char* pszPassword);
// The shell's port; -1 while it has none.
int BexGetTelServerPort();
// Replaces the shell's pauses (after the banner, after a failed password, "bye") so that
// tests do not wait; null restores the real one.
void BexTelSetDelay(void (*pfnDelay)(uint32_t ms));
// Pauses as the shell does (status listings pause between parts with it).
void BexTelDelay(uint32_t ms);
// The listening and the client socket (-1 when there is none), for the status listing.
void BexTelSockets(int* pListenFd, int* pClientFd);

// Started by BexInit, stopped (client and listener closed, task woken and joined) by BexQuit.
// A port of 0 takes the one set with BexTelSetListen, else the first free one.
bool BexTeleStart(uint16_t wPort);
void BexTeleStop();

// Opens a terminal window running the system's telnet client on the shell's port (needs a
// display); BexShellExit ends it.
void BexShellStart();
void BexShellExit();

void bexhelp();
