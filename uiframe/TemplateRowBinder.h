// The binder of a page whose bound rows are made from a named control template (the control
// factory's templates of subcontrol.xml): the page gives the template's name, its bind and the
// key of each entry.
// The rows are reused as the list scrolls; a row that showed an entry before is made ready for
// the next one either by the page's bind itself or by the template's look given back first.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "duilib/TouchListUI.h"

namespace AppFrame {

// How a reused row loses what its last entry set on it.
enum class EmRowReset {
    byBind,      // the page's bind sets again everything an entry may change
    toTemplate,  // the template's attributes are given back before the page's bind
};

class CTemplateRowBinder : public DuiLib::CRowBinder {
public:
    // key(entry) names the entry (IRowBinder::RowKey). made(row), when given, sees each new row
    // before its first bind (a page that reads the template's own look from it).
    CTemplateRowBinder(std::wstring_view templateName,
                       std::function<void(DuiLib::CControlUI*, int)> bind, KeyFn key,
                       EmRowReset reset = EmRowReset::toTemplate,
                       std::function<void(DuiLib::CControlUI*)> made = {});

    DuiLib::CControlUI* MakeRow() override;
    void BindRow(DuiLib::CControlUI* pRow, int nEntry) override;
    void ReleaseRow(DuiLib::CControlUI* pRow) override;

private:
    std::wstring m_strTemplate;
    EmRowReset m_reset;
    std::unordered_set<const DuiLib::CControlUI*> m_setFresh;  // made and never bound yet
};

}  // namespace AppFrame
