// The telnet filter fed any byte stream, as a client's connection delivers it: every byte
// is passed through one state, as the shell does. The filter must stay in its three modes,
// never swallow more than the sub-negotiation limit without an IAC, hand data bytes through
// unchanged and complain with whole lines only.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/bextelnet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TTelnetFilterState st;
    uint32_t swallowedInSub = 0;
    for (size_t i = 0; i < size; ++i) {
        const TTelnetFilterState before = st;
        const char* complaint = nullptr;
        const uint8_t out = TelnetFilter(st, data[i], &complaint);
        if (st.byMode > 2 || st.dwSubCount > TEL_MAX_SUBNEG) std::abort();
        // A byte comes out only in data mode, outside a command, and as it came in.
        if (out != 0 &&
            (out != data[i] || before.bIacPending || before.byMode != 0 || data[i] == TEL_IAC))
            std::abort();
        if (complaint != nullptr) {
            const size_t len = std::strlen(complaint);
            if (len == 0 || complaint[len - 1] != '\n') std::abort();
        }
        swallowedInSub =
            st.byMode == 2 && !st.bIacPending && data[i] != TEL_IAC ? swallowedInSub + 1 : 0;
        if (swallowedInSub > TEL_MAX_SUBNEG) std::abort();
    }
    return 0;
}
