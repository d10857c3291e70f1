#pragma once

// The terminal message layer's console printer. The message record prints its error lines
// through it, and the event debug commands their output. It keeps no shared state and may
// be called from any thread.

// One line: the local time as "MM-DD hh:mm:ss " and the formatted message. A line longer
// than 234 characters is replaced by "[msgprint]print failed!\n\n\n"; an empty message prints
// nothing, not even the time.
void QvxMsgPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same without the time.
void QvxMsgPrintfRaw(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Hands a finished text to the platform's screen output and to the standard output.
void QvxMsgOutput(const char* text);
