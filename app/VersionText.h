// The console's version text: "5.2.1.4.5" joined with the build date as YYYYMMDD.
#pragma once

#include <string>
#include <string_view>

// The version text of this build, at most 37 characters.
std::string GetVersionText();
// The same for a build date in the compiler's form ("Dec 14 2026"; month names of any case).
// An unreadable date gives the bare version joined with "00000000".
std::string VersionTextForDate(std::string_view buildDate);
