/*
 * Builds the version text from a fixed version and a build date. The date is first broken into
 * numbers and then printed in sortable order: "Dec 14 2026" gives "5.2.1.4.5.20261214".
 */
#include "app/VersionText.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr char kVersion[] = "5.2.1.4.5";
constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

int MonthOf(std::string_view name) {
    if (name.size() != 3) return 0;
    for (int i = 0; i < 12; ++i) {
        bool same = true;
        for (int k = 0; k < 3; ++k)
            same = same && std::toupper(static_cast<unsigned char>(name[k])) == kMonths[i][k];
        if (same) return i + 1;
    }
    return 0;
}

}  // namespace

std::string VersionTextForDate(std::string_view buildDate) {
    int day = 0;
    int year = 0;
    int month = 0;
    if (buildDate.size() >= 11) {
        month = MonthOf(buildDate.substr(0, 3));
        std::string rest(buildDate.substr(3));
        // Month 0 marks the whole date as unreadable, so a failed scan sets it too and the zeros
        // below stay. %d skips blanks, so the padded "Jan  5 2026" gives day 5.
        if (std::sscanf(rest.c_str(), "%d %d", &day, &year) != 2) month = 0;
    }
    char date[16] = "00000000";
    if (month != 0 && day > 0 && day <= 31 && year > 0 && year <= 9999)
        std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
    char text[38];
    std::snprintf(text, sizeof text, "%s.%s", kVersion, date);
    return text;
}

std::string GetVersionText() {
    return VersionTextForDate(__DATE__);
}
