// Small helpers of the call page's rows, shared by its source files.
#pragma once

#include <vector>

#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "session/uirecords.h"

// True when the control is a row element whose list (its owner) is pList.
inline bool IsRowOfList(DuiLib::CControlUI* pRow, DuiLib::CControlUI* pList) {
    if (pRow == nullptr || pList == nullptr) return false;
    auto* item = static_cast<DuiLib::IListItemUI*>(pRow->GetInterface(L"ListItem"));
    auto* owner = static_cast<DuiLib::IListOwnerUI*>(pList->GetInterface(L"IListOwner"));
    return item != nullptr && owner != nullptr && item->GetOwner() == owner;
}

// The record a drawn row carries (not owned; valid until the list is redrawn).
inline void SetRowRecord(DuiLib::CControlUI* pRow, void* pRecord) {
    pRow->SetUserDataPtr(pRecord);
}
inline void* GetRowRecord(DuiLib::CControlUI* pRow) {
    return pRow->GetUserDataPtr();
}

// The list position the letter jump scrolls to: 0 for the top (0) or a list of at most one
// row; else the row whose key is the letter (1 "A" to 26 "Z") found by halving, or the first
// row whose key does not sort before it (the count when none).
int AddrLetterPosition(const std::vector<TAddrItem>& vecRows, int nLetter);
