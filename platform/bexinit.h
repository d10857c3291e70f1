// Platform start-up and shut-down.
#pragma once

#include <cstdint>

// Starts the platform: log task, dispatch task, wake-up pair, timer task, post daemon, node
// table and node manager. 1 on success, 0 on failure (also when it already runs).
[[nodiscard]] int BexInit(uint32_t telnetShell, uint16_t telnetPort, const char* moduleName,
                          uint32_t maxNodes, uint32_t maxDispatchMessages);
int IsBexInitd();
// True from the start of a shut-down (or a failed start) until the next start; takes no lock.
bool BexIsQuitting();
// Stops every task of the platform and every application; nothing when not started. Each task
// gets a bounded wait (BexSetQuitWait); one still running after it is left running, and the
// memory pools and names it may still use are then kept rather than freed under it.
void BexQuit();
// The wait BexQuit gives each task to end, in milliseconds (2000 unless set).
void BexSetQuitWait(uint32_t ms);
// The telnet shell's credentials (each shorter than 20 characters).
void BexTelAuthor(const char* userName, const char* password);
// For the shell: whether the credentials match what BexTelAuthor stored.
bool BexTelCheckAuthor(const char* userName, const char* password);
const char* BexModuleName();
uint16_t BexTelnetPort();
