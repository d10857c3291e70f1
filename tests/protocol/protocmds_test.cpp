// The message layer's commands are in the shell's registry once the layer started.
#include <gtest/gtest.h>

#include "platform/bexcmd.h"
#include "protocol/qvxmsgcatalogue.h"

TEST(QvxShellCmdsTest, QvxMsgInitRegistersTheLayersCommands) {
    (void)QvxMsgInit();
    for (const char* name : {"xmlver", "xmlhelp", "xmlloglevel", "xmllogon", "xmllogoff", "xmlsave",
                             "xmlsaveon", "xmlsaveoff", "prt", "prtlevel", "stopprt", "prtid",
                             "prtrange", "prtsend", "prtrecive", "nmscommonver"}) {
        EXPECT_TRUE(BexCmdExists(name)) << name;
    }
    // xmlsave takes an event number: a word there runs nothing.
    EXPECT_FALSE(BexRunCmdLine(BexParseCmdLine("xmlsave abc 1 1")));
    EXPECT_FALSE(BexRunCmdLine(BexParseCmdLine("xmlsave 65536 1 1")));
}
