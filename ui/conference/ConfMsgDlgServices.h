// What the conference message log asks of the rest of the console, and the console's answer.
// The log needs only the services every page shares (the bus and windows by name); a page with
// facade reads adds them here as pure virtual operations and answers them in
// CConfMsgDlgServices.
#pragma once

#include "app/PageServices.h"

class IConfMsgDlgServices : public IPageServices {};

class CConfMsgDlgServices : public CPageServices<IConfMsgDlgServices> {};
