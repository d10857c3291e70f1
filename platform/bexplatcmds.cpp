// The platform's own shell commands: its show, level, trace and switch operations.
#include "platform/bexagent.h"
#include "platform/bexapp.h"
#include "platform/bexcmd.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexnode.h"
#include "platform/bexos.h"
#include "platform/bexpost.h"
#include "platform/bexstatus.h"
#include "platform/bextimer.h"

// Ties the text name of each platform command to the function that carries it out, one
// BexRegisterCmd call per command. Registering runs none of the functions; only their addresses
// are handed over. They are declared in the platform headers included above, so a new command
// needs its declaration visible here as well as its own row. In each row the text matches the
// function's identifier letter for letter, but the compiler checks only the identifier, so a
// rename must change both by hand.
void BexRegisterPlatformCmds() {
    // show
    BexRegisterCmd("bexver", &bexver);
    BexRegisterCmd("BexLogShow", &BexLogShow);
    BexRegisterCmd("BexEventDescShow", &BexEventDescShow);
    BexRegisterCmd("BexMemShow", &BexMemShow);
    BexRegisterCmd("BexTimerShow", &BexTimerShow);
    BexRegisterCmd("TimerShowAll", &TimerShowAll);
    // This one is declared in bexpost.h, takes no arguments and returns nothing.
    BexRegisterCmd("BexDispatchShow", &BexDispatchShow);
    BexRegisterCmd("BexCpuShow", &BexCpuShow);
    BexRegisterCmd("BexShowBackTrace", &BexShowBackTrace);
    BexRegisterCmd("BexAppEchoTest", &BexAppEchoTest);
    BexRegisterCmd("BexNodeConnTest", &BexNodeConnTest);
    BexRegisterCmd("BexNodeShow", &BexNodeShow);
    BexRegisterCmd("BexAppShow", &BexAppShow);
    BexRegisterCmd("BexInstShow", &BexInstShow);
    BexRegisterCmd("BexInstShowAll", &BexInstShowAll);
    BexRegisterCmd("BexInstDump", &BexInstDump);
    // the test agent
    BexRegisterCmd("BexAgentStart", &BexAgentStart);
    BexRegisterCmd("BexAgentExit", &BexAgentExit);
    // levels and trace
    BexRegisterCmd("BexSetLogLevel", &BexSetLogLevel);
    BexRegisterCmd("BexSetScrnLogLevel", &BexSetScrnLogLevel);
    BexRegisterCmd("BexSetFileLogLevel", &BexSetFileLogLevel);
    // Screen and file have separate trace flags. TraceProcessPost in bexpost.cpp reads both and
    // does its work when either one has BEX_TRC_MSG set.
    BexRegisterCmd("BexSetScrnTrcFlag", &BexSetScrnTrcFlag);
    BexRegisterCmd("BexSetFileTrcFlag", &BexSetFileTrcFlag);
    BexRegisterCmd("BexSetTrcFlag", &BexSetTrcFlag);
    BexRegisterCmd("BexTrcAllOn", &BexTrcAllOn);
    BexRegisterCmd("BexTrcAllOff", &BexTrcAllOff);
    BexRegisterCmd("BexSendTrcOn", &BexSendTrcOn);
    BexRegisterCmd("BexSendTrcOff", &BexSendTrcOff);
    BexRegisterCmd("BexRcvTrcOn", &BexRcvTrcOn);
    BexRegisterCmd("BexRcvTrcOff", &BexRcvTrcOff);
    // switches
    BexRegisterCmd("BexStopScrnLog", &BexStopScrnLog);
    BexRegisterCmd("BexResumeScrnLog", &BexResumeScrnLog);
    BexRegisterCmd("BexMsgDumpSet", &BexMsgDumpSet);
    BexRegisterCmd("BexStatusMsgOutSet", &BexStatusMsgOutSet);
    BexRegisterCmd("BexSetAppPriority", &BexSetAppPriority);
    BexRegisterCmd("BexEnableNodeCheck", &BexEnableNodeCheck);
    BexRegisterCmd("BexDisableNodeCheck", &BexDisableNodeCheck);
    BexRegisterCmd("BexDisconnectTcpNode", &BexDisconnectTcpNode);
    BexRegisterCmd("BexSetHBParam", &BexSetHBParam);
}
