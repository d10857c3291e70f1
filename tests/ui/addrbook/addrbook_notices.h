// The session's notice of an entry added to the address book, as the pages get it.
#pragma once

#include <cstdint>

#include "protocol/uimsgid.h"
#include "session/addrentry.h"
#include "tests/ui/pagebench/PageBench.h"

namespace addrbooktest {

// Posts UI_ADD_ENTRY_NTY for the entry at index with the name and number; the bench pumps it.
inline void PostEntryNotice(pagebench::CPageBench& bench, uint32_t index, const char* name,
                            const char* e164) {
    CAddrEntry e;
    e.SetEntryName(name);
    e.SetE164(e164);
    TAddrEntryData d;
    e.GetEntryData(&d);
    bench.Post(UI_ADD_ENTRY_NTY, index, reinterpret_cast<win32::LPARAM>(&d));
}

}  // namespace addrbooktest
