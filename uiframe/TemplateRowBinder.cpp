/*
 * Supplies rows built from a named template and, in toTemplate mode, resets a reused row to that
 * template before it is bound again. MakeRow records each new row in m_setFresh, BindRow takes it
 * out at the first bind, and a row no longer recorded counts as reused.
 */
#include "uiframe/TemplateRowBinder.h"

#include <utility>

#include "uiframe/AppFrame.h"

namespace AppFrame {

namespace {

DuiLib::CControlUI* MakeFromTemplate(const std::wstring& templateName) {
    IControlFactory* factory = IControlFactory::GetInstance();
    return factory != nullptr ? factory->CreateControl(templateName) : nullptr;
}

}  // namespace

CTemplateRowBinder::CTemplateRowBinder(std::wstring_view templateName,
                                       std::function<void(DuiLib::CControlUI*, int)> bind,
                                       KeyFn key, EmRowReset reset,
                                       std::function<void(DuiLib::CControlUI*)> made)
    : CRowBinder(
          [name = std::wstring(templateName), made = std::move(made)]() -> DuiLib::CControlUI* {
              DuiLib::CControlUI* row = MakeFromTemplate(name);
              // The made callback runs only when a row is built; the reset in BindRow does not
              // repeat it.
              if (row != nullptr && made) made(row);
              return row;
          },
          std::move(bind), std::move(key)),
      m_strTemplate(templateName),
      m_reset(reset) {}

DuiLib::CControlUI* CTemplateRowBinder::MakeRow() {
    DuiLib::CControlUI* row = CRowBinder::MakeRow();
    if (row != nullptr && m_reset == EmRowReset::toTemplate) m_setFresh.insert(row);
    return row;
}

void CTemplateRowBinder::BindRow(DuiLib::CControlUI* pRow, int nEntry) {
    // erase gives 1 on a new row's first bind, which skips the reset, and 0 on later binds. The
    // reset must precede the base bind, or it could undo what was bound.
    if (m_reset == EmRowReset::toTemplate && m_setFresh.erase(pRow) == 0) {
        if (IControlFactory* factory = IControlFactory::GetInstance())
            (void)factory->ResetControl(m_strTemplate, pRow);
    }
    CRowBinder::BindRow(pRow, nEntry);
}

void CTemplateRowBinder::ReleaseRow(DuiLib::CControlUI* pRow) {
    // A row released before its first bind would otherwise stay recorded as fresh.
    m_setFresh.erase(pRow);
    CRowBinder::ReleaseRow(pRow);
}

}  // namespace AppFrame
