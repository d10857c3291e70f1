// What the poll and roll-call tabs share in editing their lists of the server's endpoints: where
// a move button takes the selected row, and whether an endpoint matches the candidate search.
#pragma once

#include <string_view>

#include "app/GbkField.h"
#include "app/HZPYSearch.h"
#include "serverclient/urlconfrecords.h"

enum class EmListMove { top, up, down, bottom };

// The new place of the selected row s of n rows, or -1 when the move is refused: nothing
// selected, fewer than two rows, or the row already at that end.
constexpr int ListMoveTarget(EmListMove move, int s, int n) {
    if (s < 0 || s >= n || n < 2) return -1;
    switch (move) {
        case EmListMove::top:
            return s == 0 ? -1 : 0;
        case EmListMove::up:
            return s == 0 ? -1 : s - 1;
        case EmListMove::down:
            return s == n - 1 ? -1 : s + 1;
        case EmListMove::bottom:
            return s == n - 1 ? -1 : n - 1;
    }
    return -1;
}

// The search text matches the endpoint's alias, E164 or IP text (each in the ANSI code page).
inline bool MatchesEndpoint(std::wstring_view text, const TUrlMtInfo& mt) {
    return IsMatch(text, GbkFieldText(mt.achAlias)) || IsMatch(text, GbkFieldText(mt.achE164)) ||
           IsMatch(text, GbkFieldText(mt.achIp));
}
