/*
 * Parses layouts from wide strings, skin files and raw UTF-8 bytes, and walks the resulting nodes.
 * Lookups that find nothing give empty strings or invalid nodes, and a failed load shows in the
 * return value and in IsValid.
 */
#include <gtest/gtest.h>

#include "duilib/Markup.h"
#include "test_support.h"

using namespace DuiLib;

TEST(Markup, EnumeratesAttributesInDocumentOrder) {
    CMarkup xml(
        L"<Window size=\"10,20\" caption=\"0,0,0,30\"><Label name=\"标题\" "
        L"text=\"会议\"/></Window>");
    ASSERT_TRUE(xml.IsValid());
    CMarkupNode root = xml.GetRoot();
    EXPECT_EQ(root.GetName(), L"Window");
    ASSERT_EQ(root.GetAttributeCount(), 2);
    EXPECT_EQ(root.GetAttributeName(0), L"size");
    EXPECT_EQ(root.GetAttributeValue(1), L"0,0,0,30");
    // Two attributes make 2 the first index past the end; it yields an empty name.
    EXPECT_EQ(root.GetAttributeName(2), L"");
    CMarkupNode label = root.GetChild(L"Label");
    ASSERT_TRUE(label.IsValid());
    EXPECT_EQ(label.GetAttributeValue(L"name"), L"标题");
    EXPECT_EQ(label.GetAttributeValue(L"text"), L"会议");
    // HasAttribute separates a missing attribute from an empty one, as the value is an empty
    // string in both cases.
    EXPECT_FALSE(label.HasAttribute(L"missing"));
    EXPECT_EQ(label.GetAttributeValue(L"missing"), L"");
    EXPECT_FALSE(label.GetSibling().IsValid());
    EXPECT_EQ(label.GetParent().GetName(), L"Window");
}

TEST(Markup, ReadsFilesOfTheSkinFolderWithEitherSeparator) {
    duilib_test::KitSettingsGuard guard;
    CMarkup a, b;
    ASSERT_TRUE(a.LoadFromFile(L"layouts\\all_elements.xml"));
    ASSERT_TRUE(b.LoadFromFile(L"layouts/all_elements.xml"));
    EXPECT_EQ(a.GetRoot().GetName(), L"Window");
    EXPECT_EQ(b.GetRoot().GetAttributeValue(L"size"), a.GetRoot().GetAttributeValue(L"size"));
}

TEST(Markup, ReportsBrokenAndMissingDocuments) {
    duilib_test::KitSettingsGuard guard;
    CMarkup broken(L"<Window><Label></Window>");
    EXPECT_FALSE(broken.IsValid());
    EXPECT_FALSE(broken.GetLastErrorMessage().empty());
    // A failed parse leaves no partial tree: the root is invalid too.
    EXPECT_FALSE(broken.GetRoot().IsValid());
    CMarkup missing;
    EXPECT_FALSE(missing.LoadFromFile(L"no/such/file.xml"));
    EXPECT_FALSE(missing.IsValid());
}

// A text that ends inside a UTF-8 sequence: the parser stops at its end and never reads what
// lies behind it (here the rest of the buffer, after a zero).
TEST(Markup, ReadsNothingPastATextThatEndsInsideACharacter) {
    static const unsigned char kCut[] = "<Window>\xda\0</Window>";
    CMarkup markup;
    // The size leaves out only the literal's own terminator, so the zero after the cut character
    // and the text behind it are handed over.
    EXPECT_FALSE(markup.LoadFromMem(kCut, sizeof kCut - 1));
    // With its second byte the character is complete, and the same object loads the text after the
    // failure before.
    static const unsigned char kWhole[] = "<Window>\xda\xa0</Window>";
    EXPECT_TRUE(markup.LoadFromMem(kWhole, sizeof kWhole - 1));
}
