/*
 * Checks the table of UI message numbers against values written out by hand, at compile time and
 * at run time. One pass over the rows proves that values and names are unique, another sorts each
 * row into one of two number bands, and the lookup by number is then probed with known ids, band
 * ends and numbers that are no ids. The tests only read the table, so their order does not matter.
 */
#include "protocol/uimsgid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

static_assert(UI_CONNECT_RSP == 0x938, "constants are usable at compile time");
// Builds only while GetUiMsgIdName can run in a constant expression.
static_assert(GetUiMsgIdName(0x90E) != nullptr);

// Both ends count as inside: 0x906 and 0xA34 are in, 0x905 and 0xA35 are out.
bool InBand1(uint32_t id) {
    return id >= UI_MSG_ID_BAND1_FIRST && id <= UI_MSG_ID_BAND1_LAST;
}
bool InBand2(uint32_t id) {
    return id >= UI_MSG_ID_BAND2_FIRST && id <= UI_MSG_ID_BAND2_LAST;
}

TEST(UiMsgIdTest, TwoHundredSeventyFourDistinctIds) {
    // Equals the two band counts checked below, 202 + 72, so adding an id means changing both
    // places.
    EXPECT_EQ(g_nUiMsgIdCount, 274u);
    std::set<uint32_t> ids;
    std::set<std::string> names;
    for (const TUiMsgIdName& row : g_atUiMsgIdNames) {
        EXPECT_TRUE(ids.insert(row.dwId).second) << "duplicate value " << row.dwId;
        EXPECT_TRUE(names.insert(row.szName).second) << "duplicate name " << row.szName;
        // rfind with position 0 can match at the very start alone, so 0 means the name begins with
        // the prefix.
        EXPECT_EQ(std::string(row.szName).rfind("UI_", 0), 0u) << row.szName;
    }
}

TEST(UiMsgIdTest, EveryIdLiesInOneOfTheTwoBands) {
    EXPECT_EQ(UI_MSG_ID_BAND1_FIRST, 0x906u);
    EXPECT_EQ(UI_MSG_ID_BAND1_LAST, 0xA34u);
    EXPECT_EQ(UI_MSG_ID_BAND2_FIRST, 0x1F2Bu);
    EXPECT_EQ(UI_MSG_ID_BAND2_LAST, 0x1F81u);
    int band1 = 0, band2 = 0;
    for (const TUiMsgIdName& row : g_atUiMsgIdNames) {
        band1 += InBand1(row.dwId);
        band2 += InBand2(row.dwId);
        EXPECT_TRUE(InBand1(row.dwId) || InBand2(row.dwId)) << row.szName;
    }
    // Counted by hand: 72 ids from 0x1F2B up (6 of the configuration controller,
    // 32 of diagnostics, 29 of the system controller, 5 of centre control).
    EXPECT_EQ(band1, 202);
    // The band spans 0x1F2B to 0x1F81, which is 87 numbers, so 15 of them are gaps.
    EXPECT_EQ(band2, 72);
    // Both ends of both bands are ids.
    for (uint32_t end : {0x906u, 0xA34u, 0x1F2Bu, 0x1F81u}) {
        EXPECT_NE(GetUiMsgIdName(end), nullptr) << end;
    }
}

TEST(UiMsgIdTest, ValuesAndNames) {
    struct Case {
        uint32_t constant;
        uint32_t value;
        const char* name;
    } cases[] = {
        {UI_QAL_GRAB_LOGIN, 0x906, "UI_QAL_GRAB_LOGIN"},
        {UI_COMMAND_TIMEOUT, 0x908, "UI_COMMAND_TIMEOUT"},
        {UI_USER_MODIFY_RSP, 0x90D, "UI_USER_MODIFY_RSP"},
        {UI_REFRESH_USER_LIST, 0x90E, "UI_REFRESH_USER_LIST"},
        {UI_REFRESH_DOV_LIST, 0x91B, "UI_REFRESH_DOV_LIST"},
        {UI_CONNECT_RSP, 0x938, "UI_CONNECT_RSP"},
        {UI_BEX_DISCONNECT, 0x939, "UI_BEX_DISCONNECT"},
        {UI_DOV_LOGIN_TIMEOUT, 0x93A, "UI_DOV_LOGIN_TIMEOUT"},
        {UI_ADDRBOOK_OPR_FAIL, 0x940, "UI_ADDRBOOK_OPR_FAIL"},
        {UI_CONNECT_INS_RSP, 0x960, "UI_CONNECT_INS_RSP"},
        {UI_AIR_POWER_IND, 0x987, "UI_AIR_POWER_IND"},
        {UI_H323_VIDEO_SOURCE_NTY, 0xA01, "UI_H323_VIDEO_SOURCE_NTY"},
        {UI_ZV_SYS_TIME_TO_ZEL, 0xA04, "UI_ZV_SYS_TIME_TO_ZEL"},
        {UI_CLOUD_LOGIN_IND, 0xA14, "UI_CLOUD_LOGIN_IND"},
        {UI_SET_ACCOUNT_INFO, 0xA2D, "UI_SET_ACCOUNT_INFO"},
        {UI_RESTORE_VIDEO_TYPE_DEFAULT_CFG_IND, 0xA34, "UI_RESTORE_VIDEO_TYPE_DEFAULT_CFG_IND"},
        {UI_NUBO_IP_LIST_RSP, 0x1F2B, "UI_NUBO_IP_LIST_RSP"},
        {UI_MODIFY_NM_SERVER_IND, 0x1F37, "UI_MODIFY_NM_SERVER_IND"},
        {UI_CALL_SERVER_NTY, 0x1F39, "UI_CALL_SERVER_NTY"},
        {UI_CAMERA_CFG_NTY, 0x1F43, "UI_CAMERA_CFG_NTY"},
        {UI_CAM_POWER_STATE_NTY, 0x1F64, "UI_CAM_POWER_STATE_NTY"},
        {UI_CAMERA_POWER_ON_NTY, 0x1F6B, "UI_CAMERA_POWER_ON_NTY"},
        {UI_VER_INFO_NTY, 0x1F70, "UI_VER_INFO_NTY"},
        {UI_CFG_DISPLAY_IND, 0x1F74, "UI_CFG_DISPLAY_IND"},
        {UI_SET_ZV_FTP_RSP, 0x1F7E, "UI_SET_ZV_FTP_RSP"},
        {UI_SELECT_COM_IND, 0x1F81, "UI_SELECT_COM_IND"},
    };
    for (const Case& c : cases) {
        // The constant and the table row are each held against the literal, so a slip in either
        // one shows up.
        EXPECT_EQ(c.constant, c.value) << c.name;
        const char* name = GetUiMsgIdName(c.value);
        ASSERT_NE(name, nullptr) << c.name;
        EXPECT_STREQ(name, c.name);
    }
}

TEST(UiMsgIdTest, NumbersThatAreNoIdsHaveNoName) {
    // Gaps inside the bands, the edges outside them, and the edit controls' own
    // focus message, which belongs to the UI.
    for (uint32_t id :
         {0x0u, 0x905u, 0x907u, 0x909u, 0xA35u, 0x1F2Au, 0x1F38u, 0x1F80u, 0x1F82u, 0x9988u}) {
        // Being inside a band is not enough: 0x1F38 lies between the ids 0x1F37 and 0x1F39 and
        // still has no name.
        EXPECT_EQ(GetUiMsgIdName(id), nullptr) << id;
    }
}

}  // namespace
