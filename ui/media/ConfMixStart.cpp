// The audio-mix tab: starting and stopping the server's mix, removing the picked member, the
// member requests of a running mix, and the results that the server and the terminal report.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "duilib/OptionUI.h"
#include "protocol/qvxrecordutil.h"
#include "session/zelconfctrlif.h"
#include "ui/media/ConfMixLogic.h"
#include "ui/media/ConfMixServices.h"

namespace {

constexpr uint16_t kSmartMix = 1;
constexpr uint16_t kCustomMix = 2;
// A slot of the server's mix record holds an mt_id of at most this many characters.
constexpr size_t kMtIdMax = 48;
// The server's refusal of a custom mix while voice activation runs.
constexpr int32_t kErrVadWithCustomMix = 20317;

// The terminal's result codes with their texts: of a list result, and of a mode result.
struct TMixResText {
    int32_t nCode;
    const wchar_t* szList;
    const wchar_t* szMode;
};
constexpr TMixResText kMixResTexts[] = {
    {101, L"混音列表更新部分失败:无效会场", L"混音操作失败:无效会场"},
    {102, L"混音列表更新部分失败:上调会场音频失败", L"混音操作失败:上调会场音频失败"},
    {103, L"混音列表更新部分失败:建立到混音会场N-1音频通道失败",
     L"混音操作失败:建立到混音会场N-1音频通道失败"},
    {104, L"混音列表更新部分失败:资源不足，开启混音失败", L"资源不足，开启混音失败"},
    {105, L"混音列表更新部分失败:已经在通道中", L"混音操作失败:已经在通道中"},
    {106, L"混音列表更新部分失败:要删除混音通道不在混音通道中",
     L"混音操作失败:要删除混音通道不在混音通道中"},
    {201, L"混音列表更新部分失败:开启混音，没有混音器, 会议混音不能正常开启",
     L"混音操作失败:开启混音，没有混音器, 会议混音不能正常开启"},
    {202, L"混音列表更新部分失败:开启混音，无有效混音会场，混音不能正常开启",
     L"混音操作失败:开启混音，无有效混音会场，混音不能正常开启"},
    {203, L"混音列表更新部分失败:开启混音，模式未改变，操作无效",
     L"混音操作失败:开启混音，模式未改变，操作无效"},
    {204, L"混音列表更新部分失败:开启混音，没有权限，操作无效, 上级qal和主席才能操作",
     L"混音操作失败:开启混音，没有权限，操作无效, 上级qal和主席才能操作"},
    {205, L"讨论已开启，开启混音失败，请关闭讨论", L"讨论已开启，开启混音失败，请关闭讨论"},
    {206, L"点名已开启，开启混音失败，请关闭点名", L"点名已开启，开启混音失败，请关闭点名"},
    {300, L"混音操作失败:系统异常，请检查", L"混音操作失败:系统异常，请检查"},
};
constexpr wchar_t kListPartlyFailed[] = L"混音列表操作部分失败";

const TMixResText* FindResText(int32_t nCode) {
    for (const TMixResText& t : kMixResTexts)
        if (t.nCode == nCode) return &t;
    return nullptr;
}

std::string MtIdOf(const TUrlMtInfo& mt) {
    return std::string(QvxFieldText(mt.achMtId).substr(0, kMtIdMax));
}

}  // namespace

// ---- start and stop ---------------------------------------------------------------------------

bool CConfMixLogic::OnBtnConfMixStart(DuiLib::TNotifyUI& /*msg*/) {
    return StartOrStop();
}

bool CConfMixLogic::OnShortCutConfMix(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                      bool& /*bHandled*/) {
    // The shortcut has no answer to give; the page shows what was done.
    (void)StartOrStop();
    return true;
}

bool CConfMixLogic::StartOrStop() {
    if (!InConf()) return false;
    const TUrlConfMtId addr = ConfAddress();
    TUrlMixInfo mix = ServerMixInfo();
    const std::string speaker = MtIdOf(ServerSpeaker());
    // The server's state decides, whatever the options show.
    if (mix.wMode != 0) {
        m_services.EndConfMix(addr);
        return true;
    }
    DuiLib::COptionUI* autoMix = Option(nmCmOpAutoMix);
    if (autoMix == nullptr || autoMix->IsSelected()) {
        mix.wMode = kSmartMix;
        m_services.StartConfMix(addr, mix);
        return true;
    }
    if (m_vecMixMember.empty()) {
        m_services.ShowMessageBox(L"定制混音时混音列表不能为空");
        return false;
    }
    // The state alone: the interval shares the record and may be set while voice activation
    // is off.
    if (ServerVad().wState != 0) {
        (void)m_services.ShowMessageBox(L"无法同时开启定制混音功能和语音激励功能");
        return false;
    }
    mix.wMode = kCustomMix;
    // The speaker always takes part in a custom mix.
    if (!speaker.empty() &&
        std::find(m_vecMixMember.begin(), m_vecMixMember.end(), speaker) == m_vecMixMember.end()) {
        m_vecMixMember.insert(m_vecMixMember.begin(), speaker);
        UpdateMixLst(m_vecMixMember);
    }
    // The list, and nothing after it: the cached slots may hold an earlier mix's members.
    const size_t n = std::min<size_t>(m_vecMixMember.size(), URL_MAX_MEMBERS);
    for (size_t i = 0; i < URL_MAX_MEMBERS; ++i) {
        if (i < n) {
            QvxSetText(mix.aachMtId[i], std::string_view(m_vecMixMember[i]).substr(0, kMtIdMax));
        } else {
            std::memset(mix.aachMtId[i], 0, sizeof mix.aachMtId[i]);
        }
    }
    mix.wMemberNum = static_cast<uint16_t>(n);
    m_services.StartConfMix(addr, mix);
    return true;
}

// ---- removing a member ------------------------------------------------------------------------

bool CConfMixLogic::OnBtnMixDel(DuiLib::TNotifyUI& /*msg*/) {
    if (!InConf()) return false;
    if (m_vecMixSel.empty()) {
        m_services.ShowMessageBox(L"请先选择要删除的会场");
        return false;
    }
    const bool bRunning = ServerMixInfo().wMode != 0;
    if (m_vecMixMember.size() == 1 && bRunning) {
        m_services.ShowMessageBox(L"定制混音的混音列表不能为空");
        return false;
    }
    if (!m_services.ShowMessageBox(L"是否删除此会场", true)) return true;
    const std::string speaker = MtIdOf(ServerSpeaker());
    for (const std::string& id : std::vector<std::string>(m_vecMixSel)) {
        if (bRunning && !speaker.empty() && id == speaker) {
            m_services.ShowMessageBox(L"发言会场必须参加混音");
            RefreshMixList();
            return true;
        }
        auto it = std::find(m_vecMixMember.begin(), m_vecMixMember.end(), id);
        if (it != m_vecMixMember.end()) m_vecMixMember.erase(it);
    }
    if (bRunning) {
        // The server's next mix notice redraws the list.
        if (!m_vecMixSel.empty()) SendMixMembers(false);
    } else {
        m_vecMixSel.clear();
        UpdateMixLst(m_vecMixMember);
    }
    return true;
}

// ---- member requests --------------------------------------------------------------------------

void CConfMixLogic::SendMixMembers(bool bAdd) {
    if (ServerMixInfo().wMode == 0) {
        m_vecMixSel.clear();
        return;
    }
    if (!InConf()) return;
    const TUrlConfMtId addr = ConfAddress();
    // In the order of the conference's endpoints, each once; ids without endpoint left out.
    std::vector<std::string> members;
    for (const TUrlMtInfo& mt : *m_pConfMt) {
        std::string id = MtIdOf(mt);
        if (std::find(m_vecMixSel.begin(), m_vecMixSel.end(), id) == m_vecMixSel.end()) continue;
        if (std::find(members.begin(), members.end(), id) != members.end()) continue;
        members.push_back(std::move(id));
    }
    m_vecMixSel.clear();
    // Nothing left to ask for: an empty request would only come back as a refusal.
    if (members.empty()) return;
    if (bAdd) {
        m_services.AddConfMixMembers(addr, std::move(members));
    } else {
        m_services.DelConfMixMembers(addr, std::move(members));
    }
}

// ---- results ----------------------------------------------------------------------------------

bool CConfMixLogic::OnStartConfMixRes(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                      bool& /*bHandled*/) {
    switch (wParam) {
        case 0:
            AddLog(static_cast<int32_t>(lParam) == kErrVadWithCustomMix
                       ? L"开启会议混音失败:语音激励与定制混音不能同时进行"
                       : L"开启会议混音失败");
            break;
        case 1:
            AddLog(L"添加混音成员失败");
            break;
        case 2:
            AddLog(L"删除混音成员失败");
            break;
        default:
            break;
    }
    return true;
}

bool CConfMixLogic::OnConfMixInd(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM lParam,
                                 bool& /*bHandled*/) {
    const auto code = static_cast<int32_t>(lParam);
    if (const TMixResText* t = FindResText(code)) AddLog(t->szMode);
    return code == 0;
}

bool CConfMixLogic::OnMixFixInd(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                bool& /*bHandled*/) {
    TWqAudMixListCmdRes res;
    if (CZelConfCtrlIF* zel = m_services.ZelConfCtrl()) zel->GetAudMixList(res);
    // The count comes from the terminal: never more than the record holds.
    const size_t n = std::min<size_t>(res.m_tList.m_wNum, std::size(res.m_aemRes));
    const wchar_t* text = nullptr;
    for (size_t i = 0; i < n; ++i) {
        const auto code = static_cast<int32_t>(res.m_aemRes[i]);
        if (code == 0) continue;
        const TMixResText* t = FindResText(code);
        text = t != nullptr ? t->szList : kListPartlyFailed;
    }
    if (text == nullptr) return false;
    AddLog(text);
    return true;
}
