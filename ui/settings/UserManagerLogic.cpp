/*
 * Shows the terminal's user accounts as a list with tick boxes and lets the operator search it,
 * add a user, delete the ticked ones or change a password. UpdateUserList is the centre: it loads
 * the records into m_tUserList, sorts them, gives the names that may be listed to m_ticked and
 * then draws the rows, the counter and the buttons from those two. Rows carry only a user's name,
 * so a handler finds the record again in m_tUserList at the moment it is used. m_tCurUser is the
 * separate record behind the add or the modify panel. Requests go out through m_services; a
 * failure answered later arrives in OnUserModifyRsp, which logs it and rebuilds the list.
 */
#include "ui/settings/UserManagerLogic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/GbkField.h"
#include "app/HZPYSearch.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PinyinList.h"
#include "app/UIMsgDef.h"
#include "app/UIUtility.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/zelevents.h"
#include "ui/settings/UserManagerServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/securezero.h"
#include "win32/systime.h"

ZEL_PROVIDE_PAGE(CUserManagerLogic, CUserManagerServices)

namespace {

// Being constexpr, it can also give the compile-time kLayout its value.
constexpr std::wstring_view N(EmUserManagerName id) {
    return UserManagerName(id);
}

constexpr std::wstring_view kLayout = N(nmUserManagerLayout);

constexpr char kAdmin[] = "admin";
constexpr char kSuperAdmin[] = "Superadmin";
// The one AddUser result with a message of its own in OnBtnSaveUserSet; another nonzero result is
// shown as a general failure.
constexpr uint16_t kUserExists = 27557;

constexpr wchar_t kSelAll[] = L"全 选";
constexpr wchar_t kUnselAll[] = L"取消全选";
constexpr wchar_t kItemSelImage[] = L"res\\list\\item_sel.png";
constexpr wchar_t kItemNormalImage[] = L"res\\list\\item_normal.png";
constexpr wchar_t kItemDownImage[] = L"res\\list\\item_down.png";
constexpr wchar_t kCheckNormalImage[] = L"res//usermanager//CheckNormal.png";
constexpr wchar_t kCheckNoImage[] = L"res//usermanager//CheckNo.png";
constexpr wchar_t kCheckYesImage[] = L"res//usermanager//CheckYes.png";

constexpr wchar_t kChooseToDelete[] = L"请选择删除用户";
constexpr wchar_t kAskDelete[] = L"是否删除此用户";
constexpr wchar_t kDeleteFailed[] = L"删除失败";
// Formatted in OnBtnAdd into a buffer of 96 characters, terminator included, with one int for %d.
// A changed text must keep to both.
constexpr wchar_t kTooManyUsers[] = L"用户个数已达到最大值 %d , 请删除冗余用户后再添加";
constexpr wchar_t kNameEmpty[] = L"用户名不可为空";
constexpr wchar_t kNameBad[] =
    L"用户名仅支持汉字、英文字母、数字、特殊字符‘-’‘_’‘*’,不支持其它特殊符号";
constexpr wchar_t kNoAdmin[] = L"不可添加管理员用户";
constexpr wchar_t kPasswordEmpty[] = L"密码不能为空";
constexpr wchar_t kConfirmEmpty[] = L"校验密码不能为空";
constexpr wchar_t kMismatch[] = L"请确认两次密码输入一致";
constexpr wchar_t kPasswordBad[] = L"密码设置不规范，请重新输入";
constexpr wchar_t kUserExistsText[] = L"此用户已存在";
constexpr wchar_t kAddFailed[] = L"设置失败";
constexpr wchar_t kOldWrong[] = L"原密码输入错误";
constexpr wchar_t kSameAsOld[] = L"新密码和原始密码不可一致";
constexpr wchar_t kChangeFailed[] = L"修改密码失败";
constexpr wchar_t kOpFailedPrefix[] = L"操作用户失败: ";
constexpr wchar_t kOpFailed[] = L"用户操作失败";

// Expects the name in the records' GBK form, not the wide text of an edit. The compare is exact,
// letter case included.
bool IsAdminName(std::string_view name) {
    return name == kAdmin || name == kSuperAdmin;
}

// The length is bounded by the field, so a name that fills it without a terminator is still read
// inside the array, one byte short of its size at most.
std::string NameOf(const CUserFullInfo& user) {
    return std::string(user.achName, strnlen(user.achName, sizeof user.achName - 1));
}

// The MD5 digest of a typed password, as the records store it.
std::string DigestOf(const std::wstring& typed) {
    // A scratch record does the hashing, over the GBK bytes. OnBtnSaveUserSet sets a new user's
    // password by the same two steps, so a digest made here can be compared with one stored there.
    std::string gbk = win32::WideToGbk(typed);
    CUserFullInfo scratch;
    scratch.SetPassword(gbk.c_str());
    win32::SecureZeroMemory(gbk.data(), gbk.size());
    std::string digest = scratch.GetPassword();
    // The digest is already copied into its own string; zeroing the record any earlier would lose
    // it.
    scratch.ZeroFill();
    return digest;
}

// The characters are overwritten before clear(), which only resets the length and would leave them
// in the buffer. The size is given in bytes, hence the factor for wchar_t.
void Wipe(std::wstring& text) {
    win32::SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

void Wipe(std::string& text) {
    win32::SecureZeroMemory(text.data(), text.size());
    text.clear();
}

}  // namespace

// The names of one panel's hints.
struct CUserManagerLogic::THintNames {
    EmUserManagerName emPassword, emConfirm;
    EmUserManagerName emLength, emRange, emType;
    // The index into emLevels is the number of character classes the password uses, 0 to 3, as
    // HintTextChanged counts them, so the order of the four names matters.
    EmUserManagerName emSetFocus, emLevels[4];  // no level, lower, senior, high
    // HintKillFocus runs one case of each pair emNoPw/emPw and emError/emInfo after emKillFocus;
    // HintConfirmation picks between the last two.
    EmUserManagerName emKillFocus, emNoPw, emPw, emError, emInfo, emSuccess, emFailure;
};

// The names of the add panel. The values are matched to the members by position, and the members
// share one type, so two swapped names would compile and show the wrong hint.
const CUserManagerLogic::THintNames& CUserManagerLogic::AddHints() {
    static const THintNames kNames{nmEdtUserPasswdSet,
                                   nmEdtCheckUserPasswdSet,
                                   nmLengthLab,
                                   nmRangeLab,
                                   nmTypeLab,
                                   nmPwdEditSetFocus,
                                   {nmNoLevelCase, nmLowerCase, nmSeniorCase, nmHighCase},
                                   nmPwdEditKillFocus,
                                   nmNoPwKillFocus,
                                   nmPwKillFocus,
                                   nmErrorPwKillFocus,
                                   nmInfoPwKillFocus,
                                   nmCheckPasswordSuccess,
                                   nmCheckPasswordError};
    return kNames;
}

// The modify panel's names, in the same member order as AddHints, so that the Hint methods serve
// both panels without knowing which one they work on.
const CUserManagerLogic::THintNames& CUserManagerLogic::ModifyHints() {
    static const THintNames kNames{
        nmEdtNewUserPasswd,
        nmEdtCheckUserPasswd,
        nmModifyLengthLab,
        nmModifyRangeLab,
        nmModifyTypeLab,
        nmModifyPwdEditSetFocus,
        {nmModifyNoLevelCase, nmModifyLowerCase, nmModifySeniorCase, nmModifyHighCase},
        nmModifyPwdEditKillFocus,
        nmModifyNoPwKillFocus,
        nmModifyPwKillFocus,
        nmModifyErrorPwKillFocus,
        nmModifyInfoPwKillFocus,
        nmModifyCheckPasswordSuccess,
        nmModifyCheckPasswordError};
    return kNames;
}

// Notices are matched by kind and control name. The controls inside the rows share their names
// from row to row, so their handlers tell the rows apart by msg.pSender and the name stored on it.
APPFRAME_BEGIN_MSG_MAP(CUserManagerLogic)
MSG_NOTIFY(L"click", N(nmUmBtnBack), OnBtnBack)
MSG_NOTIFY(L"click", N(nmUmBtnExit), OnBtnBack)
MSG_NOTIFY(L"windowcreate", kLayout, OnCreate)
MSG_NOTIFY(L"windowinit", kLayout, OnInit)
MSG_NOTIFY(L"itemselect", N(nmUserList), OnUserItemClick)
MSG_NOTIFY(L"selectchanged", N(nmCheckBoxItemSel), OnCheckItemSel)
MSG_NOTIFY(L"selectchanged", N(nmCheckShowSel), OnCheckClearSel)
MSG_NOTIFY(L"selectchanged", N(nmCheckDefaultPassWord), OnCheckIfSetDefaultPassword)
MSG_NOTIFY(L"click", N(nmBtnSelAll), OnBtnSelAll)
MSG_NOTIFY(L"click", N(nmBtnRefresh), OnBtnRefresh)
MSG_NOTIFY(L"click", N(nmBtnUserSet), OnBtnModifyUser)
MSG_NOTIFY(L"click", N(nmBtnCancelUserSet), OnBtnCancelUserSet)
MSG_NOTIFY(L"click", N(nmBtnSaveUserSet), OnBtnSaveUserSet)
MSG_NOTIFY(L"click", N(nmBtnAdd), OnBtnAdd)
MSG_NOTIFY(L"click", N(nmBtnDel), OnBtnDel)
MSG_NOTIFY(L"setfocus", N(nmEdtUserPasswdSet), OnUserPasswdSetEditSetFocus)
MSG_NOTIFY(L"textchanged", N(nmEdtUserPasswdSet), OnUserPasswdSetEditTextChange)
MSG_NOTIFY(L"killfocus", N(nmEdtUserPasswdSet), OnUserPasswdSetEditKillFocus)
MSG_NOTIFY(L"killfocus", N(nmEdtCheckUserPasswdSet), OnCheckUserPasswdSetEditKillFocus)
MSG_NOTIFY(L"setfocus", N(nmEdtNewUserPasswd), OnNewUserPasswdEditSetFocus)
MSG_NOTIFY(L"textchanged", N(nmEdtNewUserPasswd), OnNewUserPasswdEditTextChange)
MSG_NOTIFY(L"killfocus", N(nmEdtNewUserPasswd), OnNewUserPasswdEditKillFocus)
MSG_NOTIFY(L"killfocus", N(nmEdtCheckUserPasswd), OnCheckUserPasswdEditKillFocus)
MSG_NOTIFY(L"click", N(nmBtnSaveUserPasswd), OnBtnSaveUserPasswd)
MSG_NOTIFY(L"click", N(nmBtnCancelUserPasswd), OnBtnCancelUserPasswd)
MSG_NOTIFY(L"textchanged", N(nmEdtSearch), OnSearchEditChange)
MSG_NOTIFY(L"letterindexclk", N(nmListIndex), OnLetterIndex)
MSG_WNDMSG(UI_REFRESH_USER_LIST, OnRefreshUserLst)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_USER_MODIFY_RSP, OnUserModifyRsp)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
APPFRAME_END_MSG_MAP()

CUserManagerLogic::CUserManagerLogic(IUserManagerServices& services) : m_services(services) {
    // The rule asks for the login name each time it is called, so it follows a change of account
    // without being set again.
    m_ticked.SetTickable([this](const std::string& name) { return IsTickable(name); });
}

CUserManagerLogic::~CUserManagerLogic() {
    // The record can still hold a password digest from the last panel used.
    m_tCurUser.ZeroFill();
}

// ---- control helpers ------------------------------------------------------------------

std::wstring CUserManagerLogic::Text(std::wstring_view control) {
    return AppFrame::GetControlText(GetPaintManager(), control);
}

void CUserManagerLogic::SetText(std::wstring_view control, const std::wstring& text) {
    AppFrame::SetControlText(text, GetPaintManager(), control);
}

void CUserManagerLogic::SetEnabled(std::wstring_view control, bool bEnabled) {
    AppFrame::SetControlEnabled(bEnabled, GetPaintManager(), control);
}

void CUserManagerLogic::SetVisible(std::wstring_view control, bool bVisible) {
    AppFrame::SetControlVisible(bVisible, GetPaintManager(), control);
}

bool CUserManagerLogic::Exists(std::wstring_view control) {
    return AppFrame::FindControl(GetPaintManager(), control) != nullptr;
}

bool CUserManagerLogic::IsSelected(std::wstring_view option) {
    return AppFrame::IsOptionSelected(GetPaintManager(), option);
}

void CUserManagerLogic::DoCase(std::wstring_view caseName) {
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager()) pm->DoCase(caseName);
}

// Shows the message first and then moves the focus to the field to be corrected. With bSelectText
// the old content is selected, so the next key typed replaces it. If the layout has no such field,
// the message alone is shown.
void CUserManagerLogic::Refuse(const std::wstring& text, std::wstring_view field,
                               bool bSelectText) {
    (void)m_services.ShowMessageBox(text);  // a notice
    DuiLib::CControlUI* control = AppFrame::FindControl(GetPaintManager(), field);
    if (control == nullptr) return;
    control->SetFocus();
    if (auto* edit = dynamic_cast<DuiLib::CEditUI*>(control); edit != nullptr && bSelectText)
        edit->SetSelAll();
}

// An edit missing from the layout is passed over, so callers need not test for it.
void CUserManagerLogic::WipeEdit(std::wstring_view edit) {
    DuiLib::CControlUI* control = AppFrame::FindControl(GetPaintManager(), edit);
    if (control == nullptr) return;
    std::wstring text = control->GetText();
    Wipe(text);
    control->SetText(L"");
}

// Null when the control is missing or is not a touch list; the callers then leave without doing
// anything.
DuiLib::CTouchListUI* CUserManagerLogic::List() {
    return dynamic_cast<DuiLib::CTouchListUI*>(
        AppFrame::FindControl(GetPaintManager(), N(nmUserList)));
}

// The button names what its next press will do: with everything ticked it offers to untick.
void CUserManagerLogic::SetSelAllText(bool bSelAll) {
    SetText(N(nmBtnSelAll), bSelAll ? kUnselAll : kSelAll);
}

// Decides which records become rows. "Superadmin" is never listed, and "admin" only when the login
// is itself one of the two administrator names: a login as "operator1" does not see "admin", a
// login as "Superadmin" does.
bool CUserManagerLogic::IsListed(const CUserFullInfo& user, bool /*bSearch*/) {
    const std::string name = NameOf(user);
    if (name == kSuperAdmin) return false;
    if (name == kAdmin) return IsAdminName(m_services.GetLoginUserName());
    return true;
}

// The login account (whoever is logged in) and "admin" never get a tick box, searched or not:
// no button of the page can act on them.
bool CUserManagerLogic::IsTickable(const std::string& name) {
    // "Superadmin" needs no test here, because IsListed already keeps it out of the names that can
    // be ticked. Names are compared in the records' GBK form.
    return name != kAdmin && name != m_services.GetLoginUserName();
}

// ---- the list -------------------------------------------------------------------------

bool CUserManagerLogic::AddRow(DuiLib::CTouchListUI* list, CUserFullInfo& user, bool bShowCheck,
                               bool bTicked) {
    // Returns false when no row could be made or added, and ShowRows then stops. On success
    // exactly one key is added to m_vecRowKeys.
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    DuiLib::CControlUI* row =
        factory != nullptr ? factory->CreateControl(N(nmUserListItem)) : nullptr;
    if (row == nullptr) return false;
    if (!list->Add(row)) {
        // The list did not take the row, so it still belongs to this method.
        delete row;
        return false;
    }
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const std::wstring name = GbkFieldText(user.achName);
    // The search starts at the row, since the same control names occur in the other rows too.
    AppFrame::SetControlText(name, pm, N(nmUserItemName), row);
    // The row names its user; the record is looked up when the row is used.
    for (EmUserManagerName id : {nmBtnUserSet, nmCheckBoxItemSel})
        if (DuiLib::CControlUI* c = AppFrame::FindControl(pm, N(id), row)) c->SetUserData(name);
    if (!bShowCheck) AppFrame::SetControlVisible(false, pm, N(nmCheckBoxItemSel), row);
    if (bTicked) {
        // The page mirrors its own ticks: silently, so that no handler runs.
        if (auto* check = dynamic_cast<DuiLib::COptionUI*>(
                AppFrame::FindControl(pm, N(nmCheckBoxItemSel), row)))
            check->SelectedNoMsg(true);
        row->SetBkImage(kItemSelImage);
    }
    // Added only once the row is in the list, so that key i belongs to row i; OnLetterIndex
    // scrolls by that index.
    m_vecRowKeys.push_back(GetPinyinInitials(NameOf(user)));
    return true;
}

// Draws the rows again from m_ticked and m_tUserList without asking the session, so both must be
// up to date before the call. The rows and their letter keys are emptied together to keep their
// indexes equal.
void CUserManagerLogic::ShowRows() {
    DuiLib::CTouchListUI* list = List();
    if (list == nullptr) return;
    list->RemoveAll();
    m_vecRowKeys.clear();
    for (const std::string& name : m_ticked.RowEntries()) {
        const int index = m_tUserList.FindByName(name.c_str());
        // A name whose record is no longer in the table gets no row.
        if (index < 0) continue;
        if (!AddRow(list, *m_tUserList.GetAt(index), IsTickable(name), m_ticked.IsTicked(name)))
            break;
    }
    // OnCheckItemSel and OnBtnSelAll make the same choice of image after changing ticks in place;
    // the three must agree.
    list->SetItemBkImage(m_ticked.CountInView() != 0 ? kItemNormalImage : kItemDownImage);
}

// Rebuilds everything from the session. Unless bKeepSearch is set, a running search ends here and
// its text is removed. Pointers into m_tUserList obtained before the call must not be used after
// it.
void CUserManagerLogic::UpdateUserList(bool bKeepSearch) {
    if (m_bSearching && !bKeepSearch) {
        // Cleared before the field is emptied: if that raises "textchanged", OnSearchEditChange
        // sees an empty text with no search running and returns, instead of starting a second
        // rebuild from inside this one.
        m_bSearching = false;
        SetText(N(nmEdtSearch), L"");
    }
    // Emptied first, so if the session delivers nothing the page shows an empty list and not the
    // earlier users.
    m_tUserList.RemoveAll();
    m_services.ReloadUserList(m_tUserList);
    // A first setting only; ShowSelCount at the end decides again by whether a row in view can be
    // ticked.
    SetEnabled(N(nmBtnSelAll), m_tUserList.GetCount() > 0);

    std::vector<CUserFullInfo> rows;
    // With the room reserved, push_back does not have to move the records, which would leave
    // unwiped copies in released memory.
    rows.reserve(static_cast<size_t>(m_tUserList.GetCount()));
    for (int i = 0; i < m_tUserList.GetCount(); ++i) rows.push_back(*m_tUserList.GetAt(i));
    // The order alone is wanted.
    (void)SortByPinyinInitials(rows, [](const CUserFullInfo& u) { return NameOf(u); });
    // The table is refilled in sorted order; without emptying it each user would be in it twice.
    m_tUserList.RemoveAll();
    // The rows came from this list, so each fits again.
    for (const CUserFullInfo& u : rows) (void)m_tUserList.Append(&u, 1);
    // These are full copies of the records, password digests included, so they are zeroed before
    // the vector releases them.
    for (CUserFullInfo& u : rows) u.ZeroFill();

    // The users listed are the ticks' source: a tick stays while its user is listed.
    std::vector<std::string> names;
    for (int i = 0; i < m_tUserList.GetCount(); ++i)
        if (IsListed(*m_tUserList.GetAt(i), false)) names.push_back(NameOf(*m_tUserList.GetAt(i)));
    // The steps from here depend on their order: the source first, then the search filter over the
    // new names, then the rows in view, and last the counter and buttons that describe them.
    m_ticked.SetSource(std::move(names));
    if (m_bSearching) ShowFound(Text(N(nmEdtSearch)));
    ShowRows();
    ShowSelCount();
}

// Limits the view to the names that match the typed text; ShowRows must follow to draw it. Names
// are kept in GBK and the typed text is wide, so each name is converted for the compare. The
// lambda refers to the caller's text and is valid only during this call.
void CUserManagerLogic::ShowFound(const std::wstring& text) {
    m_ticked.ShowWhere(
        [&text](const std::string& name) { return IsMatch(text, win32::GbkToWide(name)); });
}

// Finds the record through the name AddRow stored on the row's button or box. Null for a control
// without a name or a user no longer in the table, which is how rows left after a disconnect are
// recognised. The pointer is into m_tUserList and lasts only until the next rebuild.
CUserFullInfo* CUserManagerLogic::RecordOf(DuiLib::CControlUI* control) {
    if (control == nullptr) return nullptr;
    const std::string name = win32::WideToGbk(control->GetUserData());
    if (name.empty()) return nullptr;
    const int index = m_tUserList.FindByName(name.c_str());
    return index >= 0 ? m_tUserList.GetAt(index) : nullptr;
}

// Climbs the parents until the one directly under the list is reached: from a box inside a layout
// inside a row it goes box, layout, row and returns the row. The list must exist, which
// OnCheckItemSel checks before calling.
DuiLib::CControlUI* CUserManagerLogic::RowOf(DuiLib::CControlUI* control) {
    DuiLib::CTouchListUI* list = List();
    while (control != nullptr && control->GetParent() != nullptr &&
           control->GetParent() != static_cast<DuiLib::CControlUI*>(list))
        control = control->GetParent();
    return control != nullptr && control->GetParent() == static_cast<DuiLib::CControlUI*>(list)
               ? control
               : nullptr;
}

// Resets the "show selected" box when no tick is in view. Unticking it by code must not look like
// the operator's own click, which would make OnCheckClearSel drop the ticks waiting out of view as
// well.
void CUserManagerLogic::QuietShowSel() {
    if (IsSelected(N(nmCheckShowSel))) {
        // Set before the box changes, because the notice can reach OnCheckClearSel while
        // SetOptionSelected is still running.
        m_bSkipShowSelChange = true;
        AppFrame::SetOptionSelected(false, GetPaintManager(), N(nmCheckShowSel));
        m_bSkipShowSelChange = false;  // consumed by its handler, or no notice came
    }
    SetEnabled(N(nmCheckShowSel), false);
    SetText(N(nmLbSelCount), L"");
}

// Brings the counter, the delete button and the select-all button in line with the ticks in view.
// It must run after each change of ticks or rows. With three ticks in view the label reads "(3)";
// ticks hidden by a search are not counted.
void CUserManagerLogic::ShowSelCount() {
    const size_t shown = m_ticked.CountInView();
    if (shown > 0) {
        // Changed only when needed. The notice this may raise is harmless, since OnCheckClearSel
        // finds the box selected and merely enables it.
        if (!IsSelected(N(nmCheckShowSel)))
            AppFrame::SetOptionSelected(true, GetPaintManager(), N(nmCheckShowSel));
        SetEnabled(N(nmCheckShowSel), true);
        SetText(N(nmLbSelCount), L"(" + std::to_wstring(shown) + L")");
    } else if (Exists(N(nmCheckShowSel))) {
        QuietShowSel();
    }
    // OnBtnDel works on the ticks in view only, so ticks hidden by a search do not enable it.
    SetEnabled(N(nmBtnDel), shown > 0);
    m_bSelAll = m_ticked.AllInView();
    SetSelAllText(m_bSelAll);
    const std::vector<size_t>& rows = m_ticked.Rows();
    // Rows() holds indexes into Source(). If a search leaves only "admin" or the login account in
    // view, nothing can be ticked and the button is disabled.
    SetEnabled(N(nmBtnSelAll), std::any_of(rows.begin(), rows.end(), [this](size_t i) {
                   return m_ticked.Tickable(m_ticked.Source()[i]);
               }));
}

// ---- window ---------------------------------------------------------------------------

bool CUserManagerLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CUserManagerLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    UpdateUserList();
    // Neither panel is open at the start; OnBtnAdd and OnBtnModifyUser show theirs once its fields
    // are prepared.
    SetVisible(N(nmBtnNotice), true);
    SetVisible(N(nmUserNameSet), false);
    SetVisible(N(nmUserNameModify), false);
    return true;
}

bool CUserManagerLogic::OnBtnBack(DuiLib::TNotifyUI& /*msg*/) {
    m_services.LeavePage();
    return true;
}

bool CUserManagerLogic::OnUserItemClick(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

bool CUserManagerLogic::OnCheckIfSetDefaultPassword(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

bool CUserManagerLogic::OnBtnRefresh(DuiLib::TNotifyUI& /*msg*/) {
    // A refresh asked for by the operator also ends the search, unlike the one the session
    // triggers in OnRefreshUserLst.
    UpdateUserList();
    return true;
}

bool CUserManagerLogic::OnRefreshUserLst(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // The search stays with its rows as the session lists them now.
    UpdateUserList(true);
    return true;
}

// ---- search and letters ---------------------------------------------------------------

bool CUserManagerLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    // The ticks stay: a search shows those of its rows, and the others wait out of view.
    const std::wstring text = Text(N(nmEdtSearch));
    // A search only filters the names already loaded; the session is not asked at each key.
    if (!text.empty()) {
        m_bSearching = true;
        ShowFound(text);
        ShowRows();
        ShowSelCount();
    } else {
        // An empty field with no search running was emptied by the page itself, in UpdateUserList
        // or OnDisconnect, so there is nothing to bring back.
        if (!m_bSearching) return true;
        m_bSearching = false;
        // Ending a search reloads from the session, so the full list returns with its current
        // users.
        UpdateUserList();
    }
    return true;
}

// NOTE: the target counts the rows shown (their keys are kept as the rows are made), not the
// records of the table, which hold users the list does not show.
bool CUserManagerLogic::OnLetterIndex(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = List();
    if (list == nullptr) return true;
    const int position = static_cast<int>(msg.wParam);
    // The keys are in row order, so the index found among them is directly the list's item index.
    list->ScrollToItem(static_cast<int>(FindLetterIndexRow(m_vecRowKeys, position)));
    return true;
}

// ---- ticking rows ---------------------------------------------------------------------

bool CUserManagerLogic::OnCheckItemSel(DuiLib::TNotifyUI& msg) {
    // Runs for the operator's own clicks. The page sets row boxes through SelectedNoMsg, so its
    // updates do not come back here.
    auto* check = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    DuiLib::CTouchListUI* list = List();
    if (check == nullptr || list == nullptr) return true;
    CUserFullInfo* user = RecordOf(check);
    DuiLib::CControlUI* row = RowOf(check);
    if (user == nullptr || row == nullptr) {
        check->SelectedNoMsg(false);  // a row left from before a disconnect
        return true;
    }
    // The page works by ticks and not by the list's current item, so a current item is dropped.
    if (list->GetCurSel() >= 0) list->SelectItem(-1);
    const std::string name = NameOf(*user);
    // A box that should not be there (the login account's) ticks nothing.
    if (check->IsSelected() && !m_ticked.Tickable(name)) {
        check->SelectedNoMsg(false);
        return true;
    }
    (void)m_ticked.SetTicked(name, check->IsSelected());
    // Only this row is updated, without ShowRows. Since the number of ticks has changed, the
    // list's item image and the counter follow.
    row->SetBkImage(check->IsSelected() ? kItemSelImage : L"");
    list->SetItemBkImage(m_ticked.CountInView() != 0 ? kItemNormalImage : kItemDownImage);
    ShowSelCount();
    return true;
}

// With five rows in view, one of them "admin", and two ticked, the first press ticks the four that
// can be and the next press unticks those four.
bool CUserManagerLogic::OnBtnSelAll(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CTouchListUI* list = List();
    if (list == nullptr) return true;
    // The rows in view that can be ticked: all ticked, or, when they are, all unticked. Without
    // such a row nothing changes.
    (void)m_ticked.SelectAll();
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (int i = 0; i < list->GetCount(); ++i) {
        DuiLib::CControlUI* row = list->GetItemAt(i);
        auto* check =
            dynamic_cast<DuiLib::COptionUI*>(AppFrame::FindControl(pm, N(nmCheckBoxItemSel), row));
        // AddRow hides the box of a user that cannot be ticked, so a hidden box marks a row to
        // leave alone.
        if (check == nullptr || !check->IsVisible()) continue;
        const bool ticked = m_ticked.IsTicked(win32::WideToGbk(check->GetUserData()));
        // Set silently; otherwise OnCheckItemSel would run for every row and recount each time.
        check->SelectedNoMsg(ticked);
        row->SetBkImage(ticked ? kItemSelImage : L"");
    }
    list->SetItemBkImage(m_ticked.CountInView() != 0 ? kItemNormalImage : kItemDownImage);
    ShowSelCount();
    return true;
}

bool CUserManagerLogic::OnCheckClearSel(DuiLib::TNotifyUI& /*msg*/) {
    // This change was made by QuietShowSel. The flag is used up here, so the operator's next click
    // counts again.
    if (m_bSkipShowSelChange) {
        m_bSkipShowSelChange = false;
        return true;
    }
    // The box has already changed when the notice comes: unselected means the operator has just
    // cleared it.
    if (!IsSelected(N(nmCheckShowSel))) {
        // The operator empties the selection.
        m_ticked.DropAll();
        // The ticks had to be dropped before this rebuild, because a rebuild keeps the ticks of
        // users still listed. It also ends a running search.
        UpdateUserList();
        m_tCurUser.Empty();
        SetText(N(nmLbSelCount), L"");
        SetEnabled(N(nmCheckShowSel), false);
    } else {
        SetEnabled(N(nmCheckShowSel), true);
    }
    return true;
}

// ---- delete ---------------------------------------------------------------------------

bool CUserManagerLogic::OnBtnDel(DuiLib::TNotifyUI& /*msg*/) {
    // The ticks in view, taken again at the press: never the login account, which has none.
    const std::vector<std::string> names = m_ticked.TicksInView();
    if (names.empty()) {
        m_services.ShowMessageBox(kChooseToDelete);
        return true;
    }
    // Returns with the ticks untouched when the operator declines.
    if (!m_services.ShowMessageBox(kAskDelete, true)) return true;
    // The ticks are read again after the question, because the list may have been rebuilt while it
    // was open. The earlier copy served only to see whether anything was chosen.
    for (const std::string& name : m_ticked.TicksInView()) {
        const int index = m_tUserList.FindByName(name.c_str());
        // A user gone from the table meanwhile is skipped and the others go on. IsTickable is
        // asked once more in case the login account is no longer the same.
        if (index < 0 || !IsTickable(name)) continue;
        // The first request that fails ends the loop. The ticks then stay, including those of
        // users whose requests were already sent, and the list is not rebuilt here.
        if (m_services.DelUser(*m_tUserList.GetAt(index)) != 0) {
            m_services.ShowMessageBox(kDeleteFailed);
            return true;  // the requests sent stand
        }
    }
    // The ticks the deletion used go; those out of view stay.
    m_ticked.DropInView();
    UpdateUserList();
    return true;
}

// ---- add ------------------------------------------------------------------------------

bool CUserManagerLogic::OnBtnAdd(DuiLib::TNotifyUI& /*msg*/) {
    // The count is taken from a fresh list in an array of its own, so the rows, the ticks and a
    // running search are not disturbed by opening the panel.
    CUserInfoArray users;
    m_services.ReloadUserList(users);
    // The count includes users the page does not list, such as "Superadmin". Reaching the maximum
    // is enough to refuse, since one more user would exceed it.
    if (users.GetCount() >= kMaxTerminalUsers) {
        wchar_t text[96];
        std::swprintf(text, std::size(text), kTooManyUsers, kMaxTerminalUsers);
        m_services.ShowMessageBox(text);
        return true;
    }
    // Starts from an empty record, so nothing of a user edited earlier gets into the new one.
    m_tCurUser.Empty();
    SetEnabled(N(nmEditName), true);
    AppFrame::SetOptionSelected(true, GetPaintManager(), N(nmCheckDefaultPassWord));
    SetText(N(nmEditName), L"");
    WipeEdit(N(nmEdtUserPasswdSet));
    WipeEdit(N(nmEdtCheckUserPasswdSet));
    SetVisible(N(nmUserNameSet), true);
    DoCase(N(nmInitCase));
    return true;
}

bool CUserManagerLogic::OnBtnSaveUserSet(DuiLib::TNotifyUI& /*msg*/) {
    // All three fields are needed; the test comes before any password is read, so this return
    // leaves no copy to wipe.
    if (!Exists(N(nmEditName)) || !Exists(N(nmEdtUserPasswdSet)) ||
        !Exists(N(nmEdtCheckUserPasswdSet)))
        return true;
    const std::wstring name = Text(N(nmEditName));
    std::wstring password = Text(N(nmEdtUserPasswdSet));
    std::wstring confirm = Text(N(nmEdtCheckUserPasswdSet));
    const std::string gbkName = win32::WideToGbk(name);
    // The checks form one chain, so a single message appears per press, and name faults come
    // before password faults. An empty name with two different passwords reports only the name.
    // After a refusal the panel stays open with its input.
    if (name.empty()) {
        Refuse(kNameEmpty, N(nmEditName), false);
    } else if (!IsValidNameText(name)) {
        Refuse(kNameBad, N(nmEditName), false);
    } else if (IsAdminName(gbkName)) {
        Refuse(kNoAdmin, N(nmEditName), false);
    } else if (password.empty()) {
        Refuse(kPasswordEmpty, N(nmEdtUserPasswdSet), true);
    } else if (confirm.empty()) {
        Refuse(kConfirmEmpty, N(nmEdtCheckUserPasswdSet), true);
    } else if (password != confirm) {
        Refuse(kMismatch, N(nmEdtUserPasswdSet), true);
    } else if (!IsValidPassword(password)) {
        m_services.ShowMessageBox(kPasswordBad);
    } else {
        // A name longer than the field is cut at a whole character.
        const std::string cut = gbkName.substr(0, GbkWholeCharLength(gbkName, 64));
        // The limit is 64 bytes, not characters. One letter followed by 32 Chinese characters
        // takes 65 bytes in GBK; byte 64 is the first half of the last character, so 63 bytes are
        // kept.
        m_tCurUser.SetName(cut.c_str());
        std::string gbkPassword = win32::WideToGbk(password);
        m_tCurUser.SetPassword(gbkPassword.c_str());
        Wipe(gbkPassword);
        // On failure the panel stays open with what was typed, so the operator can change it and
        // save again.
        const uint16_t result = m_services.AddUser(m_tCurUser);
        if (result == kUserExists) {
            m_services.ShowMessageBox(kUserExistsText);
        } else if (result != 0) {
            m_services.ShowMessageBox(kAddFailed);
        } else {
            // The list is not rebuilt here; the new user appears with the next rebuild, such as
            // the one on UI_REFRESH_USER_LIST.
            ClosePanel(nmUserNameSet);
        }
    }
    // Reached from every branch above, refusals included.
    Wipe(password);
    Wipe(confirm);
    return true;
}

bool CUserManagerLogic::OnBtnCancelUserSet(DuiLib::TNotifyUI& /*msg*/) {
    ClosePanel(nmUserNameSet);
    return true;
}

// A panel closes with its typed passwords.
void CUserManagerLogic::ClosePanel(EmUserManagerName panel) {
    // A panel other than nmUserNameSet is treated as the modify panel, so a third panel would need
    // a branch of its own.
    SetVisible(N(panel), false);
    if (panel == nmUserNameSet) {
        WipeEdit(N(nmEdtUserPasswdSet));
        WipeEdit(N(nmEdtCheckUserPasswdSet));
    } else {
        WipeEdit(N(nmEdtOldUserPasswd));
        WipeEdit(N(nmEdtNewUserPasswd));
        WipeEdit(N(nmEdtCheckUserPasswd));
    }
}

// ---- change a password ----------------------------------------------------------------

bool CUserManagerLogic::OnBtnModifyUser(DuiLib::TNotifyUI& msg) {
    CUserFullInfo* user = RecordOf(msg.pSender);
    if (user == nullptr) return true;  // a row left from before a disconnect
    // A copy and not the pointer: the list may be rebuilt while the panel is open, and that would
    // invalidate a pointer into m_tUserList.
    m_tCurUser = *user;
    SetText(N(nmEdtuserName), GbkFieldText(m_tCurUser.achName));
    // The name is shown for information only; the save uses the name in m_tCurUser, not this
    // field.
    SetEnabled(N(nmEdtuserName), false);
    SetVisible(N(nmUserNameModify), true);
    // Also wiped on opening, because the button of another row can be pressed while the panel
    // still holds typed passwords.
    WipeEdit(N(nmEdtOldUserPasswd));
    WipeEdit(N(nmEdtNewUserPasswd));
    WipeEdit(N(nmEdtCheckUserPasswd));
    DoCase(N(nmModifyInitCase));
    return true;
}

// NOTE: the old password is checked by the user controller, which alone keeps the digests. The
// request is the target's own record with the new digest; the administrator fields are added
// only when the target is "admin" or "Superadmin", so that resetting a user's password never
// makes that user an administrator.
bool CUserManagerLogic::SaveUserPassword() {
    // Returns true when the panel may close: after a successful change, or when there was nothing
    // to change. With false the panel stays open for a correction.
    std::wstring oldText = Text(N(nmEdtOldUserPasswd));
    std::wstring newText = Text(N(nmEdtNewUserPasswd));
    std::wstring confirm = Text(N(nmEdtCheckUserPasswd));
    bool done = false;
    const std::string name = NameOf(m_tCurUser);
    // Three empty fields mean that no change is wanted, so the save just closes the panel. If only
    // one is filled, the full checks run.
    if (oldText.empty() && newText.empty() && confirm.empty()) {
        done = true;
    } else {
        // Both digests are made before the checks because the controller compares digests, not
        // typed text. They are wiped after the chain, whichever branch was taken.
        std::string oldDigest = DigestOf(oldText);
        std::string newDigest = DigestOf(newText);
        if (!m_services.IsUserPassword(name, oldDigest)) {
            Refuse(kOldWrong, N(nmEdtOldUserPasswd), true);
        } else if (newText.empty()) {
            // The new password is compared with the current one before it is compared with its
            // confirmation, so reusing the old password is reported first even when the
            // confirmation differs.
            Refuse(kPasswordEmpty, N(nmEdtNewUserPasswd), true);
        } else if (m_services.IsUserPassword(name, newDigest)) {
            Refuse(kSameAsOld, N(nmEdtNewUserPasswd), true);
        } else if (newText != confirm) {
            Refuse(kMismatch, N(nmEdtNewUserPasswd), true);
        } else if (!IsValidPassword(newText)) {
            m_services.ShowMessageBox(kPasswordBad);
        } else {
            // Works on a copy, so a failed request leaves m_tCurUser as it was for another try.
            CUserFullInfo request = m_tCurUser;
            // The digest is set as it is; SetPassword takes the plain text and would hash the
            // digest a second time.
            request.SetEncryptedPassword(newDigest.c_str());
            if (IsAdminName(name)) {
                request.SetActor(1);
                request.SetDiscription("Administrator");
                request.SetFullName("administrator");
                request.dwReserved = 1;
            }
            if (m_services.ChangePWD(request) != 0) {
                m_services.ShowMessageBox(kChangeFailed);
            } else {
                done = true;
                // With password renewal switched on, a change stamps the current local time into
                // the settings. They are read first and sent back whole, so that only m_tTime
                // differs.
                TWqPasswordUpdateInfo info = m_services.GetPasswordUpdateInfo();
                if (info.m_bOpen == 1) {
                    win32::SYSTEMTIME st{};
                    win32::GetLocalTime(&st);
                    info.m_tTime.m_wYear = st.wYear;
                    // The narrowing loses nothing: the largest value among these fields is 59.
                    info.m_tTime.m_byMonth = static_cast<uint8_t>(st.wMonth);
                    info.m_tTime.m_byMDay = static_cast<uint8_t>(st.wDay);
                    info.m_tTime.m_byHour = static_cast<uint8_t>(st.wHour);
                    info.m_tTime.m_byMinute = static_cast<uint8_t>(st.wMinute);
                    info.m_tTime.m_bySecond = static_cast<uint8_t>(st.wSecond);
                    m_services.SetPasswordUpdateInfo(info);
                }
            }
            request.ZeroFill();
        }
        Wipe(oldDigest);
        Wipe(newDigest);
    }
    Wipe(oldText);
    Wipe(newText);
    Wipe(confirm);
    return done;
}

bool CUserManagerLogic::OnBtnSaveUserPasswd(DuiLib::TNotifyUI& /*msg*/) {
    // A refusal returns false, and the operator can correct the fields where they are.
    if (SaveUserPassword()) ClosePanel(nmUserNameModify);
    return true;
}

bool CUserManagerLogic::OnBtnCancelUserPasswd(DuiLib::TNotifyUI& /*msg*/) {
    ClosePanel(nmUserNameModify);
    return true;
}

// ---- the terminal's answers -----------------------------------------------------------

bool CUserManagerLogic::OnUserModifyRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // An lParam of 1 reports success and needs nothing here. A failure is written to the message
    // log, not shown in a box, since it comes some time after the operator's action.
    if (lParam != 1) {
        const wchar_t* what = nullptr;
        // The low 16 bits of wParam tell which kind of request failed; an unknown kind gets the
        // general text without the prefix.
        switch (static_cast<uint16_t>(wParam)) {
            case zelev::ev_DOVAddUserRet:
                what = L"添加用户失败";
                break;
            case zelev::ev_DOVDelUserRet:
                what = L"删除用户失败";
                break;
            case zelev::ev_DOVChangePWDRet:
                what = L"用户密码修改失败";
                break;
            default:
                break;
        }
        m_services.AddMsg(what != nullptr ? std::wstring(kOpFailedPrefix) + what : kOpFailed);
        // The page may already have acted as if the request had worked, as OnBtnDel does in
        // dropping its ticks, so the list is loaded again from the session.
        UpdateUserList();
    }
    return true;
}

// ---- password hints -------------------------------------------------------------------

void CUserManagerLogic::HintTextChanged(const THintNames& hints) {
    std::wstring text = Text(N(hints.emPassword));
    bool classes[3] = {};
    bool faults[3] = {};
    CheckPasswordRule(text, classes, faults);
    // Each class present counts 1, which gives an index from 0 to 3: a password using two of the
    // three classes shows emLevels[2].
    const int used = int{classes[0]} + int{classes[1]} + int{classes[2]};
    DoCase(N(hints.emLevels[used]));
    // The order must be that of faults[], as label i shows the result of check i.
    const EmUserManagerName labels[3] = {hints.emLength, hints.emRange, hints.emType};
    for (int i = 0; i < 3; ++i) {
        // An empty field shows the neutral image for all three rules, so nothing is marked as
        // failed before typing starts.
        const wchar_t* image =
            text.empty() ? kCheckNormalImage : (faults[i] ? kCheckNoImage : kCheckYesImage);
        AppFrame::SetControlBkImage(image, GetPaintManager(), N(labels[i]));
    }
    Wipe(text);
}

void CUserManagerLogic::HintConfirmation(const THintNames& hints) {
    std::wstring password = Text(N(hints.emPassword));
    std::wstring confirm = Text(N(hints.emConfirm));
    // An empty confirmation counts as matching, so no mismatch is shown before the operator has
    // typed one. The save still refuses it.
    DoCase(N(confirm.empty() || confirm == password ? hints.emSuccess : hints.emFailure));
    Wipe(password);
    Wipe(confirm);
}

void CUserManagerLogic::HintKillFocus(const THintNames& hints) {
    std::wstring text = Text(N(hints.emPassword));
    bool classes[3] = {};
    bool faults[3] = {};
    CheckPasswordRule(text, classes, faults);
    // The cases run one after another, so where two of them set the same property the later one
    // stands. The general case therefore comes before those that depend on the text.
    DoCase(N(hints.emKillFocus));
    DoCase(N(text.empty() ? hints.emNoPw : hints.emPw));
    DoCase(N(faults[0] || faults[1] || faults[2] ? hints.emError : hints.emInfo));
    Wipe(text);
    // A changed password can make an earlier confirmation wrong or right, so that hint is worked
    // out again too.
    HintConfirmation(hints);
}

// This handler and those after it only choose the set of names: AddHints for the add panel,
// ModifyHints for the modify panel.
bool CUserManagerLogic::OnUserPasswdSetEditSetFocus(DuiLib::TNotifyUI& /*msg*/) {
    DoCase(N(AddHints().emSetFocus));
    return true;
}

bool CUserManagerLogic::OnUserPasswdSetEditTextChange(DuiLib::TNotifyUI& /*msg*/) {
    HintTextChanged(AddHints());
    return true;
}

bool CUserManagerLogic::OnUserPasswdSetEditKillFocus(DuiLib::TNotifyUI& /*msg*/) {
    HintKillFocus(AddHints());
    return true;
}

bool CUserManagerLogic::OnCheckUserPasswdSetEditKillFocus(DuiLib::TNotifyUI& /*msg*/) {
    HintConfirmation(AddHints());
    return true;
}

bool CUserManagerLogic::OnNewUserPasswdEditSetFocus(DuiLib::TNotifyUI& /*msg*/) {
    DoCase(N(ModifyHints().emSetFocus));
    return true;
}

bool CUserManagerLogic::OnNewUserPasswdEditTextChange(DuiLib::TNotifyUI& /*msg*/) {
    HintTextChanged(ModifyHints());
    return true;
}

bool CUserManagerLogic::OnNewUserPasswdEditKillFocus(DuiLib::TNotifyUI& /*msg*/) {
    HintKillFocus(ModifyHints());
    return true;
}

bool CUserManagerLogic::OnCheckUserPasswdEditKillFocus(DuiLib::TNotifyUI& /*msg*/) {
    HintConfirmation(ModifyHints());
    return true;
}

// ---- disconnect -----------------------------------------------------------------------

// NOTE: the tables and the record being edited are wiped; the rows stay until the next
// rebuild and, carrying only names, find no record and do nothing.
bool CUserManagerLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    m_bSearching = false;  // emptying the search field rebuilds nothing now
    SetText(N(nmEdtSearch), L"");
    m_tCurUser.ZeroFill();
    m_tCurUser.Empty();
    // The records are zeroed while the table still holds them; after RemoveAll they can no longer
    // be reached.
    for (int i = 0; i < m_tUserList.GetCount(); ++i) m_tUserList.GetAt(i)->ZeroFill();
    m_tUserList.RemoveAll();
    // With no source no tick survives, so users ticked before the disconnect do not come back
    // ticked when the list is loaded again.
    m_ticked.SetSource({});
    // The record being edited is gone, so an open panel has nothing left to save; closing also
    // wipes its typed passwords.
    ClosePanel(nmUserNameModify);
    ClosePanel(nmUserNameSet);
    return true;
}

bool CUserManagerLogic::OnEditSetFocus(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return PageOnEditSetFocus(m_services);
}
