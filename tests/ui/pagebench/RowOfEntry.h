// The row that shows an entry of a page's touch list, for the tests of pages whose lists make
// rows only for the entries in view.
#pragma once

#include "duilib/TouchListUI.h"

namespace pagebench {

// The row of a list's entry i, scrolled into view when the list binds its rows to entries and
// the entry's row is out of view (null past the last entry).
inline DuiLib::CControlUI* RowOfEntry(DuiLib::CTouchListUI* list, int i) {
    if (!list->HasBoundRows()) return list->GetItemAt(i);
    if (list->GetRowOfEntry(i) == nullptr) {
        list->ScrollToItem(i);
        list->SetPos(list->GetPos(), false);
    }
    return list->GetRowOfEntry(i);
}

}  // namespace pagebench
