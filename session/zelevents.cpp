/*
 * Decides which events carry secret bodies and marks them in the platform log.
 */
#include "session/zelevents.h"

#include "platform/bexlog.h"
#include "protocol/qvxmsgcatalogue.h"

bool ZelBodyCarriesSecret(uint16_t wEvent) {
    for (uint16_t ev : zelev::kUserRecordEvents) {
        if (ev == wEvent) return true;
    }
    return QvxMsgBodyHasSecret(wEvent);
}

void ZelMarkSecretEvents() {
    // The loop below walks only the catalogue, which lacks the tablet's login notice.
    for (uint16_t ev : zelev::kUserRecordEvents) BexAddSecretEvent(ev);
    size_t count = 0;
    const TQvxEventEntry* events = QvxMsgGetCatalogue(count);
    for (size_t i = 0; i < count; ++i) {
        if (ZelBodyCarriesSecret(events[i].id)) BexAddSecretEvent(events[i].id);
    }
}
