// The ticked-list model: what keeps a tick and what drops it, what select-all, a count and a
// press act on.
#include "app/TickedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/param_name.h"

namespace {

// An entry as a book lists it: its index (the key), its name (what tells a reused index apart)
// and a state that a notice may change.
struct TTickEntry {
    int index;
    std::string name;
    int state = 0;
};

using CTickModel = ticks::CTickedList<TTickEntry, int>;

CTickModel MakeTickModel() {
    return CTickModel([](const TTickEntry& e) { return e.index; },
                      [](const TTickEntry& a, const TTickEntry& b) { return a.name == b.name; });
}

const std::vector<TTickEntry> kTickBook = {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}};

// The names of entries, in their order.
std::vector<std::string> TickNames(const std::vector<TTickEntry>& entries) {
    std::vector<std::string> names;
    for (const TTickEntry& e : entries) names.push_back(e.name);
    return names;
}

void TickName(CTickModel& m, const std::string& name) {
    for (const TTickEntry& e : m.Source()) {
        if (e.name == name) {
            ASSERT_TRUE(m.SetTicked(e, true)) << name;
        }
    }
}

void SearchNames(CTickModel& m, const std::string& names) {
    m.ShowWhere([&](const TTickEntry& e) { return names.find(e.name) != std::string::npos; });
}

struct TTickCase {
    const char* what;
    std::function<void(CTickModel&)> steps;  // on a model whose source is kTickBook
    std::vector<std::string> inView;         // what a press takes, in selection order
    std::vector<std::string> all;            // every tick, hidden ones too
    bool bAllInView;                         // select-all's caption: every row in view ticked
};

const TTickCase kTickCases[] = {
    {"a_search_typed_keeps_a_tick_it_hides",
     [](CTickModel& m) {
         TickName(m, "a");
         SearchNames(m, "bc");
     },
     {},
     {"a"},
     false},
    {"a_search_cleared_shows_the_tick_again",
     [](CTickModel& m) {
         TickName(m, "a");
         SearchNames(m, "bc");
         m.ShowAll();
     },
     {"a"},
     {"a"},
     false},
    {"a_notice_with_one_entry_more_keeps_the_tick",
     [](CTickModel& m) {
         TickName(m, "b");
         m.SetSource({{0, "z"}, {1, "a"}, {2, "b", 7}, {3, "c"}, {4, "d"}});
     },
     {"b"},
     {"b"},
     false},
    {"a_notice_under_a_search_keeps_the_hidden_tick",
     [](CTickModel& m) {
         TickName(m, "a");
         SearchNames(m, "c");
         m.SetSource({{1, "a"}, {3, "c"}});
         SearchNames(m, "c");
     },
     {},
     {"a"},
     false},
    {"a_notice_without_the_entry_drops_its_tick",
     [](CTickModel& m) {
         TickName(m, "b");
         TickName(m, "c");
         m.SetSource({{1, "a"}, {3, "c"}, {4, "d"}});
     },
     {"c"},
     {"c"},
     false},
    {"a_reused_index_is_another_entry",
     [](CTickModel& m) {
         TickName(m, "b");
         m.SetSource({{1, "a"}, {2, "new"}, {3, "c"}});
     },
     {},
     {},
     false},
    {"select_all_ticks_the_rows_in_view_only",
     [](CTickModel& m) {
         TickName(m, "a");
         SearchNames(m, "bc");
         m.SelectAll();
     },
     {"b", "c"},
     {"a", "b", "c"},
     true},
    {"select_all_again_drops_only_the_ticks_in_view",
     [](CTickModel& m) {
         TickName(m, "a");
         SearchNames(m, "bc");
         m.SelectAll();
         m.SelectAll();
     },
     {},
     {"a"},
     false},
    {"select_all_ticks_the_rest_where_some_rows_are_ticked",
     [](CTickModel& m) {
         TickName(m, "c");
         m.SelectAll();
     },
     {"c", "a", "b", "d"},
     {"c", "a", "b", "d"},
     true},
    {"select_all_on_no_rows_does_nothing",
     [](CTickModel& m) {
         TickName(m, "a");
         SearchNames(m, "");
         m.SelectAll();
     },
     {},
     {"a"},
     false},
    {"a_press_takes_the_ticks_in_view_in_selection_order",
     [](CTickModel& m) {
         TickName(m, "d");
         TickName(m, "a");
         TickName(m, "b");
         SearchNames(m, "abd");
     },
     {"d", "a", "b"},
     {"d", "a", "b"},
     true},
    {"a_press_used_the_ticks_in_view_and_leaves_the_hidden_ones",
     [](CTickModel& m) {
         TickName(m, "d");
         TickName(m, "a");
         SearchNames(m, "a");
         m.DropInView();
         m.ShowAll();
     },
     {"d"},
     {"d"},
     false},
    {"select_all_passes_over_a_row_without_a_tick_box",
     [](CTickModel& m) {
         m.SetTickable([](const TTickEntry& e) { return e.name != "b"; });
         m.SelectAll();
     },
     {"a", "c", "d"},
     {"a", "c", "d"},
     true},
    {"no_row_with_a_tick_box_is_never_all_ticked",
     [](CTickModel& m) {
         m.SetTickable([](const TTickEntry& e) { return e.name == "a"; });
         SearchNames(m, "bc");
         m.SelectAll();
     },
     {},
     {},
     false},
    {"a_pages_own_rows_are_the_view",
     [](CTickModel& m) {
         TickName(m, "a");
         TickName(m, "c");
         m.ShowEntries({{3, "c"}, {2, "b"}, {1, "gone"}});
     },
     {"c"},
     {"a", "c"},
     false},
    {"a_pages_own_places_are_the_view",
     [](CTickModel& m) {
         TickName(m, "a");
         TickName(m, "c");
         const std::vector<TTickEntry> store{{1, "gone"}, {3, "c"}, {2, "b"}};
         m.ShowEntriesAt(store, {1, 2, 0, 9});
     },
     {"c"},
     {"a", "c"},
     false},
    {"an_untick_drops_that_tick_alone",
     [](CTickModel& m) {
         TickName(m, "a");
         TickName(m, "b");
         m.SetTicked(kTickBook[0], false);
     },
     {"b"},
     {"b"},
     false},
};

void PrintTo(const TTickCase& c, std::ostream* os) {
    *os << c.what;
}

class TickedListTest : public ::testing::TestWithParam<TTickCase> {};

TEST_P(TickedListTest, KeepsAndTakesTheTicksAsTheOperatorLeftThem) {
    CTickModel m = MakeTickModel();
    m.SetSource(kTickBook);
    GetParam().steps(m);
    EXPECT_EQ(TickNames(m.TicksInView()), GetParam().inView);
    EXPECT_EQ(m.CountInView(), GetParam().inView.size());
    EXPECT_EQ(TickNames(m.Ticks()), GetParam().all);
    EXPECT_EQ(m.AllInView(), GetParam().bAllInView);
    for (size_t r = 0; r < m.RowCount(); ++r) {
        const bool bTicked = std::find(GetParam().all.begin(), GetParam().all.end(),
                                       m.Row(r).name) != GetParam().all.end();
        EXPECT_EQ(m.IsTicked(m.Row(r)), bTicked) << m.Row(r).name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TickedListTest, ::testing::ValuesIn(kTickCases),
                         zel_test::NameBy(&TTickCase::what));

// A tick holds the entry as the last notice listed it, so that a press acts on it as it is now.
TEST(TickedListNoticeTest, ATickHoldsTheEntryAsListedNow) {
    CTickModel m = MakeTickModel();
    m.SetSource(kTickBook);
    TickName(m, "b");
    EXPECT_FALSE(m.SetSource({{2, "b", 7}, {3, "c"}}));
    ASSERT_EQ(m.Ticks().size(), 1u);
    EXPECT_EQ(m.Ticks().front().state, 7);
    EXPECT_TRUE(m.SetSource({{3, "c"}}));
}

// A list held shared is read where it is: each notice's list is the model's source itself (no
// copy), and ticks follow it as with a list given by value.
TEST(TickedListNoticeTest, ASharedSourceIsReadWhereItIs) {
    CTickModel m = MakeTickModel();
    auto first = std::make_shared<const std::vector<TTickEntry>>(kTickBook);
    m.SetSharedSource(first);
    EXPECT_EQ(&m.Source(), first.get());
    TickName(m, "c");
    std::vector<const TTickEntry*> rows{&(*first)[2], &(*first)[0]};
    m.ShowEntries(rows);
    EXPECT_EQ(m.Rows(), (std::vector<size_t>{2, 0}));
    EXPECT_EQ(m.CountInView(), 1u);

    auto next = std::make_shared<const std::vector<TTickEntry>>(
        std::vector<TTickEntry>{{3, "c", 5}, {4, "d"}});
    EXPECT_FALSE(m.SetSharedSource(next));
    EXPECT_EQ(&m.Source(), next.get());
    EXPECT_EQ(m.Ticks().front().state, 5);
    // Rows of an older list are found by key and same().
    m.ShowEntries(rows);
    EXPECT_EQ(m.Rows(), (std::vector<size_t>{0}));
}

// The kit's row key is the model's own key where that key is the whole identity; a list that
// also tells entries apart with same() gives none (its key alone would name two entries).
TEST(TickedListNoticeTest, TheRowKeyIsTheKeyOfAWholeIdentity) {
    ticks::CTickedList<TTickEntry, std::string> whole(
        [](const TTickEntry& e) { return std::to_string(e.index) + ':' + e.name; });
    EXPECT_EQ(whole.RowKey({2, "b"}), "2:b");
    EXPECT_NE(whole.RowKey({2, "b"}), whole.RowKey({2, "x"}));
    EXPECT_EQ(MakeTickModel().RowKey({2, "b"}), "");
    // A cheap key with the identity: the identity tells entries of one key apart and is the
    // row key.
    CTickModel keyed([](const TTickEntry& e) { return e.index; },
                     CTickModel::FIdentity([](const TTickEntry& e, std::string& text) {
                         (text += std::to_string(e.index) + ':') += e.name;
                     }));
    EXPECT_EQ(keyed.RowKey({2, "b"}), "2:b");
    keyed.SetSource(kTickBook);
    ASSERT_TRUE(keyed.SetTicked({2, "b"}, true));
    EXPECT_FALSE(keyed.SetTicked({2, "b", 9}, true));  // the same entry, another state
    EXPECT_TRUE(keyed.SetSource({{2, "x"}}));          // the index given to another entry
    EXPECT_TRUE(keyed.Ticks().empty());
}

}  // namespace
