// The commands of the telnet debug shell: an explicit registry of names, each with the
// function it runs and the kinds of its arguments. Each library registers its commands at
// start-up; the shell looks a typed name up here (exact, case-sensitive).
//
// A command line's words (see BexParseCmdLine) become arguments by the parameter's kind:
//   a number parameter (an integer type) takes a number word or a quoted character, checked
//     against the parameter's range; a missing argument is 0;
//   a text parameter (const char*) takes a double-quoted text or a word that is no number; a
//     missing argument is null.
// A wrong kind or a number out of range prints an error line and runs nothing. Commands
// without a result print "Return value: 0".
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

constexpr size_t BEX_CMD_MAX_ARGS = 10;

// One word of a command line after the command's name.
struct TBexCmdWord {
    enum class EmKind { kNumber, kChar, kText, kWord };
    EmKind emKind = EmKind::kNumber;
    int64_t llValue = 0;  // kNumber and kChar
    std::string strText;  // kText (without its quotes) and kWord
};

// A parsed line: the command's name and up to ten argument words; bOk false after "input
// error" (an open quote, a character quote closed too late).
struct TBexCmdLine {
    bool bOk = true;
    std::string strName;
    std::vector<TBexCmdWord> vecArgs;
};

// Splits a line as the shell does: outside double quotes, blank, tab, line feed, "(", ")" and
// "," end a word; "..." is a text, 'c' a character (closed at most two places after its
// opening quote). Words after the tenth argument are ignored.
TBexCmdLine BexParseCmdLine(const std::string& strLine);
// A word's number: an optional sign and decimal digits up to the first non-digit. A word
// that reads as 0 without beginning with "0" is no number (returns false).
bool BexWordNumber(const std::string& strWord, int64_t& llValue);

// ---- the registry --------------------------------------------------------------------------

enum class EmBexParamKind { kNumber, kText };
struct TBexParam {
    EmBexParamKind emKind;
    int64_t llMin;
    int64_t llMax;
};

// Converted arguments handed to a command: one number or one text (null when missing) per
// parameter.
struct TBexCmdArgs {
    int64_t allNumber[BEX_CMD_MAX_ARGS] = {};
    const char* apszText[BEX_CMD_MAX_ARGS] = {};
};

using TBexCmdFn = std::function<int(const TBexCmdArgs&)>;

// Registers (or replaces) a command; false for an empty name or more than ten parameters.
bool BexRegisterCmdRaw(const char* pszName, std::vector<TBexParam> vecParams, TBexCmdFn fn);
bool BexUnregisterCmd(const char* pszName);
bool BexCmdExists(const char* pszName);
// Runs a parsed line: prints the error line or the command's "Return value: %d". Returns
// false when nothing ran.
bool BexRunCmdLine(const TBexCmdLine& tLine);

namespace bexcmd_detail {

template <class T>
TBexParam ParamOf() {
    if constexpr (std::is_same_v<std::decay_t<T>, const char*> ||
                  std::is_same_v<std::decay_t<T>, char*>) {
        return {EmBexParamKind::kText, 0, 0};
    } else {
        static_assert(std::is_integral_v<T>, "shell commands take integers and texts");
        using L = std::numeric_limits<T>;
        return {EmBexParamKind::kNumber, static_cast<int64_t>(L::min()),
                static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(L::max()),
                                                        std::numeric_limits<int64_t>::max()))};
    }
}

template <class T>
T ArgOf(const TBexCmdArgs& a, size_t i) {
    if constexpr (std::is_same_v<std::decay_t<T>, const char*> ||
                  std::is_same_v<std::decay_t<T>, char*>) {
        return const_cast<T>(a.apszText[i]);
    } else {
        return static_cast<T>(a.allNumber[i]);
    }
}

template <class R, class... Args, size_t... I>
int Call(R (*fn)(Args...), const TBexCmdArgs& a, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        fn(ArgOf<Args>(a, I)...);
        return 0;
    } else {
        return static_cast<int>(fn(ArgOf<Args>(a, I)...));
    }
}

}  // namespace bexcmd_detail

// Registers a plain function; its parameter types give the argument kinds.
template <class R, class... Args>
bool BexRegisterCmd(const char* pszName, R (*fn)(Args...)) {
    static_assert(sizeof...(Args) <= BEX_CMD_MAX_ARGS, "at most ten arguments");
    std::vector<TBexParam> params{bexcmd_detail::ParamOf<Args>()...};
    return BexRegisterCmdRaw(pszName, std::move(params), [fn](const TBexCmdArgs& a) {
        return bexcmd_detail::Call(fn, a, std::index_sequence_for<Args...>{});
    });
}

// Registers the platform's show, level, trace and switch operations (called by BexInit).
void BexRegisterPlatformCmds();
