// The management page's red 删除 on the page test bench: enabled exactly while there is something
// to delete (ticked rows, or the row highlighted or opened for its details), so that it never
// looks ready while a press would do nothing.
#include <gtest/gtest.h>

#include <string>

#include "protocol/uimsgid.h"
#include "tests/ui/addrbook/addredit_bench.h"

namespace addredit_delete {

using namespace addredittest;

class AddrEditDeleteTest : public ::testing::Test {
protected:
    void SetUp() override {
        const uint32_t ann = b.AddEntry(L"Ann", "4001", "");
        b.AddEntry(L"Ben", "4002", "");
        b.AddGroup(L"Team", {ann});
        b.Open();
        b.LoadBook();
    }
    bool DeleteOn() { return b.Enabled(nmAeBtnDelete); }

    CEditBench b;
};

TEST_F(AddrEditDeleteTest, DeleteIsEnabledOnlyWithSomethingToDelete) {
    EXPECT_FALSE(DeleteOn());
    // Ticks.
    b.Check(L"Ann");
    EXPECT_TRUE(DeleteOn());
    b.Check(L"Ann", false);
    EXPECT_FALSE(DeleteOn());
    // The highlight: a press, then a second press that ends it.
    const int ben = b.Find(L"Ben");
    ASSERT_GE(ben, 0);
    b.PressRow(ben);
    EXPECT_TRUE(DeleteOn());
    b.PressRow(ben);
    EXPECT_FALSE(DeleteOn());
    // The details of an entry.
    b.TapInRow(ben, nmAeImgAddrLabel);
    EXPECT_TRUE(DeleteOn());
    // A redraw with the same entries keeps the highlight and the details.
    b.LoadBook();
    EXPECT_TRUE(DeleteOn());
    b.PressRow(ben);
    // 清空选择 after ticks; and a deletion of the ticked rows (confirmed) empties them.
    b.Check(L"Ann");
    b.Click(nmAeBtnDovIsSel);
    EXPECT_FALSE(DeleteOn());
    b.Check(L"Ben");
    b.Click(nmAeBtnDelete);
    EXPECT_FALSE(DeleteOn());
    // A disconnect.
    b.Check(L"Ann");
    b.bench.Post(UI_DISCONNECT);
    EXPECT_FALSE(DeleteOn());
}

}  // namespace addredit_delete
