// The message layer's commands of the debug shell: the XML engine's switches, the trace
// commands and the version.
#include "platform/bexcmd.h"
#include "protocol/msgprint.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/xmlengine.h"

void QvxRegisterShellCmds() {
    BexRegisterCmd("xmlver", &xmlver);
    BexRegisterCmd("xmlhelp", &xmlhelp);
    BexRegisterCmd("xmlloglevel", &xmlloglevel);
    BexRegisterCmd("xmllogon", &xmllogon);
    BexRegisterCmd("xmllogoff", &xmllogoff);
    BexRegisterCmd("xmlsave", &xmlsave);
    BexRegisterCmd("xmlsaveon", &xmlsaveon);
    BexRegisterCmd("xmlsaveoff", &xmlsaveoff);
    BexRegisterCmd("prt", &prt);
    BexRegisterCmd("prtlevel", &prtlevel);
    BexRegisterCmd("stopprt", &stopprt);
    BexRegisterCmd("prtid", &prtid);
    BexRegisterCmd("prtrange", &prtrange);
    BexRegisterCmd("prtsend", &prtsend);
    BexRegisterCmd("prtrecive", &prtrecive);
    BexRegisterCmd("nmscommonver", &nmscommonver);
}
