// CTileLayoutUI: children in rows of equal cells. The number of columns is given, or
// follows from the item size ("itemsize") and the width.
#pragma once

#include "duilib/ContainerUI.h"

namespace DuiLib {

class CTileLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    SIZE GetItemSize() const { return m_szItem; }
    void SetItemSize(SIZE szItem);  // design pixels
    int GetColumns() const { return m_nColumns; }
    void SetColumns(int nCols);

protected:
    // The columns of the tile placement over an inner width: from the item size when one is
    // set, else the "columns" value; at least 1.
    int TileColumns(int width) const;

    SIZE m_szItem{};
    int m_nColumns = 1;
};

}  // namespace DuiLib
