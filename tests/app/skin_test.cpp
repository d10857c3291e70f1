// The skin that ships with the console: every window of the console has an index entry whose
// layout exists and builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/PaintManagerUI.h"
#include "uiframe/AppFrame.h"

namespace {

TEST(Skin, EveryWindowHasAnEntryWithABuildableLayout) {
  std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
  DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
  AppFrame::InitAppFrame(nullptr);
  AppFrame::IDocManager* docs = AppFrame::IDocManager::GetInstance();
  for (const wchar_t* name : kAllWindowNames) {
    std::wstring file;
    ASSERT_TRUE(docs->GetAttribute(AppFrame::kIndexXml, AppFrame::kAttrFile, file, name)) << name;
    DuiLib::CPaintManagerUI pm;
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(file, {}, nullptr, &pm);
    EXPECT_NE(root, nullptr) << name;
    pm.AttachDialog(root);
    std::wstring parent;
    if (docs->GetAttribute(AppFrame::kIndexXml, AppFrame::kAttrParent, parent, name)) {
      std::wstring parentFile;
      EXPECT_TRUE(docs->GetAttribute(AppFrame::kIndexXml, AppFrame::kAttrFile, parentFile, parent)) << name;
    }
  }
  std::wstring value;
  EXPECT_TRUE(docs->GetAttribute(L"system.xml", L"skin", value, L""));
  DuiLib::CControlUI* item = AppFrame::IControlFactory::GetInstance()->CreateControl(L"ComboItem");
  EXPECT_NE(item, nullptr);
  delete item;
  AppFrame::ExitAppFrame();
  DuiLib::CPaintManagerUI::SetResourcePath(L"");
}

}  // namespace
