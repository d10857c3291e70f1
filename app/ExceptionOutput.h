// The text crash report: a readable account of a fault appended to the report file.
//
// Runs inside the fault handler, on the faulting thread's alternate stack, while other threads
// may still run: it takes no lock and allocates nothing; it formats into fixed buffers and
// writes with open, write and close only.
#pragma once

#include <cstddef>

#include "win32/crash.h"

class CExceptionOutput {
public:
    explicit CExceptionOutput(const char* path);
    virtual ~CExceptionOutput() = default;

    // Appends the text (without its terminator) to the report file; nothing when it cannot be
    // opened.
    void write(const char* text);
    void newline();

    // The fault filter: a crash-information block and a stack block for the record.
    static void UnhandledExceptionFilter(const win32::CRASH_RECORD& record);

private:
    char m_szPath[260];
};

// Installs the fault handler with the text report (once; notes the program's folder for the
// report's fallback name) and starts the dump helper, dumpHelper or "zel-crashdump" beside the
// program ("": none); without it a crash leaves the report only. Restored by RemoveCrashHandler at
// exit.
void InstallCrashHandler(const char* dumpHelper = nullptr);
void RemoveCrashHandler();
