// The shell's command line fed any text, as a client types it: split by BexParseCmdLine and
// run by the registry against a command taking every kind of argument. The parser must keep
// at most ten arguments and the registry must refuse or convert each word without reading
// past it; a text handed to the command is a whole C string.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bexcmd.h"
#include "platform/bexlog.h"

namespace {

int FuzzCommand(const char* a, int8_t b, uint16_t c, int32_t d, uint64_t e, const char* f, char g,
                int64_t h, uint8_t i, const char* j) {
    size_t n = 0;
    for (const char* text : {a, f, j})
        if (text != nullptr) n += std::strlen(text);
    // Unsigned sums: every value converts without overflow.
    uint64_t sum = n;
    for (uint64_t v :
         {static_cast<uint64_t>(b), static_cast<uint64_t>(c), static_cast<uint64_t>(d), e,
          static_cast<uint64_t>(g), static_cast<uint64_t>(h), static_cast<uint64_t>(i)})
        sum += v;
    return static_cast<int>(sum & 0x7F);
}

void Quiet(const char*, uint32_t) {}

bool Setup() {
    BexSetScreenSink(Quiet);
    BexSetConsoleSink(Quiet);
    return BexRegisterCmd("fz", &FuzzCommand);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    if (!ready) std::abort();
    const std::string typed(reinterpret_cast<const char*>(data), size);
    const TBexCmdLine any = BexParseCmdLine(typed);
    if (any.vecArgs.size() > BEX_CMD_MAX_ARGS) std::abort();
    // The same words after the command's name, so that they reach the conversions.
    const TBexCmdLine line = BexParseCmdLine("fz " + typed);
    if (line.vecArgs.size() > BEX_CMD_MAX_ARGS) std::abort();
    if (line.bOk && line.strName == "fz") (void)BexRunCmdLine(line);
    for (const TBexCmdWord& w : line.vecArgs) {
        int64_t v = 0;
        if (w.emKind == TBexCmdWord::EmKind::kWord) (void)BexWordNumber(w.strText, v);
    }
    return 0;
}
