// The create-conference page's templates: the chosen template, the conference record built
// from it, the form that shows it, the quality table and the picker's button.
#include <cstring>
#include <utility>

#include "app/GbkField.h"
#include "app/UIMsgDef.h"
#include "app/UIUtility.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "session/netorder.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/CreateConfServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

// One quality the page offers. A format belongs to it only if all three numbers are equal; the
// suffix is what TempLabel appends to the template's name.
struct TQuality {
    int32_t nResolution;
    int32_t nFrame;
    int32_t nBitrate;
    const wchar_t* szSuffix;
};

// The order is part of the contract: a row's position is the index VideoQualityIndex returns,
// SetVideoQuality accepts and the quality combo selects.
constexpr TQuality kQualities[] = {
    {13, 60, 2048, L"(2M 1080P)"},
    {12, 30, 1024, L"(1M 720P)"},
    {15, 25, 512, L"(512k W4CIF)"},
    {14, 25, 192, L"(192k WCIF)"},
};

constexpr int kCustomTimeItem = 6;
constexpr uint8_t kAccountUser = 1;
constexpr uint8_t kAccountE164 = 5;
constexpr uint8_t kAccountIp = 7;

template <size_t N>
std::string_view Field(const char (&ach)[N]) {
    return {ach, strnlen(ach, N)};
}

// Cuts the text to N - 1 bytes and fills the rest with zeros, so the result is terminated and
// keeps no old bytes. The target is wiped before the copy, so source and target must not overlap.
template <size_t N, size_t M>
void CopyText(char (&dst)[N], const char (&src)[M]) {
    const size_t n = std::min(N - 1, strnlen(src, M));
    std::memset(dst, 0, N);
    std::memcpy(dst, src, n);
}

template <size_t N>
void CopyText(char (&dst)[N], std::string_view src) {
    const size_t n = std::min(N - 1, src.size());
    std::memset(dst, 0, N);
    std::memcpy(dst, src.data(), n);
}

}  // namespace

// A format that differs in one number matches nothing: 13, 60, 2048 gives 0, but 13, 30, 2048
// gives -1. TempLabel then leaves out the suffix.
int VideoQualityIndex(const TUrlVideoFormat& format) {
    for (int i = 0; i < 4; ++i) {
        const TQuality& q = kQualities[i];
        if (format.nResolution == q.nResolution && format.nFrame == q.nFrame &&
            format.nBitrate == q.nBitrate)
            return i;
    }
    return -1;
}

void SetVideoQuality(TUrlVideoFormat& format, int index) {
    // An index outside the table, such as the -1 of an unknown quality, leaves the format as it
    // was.
    if (index < 0 || index > 3) return;
    format.nResolution = kQualities[index].nResolution;
    format.nFrame = kQualities[index].nFrame;
    format.nBitrate = kQualities[index].nBitrate;
}

std::wstring TempLabel(const char (&achNameGbk)[65], const TUrlVideoFormat& format) {
    std::wstring label = GbkFieldText(achNameGbk);
    const int q = VideoQualityIndex(format);
    if (q >= 0) label += kQualities[q].szSuffix;
    return label;
}

void SetUtf8Field(char* pField, size_t nSize, std::wstring_view text) {
    if (nSize == 0) return;
    const std::string utf8 = WideToUtf8(text);
    // Chinese text grows from two bytes a character in GBK to three in UTF-8. In a 65-byte field,
    // 32 such characters need 96 bytes; the cut at 64 falls inside one, so it moves back to 63 and
    // keeps 21 whole characters.
    size_t n = std::min(nSize - 1, utf8.size());
    // Back off to the start of the character the cut would split.
    if (n < utf8.size())
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    std::memset(pField, 0, nSize);
    std::memcpy(pField, utf8.data(), n);
}

namespace {

template <size_t N>
void GbkToUtf8Field(char (&ach)[N]) {
    // Converting in place works because the text is turned into separate wide and UTF-8 strings
    // before the field is wiped. A second pass would read UTF-8 as GBK and garble it.
    SetUtf8Field(ach, N, GbkFieldText(ach));
}

}  // namespace

// Works on a copy, so the page's record stays in GBK and can be sent again. The name comes as wide
// text because the record's field may hold it shortened.
TUrlPersonTemp ServerCopy(const TUrlPersonTemp& tRecord, std::wstring_view name) {
    TUrlPersonTemp sent = tRecord;
    SetUtf8Field(sent.tHead.achName, sizeof sent.tHead.achName, name);
    GbkToUtf8Field(sent.tHead.achTemplateId);
    GbkToUtf8Field(sent.tHead.achPassword);
    GbkToUtf8Field(sent.tHead.achEncryptedKey);
    for (TUrlTempAccount* a : {&sent.tSpeaker, &sent.tChairman}) {
        GbkToUtf8Field(a->achName);
        GbkToUtf8Field(a->achAccount);
    }
    const uint16_t count = std::min<uint16_t>(sent.wInviteMemberNum, URL_TEMP_MAX_MEMBERS);
    for (uint16_t i = 0; i < count; ++i) {
        GbkToUtf8Field(sent.atInviteMember[i].achName);
        GbkToUtf8Field(sent.atInviteMember[i].achAccount);
    }
    return sent;
}

void CCreateConfLogic::RebuildLocalDovItem() {
    TWQDovInfo room{};
    m_services.GetDovInfo(room);
    m_tLocalDovItem.Clear();
    TAddrEntryInfo& e = m_tLocalDovItem.m_tEntryInfo;
    CopyText(e.m_achName, room.m_achRoomName);
    CopyText(e.m_achE164, room.m_achE164);
    if (room.m_adwIP[0] != 0) CopyText(e.m_achIp, DottedIpText(NetSwap32(room.m_adwIP[0])));
}

// Builds a fresh record: the template supplies the settings, while the name comes from the room
// and the only invited member is the room itself. The id stays cleared, so the record does not
// pass for the public template.
void CCreateConfLogic::BuildConfFromPublicTemp(const TUrlPubTemp& tTemp) {
    m_tConfTemp.Clear();
    SetGbkField(m_tConfTemp.tHead.achName, RoomDefaultName());
    // The head's settings; the template's id and name stay its own.
    TUrlTempHead head = tTemp.tHead;
    std::memcpy(head.achTemplateId, m_tConfTemp.tHead.achTemplateId, sizeof head.achTemplateId);
    std::memcpy(head.achName, m_tConfTemp.tHead.achName, sizeof head.achName);
    m_tConfTemp.tHead = head;
// The list macro expands this once for each setting it names, which makes one assignment each; the
// key is not used here.
#define CREATE_CONF_COPY_SETTING(field, key) m_tConfTemp.field = tTemp.field;
    URL_TEMP_SETTINGS(CREATE_CONF_COPY_SETTING)
#undef CREATE_CONF_COPY_SETTING
    std::memcpy(m_tConfTemp.atVideoFormat, tTemp.atVideoFormat, sizeof m_tConfTemp.atVideoFormat);
    m_tConfTemp.wDcsMode = tTemp.wDcsMode;
    m_tConfTemp.wDuration = 240;

    TWQDovInfo room{};
    m_services.GetDovInfo(room);
    TUrlInviteMember& self = m_tConfTemp.atInviteMember[0];
    std::memset(&self, 0, sizeof self);
    CopyText(self.achName, room.m_achRoomName);
    CopyText(self.achAccount, std::string_view(m_services.GetCloudUserName()));
    // The account is the cloud user name, one of the identities InvitesTheRoom looks for, so a
    // start from a public template normally waits for the room to be connected.
    self.byAccountType = kAccountE164;
    self.wProtocol = 1;
    m_tConfTemp.wInviteMemberNum = 1;
}

// Only one kind of template is held at a time: the other record is cleared and m_nTempType says
// which one counts. The form is not touched here; UpdateTempInfo shows the choice.
void CCreateConfLogic::SetPublicTemp(const TUrlPubTemp& tTemp) {
    m_nTempType = 0;
    m_tPubTemp = tTemp;
    m_tPersonTemp.Clear();
    BuildConfFromPublicTemp(tTemp);
}

void CCreateConfLogic::SetPersonTemp(const TUrlPersonTemp& tTemp) {
    m_nTempType = 1;
    m_tPersonTemp = tTemp;
    m_tPubTemp.Clear();
    // The record is taken whole, with its id and its own members. The room is not added, so such a
    // conference may start without it.
    m_tConfTemp = tTemp;
}

// Shows the chosen template in the form, reading m_tPersonTemp or m_tPubTemp by m_nTempType, so
// the matching setter has to run first. The member list is rebuilt from scratch each time.
void CCreateConfLogic::UpdateTempInfo() {
    static constexpr uint16_t kItemMinutes[] = {60, 120, 180, 240, 360, 480};
    DuiLib::CPaintManagerUI* pm = Pm();
    const bool quiet = std::exchange(m_bQuiet, true);
    if (m_nTempType == 1) {
        const TUrlPersonTemp& t = m_tPersonTemp;
        const uint16_t duration = t.wDuration;
        int item = kCustomTimeItem;
        for (int i = 0; i < kCustomTimeItem; ++i)
            if (kItemMinutes[i] == duration) item = i;
        DuiLib::CComboUI* time = Combo(nmCcComboTime);
        if (time != nullptr) time->SelectItem(item);
        // The same item again sends nothing: the custom fields are shown here in any case.
        AppFrame::SetControlVisible(item == kCustomTimeItem, pm, CreateConfName(nmCcTimeLayout));
        bool shown = item != kCustomTimeItem;
        if (item == kCustomTimeItem) {
            const int rest = duration % 60;
            const int minuteItem = rest == 15 ? 1 : rest == 30 ? 2 : rest == 45 ? 3 : 0;
            // Written after the combo's selection, since OnComboTime empties the hours when the
            // custom item is selected.
            AppFrame::SetControlText(std::to_wstring(duration / 60), pm,
                                     CreateConfName(nmCcEditHour));
            if (DuiLib::CComboUI* minute = Combo(nmCcComboMinute)) minute->SelectItem(minuteItem);
            // 90 minutes splits into 1 hour and position 2, which adds up again. 100 leaves a rest
            // of 40, falls to position 0 and adds up to only 60, so it counts as not shown.
            shown = duration / 60 * 60 + 15 * minuteItem == duration;
        }
        // A duration the form cannot show (100 minutes) stands until the operator sets one.
        m_bTempDuration = !shown && duration > 0 && duration <= 24 * 60;
        AppFrame::SetControlText(GbkFieldText(t.tHead.achName), pm, CreateConfName(nmCcEditName));
        AppFrame::SetControlText(TempLabel(t.tHead.achName, t.atVideoFormat[0]), pm,
                                 CreateConfName(nmCcBtnTempSel));
        m_vecMember.clear();
        const uint16_t count = std::min<uint16_t>(t.wInviteMemberNum, URL_TEMP_MAX_MEMBERS);
        for (uint16_t i = 0; i < count; ++i) {
            const TUrlInviteMember& m = t.atInviteMember[i];
            TAddrItem row;
            TAddrEntryInfo& e = row.m_tEntryInfo;
            CopyText(e.m_achName, m.achName);
            // The account type decides which field of the row receives the account; a type that is
            // neither user nor IP goes into the E.164 field.
            if (m.byAccountType == kAccountUser)
                CopyText(e.m_achAccount, m.achAccount);
            else if (m.byAccountType == kAccountIp)
                CopyText(e.m_achIp, m.achAccount);
            else
                CopyText(e.m_achE164, m.achAccount);
            e.m_byAccountType = m.byAccountType;
            m_vecMember.push_back(row);
        }
        SetMemberCount();
    } else if (m_nTempType == 0) {
        AppFrame::SetControlText(TempLabel(m_tPubTemp.tHead.achName, m_tPubTemp.atVideoFormat[0]),
                                 pm, CreateConfName(nmCcBtnTempSel));
        AppFrame::SetControlText(RoomDefaultName(), pm, CreateConfName(nmCcEditName));
        if (DuiLib::CComboUI* time = Combo(nmCcComboTime)) time->SelectItem(3);
        m_bTempDuration = false;
        m_vecMember.clear();
        RebuildLocalDovItem();
        m_vecMember.push_back(m_tLocalDovItem);
        SetMemberCount();
    }
    m_bQuiet = quiet;
}

// Follows the option's new state: selected refreshes both template lists and slides the picker in,
// cleared slides it out. Without a template server the picker still opens, but no list is
// requested.
bool CCreateConfLogic::OnBtnTempSel(DuiLib::TNotifyUI& /*msg*/) {
    const std::wstring picker = L"TemplateDlg";
    if (AppFrame::IsOptionSelected(Pm(), CreateConfName(nmCcBtnTempSel))) {
        // The picker locks a list before any new one can arrive.
        if (m_services.HasTempServer()) {
            m_services.PostToAllWindows(UI_REFRESH_PUBLIC_TEMP, 0, 0);
            m_services.RequestPubTemps();
        }
        if (m_services.HasTempServer()) {
            m_services.PostToAllWindows(UI_REFRESH_PERSONAL_TEMP, 0, 0);
            m_services.RequestPersonTemps();
        }
        m_services.SlideWindowRight(picker, true);
    } else {
        m_services.SlideWindowRight(picker, false);
    }
    return true;
}
