// The whole Windows stand-in. Include the header of the concern where that is enough.
#pragma once

#include "win32/clock.h"
#include "win32/codepage.h"
#include "win32/display.h"
#include "win32/input.h"
#include "win32/instance.h"
#include "win32/messages.h"
#include "win32/paths.h"
#include "win32/profile.h"
#include "win32/region.h"
#include "win32/protect.h"
#include "win32/pump.h"
#include "win32/spawn.h"
#include "win32/systime.h"
#include "win32/thread.h"
#include "win32/types.h"
#include "win32/window.h"
