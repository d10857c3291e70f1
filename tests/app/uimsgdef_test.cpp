// The UI's own message ids and the controllers' ids share one number space: no two may be
// equal, or a page would take one for the other.
#include "app/UIMsgDef.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "duilib/EditUI.h"
#include "protocol/uimsgid.h"

namespace {

// Every "inline constexpr uint32_t UI_... = 0x...;" of the header, read from its source so
// that ids added later are checked too.
std::map<std::string, uint32_t> OwnIds() {
    std::ifstream in(ZEL_SOURCE_DIR "/app/UIMsgDef.h");
    std::stringstream text;
    text << in.rdbuf();
    const std::string src = text.str();
    const std::regex re(R"(constexpr\s+uint32_t\s+(UI_\w+)\s*=\s*(0x[0-9A-Fa-f]+|\d+))");
    std::map<std::string, uint32_t> ids;
    for (auto it = std::sregex_iterator(src.begin(), src.end(), re); it != std::sregex_iterator();
         ++it) {
        ids[(*it)[1]] = static_cast<uint32_t>(std::stoul((*it)[2], nullptr, 0));
    }
    return ids;
}

TEST(UiMsgIds, AreAllDistinct) {
    const std::map<std::string, uint32_t> own = OwnIds();
    ASSERT_GE(own.size(), 10u);
    EXPECT_EQ(own.at("UI_DOC_CAM_DOWNLOAD_PROGRESS"), UI_DOC_CAM_DOWNLOAD_PROGRESS);
    EXPECT_EQ(UI_DOC_CAM_DOWNLOAD_PROGRESS, 0x9E8u);

    std::map<uint32_t, std::string> byValue;
    auto add = [&](uint32_t dwId, const std::string& name) {
        auto [it, inserted] = byValue.emplace(dwId, name);
        EXPECT_TRUE(inserted) << name << " and " << it->second << " are both " << std::hex << dwId;
    };
    for (const TUiMsgIdName& row : g_atUiMsgIdNames) add(row.dwId, row.szName);
    for (const auto& [name, dwId] : own) add(dwId, name);
    add(DuiLib::UI_EDIT_SET_FOCUS, "UI_EDIT_SET_FOCUS");
}

}  // namespace
