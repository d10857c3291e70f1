// Every page's message map, entry by entry in dispatch order (the first entry that matches a
// notification or a message is the one that runs), as the pages are specified: a notification
// entry by its event and control, a window message by its id. The entries a page adds after its
// own list follow it, each with its reason. (The conference control panel's map, with its
// handlers, has its own test beside the panel.)
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/UIMsgDef.h"
#include "duilib/EditUI.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/PageBench.h"
#include "uiframe/AppFrame.h"
#include "uiframe/NotifyUIImpl.h"
#include "win32/codepage.h"

namespace {

// One entry: a window message by its id, or a notification (id 0) as "<event> <control>".
struct TEntry {
    // Zero is the mark of a notification, so a window message with the id 0 has no form in these
    // tables. The ids are written by their constants, shared with the program: a constant that
    // gets another value changes both sides of the comparison alike, while an entry moved, added
    // or dropped shows up as a difference.
    uint32_t id;
    // Read only when id is 0; a window message leaves it as an empty string. It must not be null,
    // because it is turned into a string_view, which measures the text. The event and the control
    // are parted by exactly one space, as MapOf joins them, and are compared letter by letter: a
    // name such as BtnAddrCancle has to be spelled here just as the page's map spells it, and
    // renaming the control in one place alone fails the test.
    const char* notification;
};

// What one page's map must hold. The two lists are joined before they are compared, so the split
// between them serves the reader: CCreateConfLogic has 24 specified entries and 2 additions, and
// its map must have 26 entries in that order. The test would not notice the last specified entry
// being moved to the head of the additions, since the joined list stays the same.
struct TPageMap {
    // The name under which the logic factory creates the page, and also the name a failure is
    // reported with. It has to be the logic's name and not its layout's: CRegServiceLogic and
    // CUserDefinedLogic both wait for the windowcreate of RegServiceLayout, so a layout name does
    // not tell the pages apart.
    const wchar_t* szLogic;
    // The order is part of what is checked, across both kinds of entry. CDovManageLogic, for one,
    // puts the answers UI_SEL_LOCAL_RSP and UI_CANCEL_SEL_LOCAL_RSP between the notifications of
    // BtnScrLocal and BtnScrDual, so sorting a list by kind or by name to make it tidier breaks
    // the match. The same control may stand in a list twice with different events, as BtnAddrSel
    // does in CAddrBookLogic with selectchanged and click.
    std::vector<TEntry> entries;  // as the page is specified
    // Empty for a page that adds nothing; three of the pages here have additions. An entry a page
    // gains beyond its specification belongs here, at the end, with its reason in a comment above
    // the page. Standing last, an addition can never take a notification or a message away from a
    // specified entry that matches it too, because the earlier entry is the one that runs.
    std::vector<TEntry> added;    // the page's own additions, after them
};

// clang-format off
const TPageMap kPageMaps[] = {
    {L"CAttendMeetLogic",
     {
         {0, "windowcreate AttendMeetLayout"},
         {0, "windowinit AttendMeetLayout"},
         {0, "itemdown ConfListItem"},
         {0, "itemselect ComboShowEx"},
         {0, "click BtnRefresh"},
         {0, "click BtnConfCall"},
         {0, "click BtnCancelJoin"},
         {0, "textchanged EdtSearch"},
         {0, "letterindexclk MeetListIndex"},
         {UI_DISCONNECT, ""},
         {UI_HUNGUP_CONF_IND, ""},
         {UI_CONF_STATE_NTY, ""},
         {UI_REFRESH_CONF_LIST, ""},
         {UI_JOIN_CONF_NTY, ""},
         {UI_CLOUD_LOGIN_IND, ""},
         {UI_FRESH_CONF_INFO_NTY, ""},
         {UI_ENTER_PASSWORD_REQ, ""},
     },
     {

     }},
    // Added: a duration the operator sets replaces the one a personal template brought.
    {L"CCreateConfLogic",
     {
         {0, "windowcreate CreateConfLayout"},
         {0, "windowinit CreateConfLayout"},
         {0, "click BlankCtrl"},
         {0, "click BtnSaveTemp"},
         {0, "click BtnCall"},
         {0, "click BtnCancelModify"},
         {0, "click BtnOKModify"},
         {0, "click BtnAddMember"},
         {0, "click BtnCreatConfSelAll"},
         {0, "click BtnCancelAdd"},
         {0, "click BtnOKAdd"},
         {0, "click BtnNoticeBack"},
         {0, "itemdown AddrListItem"},
         {0, "click imgAddrLabel"},
         {0, "selectchanged BtnAddrSel"},
         {0, "selectchanged BtnTempSel"},
         {0, "selectchanged CheckSelectRoom"},
         {0, "itemselect ComboTime"},
         {0, "textchanged EdtSearch"},
         {DuiLib::UI_EDIT_SET_FOCUS, ""},
         {UI_CONF_STATE_NTY, ""},
         {UI_DISCONNECT, ""},
         {UI_UPDATE_LOCAL_ADDRBOOK, ""},
         {UI_DOV_INFO_NTY, ""},
     },
     {
         {0, "itemselect ComboMinute"},
         {0, "textchanged EditHour"},
     }},
    {L"CConfCallCfgLogic",
     {
         {0, "windowcreate ConfCallCfgLayout"},
         {0, "windowinit ConfCallCfgLayout"},
         {0, "click BtnBack"},
         {0, "click BtnExit"},
         {0, "click BtnOk"},
         {0, "click BtnFixOrCancel"},
         {0, "click BtnSingleRateMinus"},
         {0, "click BtnSingleRateAdd"},
         {0, "click BtnDulRateMinus"},
         {0, "click BtnDulRateAdd"},
         {0, "click BtnPollTimeMinus"},
         {0, "click BtnPollTimeAdd"},
         {0, "selectchanged op1080"},
         {0, "selectchanged op720"},
         {0, "selectchanged op4CIF"},
         {0, "selectchanged op4K"},
         {0, "selectchanged op60fps"},
         {0, "selectchanged op50fps"},
         {0, "selectchanged op30fps"},
         {0, "selectchanged op25fps"},
         {0, "selectchanged opN1080"},
         {0, "selectchanged opN720"},
         {0, "selectchanged opN4CIF"},
         {0, "selectchanged opUXGA"},
         {0, "selectchanged opWXGA"},
         {0, "selectchanged opSXGA"},
         {0, "selectchanged opXGA"},
         {0, "selectchanged opN4K"},
         {0, "selectchanged opN60fps"},
         {0, "selectchanged opN50fps"},
         {0, "selectchanged opN30fps"},
         {0, "selectchanged opN25fps"},
         {0, "selectchanged opN5fps"},
         {0, "selectchanged opMPEG4"},
         {0, "selectchanged opG711A"},
         {0, "selectchanged opG711U"},
         {0, "selectchanged opG719"},
         {0, "selectchanged opMP3"},
         {0, "selectchanged opMP4"},
         {0, "selectchanged opG772"},
         {0, "selectchanged opAESEncrypt"},
         {0, "selectchanged opQTEncrypt"},
         {0, "selectchanged opNoEncrypt"},
         {0, "selectchanged CheckIsAESPassword"},
         {0, "selectchanged CheckIsPoll"},
         {0, "selectchanged CheckIsConfDisc"},
         {UI_DISCONNECT, ""},
         {UI_UPDATE_AUDIO_FORMAT, ""},
         {UI_UPDATE_CONF_POLL, ""},
         {UI_UPDATE_CONF_DIS, ""},
         {UI_UPDATE_DUAL_CALL_RATE, ""},
         {UI_UPDATE_CALL_RATE, ""},
         {UI_UPDATE_DUAL_VIDEO_FORMAT, ""},
         {UI_UPDATE_VIDEO_FORMAT, ""},
         {UI_ENCRYPT_INFO_IND, ""},
         {UI_ENCRYPT_INFO_NTY, ""},
         {DuiLib::UI_EDIT_SET_FOCUS, ""},
     },
     {

     }},
    {L"CLocalRoomCfgLogic",
     {
         {0, "windowcreate RoomCtrlLayout"},
         {0, "windowinit RoomCtrlLayout"},
         {0, "click BtnCancleLogo"},
         {0, "click BtnSaveLogo"},
         {0, "click BtnCancleBanner"},
         {0, "click BtnSaveBanner"},
         {0, "click BtnOk"},
         {0, "click BtnFixOrCancel"},
         {0, "selectchanged CheckScreen"},
         {0, "selectchanged CheckIsNAT"},
         {0, "selectchanged logo"},
         {0, "selectchanged banner"},
         {0, "selectchanged confparameter"},
         {0, "itemselect ConfScreenLogoList"},
         {0, "itemselect ConfScreenBannerList"},
         {0, "selectchanged OpLT"},
         {0, "selectchanged OpMT"},
         {0, "selectchanged OpRT"},
         {0, "selectchanged OpLB"},
         {0, "selectchanged OpMB"},
         {0, "selectchanged OpRB"},
         {0, "selectchanged OpFontBig"},
         {0, "selectchanged OpFontMid"},
         {0, "selectchanged OpFontSmall"},
         {0, "selectchanged OpColorRed"},
         {0, "selectchanged OpColorBlue"},
         {0, "selectchanged OpColorYellow"},
         {0, "selectchanged OpColorBlack"},
         {0, "selectchanged OpColorGreen"},
         {0, "selectchanged OpStyle1"},
         {0, "selectchanged OpStyle2"},
         {0, "selectchanged OpStyle3"},
         {0, "selectchanged OpStyle4"},
         {0, "selectchanged OpStyle5"},
         {0, "selectchanged OpFullTrans"},
         {0, "selectchanged OpSemiTrans"},
         {0, "selectchanged OpNoTrans"},
         {0, "selectchanged OpBannerFontBig"},
         {0, "selectchanged OpBannerFontMid"},
         {0, "selectchanged OpBannerFontSmall"},
         {0, "selectchanged OpBannerColorRed"},
         {0, "selectchanged OpBannerColorBlue"},
         {0, "selectchanged OpBannerColorYellow"},
         {0, "selectchanged OpBannerColorBlack"},
         {0, "selectchanged OpBannerColorGreen"},
         {UI_DISCONNECT, ""},
         {UI_NAT_INFO_NTY, ""},
         {UI_ETHNET_INFO_NTY, ""},
         {UI_DOV_INFO_NTY, ""},
         {UI_MAIN_ROOM_NTY, ""},
         {UI_UPLOAD_LOGO_PROGRESS, ""},
         {UI_UPLOAD_BANNER_SELF_INSPECTION_PROGRESS, ""},
         {UI_UPLOAD_BANNER_PROGRESS, ""},
         {UI_LOGO_IND, ""},
         {UI_LOGO_NTY, ""},
         {UI_BANNER_IND, ""},
         {UI_BANNER_NTY, ""},
         {UI_VID_CUT_LINE_IND, ""},
         {DuiLib::UI_EDIT_SET_FOCUS, ""},
         {UI_SET_ZV_FTP_RSP, ""},
         {UI_CLOUD_SERVER_IND, ""},
         {UI_SET_ACCOUNT_INFO, ""},
         {UI_SELF_INSPECTION_IND, ""},
         {UI_RESTORE_VIDEO_TYPE_DEFAULT_CFG_IND, ""},
     },
     {

     }},
    // Added: the answer of the page worker that looks the log files up.
    {L"CUserDefinedLogic",
     {
         {0, "windowcreate RegServiceLayout"},
         {0, "windowinit RegServiceLayout"},
         {0, "click BtnBack"},
         {0, "click BtnExit"},
         {0, "click BtnFixOrCancel"},
         {0, "click BtnOk"},
         {0, "click BtnHMinus"},
         {0, "click BtnHAdd"},
         {0, "click BtnMMinus"},
         {0, "click BtnMAdd"},
         {0, "click BtnSMinus"},
         {0, "click BtnSAdd"},
         {0, "click BtnDateSet"},
         {0, "click BtnUnLockAllUser"},
         {0, "selectchanged CheckIsPWEpochUpdate"},
         {0, "selectchanged CheckIsSysStandby"},
         {0, "selectchanged CheckTimeSynchro"},
         {0, "click BtnDownloadSysLog"},
         {0, "click BtnNoticeBack"},
         {UI_LOG_DOWNLOAD_PROGRESS, ""},
         {UI_SET_ZV_FTP_RSP, ""},
         {UI_DISCONNECT, ""},
         {UI_SLEEP_INFO_NTY, ""},
         {UI_CALENDAR_DATE_SEL, ""},
         {UI_SYS_TIME_RSP, ""},
         {UI_ZV_SYS_TIME_TO_ZEL, ""},
         {DuiLib::UI_EDIT_SET_FOCUS, ""},
         {UI_REFRESH_USER_LIST, ""},
         {UI_ZV_PASSWORD_UPDATE_NTY, ""},
         {UI_CHANGE_PASSWORD_UPDATE_INFO, ""},
         {UI_SUPERADMIN_NTY, ""},
     },
     {
         {UI_LOG_LOOKUP_DONE, ""},
     }},
    {L"CAddrBookLogic",
     {
         {0, "windowcreate CallLayout"},
         {0, "windowinit CallLayout"},
         {0, "itemdown AddrListItem"},
         {0, "selectchanged BtnAddrSel"},
         {0, "click BtnAddrCall"},
         {0, "click imgAddrLabel"},
         {0, "click BtnRefresh"},
         {0, "click BtnInviteDov"},
         {0, "click BtnDovIsSel"},
         {0, "click BtnAddrConfig"},
         {0, "click BtnAddrMainPath"},
         {0, "click BtnGroupPath1"},
         {0, "click BtnNoticeBack"},
         {0, "itemselect ComboAddrShowEx"},
         {0, "textchanged EdtSearch"},
         {0, "textchanged EdtSearchOnlineAddr"},
         {0, "click BtnAddrInviteOther"},
         {0, "click BtnCreate"},
         {0, "click BtnModify"},
         {0, "click BtnDelete"},
         {0, "click BtnImport"},
         {0, "click BtnRefrsh"},
         {0, "click BtnAddrOK"},
         {0, "click BtnAddrCancle"},
         {0, "click BtnImportOK"},
         {0, "click BtnImportCancle"},
         {0, "click BtnAddrAddAll"},
         {0, "click BtnRolldel"},
         {0, "click BtnRollAdd"},
         {0, "click BtnRollDelAll"},
         {0, "click BtnAddrSel"},
         {0, "selectchanged Dial"},
         {0, "selectchanged AddrBook"},
         {UI_UPDATE_LOCAL_ADDRBOOK, ""},
         {UI_UPDATE_GLOBAL_ADDRBOOK, ""},
         {UI_JOIN_CONF_NTY, ""},
         {UI_CONF_STATE_NTY, ""},
         {UI_HUNGUP_CONF_IND, ""},
         {UI_DISCONNECT, ""},
         {UI_ADDRBOOK_MODIFY, ""},
         {UI_ADDRBOOK_DELETE, ""},
         {DuiLib::UI_EDIT_SET_FOCUS, ""},
         {0, "letterindexclk ListIndex"},
         {UI_CLOUD_LOGIN_IND, ""},
         {UI_CLOUD_REFRESH_ONLINE_ADDR_NTY, ""},
     },
     {

     }},
    {L"CAddrEditLogic",
     {
         {0, "windowcreate AddrEditSlideTab"},
         {0, "windowinit AddrEditSlideTab"},
         {0, "itemselect ComboAddrShowEx"},
         {0, "itemselect ComboMore"},
         {0, "itemdown AddrListItem"},
         {0, "click imgAddrLabel"},
         {0, "selectchanged BtnAddrSel"},
         {0, "click BtnAddrCall"},
         {0, "click BtnAddrCancle"},
         {0, "click BtnAddrOK"},
         {0, "click BtnAllSel"},
         {0, "click BtnCopy"},
         {0, "click BtnCut"},
         {0, "click BtnDelete"},
         {0, "click BtnDovIsSel"},
         {0, "click BtnAddrMainPath"},
         {0, "click BtnGroupPath1"},
         {0, "textchanged EdtSearch"},
         {0, "textchanged EdtSearch2"},
         {0, "click BtnOnlineAllSel"},
         {0, "click BtnRefresh"},
         {0, "click BtnLoadToLocal"},
         {0, "click BtnOnlineDovIsSel"},
         {UI_UPDATE_LOCAL_ADDRBOOK, ""},
         {UI_UPDATE_GLOBAL_ADDRBOOK, ""},
         {UI_ADD_ENTRY_NTY, ""},
         {UI_ADD_GROUP_NTY, ""},
         {UI_DISCONNECT, ""},
         {UI_ADDRBOOK_MODIFY, ""},
         {UI_ADDRBOOK_DELETE, ""},
         {0, "letterindexclk ListIndex"},
         {0, "letterindexclk ListIndex2"},
         {DuiLib::UI_EDIT_SET_FOCUS, ""},
     },
     {
         {UI_ADDRBOOK_OPR_FAIL, ""},
     }},
    {L"CAudMixLogic",
     {
         {0, "itemclick SelDisDovConfList"},
         {0, "itemclick DiscussListItem"},
         {0, "selectchanged BtnConfDovSel"},
         {0, "click BtnSelOK"},
         {0, "click BtnSelAll"},
         {0, "click BtnSelCancel"},
         {0, "textchanged EdtConfSearch"},
         {0, "itemselect ComboAddrShowEx"},
         {0, "click btnSpeaker"},
         {0, "click btnDelDisc"},
         {0, "click btnChange"},
         {0, "click btnListLeft"},
         {0, "click btnListRight"},
         {0, "click BtnAdd"},
         {0, "selectchanged CheckAudioExcitation"},
         {0, "selectchanged CheckConfDiscussShortCut"},
         {0, "selectchanged CheckStartDicsuss"},
         {UI_CONF_STATE_NTY, ""},
         {UI_AUD_MIX_UPDATE_NTY, ""},
         {UI_REFRESH_DOV_LIST, ""},
         {UI_AUD_MIX_DIS_LIST_OPR_IND, ""},
         {UI_AUD_MIX_VAC_OPR_IND, ""},
         {UI_DISCONNECT, ""},
         {UI_START_AUD_MIX_IND, ""},
         {UI_SPEAKER_NTY, ""},
         {UI_SPEAKER_IND, ""},
         {UI_CONNECT_RSP, ""},
     },
     {

     }},
    {L"CConfMixLogic",
     {
         {0, "click BtnConfMixStart"},
         {0, "selectchanged CheckConfMixShortCut"},
         {0, "itemselect MixList"},
         {0, "click BtnMixSelOK"},
         {0, "click BtnMixSelAll"},
         {0, "click BtnMixSelCancel"},
         {0, "selectchanged BtnConfDovSel"},
         {0, "textchanged EdtMixSearch"},
         {0, "click BtnAddMix"},
         {0, "click BtnDelMix"},
         {0, "selectchanged OpAutoMix"},
         {0, "selectchanged OpManMix"},
         {UI_CONF_MIX_STATE_NTY, ""},
         {UI_CONF_MIX_IND, ""},
         {UI_MIX_FIX_IND, ""},
         {UI_REFRESH_DOV_LIST, ""},
         {UI_SHORTCUT_CONF_MIX, ""},
         {UI_CONF_STATE_NTY, ""},
         {UI_CLOUD_CONF_MIX_NTY, ""},
         {UI_START_CONF_MIX_RSP, ""},
     },
     {

     }},
    {L"CConfMsgDlgLogic",
     {
         {0, "windowcreate ConfMsgLayout"},
         {0, "windowinit ConfMsgLayout"},
         {0, "itemselect MsgList"},
         {UI_CONNECT_RSP, ""},
         {UI_DISCONNECT, ""},
     },
     {

     }},
    {L"CConfTempLogic",
     {
         {0, "windowcreate ConfTempLayout"},
         {0, "windowinit ConfTempLayout"},
         {0, "itemselect ConfTempList"},
         {0, "click BtnRefresh"},
         {0, "click BtnTmpCall"},
         {0, "click BtnNoticeBack"},
         {0, "textchanged EdtSearch"},
         {UI_REFRESH_CONFTEMP_LIST, ""},
         {UI_DISCONNECT, ""},
         {UI_CONF_STATE_NTY, ""},
         {UI_HUNGUP_CONF_IND, ""},
         {DuiLib::UI_EDIT_SET_FOCUS, ""},
         {0, "letterindexclk ListIndex"},
     },
     {

     }},
    {L"CDovManageLogic",
     {
         {0, "itemclick DovScreenListItem"},
         {0, "click BtnScrSelWatch"},
         {0, "click BtnCancelSelWatch"},
         {0, "click btnSpeakSeat1"},
         {0, "click btnSpeakSeat2"},
         {0, "click btnSpeakSeat3"},
         {0, "selectchanged BtnScrLocal"},
         {UI_SEL_LOCAL_RSP, ""},
         {UI_CANCEL_SEL_LOCAL_RSP, ""},
         {0, "selectchanged BtnScrDual"},
         {UI_SEL_DUAL_VIEW_RSP, ""},
         {UI_CANCEL_DUAL_VIEW_RSP, ""},
         {UI_SPARE_SEL_DUAL_VIEW_IND, ""},
         {UI_SPARE_SEL_DUAL_VIEW_NTY, ""},
         {0, "selectchanged BtnTVWall"},
         {UI_SEL_TVS_VIEW_RSP, ""},
         {UI_CANCEL_SEL_TVS_VIEW_RSP, ""},
         {UI_CONF_STATE_NTY, ""},
         {UI_REFRESH_DOV_LIST, ""},
         {UI_SEL_VIEW_IND, ""},
         {UI_SCREEN_STATE_NTY, ""},
         {UI_SPOKESMAN_NTY, ""},
         {UI_FRESH_CONF_INFO_NTY, ""},
         {UI_DISCONNECT, ""},
         {UI_MUTE_OR_SILENCE_NTY, ""},
         {UI_CLOUD_CONF_MIX_NTY, ""},
         {UI_EP_IN_AUD_MIX_NTY, ""},
     },
     {

     }},
    {L"CRegServiceLogic",
     {
         {0, "windowcreate RegServiceLayout"},
         {0, "windowinit RegServiceLayout"},
         {0, "click BtnBack"},
         {0, "click BtnOk"},
         {0, "click BtnFixOrCancel"},
         {0, "selectchanged CheckIsGk"},
         {0, "selectchanged CheckIsQT"},
         {UI_SIP_NTY, ""},
         {UI_REG_RESULT_NTY, ""},
         {UI_REG_ALIAS_REPEAT_NTY, ""},
         {UI_GK_NTY, ""},
         {UI_GK_RSP, ""},
         {UI_CALL_SERVER_NTY, ""},
         {UI_CALL_SERVER_IND, ""},
         {UI_UPGRADE_SERVER_NTY, ""},
         {UI_UPGRADE_SERVER_IND, ""},
         {UI_WB_SERVICE_IP_NTY, ""},
         {UI_WB_SERVER_IND, ""},
         {UI_QT_ENCRYPT_IND, ""},
         {UI_QT_ENCRYPT_NTY, ""},
         {UI_CLOUD_SERVER_IND, ""},
         {UI_CLOUD_LOGIN_IND, ""},
         {UI_DISCONNECT, ""},
         {DuiLib::UI_EDIT_SET_FOCUS, ""},
     },
     {

     }},
    {L"CSysConfigLogic",
     {
         {0, "click BtnBack"},
         {0, "click BtnExit"},
         {0, "windowcreate SysConfigLayout"},
         {0, "windowinit SysConfigLayout"},
         {0, "click BtnAddrManager"},
         {0, "click BtnUserManager"},
         {0, "click lbUserManager"},
         {0, "click BtnrConfCallCfg"},
         {0, "click BtnRoomControl"},
         {0, "click BtnRegService"},
         {0, "click BtnUserDefined"},
         {UI_DISCONNECT, ""},
     },
     {

     }},
    {L"CTemplateDlgLogic",
     {
         {0, "windowcreate TempBoxLayout"},
         {0, "windowinit TempBoxLayout"},
         {0, "itemselect CustomTempList"},
         {0, "itemselect PubTempList"},
         {0, "click BtnPublicTmpEdit"},
         {0, "click BtnPersonTmpEdit"},
         {0, "click BtnPersonTmpDel"},
         {UI_DISCONNECT, ""},
         {UI_CLOUD_LOGIN_IND, ""},
         {UI_MODIFY_TEMP_NTY, ""},
         {UI_CONF_TEMP_LOGIN_IND, ""},
         {UI_CLOUD_DEL_TEMP_NTY, ""},
         {UI_FRESH_PUBLIC_TEMP_LIST_NTY, ""},
         {UI_FRESH_PERSONAL_TEMP_LIST_NTY, ""},
         {UI_REFRESH_PUBLIC_TEMP, ""},
         {UI_REFRESH_PERSONAL_TEMP, ""},
     },
     {

     }},
};
// clang-format on

// An entry as text: "id 0x..." for a window message, else the notification.
std::string Text(uint32_t id, std::string_view notification) {
    // A notification passes through unchanged: Text(0, "click BtnOk") gives "click BtnOk". The
    // view is copied into a string of its own, so the result does not depend on how long the
    // table's text lives.
    if (id == 0) return std::string(notification);
    // Room enough for the longest result: five characters of "id 0x", at most eight hexadecimal
    // digits for a 32-bit id and the closing zero make 14 of the 16. A longer prefix has to keep
    // within that, or snprintf cuts the text short and different ids could come out equal.
    char hex[16];
    // Upper-case digits without leading zeros, so an id of 1024 becomes "id 0x400". The wanted
    // side and the map's side both come through here, so the form can be changed without touching
    // the tables. A failure shows the number and not the constant's name, which then has to be
    // looked up in the headers the ids come from.
    std::snprintf(hex, sizeof hex, "id 0x%X", id);
    // The return type makes this a string holding a copy of the characters, taken before the local
    // buffer goes away.
    return hex;
}

// The map's entries in the form of the tables.
std::vector<std::string> MapOf(const AppFrame::CNotifyUIImpl& logic) {
    // Filled in the order of the map's own array, with nothing sorted or dropped. An entry that
    // stands twice in the map is listed twice, so a repeated entry also shows as a difference from
    // the tables.
    std::vector<std::string> out;
    // The array carries no count: it ends at the first entry without a handler, and that entry is
    // not listed. Every map therefore needs such a closing entry, or the walk runs past its end,
    // and an entry with a null handler in the middle would hide all those behind it. The handler
    // is used for nothing else here: which function an entry runs is not compared, only what it
    // answers to and where it stands.
    for (const AppFrame::TMsgMapEntry* e = logic.GetMessageMap()->pEntries;
         e->m_pfnHandler != nullptr; ++e) {
        // The type decides which fields of the entry count. Only emMsgMapWndMsg is taken as a
        // window message; an entry of any other type is written as a notification, by its event
        // and control.
        if (e->m_nType == AppFrame::emMsgMapWndMsg) {
            // The empty text matches the tables' entries for window messages, and Text ignores it
            // for any id but 0. The event and control fields of such an entry are not looked at,
            // so a value in them would not show in the comparison.
            out.push_back(Text(e->m_dwMsgID, ""));
        } else {
            // The map keeps its names as wide strings and the tables as narrow ones, so both names
            // are converted to UTF-8 and joined with the single space the tables use: L"click" and
            // L"BtnBack" become "click BtnBack". An entry without a control name would end in that
            // space, and the table would have to write it so.
            out.push_back(win32::WideToUtf8(e->m_szEventType) + " " +
                          win32::WideToUtf8(e->m_szControlName));
        }
    }
    return out;
}

// One test goes through all the pages: each is created by name, its map is turned into texts by
// MapOf, its table into texts by Text, and the two lists are compared whole. No window is opened
// and no entry is dispatched, so this holds the maps' contents and order; what the handlers do is
// left to other tests. A new page is covered by adding its row to kPageMaps.
TEST(PageMapsTest, EveryPagesMapHoldsItsEntriesInOrderThenItsAdditions) {
    pagebench::CPageBench bench;
    // The fakes are attached before the first page is created, so whatever a page asks of the
    // facades while it is constructed or destroyed meets the fakes. The bench is declared outside
    // the loop and so outlives every page made in it.
    bench.AttachFakes();
    for (const TPageMap& page : kPageMaps) {
        // All the pages share the assertions below, so without the trace a failure would not say
        // which page it is about. The trace lasts to the end of this turn of the loop and is
        // replaced by the next page's.
        SCOPED_TRACE(win32::WideToUtf8(page.szLogic));
        // The factory hands over a plain pointer and the test takes ownership, so each page is
        // deleted at the end of its turn, before the next one is created; no two of the pages
        // under test exist at once.
        std::unique_ptr<AppFrame::CNotifyUIImpl> logic(
            AppFrame::ILogicFactory::GetInstance()->CreateLogic(page.szLogic));
        // A name the factory cannot create stops the whole test here, since MapOf needs a page to
        // read. The pages further down the table are then not checked in that run, so this failure
        // has to be cleared before the others can show.
        ASSERT_NE(logic, nullptr);
        // Built afresh for each page; a list kept over the loop would carry the previous page's
        // entries into the next comparison.
        std::vector<std::string> want;
        for (const TEntry& e : page.entries) want.push_back(Text(e.id, e.notification));
        // Appended after the specified entries, never merged into them. For CUserDefinedLogic this
        // puts UI_LOG_LOOKUP_DONE behind UI_SUPERADMIN_NTY, and the page's map must end the same
        // way. For a page without additions the loop does nothing and the map has to stop at its
        // last specified entry.
        for (const TEntry& e : page.added) want.push_back(Text(e.id, e.notification));
        // The lists must agree in length and at every place: a missing entry, an extra one and two
        // swapped ones all fail. Being an expectation, it lets the loop go on, so one run reports
        // every page whose map differs. When a map is changed on purpose, its table has to change
        // with it, at the same place.
        EXPECT_EQ(MapOf(*logic), want);
    }
}

}  // namespace
