// The skin that ships with the console: every window of the console has an index entry whose
// layout exists and builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "uiframe/AppFrame.h"

namespace {

TEST(Skin, EveryWindowHasAnEntryWithABuildableLayout) {
    std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
    // Each byte of the path becomes one wide character, which holds for ASCII folder names.
    DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
    AppFrame::InitAppFrame(nullptr);
    AppFrame::IDocManager* docs = AppFrame::IDocManager::GetInstance();
    for (const wchar_t* name : kAllWindowNames) {
        std::wstring file;
        ASSERT_TRUE(docs->GetAttribute(AppFrame::kIndexXml, AppFrame::kAttrFile, file, name))
            << name;
        // A new manager and builder for each window keep one layout's controls and names from
        // meeting the next one's.
        DuiLib::CPaintManagerUI pm;
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(file, {}, nullptr, &pm);
        EXPECT_NE(root, nullptr) << name;
        pm.AttachDialog(root);
        std::wstring parent;
        // A parent is optional, but one that is given must itself have an index entry with a file.
        if (docs->GetAttribute(AppFrame::kIndexXml, AppFrame::kAttrParent, parent, name)) {
            std::wstring parentFile;
            EXPECT_TRUE(
                docs->GetAttribute(AppFrame::kIndexXml, AppFrame::kAttrFile, parentFile, parent))
                << name;
        }
    }
    std::wstring value;
    EXPECT_TRUE(docs->GetAttribute(L"system.xml", L"skin", value, L""));
    DuiLib::CControlUI* item =
        AppFrame::IControlFactory::GetInstance()->CreateControl(L"ComboItem");
    EXPECT_NE(item, nullptr);
    // This control was never attached to a manager, so the test deletes it itself.
    delete item;
    AppFrame::ExitAppFrame();
    // The resource path is static, so it is emptied for the tests that run later in the same
    // process.
    DuiLib::CPaintManagerUI::SetResourcePath(L"");
}

// Every image a layout names (file='...') ships with the skin and decodes.
TEST(Skin, EveryImageNamedByALayoutLoads) {
    namespace fs = std::filesystem;
    fs::path skin = fs::path(ZEL_SOURCE_DIR) / "skin";
    DuiLib::CPaintManagerUI::SetResourcePath(skin.wstring() + L"/");
    // Group 1 is the name between the single quotes: file='bg.png' gives bg.png.
    std::regex named("file='([^']+)'");
    int images = 0;
    // The iterator does not descend, so only layouts directly in the skin folder are scanned.
    for (const auto& entry : fs::directory_iterator(skin)) {
        if (entry.path().extension() != ".xml") continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The default-constructed iterator marks the end. The count is of references, so an image
        // named twice counts twice.
        for (std::sregex_iterator m(text.begin(), text.end(), named), end; m != end;
             ++m, ++images) {
            fs::path file = skin / (*m)[1].str();
            EXPECT_TRUE(fs::exists(file)) << entry.path().filename() << " names " << (*m)[1];
            // The loader gets the path relative to the resource path. The + 1 also drops the
            // slash: with the skin at "/s/skin" (7 characters), "/s/skin/a.png" is cut at 8 to
            // "a.png".
            EXPECT_NE(DuiLib::CRenderEngine::LoadImageFile(
                          file.wstring().substr(skin.wstring().size() + 1), 0),
                      nullptr)
                << (*m)[1];
        }
    }
    // Without this the test would pass when no layout or no image name was found.
    EXPECT_GT(images, 0);
    DuiLib::CPaintManagerUI::SetResourcePath(L"");
}

}  // namespace
