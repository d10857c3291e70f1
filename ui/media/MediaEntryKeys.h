// The keys by which the media pickers' rows find their entry again when they are acted on
// (app/EntryKey.h), and the word for an entry that has gone.
#pragma once

#include <string>

#include "app/EntryKey.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "protocol/qvxrecords.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfrecords.h"

// An endpoint of the server's list, told apart as its record is: id, alias, E164 and address.
inline std::wstring MtEntryKey(const TUrlMtInfo& mt) {
    return EntryKey({QvxFieldText(mt.achMtId), QvxFieldText(mt.achAlias), QvxFieldText(mt.achE164),
                     QvxFieldText(mt.achIp)});
}

// A room of the terminal's list: its endpoint id with its name, E164 and address.
inline std::wstring DovEntryKey(const TDovInfo& dov) {
    const std::string id = std::to_string(dov.m_wEpID);
    const std::string ip = std::to_string(dov.m_dwRoomIp);
    return EntryKey({id, QvxFieldText(dov.m_achRoomName), QvxFieldText(dov.m_achRoomE164), ip});
}

// A row whose room is no longer in the list it was made from: nothing is done.
inline constexpr wchar_t kTextEntryRoomGone[] = L"该会场已不在会议中";

// The entry of a row whose box was just checked or cleared, by the key the row was bound with
// (its user data) among the entries of now. None: the box goes back silently, the page says so
// (services.ShowMessageBox) and null is returned.
template <class Entries, class KeyOf, class Services>
auto* EntryOfCheckedRow(Entries& entries, const DuiLib::CControlUI& row, DuiLib::COptionUI& box,
                        KeyOf keyOf, Services& services) {
    auto* entry = FindEntryByKey(entries, row.GetUserData(), keyOf);
    if (entry == nullptr) {
        box.SelectedNoMsg(!box.IsSelected());
        services.ShowMessageBox(kTextEntryRoomGone);
    }
    return entry;
}
