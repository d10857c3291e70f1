#pragma once
// The registry build behind QvxMsgInit, open to tests so that they can build it from other
// event lists. Replaces the whole registry: on failure it is left empty (no range, no event).

#include <cstddef>

#include "protocol/qvxmsgcatalogue.h"

[[nodiscard]] int QvxMsgBuildRegistry(const TQvxEventEntry* events, size_t count);
