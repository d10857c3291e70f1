/*
 * Holds the one link table that all callers of PageLinks share.
 */
#include "app/PageLinks.h"

TPageLinks& PageLinks() {
    static TPageLinks s_links;
    return s_links;
}
