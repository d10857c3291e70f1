// The rows of the shared table engine (session/zeltable_private.h), as the controllers'
// headers name them.
#pragma once

namespace zeltable {
struct TCmd;
template <class Ctl>
struct TNotice;
template <class Ctl>
struct TRowCode;
}  // namespace zeltable
