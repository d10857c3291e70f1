// CUserManagerLogic: the user management page, the window "UserManagerDlg" (layout root
// "UserManagerLayout").
//
// The page lists the room terminal's user accounts sorted by the pinyin initials of their
// names, searches them by name or initials, jumps through them by letter, ticks rows singly or
// all at once, adds users (panel "UserNameSet"), changes a user's password (panel
// "UserNameModify") and deletes the ticked users. Both panels give live hints while a password
// is typed. Accounts live on the terminal: the page sends the requests through the session and
// rebuilds its list when the session reports a change.
//
// "Superadmin" is never listed and "admin" only for a console logged in as one of the two; the
// rule is cosmetic, the terminal decides what a user may do. Rows carry the user's name, and a
// handler looks the record up (a row left after a disconnect does nothing). The login account
// (whoever is logged in) and "admin" never get a tick box. The ticks are kept by user name in the
// console's ticked-list model: a search and the terminal's notices keep them, and 删除, the count
// and 全选 act on the ticks in view. The letter index counts the rows shown. The old password is
// verified by the user controller, which keeps the digests; a changed password goes out on the
// target's own record with only its digest replaced (administrator fields only for "admin" and
// "Superadmin"). Typed passwords are never logged or traced and leave their fields when a panel
// closes.
//
// Names: kUserManagerNames (its checklist). Services: IUserManagerServices, the console's
// CUserManagerServices. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "app/PageServices.h"
#include "app/TickedList.h"
#include "protocol/qvxrecords.h"
#include "session/userinfoarray.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

namespace DuiLib {
class CControlUI;
class CTouchListUI;
}  // namespace DuiLib

// What the page asks of the terminal session, the facade and the message log, beside what
// every page asks. Texts of records are GBK bytes.
class IUserManagerServices : public IPageServices {
public:
    // Reads the terminal's users again into the facade's table and copies that table to out
    // (the copies carry no digests); out is left empty without a session.
    virtual void ReloadUserList(CUserInfoArray& out) = 0;
    virtual std::string GetLoginUserName() = 0;
    // 0 when the request went out; 27557 when the name is in the facade's table already.
    [[nodiscard]] virtual uint16_t AddUser(CUserFullInfo& user) = 0;
    [[nodiscard]] virtual uint16_t ChangePWD(CUserFullInfo& user) = 0;
    [[nodiscard]] virtual uint16_t DelUser(CUserFullInfo& user) = 0;
    // True when the stored password of the named user has this digest (false without a session).
    virtual bool IsUserPassword(const std::string& name, const std::string& digest) = 0;
    // Zero without a session.
    virtual TWqPasswordUpdateInfo GetPasswordUpdateInfo() = 0;
    virtual void SetPasswordUpdateInfo(const TWqPasswordUpdateInfo& info) = 0;
    // Leaves the page as the title bar's back does (the settings menu's title comes back);
    // without the main frame showing the page, the window only slides out.
    virtual void LeavePage() = 0;
    // The conference message log, without opening it.
    virtual void AddMsg(const std::wstring& text) = 0;
};

enum EmUserManagerName : uint8_t {
    nmUserManagerDlg,
    nmUserManagerLayout,
    nmUmBtnBack,
    nmUmBtnExit,
    nmUserList,
    nmListIndex,
    nmEdtSearch,
    nmBtnSelAll,
    nmCheckShowSel,
    nmLbSelCount,
    nmBtnRefresh,
    nmBtnAdd,
    nmBtnDel,
    nmBtnNotice,
    nmUserNameSet,
    nmEditName,
    nmEdtUserPasswdSet,
    nmEdtCheckUserPasswdSet,
    nmCheckDefaultPassWord,
    nmBtnSaveUserSet,
    nmBtnCancelUserSet,
    nmLengthLab,
    nmRangeLab,
    nmTypeLab,
    nmUserNameModify,
    nmEdtuserName,
    nmEdtOldUserPasswd,
    nmEdtNewUserPasswd,
    nmEdtCheckUserPasswd,
    nmBtnSaveUserPasswd,
    nmBtnCancelUserPasswd,
    nmModifyLengthLab,
    nmModifyRangeLab,
    nmModifyTypeLab,
    nmUserListItem,
    nmUserItemName,
    nmBtnUserSet,
    nmCheckBoxItemSel,
    nmInitCase,
    nmPwdEditSetFocus,
    nmLowerCase,
    nmSeniorCase,
    nmHighCase,
    nmNoLevelCase,
    nmPwdEditKillFocus,
    nmNoPwKillFocus,
    nmPwKillFocus,
    nmErrorPwKillFocus,
    nmInfoPwKillFocus,
    nmCheckPasswordSuccess,
    nmCheckPasswordError,
    nmModifyInitCase,
    nmModifyPwdEditSetFocus,
    nmModifyLowerCase,
    nmModifySeniorCase,
    nmModifyHighCase,
    nmModifyNoLevelCase,
    nmModifyPwdEditKillFocus,
    nmModifyNoPwKillFocus,
    nmModifyPwKillFocus,
    nmModifyErrorPwKillFocus,
    nmModifyInfoPwKillFocus,
    nmModifyCheckPasswordSuccess,
    nmModifyCheckPasswordError,
    nmUserManagerCount
};

inline constexpr TPageName kUserManagerNames[] = {
    {nmUserManagerDlg, EmPageNameKind::window, L"UserManagerDlg"},
    {nmUserManagerLayout, EmPageNameKind::control, L"UserManagerLayout", L"Container"},
    {nmUmBtnBack, EmPageNameKind::control, L"BtnBack", L"Button"},
    {nmUmBtnExit, EmPageNameKind::control, L"BtnExit", L"Button"},
    {nmUserList, EmPageNameKind::control, L"UserList", L"TouchList"},
    {nmListIndex, EmPageNameKind::control, L"ListIndex", L"LetterIndex"},
    {nmEdtSearch, EmPageNameKind::control, L"EdtSearch", L"Edit"},
    {nmBtnSelAll, EmPageNameKind::control, L"BtnSelAll", L"Button"},
    {nmCheckShowSel, EmPageNameKind::control, L"CheckShowSel", L"Option"},
    {nmLbSelCount, EmPageNameKind::control, L"lbSelCount", L"Label"},
    {nmBtnRefresh, EmPageNameKind::control, L"BtnRefresh", L"Button"},
    {nmBtnAdd, EmPageNameKind::control, L"BtnAdd", L"Button"},
    {nmBtnDel, EmPageNameKind::control, L"BtnDel", L"Button"},
    {nmBtnNotice, EmPageNameKind::control, L"BtnNotice", L"Button"},
    {nmUserNameSet, EmPageNameKind::control, L"UserNameSet", L"Container"},
    {nmEditName, EmPageNameKind::control, L"EditName", L"Edit", {}, L"UserNameSet"},
    {nmEdtUserPasswdSet, EmPageNameKind::control, L"edtUserPasswdSet", L"Edit", {}, L"UserNameSet"},
    {nmEdtCheckUserPasswdSet,
     EmPageNameKind::control,
     L"edtCheckUserPasswdSet",
     L"Edit",
     {},
     L"UserNameSet"},
    {nmCheckDefaultPassWord,
     EmPageNameKind::control,
     L"CheckDefaultPassWord",
     L"Option",
     {},
     L"UserNameSet"},
    {nmBtnSaveUserSet, EmPageNameKind::control, L"BtnSaveUserSet", L"Button", {}, L"UserNameSet"},
    {nmBtnCancelUserSet,
     EmPageNameKind::control,
     L"BtnCancelUserSet",
     L"Button",
     {},
     L"UserNameSet"},
    {nmLengthLab, EmPageNameKind::control, L"LengthLab", L"Label", {}, L"UserNameSet"},
    {nmRangeLab, EmPageNameKind::control, L"RangeLab", L"Label", {}, L"UserNameSet"},
    {nmTypeLab, EmPageNameKind::control, L"TypeLab", L"Label", {}, L"UserNameSet"},
    {nmUserNameModify, EmPageNameKind::control, L"UserNameModify", L"Container"},
    {nmEdtuserName, EmPageNameKind::control, L"edtuserName", L"Edit", {}, L"UserNameModify"},
    {nmEdtOldUserPasswd,
     EmPageNameKind::control,
     L"edtOldUserPasswd",
     L"Edit",
     {},
     L"UserNameModify"},
    {nmEdtNewUserPasswd,
     EmPageNameKind::control,
     L"edtNewUserPasswd",
     L"Edit",
     {},
     L"UserNameModify"},
    {nmEdtCheckUserPasswd,
     EmPageNameKind::control,
     L"edtCheckUserPasswd",
     L"Edit",
     {},
     L"UserNameModify"},
    {nmBtnSaveUserPasswd,
     EmPageNameKind::control,
     L"BtnSaveUserPasswd",
     L"Button",
     {},
     L"UserNameModify"},
    {nmBtnCancelUserPasswd,
     EmPageNameKind::control,
     L"BtnCancelUserPasswd",
     L"Button",
     {},
     L"UserNameModify"},
    {nmModifyLengthLab,
     EmPageNameKind::control,
     L"ModifyLengthLab",
     L"Label",
     {},
     L"UserNameModify"},
    {nmModifyRangeLab, EmPageNameKind::control, L"ModifyRangeLab", L"Label", {}, L"UserNameModify"},
    {nmModifyTypeLab, EmPageNameKind::control, L"ModifyTypeLab", L"Label", {}, L"UserNameModify"},
    {nmUserListItem, EmPageNameKind::templ, L"UserListItem"},
    {nmUserItemName, EmPageNameKind::control, L"UserItemName", L"Label", L"UserListItem"},
    {nmBtnUserSet, EmPageNameKind::control, L"BtnUserSet", L"Button", L"UserListItem"},
    {nmCheckBoxItemSel, EmPageNameKind::control, L"CheckBoxItemSel", L"Option", L"UserListItem"},
    {nmInitCase, EmPageNameKind::uicase, L"InitCase"},
    {nmPwdEditSetFocus, EmPageNameKind::uicase, L"PwdEditSetFocus"},
    {nmLowerCase, EmPageNameKind::uicase, L"LowerCase"},
    {nmSeniorCase, EmPageNameKind::uicase, L"SeniorCase"},
    {nmHighCase, EmPageNameKind::uicase, L"HighCase"},
    {nmNoLevelCase, EmPageNameKind::uicase, L"NoLevelCase"},
    {nmPwdEditKillFocus, EmPageNameKind::uicase, L"PwdEditKillFocus"},
    {nmNoPwKillFocus, EmPageNameKind::uicase, L"NoPwKillFocus"},
    {nmPwKillFocus, EmPageNameKind::uicase, L"PwKillFocus"},
    {nmErrorPwKillFocus, EmPageNameKind::uicase, L"ErrorPwKillFocus"},
    {nmInfoPwKillFocus, EmPageNameKind::uicase, L"InfoPwKillFocus"},
    {nmCheckPasswordSuccess, EmPageNameKind::uicase, L"CheckPasswordSuccess"},
    {nmCheckPasswordError, EmPageNameKind::uicase, L"CheckPasswordError"},
    {nmModifyInitCase, EmPageNameKind::uicase, L"ModifyInitCase"},
    {nmModifyPwdEditSetFocus, EmPageNameKind::uicase, L"ModifyPwdEditSetFocus"},
    {nmModifyLowerCase, EmPageNameKind::uicase, L"ModifyLowerCase"},
    {nmModifySeniorCase, EmPageNameKind::uicase, L"ModifySeniorCase"},
    {nmModifyHighCase, EmPageNameKind::uicase, L"ModifyHighCase"},
    {nmModifyNoLevelCase, EmPageNameKind::uicase, L"ModifyNoLevelCase"},
    {nmModifyPwdEditKillFocus, EmPageNameKind::uicase, L"ModifyPwdEditKillFocus"},
    {nmModifyNoPwKillFocus, EmPageNameKind::uicase, L"ModifyNoPwKillFocus"},
    {nmModifyPwKillFocus, EmPageNameKind::uicase, L"ModifyPwKillFocus"},
    {nmModifyErrorPwKillFocus, EmPageNameKind::uicase, L"ModifyErrorPwKillFocus"},
    {nmModifyInfoPwKillFocus, EmPageNameKind::uicase, L"ModifyInfoPwKillFocus"},
    {nmModifyCheckPasswordSuccess, EmPageNameKind::uicase, L"ModifyCheckPasswordSuccess"},
    {nmModifyCheckPasswordError, EmPageNameKind::uicase, L"ModifyCheckPasswordError"},
};
static_assert(IsPageNameTable(kUserManagerNames, nmUserManagerCount));

constexpr std::wstring_view UserManagerName(EmUserManagerName id) {
    return PageName(kUserManagerNames, id);
}

// Most users a terminal holds.
inline constexpr int kMaxTerminalUsers = 128;

class CUserManagerLogic : public AppFrame::CNotifyUIImpl,
                          public AutoUIFactory::Singleton<CUserManagerLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the logic.
    explicit CUserManagerLogic(IUserManagerServices& services);
    ~CUserManagerLogic() override;

    bool OnBtnBack(DuiLib::TNotifyUI& msg);
    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnUserItemClick(DuiLib::TNotifyUI& msg);
    bool OnCheckItemSel(DuiLib::TNotifyUI& msg);
    bool OnCheckClearSel(DuiLib::TNotifyUI& msg);
    bool OnCheckIfSetDefaultPassword(DuiLib::TNotifyUI& msg);
    bool OnBtnSelAll(DuiLib::TNotifyUI& msg);
    bool OnBtnRefresh(DuiLib::TNotifyUI& msg);
    bool OnBtnModifyUser(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelUserSet(DuiLib::TNotifyUI& msg);
    bool OnBtnSaveUserSet(DuiLib::TNotifyUI& msg);
    bool OnBtnAdd(DuiLib::TNotifyUI& msg);
    bool OnBtnDel(DuiLib::TNotifyUI& msg);
    bool OnUserPasswdSetEditSetFocus(DuiLib::TNotifyUI& msg);
    bool OnUserPasswdSetEditTextChange(DuiLib::TNotifyUI& msg);
    bool OnUserPasswdSetEditKillFocus(DuiLib::TNotifyUI& msg);
    bool OnCheckUserPasswdSetEditKillFocus(DuiLib::TNotifyUI& msg);
    bool OnNewUserPasswdEditSetFocus(DuiLib::TNotifyUI& msg);
    bool OnNewUserPasswdEditTextChange(DuiLib::TNotifyUI& msg);
    bool OnNewUserPasswdEditKillFocus(DuiLib::TNotifyUI& msg);
    bool OnCheckUserPasswdEditKillFocus(DuiLib::TNotifyUI& msg);
    bool OnBtnSaveUserPasswd(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelUserPasswd(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnLetterIndex(DuiLib::TNotifyUI& msg);
    bool OnRefreshUserLst(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUserModifyRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Rebuilds the list from the session's table; a search typed is emptied unless kept (a
    // notice of the session's list keeps it, as every ticked list does).
    void UpdateUserList(bool bKeepSearch = false);
    // Narrows the rows in view to the names the search text finds.
    void ShowFound(const std::wstring& text);
    // The change panel's save; true when it is done (or there was nothing to send).
    bool SaveUserPassword();

    // State, for the tests.
    const CUserInfoArray& GetUserList() const { return m_tUserList; }
    // Every tick, hidden ones too, by name in tick order.
    const std::vector<std::string>& GetSelUserList() const { return m_ticked.Ticks(); }
    const CUserFullInfo& GetCurUser() const { return m_tCurUser; }
    bool IsSelAll() const { return m_bSelAll; }
    bool IsSearching() const { return m_bSearching; }

private:
    // The hint names of one panel: the add panel's, or the change panel's ("Modify" set).
    struct THintNames;
    static const THintNames& AddHints();
    static const THintNames& ModifyHints();

    bool IsListed(const CUserFullInfo& user, bool bSearch);
    // Makes the rows of the users in view (the model's view), each with its tick.
    void ShowRows();
    // Adds a row for the user; false when no row can be made.
    bool AddRow(DuiLib::CTouchListUI* list, CUserFullInfo& user, bool bShowCheck, bool bTicked);
    DuiLib::CTouchListUI* List();
    // The record of the row a control belongs to (by the name it carries), null when gone.
    CUserFullInfo* RecordOf(DuiLib::CControlUI* control);
    DuiLib::CControlUI* RowOf(DuiLib::CControlUI* control);
    // The users whose rows show a tick box: every one but the login account and "admin".
    bool IsTickable(const std::string& name);
    void SetSelAllText(bool bSelAll);
    // Unticks "CheckShowSel" without a rebuild, disables it and empties the count.
    void QuietShowSel();
    // The count, "CheckShowSel", 删除 (grey without a tick) and 全选 (its caption, and grey
    // without a row to tick) from the ticks in view.
    void ShowSelCount();

    void HintTextChanged(const THintNames& hints);
    void HintKillFocus(const THintNames& hints);
    void HintConfirmation(const THintNames& hints);
    void ClosePanel(EmUserManagerName panel);

    std::wstring Text(std::wstring_view control);
    void SetText(std::wstring_view control, const std::wstring& text);
    void SetEnabled(std::wstring_view control, bool bEnabled);
    void SetVisible(std::wstring_view control, bool bVisible);
    bool Exists(std::wstring_view control);
    bool IsSelected(std::wstring_view option);
    void DoCase(std::wstring_view caseName);
    // The box, then the focus (and the text selected) on the field.
    void Refuse(const std::wstring& text, std::wstring_view field, bool bSelectText);
    // Empties an edit, wiping the text it held.
    void WipeEdit(std::wstring_view edit);

    IUserManagerServices& m_services;
    CUserInfoArray m_tUserList{5, 5};
    // The ticks, by user name, over the users the page lists; the rows in view are the full list
    // or the search's result. 删除, the count and 全选 act on the ticks in view.
    ticks::CTickedList<std::string, std::string> m_ticked{
        [](const std::string& name) { return name; }};
    CUserFullInfo m_tCurUser;
    bool m_bSelAll = false;  // every row in view that can be ticked is ticked
    bool m_bSearching = false;
    bool m_bSkipShowSelChange = false;
    // The pinyin keys of the rows shown, in list order (the letter index's targets).
    std::vector<std::wstring> m_vecRowKeys;
};
