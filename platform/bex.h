// The message platform: everything a component needs to start the platform, define
// applications and instances, post and send messages, use timers, connect TCP nodes and
// write to the log.
#pragma once

#include "platform/bexapp.h"
#include "platform/bexdef.h"
#include "platform/bexinit.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexnode.h"
#include "platform/bexos.h"
#include "platform/bexpost.h"
#include "platform/bextimer.h"
#include "platform/bexwire.h"
