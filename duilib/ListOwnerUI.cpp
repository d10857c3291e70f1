/*
 * Applies the row attributes of a list to the shared look in m_ListInfo. SetItemAttribute finds
 * the name in a table whose entries pair it with a bit and a function that parses the value and
 * stores it. The owner's m_rules decide the rest through masks of those bits: which attributes it
 * takes and which of them need a redraw, besides how colours are parsed.
 */
#include "duilib/ListOwnerUI.h"

#include <iterator>

#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
using ColorParser = DWORD (*)(std::wstring_view);

// A row attribute: its name, its bit and how its value becomes the look.
struct ItemAttributeRow {
    std::wstring_view name;
    CListOwnerUI::ItemAttribute bit;
    // The colour parser is handed in so that owners can read colours differently with one table;
    // entries without a colour ignore it. Lambdas fit here as long as they capture nothing.
    void (*apply)(TListInfoUI& info, std::wstring_view value, ColorParser parseColor);
};

void ApplyAlign(TListInfoUI& info, std::wstring_view value, ColorParser) {
    // cppcheck-suppress badBitmaskCheck ; DT_LEFT is 0, named for the reader as in Win32
    info.uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
    // Whole values are compared, and any other value leaves the bits clear, which means left.
    if (value == L"center"sv)
        info.uTextStyle |= DT_CENTER;
    else if (value == L"right"sv)
        info.uTextStyle |= DT_RIGHT;
}

using enum CListOwnerUI::ItemAttribute;
// Names are matched exactly, case included. A new attribute needs both an entry here and the next
// free bit, or the check below stops the build.
constexpr ItemAttributeRow kItemAttributes[] = {
    {L"itemfont", kItemFont, [](auto& i, auto v, auto) { i.nFont = ParseInt(v); }},
    {L"itemalign", kItemAlign, ApplyAlign},
    {L"itemtextpadding", kItemTextPadding,
     [](auto& i, auto v, auto) { i.rcTextPadding = CPaintManagerUI::ScaleRect(ParseRect(v)); }},
    {L"itemtextcolor", kItemTextColor, [](auto& i, auto v, auto c) { i.dwTextColor = c(v); }},
    {L"itembkcolor", kItemBkColor, [](auto& i, auto v, auto c) { i.dwBkColor = c(v); }},
    {L"itembkimage", kItemBkImage, [](auto& i, auto v, auto) { i.sBkImage = v; }},
    {L"itemaltbk", kItemAltBk, [](auto& i, auto v, auto) { i.bAlternateBk = ParseBool(v); }},
    {L"itemselectedtextcolor", kItemSelectedTextColor,
     [](auto& i, auto v, auto c) { i.dwSelectedTextColor = c(v); }},
    {L"itemselectedbkcolor", kItemSelectedBkColor,
     [](auto& i, auto v, auto c) { i.dwSelectedBkColor = c(v); }},
    {L"itemselectedimage", kItemSelectedImage, [](auto& i, auto v, auto) { i.sSelectedImage = v; }},
    {L"itemhottextcolor", kItemHotTextColor,
     [](auto& i, auto v, auto c) { i.dwHotTextColor = c(v); }},
    {L"itemhotbkcolor", kItemHotBkColor, [](auto& i, auto v, auto c) { i.dwHotBkColor = c(v); }},
    {L"itemhotimage", kItemHotImage, [](auto& i, auto v, auto) { i.sHotImage = v; }},
    {L"itemdisabledtextcolor", kItemDisabledTextColor,
     [](auto& i, auto v, auto c) { i.dwDisabledTextColor = c(v); }},
    {L"itemdisabledbkcolor", kItemDisabledBkColor,
     [](auto& i, auto v, auto c) { i.dwDisabledBkColor = c(v); }},
    {L"itemdisabledimage", kItemDisabledImage, [](auto& i, auto v, auto) { i.sDisabledImage = v; }},
    {L"itemlinecolor", kItemLineColor, [](auto& i, auto v, auto c) { i.dwLineColor = c(v); }},
    {L"itemshowhtml", kItemShowHtml, [](auto& i, auto v, auto) { i.bShowHtml = ParseBool(v); }},
};

// Every attribute has a bit of its own, and every bit its attribute.
constexpr bool EveryBitOnce() {
    // Bits 1, 2 and 4 in three entries add up to 7, which is (1 << 3) - 1. A repeated bit fails
    // inside the loop; a gap, as in 1, 2 and 8, gives 11 and fails at the end.
    unsigned seen = 0;
    for (const ItemAttributeRow& row : kItemAttributes) {
        if (seen & row.bit) return false;
        seen |= row.bit;
    }
    return seen == (1u << std::size(kItemAttributes)) - 1;
}
static_assert(EveryBitOnce());
}  // namespace

bool CListOwnerUI::SetItemAttribute(std::wstring_view name, std::wstring_view value) {
    for (const ItemAttributeRow& row : kItemAttributes) {
        if (row.name != name) continue;
        // An attribute the owner doesn't take gets the same false as an unknown name, and the look
        // stays unchanged, so the caller can tell that nothing was applied.
        if ((m_rules.taken & row.bit) == 0) return false;
        row.apply(m_ListInfo, value, m_rules.parseColor);
        // Comes after the value is stored, so that a redraw finds the new look.
        Changed(row.bit);
        return true;
    }
    return false;
}

void CListOwnerUI::Changed(unsigned attribute) {
    // An attribute outside the redrawn mask is stored silently. m_pListControl must be set before
    // one inside the mask changes, since it is used without a null check.
    if (m_rules.redrawn & attribute) m_pListControl->Invalidate();
}

}  // namespace DuiLib
