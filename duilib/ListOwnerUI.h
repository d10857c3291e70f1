// What the kit's lists (the list, the touch list and the combo) keep as owners of rows: the
// rows' look (TListInfoUI), which the rows read when they paint, its setters, the rows' layout
// attributes ("itemtextcolor", "itembkimage", ...) and the current selection.
//
// The lists take different sets of those attributes, read colours differently and redraw
// after different ones: each list gives its rules (CListOwnerUI::ItemRules) once, when it is
// made. An attribute the rules do not take goes on to the list's own control attributes; a
// setter or attribute the rules do not redraw after shows at the rows' next paint.
#pragma once

#include <string>
#include <string_view>

#include "duilib/UIDefs.h"

namespace DuiLib {

class CControlUI;

constexpr int UILIST_MAX_COLUMNS = 32;

// The look of a list's rows, kept by the list and read by the rows when they paint.
struct TListInfoUI {
    int nColumns = 0;
    RECT rcColumn[UILIST_MAX_COLUMNS]{};
    int nFont = -1;
    UINT uTextStyle = DT_VCENTER;
    RECT rcTextPadding{};
    DWORD dwTextColor = 0xFF000000;
    DWORD dwBkColor = 0;
    std::wstring sBkImage;
    bool bAlternateBk = false;
    DWORD dwSelectedTextColor = 0xFF000000;
    DWORD dwSelectedBkColor = 0;
    std::wstring sSelectedImage;
    DWORD dwHotTextColor = 0xFF000000;
    DWORD dwHotBkColor = 0;
    std::wstring sHotImage;
    DWORD dwDisabledTextColor = 0xFFCCCCCC;
    DWORD dwDisabledBkColor = 0;
    std::wstring sDisabledImage;
    DWORD dwLineColor = 0;
    bool bShowHtml = false;
    bool bMultiExpandable = false;
};

class IListOwnerUI {
public:
    virtual ~IListOwnerUI() = default;
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false) = 0;
    virtual void DoEvent(TEventUI& event) = 0;
};

class CListOwnerUI : public IListOwnerUI {
public:
    // The rows' layout attributes, one bit each.
    enum ItemAttribute : unsigned {
        kItemFont = 1u << 0,                // "itemfont": the font's index
        kItemAlign = 1u << 1,               // "itemalign": "center", "right", else left
        kItemTextPadding = 1u << 2,         // "itemtextpadding": design pixels, scaled
        kItemTextColor = 1u << 3,           // "itemtextcolor"
        kItemBkColor = 1u << 4,             // "itembkcolor"
        kItemBkImage = 1u << 5,             // "itembkimage"
        kItemAltBk = 1u << 6,               // "itemaltbk": odd rows without background colour
        kItemSelectedTextColor = 1u << 7,   // "itemselectedtextcolor"
        kItemSelectedBkColor = 1u << 8,     // "itemselectedbkcolor"
        kItemSelectedImage = 1u << 9,       // "itemselectedimage"
        kItemHotTextColor = 1u << 10,       // "itemhottextcolor"
        kItemHotBkColor = 1u << 11,         // "itemhotbkcolor"
        kItemHotImage = 1u << 12,           // "itemhotimage"
        kItemDisabledTextColor = 1u << 13,  // "itemdisabledtextcolor"
        kItemDisabledBkColor = 1u << 14,    // "itemdisabledbkcolor"
        kItemDisabledImage = 1u << 15,      // "itemdisabledimage"
        kItemLineColor = 1u << 16,          // "itemlinecolor": a line under every row
        kItemShowHtml = 1u << 17,           // "itemshowhtml"
    };
    // A list's rules: the attributes it takes, those after which it redraws at once (by
    // attribute or by setter) and how it reads a colour value.
    struct ItemRules {
        unsigned taken;
        unsigned redrawn;
        DWORD (*parseColor)(std::wstring_view value);
    };

    TListInfoUI* GetListInfo() override { return &m_ListInfo; }
    int GetCurSel() const override { return m_iCurSel; }

    void SetItemTextColor(DWORD c) { SetLook(kItemTextColor, m_ListInfo.dwTextColor, c); }
    void SetSelectedItemTextColor(DWORD c) {
        SetLook(kItemSelectedTextColor, m_ListInfo.dwSelectedTextColor, c);
    }
    void SetHotItemTextColor(DWORD c) { SetLook(kItemHotTextColor, m_ListInfo.dwHotTextColor, c); }
    void SetDisabledItemTextColor(DWORD c) {
        SetLook(kItemDisabledTextColor, m_ListInfo.dwDisabledTextColor, c);
    }
    void SetItemBkColor(DWORD c) { SetLook(kItemBkColor, m_ListInfo.dwBkColor, c); }
    void SetSelectedItemBkColor(DWORD c) {
        SetLook(kItemSelectedBkColor, m_ListInfo.dwSelectedBkColor, c);
    }
    void SetHotItemBkColor(DWORD c) { SetLook(kItemHotBkColor, m_ListInfo.dwHotBkColor, c); }
    void SetItemBkImage(std::wstring_view image) {
        SetLook(kItemBkImage, m_ListInfo.sBkImage, image);
    }
    void SetSelectedItemImage(std::wstring_view image) {
        SetLook(kItemSelectedImage, m_ListInfo.sSelectedImage, image);
    }
    void SetHotItemImage(std::wstring_view image) {
        SetLook(kItemHotImage, m_ListInfo.sHotImage, image);
    }
    void SetDisabledItemImage(std::wstring_view image) {
        SetLook(kItemDisabledImage, m_ListInfo.sDisabledImage, image);
    }

protected:
    // pList is the list control itself, redrawn as the rules say.
    CListOwnerUI(CControlUI* pList, const ItemRules& rules)
        : m_pListControl(pList), m_rules(rules) {}

    // Applies a row attribute that the rules take; false for any other name.
    bool SetItemAttribute(std::wstring_view name, std::wstring_view value);

    TListInfoUI m_ListInfo;
    int m_iCurSel = -1;

private:
    template <class T, class V>
    void SetLook(ItemAttribute attribute, T& member, V value) {
        member = T(value);
        Changed(attribute);
    }
    // Redraws the list when the rules say so.
    void Changed(unsigned attribute);

    CControlUI* m_pListControl;
    ItemRules m_rules;
};

}  // namespace DuiLib
