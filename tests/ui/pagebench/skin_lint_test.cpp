// The shipped skin builds without a layout fault: every window's layout (with the files it
// includes) and every template of "subcontrol.xml". The kit skips an unknown tag and ignores an
// unknown attribute with only a line on stderr, so a misspelt name (a combo's "textcolor" for
// "itemtextcolor") would otherwise show only as a control drawn wrong.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/PaintManagerUI.h"
#include "tests/ui/pagebench/PageBench.h"
#include "uiframe/AppFrame.h"
#include "win32/codepage.h"

namespace {

const std::string kSkin = std::string(ZEL_SOURCE_DIR) + "/skin/";

// The attribute of every child element of the file's root, in order ("" when absent); the
// element names when attribute is null.
std::vector<std::string> RootChildren(const std::string& file, const char* attribute) {
    std::vector<std::string> out;
    TiXmlDocument doc((kSkin + file).c_str());
    if (!doc.LoadFile() || doc.RootElement() == nullptr) return out;
    for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        if (attribute == nullptr) {
            out.emplace_back(e->Value());
        } else {
            const char* v = e->Attribute(attribute);
            out.emplace_back(v != nullptr ? v : "");
        }
    }
    return out;
}

// The kit's layout fault lines of a captured stderr text.
std::string FaultLines(const std::string& log) {
    std::istringstream in(log);
    std::string line;
    std::string faults;
    while (std::getline(in, line))
        if (line.rfind("duilib:", 0) == 0) faults += line + "\n";
    return faults;
}

std::wstring Wide(const std::string& s) {
    return win32::Utf8ToWide(s);
}

}  // namespace

TEST(SkinLint, EveryWindowLayoutBuildsWithoutAFault) {
    pagebench::CPageBench bench;  // the kit's controls registered, the shipped skin in use
    const std::vector<std::string> files = RootChildren("index.xml", "file");
    ASSERT_GT(files.size(), 20u);
    for (const std::string& file : files) {
        ASSERT_FALSE(file.empty());
        DuiLib::CPaintManagerUI pm;
        DuiLib::CDialogBuilder builder;
        ::testing::internal::CaptureStderr();
        std::unique_ptr<DuiLib::CControlUI> root(builder.Create(Wide(file), {}, nullptr, &pm));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(root, nullptr) << file;
        EXPECT_EQ(FaultLines(log), "") << file;
    }
}

TEST(SkinLint, EveryTemplateBuildsWithoutAFault) {
    pagebench::CPageBench bench;
    const std::vector<std::string> names = RootChildren("subcontrol.xml", nullptr);
    ASSERT_GT(names.size(), 20u);
    for (const std::string& name : names) {
        ::testing::internal::CaptureStderr();
        std::unique_ptr<DuiLib::CControlUI> row(
            AppFrame::IControlFactory::GetInstance()->CreateControl(Wide(name)));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(row, nullptr) << name;
        EXPECT_EQ(FaultLines(log), "") << name;
    }
}

namespace {

// Every element of that tag in the file, with its "name" ("" when it has none), depth first.
void CollectTagged(const TiXmlElement* e, const char* tag, std::vector<const TiXmlElement*>& out) {
    for (; e != nullptr; e = e->NextSiblingElement()) {
        if (std::string(e->Value()) == tag) out.push_back(e);
        CollectTagged(e->FirstChildElement(), tag, out);
    }
}

}  // namespace

// A letter strip draws a letter itself only under the finger: its background image shows the
// letters, so that the strip is no blank bar before the first press.
TEST(SkinLint, EveryLetterStripShowsItsLetters) {
    int strips = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSkin)) {
        if (entry.path().extension() != ".xml") continue;
        TiXmlDocument doc(entry.path().string().c_str());
        ASSERT_TRUE(doc.LoadFile()) << entry.path();
        std::vector<const TiXmlElement*> found;
        CollectTagged(doc.RootElement(), "LetterIndex", found);
        for (const TiXmlElement* strip : found) {
            ++strips;
            const char* image = strip->Attribute("bkimage");
            const char* name = strip->Attribute("name");
            EXPECT_TRUE(image != nullptr &&
                        std::string(image).find("letters.png") != std::string::npos)
                << entry.path().filename() << " " << (name != nullptr ? name : "");
        }
    }
    EXPECT_GE(strips, 10);
}
