// What a press of the operator ends in when it fails: one row per request event the pages
// offer, used by the conference controller's handlers when an exchange ends other than accepted
// (refused, unanswered, unreadable: CUrlConfExchange::Settle) and by every controller when a
// press cannot be queued (too many requests wait).
//
// A row's notice is the pages' own where they have one (quiet, mute, hang-up and call, joining,
// the speaker, poll start, composition change, mix, recording, voice activation, ending), or
// the general one: UI_SHOW_ERROR_MESSAGE with the press's event as wParam and the refusal code
// (0 for none) as lParam, for which the conference panel logs the row's text. A press refused
// at the cap ends in its own notice where that notice is the pages' own, else in
// UI_SHOW_ERROR_MESSAGE (0, URL_ERR_BUSY), which the panel logs as "too many requests wait".
//
// The template and directory controllers end every request the same way, a page's list read
// or a press (UrlExchangeEnded): a failed save or deletion of a personal template takes the
// picker's own notice (wParam 0: the picker logs it), the rest the general notice; the
// create-conference page also ends its start notice on the creation's. A list or detail read
// tells its failure only when the operator asked for it (it runs in the command lane): a page's
// timer read or a login's reload only traces it. Their cap refusals keep the general "too many
// requests wait": the cap is no answer of the server.
#pragma once

#include <cstdint>

#include "protocol/qvxdispevent.h"
#include "serverclient/urlconfexchange.h"
#include "serverclient/urlmsgdriver.h"
#include "win32/types.h"

// The failure notice of a press of that event (wPress: the press's own wParam, the panel's 2
// for a hang-up and 3 for a call; nCode: the refusal's code, 0 for none, URL_ERR_BUSY when it
// could not be queued), sent through the controller's window when there is one. Nothing for a
// request that is no press, or a cap refusal of one that is no press of the operator's.
void TellUrlPressFailure(CQvxDispEvent& ctrl, uint16_t wEvent, win32::WPARAM wPress, int nCode);
// A press of the operator posted by ctrl through driver (a command): when it cannot be queued,
// its failure notice. The driver's result.
uint16_t UrlPostPress(CQvxDispEvent& ctrl, CUrlMsgDriver& driver, uint16_t wEvent,
                      std::initializer_list<TUrlBodyPiece> pieces = {});
// The end of a request's exchange: anything but accepted is traced under the event (szPath its
// path) and told as the request's failure notice. True when accepted.
bool UrlExchangeEnded(CQvxDispEvent& ctrl, uint16_t wEvent, const char* szPath,
                      EmUrlOutcome emOutcome, int nCode, win32::WPARAM wPress = 0);
// The words for a failed press of that event, null when its pages say their own.
const wchar_t* UrlPressFailureText(uint16_t wEvent);
