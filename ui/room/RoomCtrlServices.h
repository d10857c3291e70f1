// What the room audio and video page asks of the rest of the console: so far only the services
// every page shares.
#pragma once

#include "app/PageServices.h"

class IRoomCtrlServices : public IPageServices {};

class CRoomCtrlServices : public CPageServices<IRoomCtrlServices> {};
