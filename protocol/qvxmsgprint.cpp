/*
 * Formats a printf-style message, with or without the local time before it, in buffers on the
 * stack. Both variadic functions hand their arguments to PrintLine, which passes either the
 * finished line or the fixed failure text to QvxMsgOutput. That function writes to both outputs
 * and sets no length limit of its own.
 */
#include "protocol/qvxmsgprint.h"

#include "platform/bexlog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kLineArea = 235;  // a line and its zero
constexpr const char* kPrintFailed = "[msgprint]print failed!\n\n\n";

void PrintLine(bool withTime, const char* format, va_list args) {
    if (format == nullptr) return;
    char message[kLineArea];
    const int length = std::vsnprintf(message, sizeof message, format, args);
    if (length == 0) return;
    char line[kLineArea];
    int total = length;
    if (withTime) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        total = std::snprintf(
            line, sizeof line, "%2.2u-%2.2u %2.2u:%2.2u:%2.2u %s",
            static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday),
            static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
            static_cast<unsigned>(local.tm_sec), message);
        // The time takes 15 characters; a message that was cut makes the line too long.
        if (length >= kLineArea) total = length + 15;
    } else {
        std::snprintf(line, sizeof line, "%s", message);
    }
    // snprintf returns the length the text needed, so a cut line shows here: with the time, a
    // 219-character message gives 219 + 15 = 234 and fits, one of 220 gives 235 and is replaced.
    QvxMsgOutput(total < 0 || total >= kLineArea ? kPrintFailed : line);
}

}  // namespace

void QvxMsgPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintLine(true, format, args);
    va_end(args);
}

void QvxMsgPrintfRaw(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintLine(false, format, args);
    va_end(args);
}

void QvxMsgOutput(const char* text) {
    if (text == nullptr) return;
    // Passed as an argument, not as the format, so a '%' in the text is printed as it stands.
    BexPrintf(1, 0, "%s", text);
    std::fputs(text, stdout);
    std::fflush(stdout);
}
