#include "serverclient/urlconfctrl.h"

// TODO: the handlers of the conference lists, terminals, select-to-view and monitors, poll,
// composition, mix, recording and voice activation come with the conference pages; each moves
// to its topic's file then. Until that, a request reaches its handler and ends there: nothing
// is sent to the server and no UI id follows.
#define URL_CONF_STUB_HANDLER(id, name) \
    void CUrlConfCtrl::name(CMessage*) {}
URL_CONF_HANDLERS(URL_CONF_STUB_HANDLER)
#undef URL_CONF_STUB_HANDLER
