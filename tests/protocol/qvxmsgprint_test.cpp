#include "protocol/qvxmsgprint.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/bexlog.h"
#include "print_capture.h"

namespace {

// What a print writes to the standard output; the platform's screen must get the same.
std::string QvxmsgprintPrinted(void (*print)()) {
    return print_capture::Printed(print);
}

TEST(QvxMsgPrint, PrefixesTheLocalTime) {
    const std::string out = QvxmsgprintPrinted([] { QvxMsgPrintf("event %d\n", 42); });
    // "MM-DD hh:mm:ss " with digits where the pattern has 'd'.
    const std::string pattern = "dd-dd dd:dd:dd event 42\n";
    ASSERT_EQ(out.size(), pattern.size()) << out;
    for (size_t i = 0; i < out.size(); ++i) {
        if (pattern[i] == 'd') {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(out[i]))) << out;
        } else {
            EXPECT_EQ(out[i], pattern[i]) << out;
        }
    }
}

TEST(QvxMsgPrint, RawPrintsTheMessageAlone) {
    EXPECT_EQ(QvxmsgprintPrinted([] { QvxMsgPrintfRaw("a %s\n", "b"); }), "a b\n");
}

TEST(QvxMsgPrint, AnEmptyMessagePrintsNothing) {
    EXPECT_EQ(QvxmsgprintPrinted([] { QvxMsgPrintf("%s", ""); }), "");
    EXPECT_EQ(QvxmsgprintPrinted([] { QvxMsgPrintfRaw("%s", ""); }), "");
}

// A line prints when it fits 234 characters; a longer one prints the failure text.
TEST(QvxMsgPrint, LinesLongerThan234CharactersAreReplaced) {
    EXPECT_EQ(QvxmsgprintPrinted([] { QvxMsgPrintfRaw("%s", std::string(234, 'x').c_str()); }),
              std::string(234, 'x'));
    EXPECT_EQ(QvxmsgprintPrinted([] { QvxMsgPrintfRaw("%s", std::string(235, 'x').c_str()); }),
              "[msgprint]print failed!\n\n\n");
    // With the 15 characters of the time.
    EXPECT_EQ(QvxmsgprintPrinted([] { QvxMsgPrintf("%s", std::string(219, 'x').c_str()); }).size(),
              234u);
    EXPECT_EQ(QvxmsgprintPrinted([] { QvxMsgPrintf("%s", std::string(220, 'x').c_str()); }),
              "[msgprint]print failed!\n\n\n");
}

TEST(QvxMsgPrint, TheFinishedLineIsNotReadAsAFormat) {
    EXPECT_EQ(QvxmsgprintPrinted([] { QvxMsgPrintfRaw("%s", "100%d %s %n"); }), "100%d %s %n");
}

}  // namespace
