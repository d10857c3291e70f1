#include "protocol/tinyxmlwrapper.h"

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/child_process.h"
#include "tests/common/not_a_file.h"
#include "tests/protocol/worked_example.h"

namespace {

std::string Printed(const CTinyXMLWrapper& doc) {
    static char area[65537];
    uint32_t length = sizeof area;
    EXPECT_TRUE(doc.Print(area, &length));
    return std::string(area, length > 0 ? length - 1 : 0);
}

std::string Name(const CTinyXMLWrapper& doc) {
    const char* name = doc.GetTagName();
    return name != nullptr ? name : "(none)";
}

// A document in the message form, built in the engine's order.
TEST(TinyXMLWrapper, BuildsAMessageDocumentInThePrintedForm) {
    CTinyXMLWrapper doc;
    doc.Clear();
    doc.SetRoot("Root");
    ASSERT_TRUE(doc.SetAttrib("Version", "1.0"));
    ASSERT_TRUE(doc.ResetPos());
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.AddElem("MSG_BODY"));
    ASSERT_TRUE(doc.SetAttribInt("EventID", 42974));
    ASSERT_TRUE(doc.SetAttrib("EventName", "ev_CfgDHCPIPInd"));
    ASSERT_TRUE(doc.SetAttribInt("EventHash", 758096305));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.AddElem("BOOL"));
    ASSERT_TRUE(doc.SetAttrib("Prefix", "atom"));
    ASSERT_TRUE(doc.SetAttribInt("Value", 1));
    ASSERT_TRUE(doc.OutOfElem());
    EXPECT_EQ(Name(doc), "MSG_BODY");

    EXPECT_EQ(Printed(doc), kWorkedExampleText);
}

TEST(TinyXMLWrapper, AddElemRightAfterSetRootFailsAndAddsTheFirstChildAfterIntoElem) {
    CTinyXMLWrapper doc;
    doc.SetRoot("Root");
    EXPECT_FALSE(doc.AddElem("A"));
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(doc.GetTagName(), nullptr);
    ASSERT_TRUE(doc.AddElem("A"));
    EXPECT_EQ(Printed(doc), "<Root>\n    <A />\n</Root>\n");
}

TEST(TinyXMLWrapper, IntoAnElementWithoutChildrenThenAddAndComeBack) {
    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load("<Root><A x=\"1\" /><B /></Root>"));
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(Name(doc), "A");
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(doc.GetTagName(), nullptr);
    EXPECT_EQ(doc.GetAttrib("x"), nullptr);
    ASSERT_TRUE(doc.AddElem("C"));
    ASSERT_TRUE(doc.AddElem("D"));
    ASSERT_TRUE(doc.OutOfElem());
    EXPECT_EQ(Name(doc), "A");
    EXPECT_STREQ(doc.GetAttrib("x"), "1");
    ASSERT_TRUE(doc.NextSiblingElem());
    EXPECT_EQ(Name(doc), "B");
    EXPECT_FALSE(doc.NextSiblingElem());
    EXPECT_EQ(Printed(doc),
              "<Root>\n    <A x=\"1\">\n        <C />\n        <D />\n    </A>\n"
              "    <B />\n</Root>\n");
}

TEST(TinyXMLWrapper, RemovingTheFirstOfThreeMovesToTheSecond) {
    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load("<Root><M><A /><B><X /></B><C /></M></Root>"));
    ASSERT_TRUE(doc.IntoChildElem("M"));
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(Name(doc), "A");
    ASSERT_TRUE(doc.RemoveElement());
    EXPECT_EQ(Name(doc), "B");
    ASSERT_TRUE(doc.IntoElem());  // B's child comes along with it
    EXPECT_EQ(Name(doc), "X");
}

TEST(TinyXMLWrapper, RemovingALaterChildMovesToThePreviousOne) {
    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load("<Root><A /><B /><C /></Root>"));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("C"));
    ASSERT_TRUE(doc.RemoveElement());
    EXPECT_EQ(Name(doc), "B");
}

// After the last child is removed the cursor stands on the emptied element, and the
// OutOfElem that ends the walk keeps it there with its own parent above it, so that the
// walk over the element's siblings goes on.
TEST(TinyXMLWrapper, RemovingAnOnlyChildMovesToTheParent) {
    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load("<Root><M><S><Item /></S><Next /></M></Root>"));
    ASSERT_TRUE(doc.IntoChildElem("M"));
    ASSERT_TRUE(doc.IntoChildElem("S"));
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(Name(doc), "Item");
    ASSERT_TRUE(doc.RemoveElement());
    EXPECT_EQ(Name(doc), "S");
    EXPECT_FALSE(doc.RemoveElement());  // the cursor stands on the emptied parent
    EXPECT_FALSE(doc.IntoElem() && doc.GetTagName() != nullptr);
    ASSERT_TRUE(doc.ResetPos());
    ASSERT_TRUE(doc.IntoChildElem("M"));
    ASSERT_TRUE(doc.IntoChildElem("S"));
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(doc.GetTagName(), nullptr);  // no children left
    ASSERT_TRUE(doc.ResetPos());
    ASSERT_TRUE(doc.IntoChildElem("M"));
    ASSERT_TRUE(doc.IntoChildElem("S"));
    ASSERT_TRUE(doc.OutOfElem());
    EXPECT_EQ(Name(doc), "M");
}

TEST(TinyXMLWrapper, OutOfElemAfterRemovingTheLastChildContinuesWithTheSiblings) {
    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load("<Root><M><S><Item /></S><Next /></M></Root>"));
    ASSERT_TRUE(doc.IntoChildElem("M"));
    ASSERT_TRUE(doc.IntoChildElem("S"));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.RemoveElement());
    ASSERT_TRUE(doc.OutOfElem());
    EXPECT_EQ(Name(doc), "S");
    ASSERT_TRUE(doc.NextSiblingElem());
    EXPECT_EQ(Name(doc), "Next");
}

TEST(TinyXMLWrapper, FindComparesNamesExactlyAndPeekDoesNotMove) {
    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load("<Root><BOOL32 /><BOOL /><u8 /><BOOL /></Root>"));
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(Name(doc), "BOOL32");
    EXPECT_FALSE(doc.FindElem("BOO"));
    EXPECT_FALSE(doc.FindElem("bool"));
    EXPECT_TRUE(doc.FindElem("u8", true));
    EXPECT_EQ(Name(doc), "BOOL32");
    EXPECT_TRUE(doc.FindNextElem("BOOL", true));
    EXPECT_EQ(Name(doc), "BOOL32");
    ASSERT_TRUE(doc.FindNextElem("BOOL"));
    ASSERT_TRUE(doc.FindNextElem("BOOL"));  // the second one
    EXPECT_FALSE(doc.FindNextElem("BOOL"));
    EXPECT_FALSE(doc.FindNextElem("u8"));  // only later siblings
    ASSERT_TRUE(doc.FindElem("u8"));       // from the first child of the parent
    EXPECT_EQ(Name(doc), "u8");
    ASSERT_TRUE(doc.FindElem("BOOL"));
    ASSERT_TRUE(doc.NextSiblingElem());
    EXPECT_EQ(Name(doc), "u8");
}

TEST(TinyXMLWrapper, FindFailsOnTheRoot) {
    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load("<Root><A /></Root>"));
    EXPECT_FALSE(doc.FindElem("Root"));
    EXPECT_FALSE(doc.FindNextElem("A"));
    EXPECT_FALSE(doc.IntoChildElem("B"));
    EXPECT_EQ(Name(doc), "Root");
}

TEST(TinyXMLWrapper, OnlyElementsCount) {
    CTinyXMLWrapper doc;
    ASSERT_TRUE(
        doc.Load("<?xml version=\"1.0\"?><!-- c --><Root>text<!-- c --><A />more<B />"
                 "</Root>"));
    EXPECT_EQ(Name(doc), "Root");
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(Name(doc), "A");
    ASSERT_TRUE(doc.NextSiblingElem());
    EXPECT_EQ(Name(doc), "B");
}

TEST(TinyXMLWrapper, LoadWithoutAnElementFailsAndLaterStepsFail) {
    for (const char* text : {"", "no markup here", "<!-- only a comment -->", "\x1f\x8b\x08"}) {
        CTinyXMLWrapper doc;
        EXPECT_FALSE(doc.Load(text)) << text;
        EXPECT_FALSE(doc.ResetPos());
        EXPECT_FALSE(doc.IntoElem());
        EXPECT_FALSE(doc.OutOfElem());
        EXPECT_FALSE(doc.SetAttrib("a", "b"));
        EXPECT_FALSE(doc.AddElem("A"));
        EXPECT_FALSE(doc.RemoveElement());
        int value = 7;
        EXPECT_EQ(doc.GetAttribInt("a", &value), 1);
        EXPECT_EQ(value, 7);
        EXPECT_EQ(doc.GetTagName(), nullptr);
    }
}

TEST(TinyXMLWrapper, LoadReplacesTheDocument) {
    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load("<One><A /></One>"));
    ASSERT_TRUE(doc.Load("<Two />"));
    EXPECT_EQ(Printed(doc), "<Two />\n");
    EXPECT_FALSE(doc.Load("plain"));
    EXPECT_FALSE(doc.ResetPos());
}

TEST(TinyXMLWrapper, AttributesAreSetInOrderAndReadBack) {
    CTinyXMLWrapper doc;
    doc.SetRoot("E");
    ASSERT_TRUE(doc.SetAttrib("B", "x"));
    ASSERT_TRUE(doc.SetAttribInt("A", -5));
    ASSERT_TRUE(doc.SetAttrib("B", "y"));  // replaced in place
    ASSERT_TRUE(doc.SetAttrib("N", "12abc"));
    ASSERT_TRUE(doc.SetAttrib("T", "a<b&\"c\""));
    // TinyXML quotes a value that holds a double quote with single quotes.
    EXPECT_EQ(Printed(doc), "<E B=\"y\" A=\"-5\" N=\"12abc\" T='a&lt;b&amp;&quot;c&quot;' />\n");

    int value = 99;
    EXPECT_EQ(doc.GetAttribInt("A", &value), 0);
    EXPECT_EQ(value, -5);
    value = 99;
    EXPECT_EQ(doc.GetAttribInt("missing", &value), 1);
    EXPECT_EQ(doc.GetAttribInt("B", &value), 2);
    EXPECT_EQ(value, 99);
    EXPECT_EQ(doc.GetAttribInt("N", &value), 0);  // "%d" reads the leading number
    EXPECT_EQ(value, 12);
    EXPECT_STREQ(doc.GetAttrib("T"), "a<b&\"c\"");
    EXPECT_EQ(doc.GetAttrib("missing"), nullptr);
}

TEST(TinyXMLWrapper, PrintNeedsRoomForTheTextAndItsZero) {
    CTinyXMLWrapper doc;
    doc.SetRoot("Root");  // "<Root />\n" is 9 characters
    char area[16];
    std::memset(area, 'x', sizeof area);
    uint32_t length = 9;
    EXPECT_FALSE(doc.Print(area, &length));
    EXPECT_EQ(area[0], 'x');
    length = 10;
    ASSERT_TRUE(doc.Print(area, &length));
    EXPECT_EQ(length, 10u);
    EXPECT_STREQ(area, "<Root />\n");

    length = 0;
    EXPECT_FALSE(doc.Print(area, &length));
    EXPECT_EQ(length, 0u);
    length = 16;
    EXPECT_FALSE(doc.Print(nullptr, &length));
    EXPECT_EQ(length, 0u);
}

TEST(TinyXMLWrapper, LoadRefusesNestingBeyondTheBound) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<a x='>' y=\"/>\">";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return text;
    };
    CTinyXMLWrapper doc;
    EXPECT_TRUE(doc.Load(nested(CTinyXMLWrapper::kMaxLoadDepth).c_str()));
    EXPECT_FALSE(doc.Load(nested(CTinyXMLWrapper::kMaxLoadDepth + 1).c_str()));
    // An empty element below the deepest level is one level more.
    std::string below = nested(CTinyXMLWrapper::kMaxLoadDepth);
    below.insert(below.find("</a>"), "<b/>");
    EXPECT_FALSE(doc.Load(below.c_str()));
    // Without closing tags, as a hostile peer would send it, at the size of a message.
    std::string deep;
    while (deep.size() < 65536) deep += "<a>";
    EXPECT_FALSE(doc.Load(deep.c_str()));
    // Wide documents of empty elements, comments and closing tags are not deep.
    std::string wide = "<Root>";
    for (int i = 0; i < 1000; ++i) wide += "<a /><!-- <b> --><![CDATA[<c>]]></x>";
    wide += "</Root>";
    EXPECT_TRUE(doc.Load(wide.c_str()));
}

TEST(TinyXMLWrapper, SaveFileWritesTheDocumentForItsOwnerOnly) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("zel-xml-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const fs::path file = dir / "42974.xml";
    {
        std::ofstream old(file);
        old << "older and longer content than the document";
    }
    fs::permissions(file, fs::perms::all);

    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load("<Root Version=\"1.0\"><A Value=\"1\" /></Root>"));
    ASSERT_TRUE(doc.SaveFile(file.c_str()));
    std::stringstream content;
    content << std::ifstream(file).rdbuf();
    EXPECT_EQ(content.str(), "<Root Version=\"1.0\">\n    <A Value=\"1\" />\n</Root>\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const fs::path fresh = dir / "1.xml";
    ASSERT_TRUE(doc.SaveFile(fresh.c_str()));
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(doc.SaveFile((dir / "missing" / "x.xml").c_str()));

    // A link at the name is refused: what it points at keeps its content and its mode.
    const std::string link = (dir / "2.xml").string();
    ASSERT_EQ(testcommon::MakeNotAFile(testcommon::NotAFile::kLinkToFile, link), "");
    fs::permissions(testcommon::NotAFileTarget(link), fs::perms::all);
    EXPECT_FALSE(doc.SaveFile(link.c_str()));
    EXPECT_TRUE(testcommon::NotAFileIntact(testcommon::NotAFile::kLinkToFile, link));
    EXPECT_EQ(fs::status(testcommon::NotAFileTarget(link)).permissions(), fs::perms::all);
    fs::remove_all(dir);
}

// Depth of the deepest element of a document, walked without recursion.
int DeepestElement(const TiXmlNode* top) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> todo{{top, 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        for (const TiXmlElement* e = node->FirstChildElement(); e != nullptr;
             e = e->NextSiblingElement()) {
            deepest = std::max(deepest, depth + 1);
            todo.emplace_back(e, depth + 1);
        }
    }
    return deepest;
}

// Texts on which a scan of quotes alone and TinyXML disagree: each nests `n` elements for
// TinyXML while the closing tags or quotes in it make it look flat.
std::vector<std::string> Tricks(int n) {
    auto repeat = [n](const std::string& prefix, const std::string& unit) {
        std::string text = prefix;
        for (int i = 0; i < n; ++i) text += unit;
        return text;
    };
    const std::string deep = repeat("", "<a>");
    return {
        repeat("<Root x=\"&#x\"x41;\">", "<a>"),
        repeat("<Root>", "<a x=\"&#x\"></a></a>x41;\">"),
        repeat("<Root>", "<a>&#x</a>x41;"),
        repeat("<Root>", "<a><?xml version=\"></a>\" ?>"),
        // A decimal reference, read up to the next ';', hides a comment or CDATA opener: in
        // text, as "&#X", in an attribute.
        "<Root>&#<!--#5;" + deep + "-->",
        "<Root>&#<![CDATA[#5;" + deep + "]]>",
        "<Root>&#X<!--#5;" + deep + "-->",
        "<Root a=\"&#\"><!--#5;\">" + deep + "-->",
        // A comment or CDATA section that never ends.
        "<Root>&#<!--#5;" + deep,
        "<Root>&#<![CDATA[#5;" + deep,
        // In UTF-8 mode a lead byte steps over the closing quote, or over a comment's '<'.
        "<?xml version=\"1.0\"?><Root a=\"\xc2\"><!--\"/>" + deep + "-->",
        "\xef\xbb\xbf<Root a=\"\xc2\"><!--\"/>" + deep + "-->",
        "<?xml version=\"1.0\"?><Root>\xe4<!--" + deep + "-->",
        // TinyXML passes over an unknown declaration attribute up to the next space, and ends
        // a processing instruction at its first '>'.
        repeat("<Root>", "<a><?xml foo=\"x version='y\" ?></a>'?>"),
        "<Root><?pi \"?>" + deep + "\"?>",
    };
}

TEST(TinyXMLWrapper, LoadRefusesTheTricksThatHideNestingFromTheScan) {
    for (const std::string& text : Tricks(CTinyXMLWrapper::kMaxLoadDepth * 2)) {
        // TinyXML itself follows the trick: the nesting is real.
        TiXmlDocument plain;
        plain.Parse(text.c_str());
        EXPECT_GT(DeepestElement(&plain), CTinyXMLWrapper::kMaxLoadDepth) << text.substr(0, 60);
        CTinyXMLWrapper doc;
        EXPECT_FALSE(doc.Load(text.c_str())) << text.substr(0, 60);
    }
}

// Shallow texts whose reading by TinyXML a scan cannot be sure of are refused; the plain forms
// of the same markup load.
TEST(TinyXMLWrapper, LoadRefusesWhatTheScanCannotReadAsTheParserDoes) {
    const std::string attributes = [] {
        std::string tag = "<Root";
        for (int i = 0; i < CTinyXMLWrapper::kMaxLoadAttributes; ++i)
            tag += " a" + std::to_string(i) + "=\"\"";
        return tag;
    }();
    const struct {
        std::string text;
        bool loads;
    } cases[] = {
        {"<Root><!-- open </Root>", false},
        {"<Root><![CDATA[ open </Root>", false},
        {"<Root><?pi open </Root", false},
        {"<Root><!DOCTYPE open", false},
        {"<?xml version=\"1.0\" <Root/>", false},
        {"<Root/><", false},
        {"<Root>&#X41;</Root>", false},
        {"<Root>&#12a;</Root>", false},
        {"<Root>&#x4g;</Root>", false},
        {"<Root a=\"&#65\"/>", false},
        {"<?xml version=\"1.0\"?><Root>\xc2</Root>", false},
        {"<?xml version=\"1.0\"?><Root>\xc0\x80</Root>", false},
        {"<?XML version=\"1.0\"?><Root>\xed\xa0\x80</Root>", false},
        {"\xef\xbb\xbf<Root>\xf5\x80\x80\x80</Root>", false},
        {"\xef\xbb\xbf<Root>\xe4\xb8</Root>", false},
        {"<Root a=\"1\"b=\"2\"/>", false},
        {"<Root a=1/>", false},
        {"<Root a/>", false},
        {"<Root\va=\"1\"/>", false},
        {"<?xml version=\"1 0\"?><Root/>", false},
        {"<?xmlversion=\"1.0\"?><Root/>", false},
        {"<?xml-stylesheet href=\"a\"?><Root/>", false},
        {attributes + " z=\"\"/>", false},
        {attributes + "/>", true},
        {"<Root a=\"&#65;&#x42;&#x4a;&#x;\">&#9;&#x0A;&#;&amp;&lt;&quot;</Root>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root "
         "a=\"\xe4\xb8\xad\">\xf0\x9f\x98\x80</Root>",
         true},
        {"\xef\xbb\xbf<Root>\xc2\xa0</Root>", true},
        // Without a declaration or byte order mark TinyXML reads bytes one by one: any
        // encoding of names loads (here GBK).
        {"<Root a=\"\xd6\xd0\">\xce\xc4</Root>", true},
        {"<!DOCTYPE Root><?pi x?><Root><!-- c --><![CDATA[ <a> ]]><b\t x = 'y' /></Root>", true},
        {"<Root>\n  <a x=\"1\" y='2'>t</a >\n</Root >", true},
    };
    for (const auto& c : cases) {
        CTinyXMLWrapper doc;
        EXPECT_EQ(doc.Load(c.text.c_str()), c.loads) << c.text.substr(0, 80);
        EXPECT_EQ(CTinyXMLWrapper::RefusesText(c.text.c_str()), !c.loads) << c.text.substr(0, 80);
    }
}

// What the terminal sends loads: the seeds of the fuzz targets are texts of the independent
// encoder the simulated terminal speaks with (the console's own encoder is held to the same
// texts by the peer test).
TEST(TinyXMLWrapper, LoadTakesTheTerminalsTextsOfTheCorpus) {
    namespace fs = std::filesystem;
    int texts = 0;
    auto load = [&texts](const fs::path& path, size_t skip) {
        std::ifstream in(path, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(data.size(), skip) << path;
        CTinyXMLWrapper doc;
        EXPECT_TRUE(doc.Load(data.c_str() + skip, data.size() - skip)) << path;
        ++texts;
    };
    for (const auto& entry : fs::directory_iterator(ZEL_SOURCE_DIR "/tests/corpus/xmldecode")) {
        const std::string name = entry.path().filename().string();
        // Plain texts only (the others are compressed).
        if (name.rfind("seed-", 0) == 0 && name.find('-', 5) == std::string::npos)
            load(entry.path(), 3);
    }
    for (const auto& entry : fs::directory_iterator(ZEL_SOURCE_DIR "/tests/corpus/xmldepth")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("seed-4", 0) == 0) load(entry.path(), 0);
    }
    EXPECT_GE(texts, 20);
}

// Texts of a message's size in the shapes that cost TinyXML most per byte load in milliseconds,
// far from the seconds a deep text or one element of thousands of attributes held the parser
// (the best of a few runs of the thread's own processor time against a generous bound: the
// wall clock counts the time other programs of a loaded machine run instead).
TEST(TinyXMLWrapper, LoadOfAFullSizeTextTakesMilliseconds) {
    auto fill = [](const std::string& head, const std::string& unit, const std::string& tail) {
        std::string text = head;
        while (text.size() + unit.size() + tail.size() <= 65535) text += unit;
        return text + tail;
    };
    std::string attributes;
    for (int i = 0; i < CTinyXMLWrapper::kMaxLoadAttributes; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    std::string oneElement = "<Root";
    for (int i = 0; oneElement.size() < 65500; ++i)
        oneElement += " a" + std::to_string(i) + "=\"\"";
    oneElement += "/>";
    std::string deepest;
    for (int i = 1; i < CTinyXMLWrapper::kMaxLoadDepth; ++i) deepest += "<a>";
    const struct {
        std::string text;
        bool loads;
    } cases[] = {
        {fill("<Root>", "<a/>", "</Root>"), true},
        {fill("<Root>", "<a" + attributes + "/>", "</Root>"), true},
        {fill(deepest, "<b x='1'/>", ""), true},
        {fill("<Root>", "&#x41;&amp;<!---->", "</Root>"), true},
        {fill("<Root>", "</a>", ""), true},
        {oneElement, false},
        {fill("", "<a>", ""), false},
    };
    auto threadTime = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    for (const auto& c : cases) {
        ASSERT_LE(c.text.size(), 65535u);
        auto best = std::chrono::nanoseconds::max();
        for (int run = 0; run < 5; ++run) {
            CTinyXMLWrapper doc;
            const auto start = threadTime();
            EXPECT_EQ(doc.Load(c.text.c_str()), c.loads) << c.text.substr(0, 60);
            best = std::min(best, threadTime() - start);
        }
        EXPECT_LT(best, zel_test::ScaledWait(100)) << c.text.substr(0, 60);
    }
}

TEST(TinyXMLWrapper, LoadRefusesTheCorpusOfHostileMessages) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(ZEL_SOURCE_DIR "/tests/corpus/xml")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string payload((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(payload.size(), 4u);
        CTinyXMLWrapper doc;
        EXPECT_FALSE(doc.Load(payload.c_str() + 4)) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 4);
}

TEST(TinyXMLWrapper, LoadKeepsPlainReferencesAndQuotedMarkupCharacters) {
    // What a printer writes: plain references in values and text, '>' and '/' in values.
    CTinyXMLWrapper doc;
    ASSERT_TRUE(
        doc.Load("<Root a=\"&#x41;&#66;&amp;&lt;\" b='/>' c=\"x>y\">&#x4A;text<B /></Root>"));
    EXPECT_STREQ(doc.GetAttrib("a"), "AB&<");
    EXPECT_STREQ(doc.GetAttrib("b"), "/>");
    ASSERT_TRUE(doc.IntoElem());
    EXPECT_EQ(Name(doc), "B");
    // A raw '<' inside a quoted value is no printer's output.
    EXPECT_FALSE(doc.Load("<Root a=\"<\" />"));
    EXPECT_FALSE(doc.Load("<?xml version=\"<\" ?><Root />"));
}

TEST(TinyXMLWrapper, CopyDocumentCopiesTheTreeAndStartsAtTheRoot) {
    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load("<Root V=\"1\"><A><B x=\"2\" /></A></Root>"));
    CTinyXMLWrapper copy;
    copy.CopyDocument(doc);
    EXPECT_EQ(Name(copy), "Root");
    EXPECT_EQ(Printed(copy), Printed(doc));
    ASSERT_TRUE(copy.IntoElem());
    ASSERT_TRUE(copy.SetAttrib("y", "3"));  // the copy is its own
    EXPECT_EQ(Printed(doc).find("y="), std::string::npos);
}

TEST(TinyXMLWrapper, PrintStopsAtTheSizeOfTheArea) {
    // Many small elements print far larger than they arrive (indentation); the print stops
    // at the area's size instead of building the whole text.
    std::string text = "<Root>";
    for (int i = 0; i < 60; ++i) text += "<a>";
    for (int i = 0; i < 2000; ++i) text += "<b />";
    for (int i = 0; i < 60; ++i) text += "</a>";
    text += "</Root>";
    CTinyXMLWrapper doc;
    ASSERT_TRUE(doc.Load(text.c_str()));
    static char area[65537];
    uint32_t length = sizeof area;
    EXPECT_FALSE(doc.Print(area, &length));
    length = 100;
    EXPECT_FALSE(doc.Print(area, &length));
}

}  // namespace

// A text that ends inside a UTF-8 sequence: the parser stops at its end and never reads what
// lies behind it (here more markup, after a zero).
TEST(TinyXMLWrapper, ReadsNothingPastATextThatEndsInsideACharacter) {
    static const char kCut[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>\xda\0<Child/></Root>";
    CTinyXMLWrapper doc;
    (void)doc.Load(kCut);
    EXPECT_TRUE(doc.RootElement() == nullptr || doc.RootElement()->FirstChildElement() == nullptr);
    static const char kWhole[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>\xda\xa0<Child/></Root>";
    ASSERT_TRUE(doc.Load(kWhole));
    EXPECT_NE(doc.RootElement()->FirstChildElement("Child"), nullptr);
}
