/*
 * Turns a fault record into a text report appended to a file, then asks a separate helper process
 * for a debugger dump. Installation does the work that needs the heap: it notes the program's
 * folder in a static buffer, registers the filter and starts the helper. At a fault the filter
 * picks the report path, writes the information block, then the stack block, and requests the dump
 * last, so the text is already written if the dump fails. All formatting goes through fixed
 * buffers on the stack, because the heap may be unusable at that moment.
 */
#include "app/ExceptionOutput.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/zelApp.h"
#include "win32/crashdump.h"
#include "win32/paths.h"

namespace {

// The program's folder (with its separator), noted at installation for the fallback name.
char g_szProgramFolder[260] = {};

// The debugger dump's name in the current folder, and how long the handler waits for it.
constexpr char kDumpName[] = "ZelException.dmp";
constexpr int kDumpWaitMs = 60000;

struct ReasonText {
    win32::DWORD code;
    const char* text;
};

// The reason line of each code; codes not listed are "其它异常".
constexpr ReasonText kReasons[] = {
    {win32::EXCEPTION_DATATYPE_MISALIGNMENT,
     "The thread tried to read or write data that is misaligned on hardware that does not provide "
     "alignment. "},
    {win32::EXCEPTION_BREAKPOINT, "遇到breakpoint"},
    {win32::EXCEPTION_SINGLE_STEP,
     "A trace trap or other single-instruction mechanism signaled that one instruction has been "
     "executed.\t"},
    {win32::EXCEPTION_ACCESS_VIOLATION, "非法内存操作"},
    {win32::EXCEPTION_IN_PAGE_ERROR,
     "The thread tried to access a page that was not present, and the system was unable to load "
     "the page. "},
    {win32::EXCEPTION_ILLEGAL_INSTRUCTION, "The thread tried to execute an invalid instruction. "},
    {win32::EXCEPTION_NONCONTINUABLE_EXCEPTION,
     "(不可持续异常,程序无法恢复执行,异常处理例程不应处理这个异常)The thread tried to continue "
     "execution after a noncontinuable exception occurred. "},
    {win32::EXCEPTION_INVALID_DISPOSITION,
     "(在异常处理过程中系统使用的代码)An exception handler returned an invalid disposition to the "
     "exception dispatcher. "},
    {win32::EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "数组访问越界"},
    {win32::EXCEPTION_FLT_DENORMAL_OPERAND,
     "One of the operands in a floating-point operation is denormal. "},
    {win32::EXCEPTION_FLT_DIVIDE_BY_ZERO, "浮点除0. "},
    {win32::EXCEPTION_FLT_INEXACT_RESULT,
     "The result of a floating-point operation cannot be represented exactly as a decimal "
     "fraction. "},
    {win32::EXCEPTION_FLT_INVALID_OPERATION,
     "This exception represents any floating-point exception not otherwise listed. "},
    {win32::EXCEPTION_FLT_OVERFLOW,
     "The exponent of a floating-point operation is greater than the magnitude allowed by the "
     "corresponding type. "},
    {win32::EXCEPTION_FLT_STACK_CHECK,
     "The stack overflowed or underflowed as the result of a floating-point operation. "},
    {win32::EXCEPTION_FLT_UNDERFLOW,
     "The exponent of a floating-point operation is less than the magnitude allowed by the "
     "corresponding type. "},
    {win32::EXCEPTION_INT_DIVIDE_BY_ZERO, "整型除数为0"},
    {win32::EXCEPTION_INT_OVERFLOW,
     "The result of an integer operation caused a carry out of the most significant bit of the "
     "result. "},
    {win32::EXCEPTION_PRIV_INSTRUCTION,
     "The thread tried to execute an instruction whose operation is not allowed in the current "
     "machine mode. "},
};

// Hands back a pointer to a literal, so looking up a reason copies and allocates nothing inside
// the fault handler.
const char* ReasonOf(win32::DWORD code) {
    for (const ReasonText& r : kReasons)
        if (r.code == code) return r.text;
    return "其它异常";
}

// A fixed buffer that takes whole pieces only: text that does not fit is left out.
template <size_t N>
class FixedText {
public:
    // n excludes the terminator. A refused piece leaves the buffer as it was and still terminated,
    // and since pieces are never split, a multi-byte character is never cut in half.
    bool Append(const char* s, size_t n) {
        if (m_len + n > N) return false;
        std::memcpy(m_buf + m_len, s, n);
        m_len += n;
        m_buf[m_len] = '\0';
        return true;
    }
    bool Append(const char* s) { return Append(s, std::strlen(s)); }
    // An unsigned number in base 10 or 16, padded to width with zeros or blanks.
    bool Number(uint64_t v, unsigned base, unsigned width, char pad) {
        // Digits are collected lowest first, the padding is added behind them and the whole is
        // then reversed, which puts the padding in front: 7 in base 10 with width 2 and '0' is
        // stored as "70" and comes out as "07". The width is a minimum, so longer numbers keep all
        // their digits. 24 characters suffice, as a 64-bit value has at most 20 decimal digits.
        char digits[24];
        size_t n = 0;
        // The loop runs at least once so that zero prints as "0" and not as nothing.
        do {
            unsigned d = static_cast<unsigned>(v % base);
            digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            v /= base;
        } while (v != 0);
        while (n < width && n < sizeof(digits)) digits[n++] = pad;
        char out[24];
        for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
        return Append(out, n);
    }
    const char* Text() const { return m_buf; }
    size_t Length() const { return m_len; }
    void Clear() {
        m_len = 0;
        m_buf[0] = '\0';
    }

private:
    // One byte more than the capacity, so the terminator fits even when all N characters are used.
    char m_buf[N + 1] = {};
    size_t m_len = 0;
};

using Line = FixedText<260>;

// A line that no longer fits the block is dropped whole; a shorter one after it may still get in.
void AddLine(FixedText<780>& block, const Line& line) {
    block.Append(line.Text(), line.Length());
}

// What WriteStack passes through the walker's untyped user pointer, so that AddFrame can reach the
// block it fills.
struct StackWalk {
    FixedText<520>* block;
};

bool AddFrame(const char* name, uintptr_t offset, void* user) {
    auto* walk = static_cast<StackWalk*>(user);
    Line line;
    line.Append("\nname : ");
    // The line already holds 8 bytes here, so a name of more than 252 bytes is left out while the
    // offset is still printed.
    line.Append(name);
    line.Append(" - location: ");
    line.Number(offset, 16, 0, '0');
    // A deep stack is cut at the last line that fits.
    return walk->block->Append(line.Text(), line.Length());
}

void WriteInformation(CExceptionOutput& out, const win32::CRASH_RECORD& record) {
    FixedText<780> block;
    Line line;
    line.Append("======================== 崩溃信息 ==========================\n");
    AddLine(block, line);

    win32::SYSTEMTIME now{};
    win32::CrashLocalTime(&now);
    line.Clear();
    line.Append("崩溃时间： ");
    line.Number(now.wYear, 10, 4, ' ');
    line.Append("/");
    line.Number(now.wMonth, 10, 2, '0');
    line.Append("/");
    line.Number(now.wDay, 10, 2, '0');
    line.Append(" ");
    line.Number(now.wHour, 10, 2, '0');
    line.Append(":");
    line.Number(now.wMinute, 10, 2, '0');
    line.Append(":");
    line.Number(now.wSecond, 10, 2, '0');
    line.Append("\n");
    AddLine(block, line);

    line.Clear();
    line.Append("崩溃原因： ");
    line.Append(ReasonOf(record.code));
    line.Append("\n异常代码 = ");
    // Padded with blanks to 8 hex digits; an access violation prints as "c0000005".
    line.Number(record.code, 16, 8, ' ');
    line.Append("\n");
    AddLine(block, line);

    char module[260] = {};
    uintptr_t base = 0;
    bool haveModule = win32::CrashModuleOf(record.address, module, sizeof(module), &base);
    line.Clear();
    line.Append("\n异常地址 = 0x");
    line.Number(record.address, 16, 8, '0');
    line.Append(" \n异常模块: ");
    // A path too long for the rest of the line is left out by itself; the address before it stays.
    line.Append(module);
    AddLine(block, line);

    char section[9] = {};
    uintptr_t offset = 0;
    // The section lookup needs the module's name and base, so it is tried only when the module was
    // found.
    if (haveModule && win32::CrashSectionOf(module, base, record.address, section, &offset)) {
        line.Clear();
        line.Append("\nSection name: ");
        line.Append(section);
        line.Append(" - offset(rva) : 0x");
        line.Number(offset, 16, 8, '0');
        line.Append("\n");
        AddLine(block, line);
    }
    out.write(block.Text());
    out.newline();
    out.newline();
}

void WriteStack(CExceptionOutput& out, const win32::CRASH_RECORD& record) {
    FixedText<520> block;
    char module[260] = {};
    uintptr_t base = 0;
    // The module path shares the 520 bytes with the frames. A path of 259 bytes leaves 261, enough
    // for 7 frames with a 10-character name and a 3-digit offset, which take 34 bytes each.
    if (win32::CrashModuleOf(record.address, module, sizeof(module), &base)) block.Append(module);
    StackWalk walk{&block};
    // Without a saved context there is nothing to walk, and the report shows the heading with at
    // most the module path.
    if (record.context != nullptr) win32::CrashWalkStack(record.context, AddFrame, &walk);
    out.write("---------------------- Trips of Stack ----------------------\n");
    out.write(block.Text());
    out.newline();
    out.newline();
}

// Joins a and b into a path buffer, cut at 259 characters and always terminated; an empty b makes
// it a plain copy.
void CopyPath(char (&to)[260], const char* a, const char* b) {
    size_t n = 0;
    for (const char* s : {a, b})
        for (; *s != '\0' && n + 1 < sizeof(to); ++s) to[n++] = *s;
    to[n] = '\0';
}

}  // namespace

CExceptionOutput::CExceptionOutput(const char* path) {
    CopyPath(m_szPath, path, "");
}

void CExceptionOutput::write(const char* text) {
    win32::CrashAppendFile(m_szPath, text, std::strlen(text));
}

void CExceptionOutput::newline() {
    write("\n");
}

void CExceptionOutput::UnhandledExceptionFilter(const win32::CRASH_RECORD& record) {
    // No report path has been set yet, for instance when the fault comes early, so the report goes
    // beside the program.
    if (g_szCrashReportPath[0] == '\0')
        CopyPath(g_szCrashReportPath, g_szProgramFolder, "ZRQException.txt");
    CExceptionOutput out(g_szCrashReportPath);
    WriteInformation(out, record);
    WriteStack(out, record);
    // Then the dump, without the heap and the globals: kept are the recorded stacks, the
    // interrupted one and this alternate stack, which holds the interrupted context.
    if (win32::CrashDumpHelper() != 0) {
        int here = 0;
        // The address of a local variable identifies the stack this filter is running on.
        const uintptr_t keep[] = {record.stackPointer, reinterpret_cast<uintptr_t>(&here)};
        win32::CrashHideFromDump(keep, sizeof keep / sizeof keep[0]);
        // The text report is written whether or not the dump helper answered in time.
        (void)win32::CrashDumpRequest(kDumpWaitMs);
    }
}

void InstallCrashHandler(const char* dumpHelper) {
    // The folder is looked up here, before the filter is registered, because std::string may
    // allocate and the filter must find the name ready.
    std::string folder = win32::NativePath(win32::GetProgramFolder());
    CopyPath(g_szProgramFolder, folder.c_str(), "");
    if (!win32::InstallCrashHandler(&CExceptionOutput::UnhandledExceptionFilter)) return;
    if (dumpHelper != nullptr && dumpHelper[0] == '\0') return;
    const std::string helper =
        dumpHelper != nullptr ? std::string(dumpHelper) : folder + "zel-crashdump";
    // A helper that cannot start is not fatal: the filter stays installed and still writes the
    // text report.
    if (!win32::CrashDumpStart(helper.c_str(), kDumpName))
        std::fprintf(stderr, "zel: no debugger dump on a crash: %s cannot be started\n",
                     helper.c_str());
}

void RemoveCrashHandler() {
    // The filter is taken out first, so that a later fault does not turn to a helper that is being
    // stopped.
    win32::RestoreCrashHandler();
    win32::CrashDumpStop();
}
