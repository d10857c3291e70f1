// The names of the fresh files that a FileReplacement writes beside its path, and the draws
// they come from, which a test may take over to plant something at the names to come.
#pragma once

#include <cstdint>
#include <string>

namespace win32::detail {

// The fresh file's name for one draw: "<path>.<8 hex digits>.part".
std::string FreshFileName(const std::string& path, uint32_t draw);

// Where the draws come from: random bits, or (for tests) the function given; null gives the
// random bits back.
using FreshNameDraw = uint32_t (*)();
void SetFreshNameDraw(FreshNameDraw draw);

}  // namespace win32::detail
