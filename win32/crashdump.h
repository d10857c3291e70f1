// The debugger dump of a crash: a small helper program, started with the console, writes a core
// file of the console with gdb when the fault handler asks it to.
//
// The helper is the one process allowed to trace the console (PR_SET_PTRACER). The handler
// hides the heap and the globals from the dump first (CrashHideFromDump), then writes the
// faulting thread's id to the helper and waits, bounded, for its answer. The helper exits when
// the console's end of their socket closes.
#pragma once

namespace win32 {

// Starts the helper program helperPath, which writes the dump as dumpName in the current
// folder. False when it is no program this user may run or cannot be started (a crash then
// leaves the text report only).
bool CrashDumpStart(const char* helperPath, const char* dumpName);
// Ends the helper (closes its socket and reaps it).
void CrashDumpStop();
// The helper's process id while it runs, else 0.
int CrashDumpHelper();

// From the fault handler: asks the helper for a dump of the process with the calling thread as
// the current one and waits at most timeoutMs for the answer. True when the dump was written.
// Async-signal-safe.
bool CrashDumpRequest(int timeoutMs);

}  // namespace win32
