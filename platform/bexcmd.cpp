/*
 * Turns a typed shell line into a checked call of a registered function. Parsing splits the line
 * into a name and classified words and touches no shared state. Running looks the name up, matches
 * words to parameters by position, and calls the function only after every argument has passed.
 * The name-to-command map is the shared state; one mutex guards it and is released before a
 * command runs.
 */
#include "platform/bexcmd.h"

#include <cctype>
#include <map>
#include <mutex>

#include "platform/bexlog.h"

namespace {

struct TCommand {
    std::vector<TBexParam> vecParams;
    TBexCmdFn fn;
};

struct CRegistry {
    std::mutex lock;
    std::map<std::string, TCommand> commands;
};

// The registry is never deleted, so its mutex and map outlive static destruction.
CRegistry& Registry() {
    static auto* r = new CRegistry;  // commands may run while the process ends
    return *r;
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '(' || c == ')' || c == ',';
}

// Leading digits are enough to make a number: "12ab" becomes 12 and its tail is lost, while "ab12"
// stays a word.
TBexCmdWord PlainWord(const std::string& text) {
    TBexCmdWord w;
    if (BexWordNumber(text, w.llValue)) {
        w.emKind = TBexCmdWord::EmKind::kNumber;
    } else {
        w.emKind = TBexCmdWord::EmKind::kWord;
        w.strText = text;
    }
    return w;
}

}  // namespace

// "-12x" gives -12 and true. llValue is written even when the result is false.
bool BexWordNumber(const std::string& strWord, int64_t& llValue) {
    size_t i = 0;
    bool negative = false;
    if (i < strWord.size() && (strWord[i] == '-' || strWord[i] == '+')) {
        negative = strWord[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < strWord.size() && std::isdigit(static_cast<unsigned char>(strWord[i])); ++i) {
        // Below this limit, value * 10 + 9 still fits in int64_t. Once saturated, the value stays
        // at INT64_MAX for all further digits, and negating it cannot overflow.
        if (value > (INT64_MAX - 9) / 10) {
            value = INT64_MAX;  // far out of every parameter's range
            continue;
        }
        value = value * 10 + (strWord[i] - '0');
    }
    llValue = negative ? -value : value;
    // "000" is a number by its first character; "abc" and "-0" are not.
    return value != 0 || (!strWord.empty() && strWord[0] == '0');
}

TBexCmdLine BexParseCmdLine(const std::string& strLine) {
    TBexCmdLine out;
    std::vector<TBexCmdWord> words;
    bool haveName = false;
    size_t i = 0;
    const size_t n = strLine.size();
    // The first word of any kind becomes the name. It is taken from raw because a number word
    // leaves strText empty.
    auto push = [&](TBexCmdWord w, const std::string& raw) {
        if (!haveName) {
            out.strName = raw;
            haveName = true;
        } else if (words.size() < BEX_CMD_MAX_ARGS) {
            words.push_back(std::move(w));
        }
    };
    while (i < n) {
        const char c = strLine[i];
        if (IsSeparator(c)) {
            ++i;
        } else if (c == '"') {
            const size_t close = strLine.find('"', i + 1);
            if (close == std::string::npos) {
                out.bOk = false;
                return out;
            }
            TBexCmdWord w;
            w.emKind = TBexCmdWord::EmKind::kText;
            w.strText = strLine.substr(i + 1, close - i - 1);
            push(w, w.strText);
            i = close + 1;
        } else if (c == '\'') {
            // 'A' closes at i + 2 and gives 65; '' closes at i + 1 and gives 0.
            const size_t close = strLine.find('\'', i + 1);
            if (close == std::string::npos || close > i + 2) {
                out.bOk = false;
                return out;
            }
            TBexCmdWord w;
            w.emKind = TBexCmdWord::EmKind::kChar;
            w.llValue = close == i + 2 ? static_cast<unsigned char>(strLine[i + 1]) : 0;
            push(w, strLine.substr(i, close - i + 1));
            i = close + 1;
        } else {
            size_t end = i;
            // A quote also ends a plain word, so ab"c d" yields ab and then the text c d.
            while (end < n && !IsSeparator(strLine[end]) && strLine[end] != '"' &&
                   strLine[end] != '\'') {
                ++end;
            }
            const std::string raw = strLine.substr(i, end - i);
            push(PlainWord(raw), raw);
            i = end;
        }
    }
    out.vecArgs = std::move(words);
    return out;
}

bool BexRegisterCmdRaw(const char* pszName, std::vector<TBexParam> vecParams, TBexCmdFn fn) {
    if (pszName == nullptr || pszName[0] == '\0' || vecParams.size() > BEX_CMD_MAX_ARGS || !fn) {
        return false;
    }
    std::lock_guard<std::mutex> g(Registry().lock);
    Registry().commands[pszName] = TCommand{std::move(vecParams), std::move(fn)};
    return true;
}

bool BexUnregisterCmd(const char* pszName) {
    if (pszName == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> g(Registry().lock);
    return Registry().commands.erase(pszName) > 0;
}

bool BexCmdExists(const char* pszName) {
    if (pszName == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> g(Registry().lock);
    return Registry().commands.count(pszName) > 0;
}

bool BexRunCmdLine(const TBexCmdLine& tLine) {
    if (!tLine.bOk) {
        BexPrintf(1, 0, "input error.\n");
        return false;
    }
    TCommand cmd;
    {
        std::lock_guard<std::mutex> g(Registry().lock);
        auto it = Registry().commands.find(tLine.strName);
        if (it == Registry().commands.end()) {
            BexPrintf(1, 0, "function '%s' doesn't exist!\n", tLine.strName.c_str());
            return false;
        }
        // The copy lets a command register or unregister commands without deadlocking on this
        // mutex, and keeps its function alive if the entry is replaced meanwhile.
        cmd = it->second;  // a copy: the command runs without the lock
    }
    TBexCmdArgs args;
    // Registration caps the parameters at BEX_CMD_MAX_ARGS, which keeps i inside the arrays of
    // args. Surplus words are ignored.
    for (size_t i = 0; i < cmd.vecParams.size(); ++i) {
        const TBexParam& p = cmd.vecParams[i];
        if (i >= tLine.vecArgs.size()) {
            continue;  // missing: 0 or null
        }
        const TBexCmdWord& w = tLine.vecArgs[i];
        using K = TBexCmdWord::EmKind;
        if (p.emKind == EmBexParamKind::kNumber) {
            if (w.emKind != K::kNumber && w.emKind != K::kChar) {
                BexPrintf(1, 0, "%s: argument %zu must be a number.\n", tLine.strName.c_str(),
                          i + 1);
                return false;
            }
            // A uint8_t parameter has the range 0 to 255, so 256 is refused here instead of being
            // cut to 0 by the cast in ArgOf.
            if (w.llValue < p.llMin || w.llValue > p.llMax) {
                BexPrintf(1, 0, "%s: argument %zu is out of range (%lld to %lld).\n",
                          tLine.strName.c_str(), i + 1, static_cast<long long>(p.llMin),
                          static_cast<long long>(p.llMax));
                return false;
            }
            args.allNumber[i] = w.llValue;
        } else {
            // An unquoted 123 was classified as a number, so a text parameter takes it only as
            // "123".
            if (w.emKind != K::kText && w.emKind != K::kWord) {
                BexPrintf(1, 0, "%s: argument %zu must be a text.\n", tLine.strName.c_str(), i + 1);
                return false;
            }
            // The pointer refers to tLine's own string; a command that keeps the text longer must
            // copy it.
            args.apszText[i] = w.strText.c_str();
        }
    }
    const int result = cmd.fn(args);
    BexPrintf(1, 0, "Return value: %d\n", result);
    return true;
}
