// Driving a message loop from a test or a page's harness: run everything that is ready, and
// move a virtual clock forward timer by timer, so that no test sleeps.
#pragma once

#include <cstdint>

#include "win32/types.h"

namespace win32 {

class VirtualClock;

// Takes and dispatches the calling thread's messages (translate, then dispatch) until none is
// ready, without waiting. Returns how many were dispatched. Stops at WM_QUIT, which it leaves
// for the caller's loop (*quit is set when given). A window that never validates its update
// region would paint forever; the pump gives up after maxMessages.
int PumpUntilIdle(bool* quit = nullptr, int maxMessages = 100000);

// Moves the virtual clock forward by ms, stopping at each timer of the calling thread that
// falls due on the way and pumping there, so timers fire in time order and as often as a
// responsive loop would see them. Returns the number of messages dispatched. pump runs what is
// ready at each stop (PumpUntilIdle when null; a window kit's loop passes its own, which runs
// its message filters first).
using PumpFn = int (*)();
int AdvanceAndPump(VirtualClock& clock, uint64_t ms, PumpFn pump = nullptr);

}  // namespace win32
