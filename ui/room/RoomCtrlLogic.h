// CRoomCtrlLogic: the room's sound and pictures on pages 1 to 4 of the room control window
// "RoomControlDlg" (layout "RoomCtrlLayout"): loudspeaker and microphone volume, quiet and mute
// with the main menu's shortcut boxes, the main video windows' sources, the projection source
// list, the desktop microphones, the lifting or flipping screens, and the camera tab's two
// views. It also holds the window's creation: it puts the window on the UI event bus, so that
// the ids posted to all windows reach every logic the window binds (the centre control, the
// displays, the matrix, the panoramic camera and this one), and moves it to its home place.
//
// Names: every window, control, template and case name is a row of kRoomCtrlNames, read through
// RoomCtrlName; the checklist test walks the table on the real skin (tests/ui/room/). Services:
// IRoomCtrlServices, handed to the constructor by the logic factory. The page sends nothing
// without the controller an operation needs and reads 0 in place of a missing value.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "protocol/qvxrecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

// Declares the controller of the room control window together with the name table and conversions
// it works with. Control events enter through the handlers that take a TNotifyUI, and news posted
// to the window enters through those that take wParam and lParam. Both kinds share the private
// helpers and the cached state at the end of the class: projection inputs, video ports, microphone
// flags and screen masks. Enum ids stand for the layout's names and become text through
// RoomCtrlName, so an id and its table row change together. Requests leave through the services
// reference, for which this forward declaration is enough.
class IRoomCtrlServices;

namespace DuiLib {
// Forward declarations suffice because the header uses these two classes only as pointers; a
// source file that calls their methods needs the full DuiLib definitions.
class CListUI;
class CContainerUI;
}  // namespace DuiLib

// Ids for the rows of kRoomCtrlNames, numbered from 0 in declaration order. The one-byte base type
// limits the list to values up to 255. A new name needs an enumerator here and a row at the same
// place in the table.
enum EmRoomCtrlName : uint8_t {
    nmRcRoomControlDlg,
    nmRcRoomCtrlLayout,
    nmRcRoomCtrlOptLayout,
    nmRcBtnGoLeft,
    nmRcBtnGoRight,
    nmRcBtnBack,
    nmRcBtnExit,
    nmRcSlideTab,
    nmRcCamera,
    nmRcSpeaker,
    nmRcMic,
    nmRcMainVedio,
    nmRcOptionFullCam,
    nmRcOptionFileCam,
    nmRcComboCamSel,
    nmRcSldSpeaker,
    nmRcSldMic,
    nmRcLbSpeakerVol,
    nmRcLbMicVol,
    nmRcCheckSlient,
    nmRcCheckMute,
    nmRcCheckSpeakerShortCut,
    nmRcCheckMicShortCut,
    // The options are numbered by window, then by choice: windows 1 and 3 have two choices and
    // window 2 has three. The seven label ids that follow repeat the same order, so an option and
    // its label are a fixed seven ids apart; inserting a name in one group alone breaks that
    // spacing.
    nmRcVedio1Op1,
    nmRcVedio1Op2,
    nmRcVedio2Op1,
    nmRcVedio2Op2,
    nmRcVedio2Op3,
    nmRcVedio3Op1,
    nmRcVedio3Op2,
    nmRcLbVedio1Op1,
    nmRcLbVedio1Op2,
    nmRcLbVedio2Op1,
    nmRcLbVedio2Op2,
    nmRcLbVedio2Op3,
    nmRcLbVedio3Op1,
    nmRcLbVedio3Op2,
    nmRcVedioSourceList,
    // Names a template, not a single control. The four ids after it are controls inside that
    // template, so their names occur once for each list item built, and a search has to start from
    // the item; a search of the whole window could not tell one row's button from another's.
    nmRcVedioSourceListItem,
    nmRcVedioItemName,
    nmRcBtnSet,
    nmRcPicLayout,
    nmRcLbVedioSrc,
    // This run counts from 0, unlike the numbered screen names further down, which count from 1.
    // The ids are consecutive, so label n is this id plus n for n from 0 to 6.
    nmRcLbVSource0,
    nmRcLbVSource1,
    nmRcLbVSource2,
    nmRcLbVSource3,
    nmRcLbVSource4,
    nmRcLbVSource5,
    nmRcLbVSource6,
    nmRcFirstRowList,
    nmRcSecondRowList,
    nmRcMicItem,
    // Lives inside the MicItem template, so the name alone does not say which microphone a button
    // belongs to; the item or the sender must settle that.
    nmRcMicControlBtn,
    nmRcMicItemLine,
    nmRcScreen,
    nmRcCtlScreen,
    nmRcSwitch,
    // From here to nmRcOptIsControl5 come four runs of five ids, one id for each screen group.
    // Group n is the first id of a run plus n - 1: group 4 has its check box at nmRcOptIsControl1
    // + 3. Keep each run unbroken and in order, or such arithmetic lands on another control.
    nmRcHorLineStyle1,
    nmRcHorLineStyle2,
    nmRcHorLineStyle3,
    nmRcHorLineStyle4,
    nmRcHorLineStyle5,
    nmRcSrceenLayout1,
    nmRcSrceenLayout2,
    nmRcSrceenLayout3,
    nmRcSrceenLayout4,
    nmRcSrceenLayout5,
    nmRcLabGroup1,
    nmRcLabGroup2,
    nmRcLabGroup3,
    nmRcLabGroup4,
    nmRcLabGroup5,
    nmRcOptIsControl1,
    nmRcOptIsControl2,
    nmRcOptIsControl3,
    nmRcOptIsControl4,
    nmRcOptIsControl5,
    // Follows directly after the box of group 5, so a group number of 6 added to the run would
    // reach this box instead of failing. Check the number against 5 before computing an id.
    nmRcOptIsControlAll,
    nmRcBtnLiftSrceenUp,
    nmRcBtnLiftSrceenDown,
    nmRcBtnLiftSrceenStop,
    nmRcBtnFlipSrceenOpen,
    nmRcBtnFlipSrceenClose,
    nmRcBtnFlipSrceenStop,
    nmRcPageNameSet,
    nmRcPagePresetList,
    // From here to the end the ids name cases of the layout, not controls. DoCase takes an
    // EmRoomCtrlName, so the compiler accepts a control's id there just as readily; the row's kind
    // is what tells them apart.
    nmRcCaseMultyLeft,
    nmRcCaseMultyRight,
    nmRcCaseMultyIni,
    nmRcCaseNull1,
    nmRcCaseNull2,
    nmRcCaseNull3,
    // The layout text of this case and the next has no "case" in front, unlike the other case
    // names. Take the text from the table and do not build it from the id's name.
    nmRcCaseNonDesktopMic,
    nmRcCaseDesktopMic,
    nmRcCaseSingleRow,
    nmRcCaseDoubleRow,
    nmRcCaseSixMic,
    nmRcCaseThreeMic,
    nmRcCaseCheckSelectAll,
    nmRcCaseCheckSelectNone,
    // Selecting and clearing have parallel runs of five: the clearing case of a group is its
    // selecting case plus 5, so group 2 goes from nmRcCaseCheckSelect2 to nmRcCaseCheckNotSelect2.
    // The cases for all and for none stand before both runs.
    nmRcCaseCheckSelect1,
    nmRcCaseCheckSelect2,
    nmRcCaseCheckSelect3,
    nmRcCaseCheckSelect4,
    nmRcCaseCheckSelect5,
    nmRcCaseCheckNotSelect1,
    nmRcCaseCheckNotSelect2,
    nmRcCaseCheckNotSelect3,
    nmRcCaseCheckNotSelect4,
    nmRcCaseCheckNotSelect5,
    nmRcCaseIsFlipSrceen,
    nmRcCaseIsLiftSrceen,
    nmRcCaseFullCameraSel,
    nmRcCaseFileCameraSel,
    // Must stay last, because its value is the number of names above it, now 115, and the table
    // check is given that number.
    nmRoomCtrlCount
};

// A row holds the id, the kind, the layout's text and, where they apply, the control class and the
// template that contains the control. An empty class, as for picLayout, keeps the place so that
// the template can still follow. Spellings such as Vedio, Slient and Srceen are part of the text
// used for the lookup; correcting them here without the skin would make the lookup miss.
inline constexpr TPageName kRoomCtrlNames[] = {
    {nmRcRoomControlDlg, EmPageNameKind::window, L"RoomControlDlg"},
    {nmRcRoomCtrlLayout, EmPageNameKind::control, L"RoomCtrlLayout", L"Container"},
    {nmRcRoomCtrlOptLayout, EmPageNameKind::control, L"RoomCtrlOptLayout", L"Container"},
    {nmRcBtnGoLeft, EmPageNameKind::control, L"btnGoLeft", L"Button"},
    {nmRcBtnGoRight, EmPageNameKind::control, L"btnGoRight", L"Button"},
    {nmRcBtnBack, EmPageNameKind::control, L"BtnBack", L"Button"},
    {nmRcBtnExit, EmPageNameKind::control, L"BtnExit", L"Button"},
    {nmRcSlideTab, EmPageNameKind::control, L"slidetab", L"SlideTabLayout"},
    {nmRcCamera, EmPageNameKind::control, L"camera", L"Option"},
    {nmRcSpeaker, EmPageNameKind::control, L"speaker", L"Option"},
    {nmRcMic, EmPageNameKind::control, L"mic", L"Option"},
    {nmRcMainVedio, EmPageNameKind::control, L"mainvedio", L"Option"},
    {nmRcOptionFullCam, EmPageNameKind::control, L"OptionFullCam", L"Option"},
    {nmRcOptionFileCam, EmPageNameKind::control, L"OptionFileCam", L"Option"},
    {nmRcComboCamSel, EmPageNameKind::control, L"ComboCamSel", L"Combo"},
    {nmRcSldSpeaker, EmPageNameKind::control, L"sldSpeaker", L"Slider"},
    {nmRcSldMic, EmPageNameKind::control, L"sldMic", L"Slider"},
    {nmRcLbSpeakerVol, EmPageNameKind::control, L"lbspeakervol", L"Label"},
    {nmRcLbMicVol, EmPageNameKind::control, L"lbmicvol", L"Label"},
    {nmRcCheckSlient, EmPageNameKind::control, L"CheckSlient", L"Option"},
    {nmRcCheckMute, EmPageNameKind::control, L"CheckMute", L"Option"},
    {nmRcCheckSpeakerShortCut, EmPageNameKind::control, L"CheckSpeakerShortCut", L"Option"},
    {nmRcCheckMicShortCut, EmPageNameKind::control, L"CheckMicShortCut", L"Option"},
    {nmRcVedio1Op1, EmPageNameKind::control, L"Vedio1Op1", L"Option"},
    {nmRcVedio1Op2, EmPageNameKind::control, L"Vedio1Op2", L"Option"},
    {nmRcVedio2Op1, EmPageNameKind::control, L"Vedio2Op1", L"Option"},
    {nmRcVedio2Op2, EmPageNameKind::control, L"Vedio2Op2", L"Option"},
    {nmRcVedio2Op3, EmPageNameKind::control, L"Vedio2Op3", L"Option"},
    {nmRcVedio3Op1, EmPageNameKind::control, L"Vedio3Op1", L"Option"},
    {nmRcVedio3Op2, EmPageNameKind::control, L"Vedio3Op2", L"Option"},
    {nmRcLbVedio1Op1, EmPageNameKind::control, L"lbVedio1Op1", L"Label"},
    {nmRcLbVedio1Op2, EmPageNameKind::control, L"lbVedio1Op2", L"Label"},
    {nmRcLbVedio2Op1, EmPageNameKind::control, L"lbVedio2Op1", L"Label"},
    {nmRcLbVedio2Op2, EmPageNameKind::control, L"lbVedio2Op2", L"Label"},
    {nmRcLbVedio2Op3, EmPageNameKind::control, L"lbVedio2Op3", L"Label"},
    {nmRcLbVedio3Op1, EmPageNameKind::control, L"lbVedio3Op1", L"Label"},
    {nmRcLbVedio3Op2, EmPageNameKind::control, L"lbVedio3Op2", L"Label"},
    {nmRcVedioSourceList, EmPageNameKind::control, L"VedioSourceList", L"List"},
    {nmRcVedioSourceListItem, EmPageNameKind::templ, L"VedioSourceListItem"},
    {nmRcVedioItemName, EmPageNameKind::control, L"vedioItemName", L"Label",
     L"VedioSourceListItem"},
    {nmRcBtnSet, EmPageNameKind::control, L"btnSet", L"Button", L"VedioSourceListItem"},
    {nmRcPicLayout, EmPageNameKind::control, L"picLayout", {}, L"VedioSourceListItem"},
    {nmRcLbVedioSrc, EmPageNameKind::control, L"lbvediosrc", L"Label", L"VedioSourceListItem"},
    {nmRcLbVSource0, EmPageNameKind::control, L"lbVSource0", L"Label"},
    {nmRcLbVSource1, EmPageNameKind::control, L"lbVSource1", L"Label"},
    {nmRcLbVSource2, EmPageNameKind::control, L"lbVSource2", L"Label"},
    {nmRcLbVSource3, EmPageNameKind::control, L"lbVSource3", L"Label"},
    {nmRcLbVSource4, EmPageNameKind::control, L"lbVSource4", L"Label"},
    {nmRcLbVSource5, EmPageNameKind::control, L"lbVSource5", L"Label"},
    {nmRcLbVSource6, EmPageNameKind::control, L"lbVSource6", L"Label"},
    {nmRcFirstRowList, EmPageNameKind::control, L"FirstRowList", L"Container"},
    {nmRcSecondRowList, EmPageNameKind::control, L"SecondRowList", L"Container"},
    {nmRcMicItem, EmPageNameKind::templ, L"MicItem"},
    {nmRcMicControlBtn, EmPageNameKind::control, L"micControlBtn", L"Button", L"MicItem"},
    {nmRcMicItemLine, EmPageNameKind::templ, L"MicItemLine"},
    {nmRcScreen, EmPageNameKind::control, L"Screen", L"Option"},
    {nmRcCtlScreen, EmPageNameKind::control, L"ctlScreen"},
    {nmRcSwitch, EmPageNameKind::control, L"Switch", L"Option"},
    {nmRcHorLineStyle1, EmPageNameKind::control, L"HorLineStyle1"},
    {nmRcHorLineStyle2, EmPageNameKind::control, L"HorLineStyle2"},
    {nmRcHorLineStyle3, EmPageNameKind::control, L"HorLineStyle3"},
    {nmRcHorLineStyle4, EmPageNameKind::control, L"HorLineStyle4"},
    {nmRcHorLineStyle5, EmPageNameKind::control, L"HorLineStyle5"},
    {nmRcSrceenLayout1, EmPageNameKind::control, L"SrceenLayout1", L"Container"},
    {nmRcSrceenLayout2, EmPageNameKind::control, L"SrceenLayout2", L"Container"},
    {nmRcSrceenLayout3, EmPageNameKind::control, L"SrceenLayout3", L"Container"},
    {nmRcSrceenLayout4, EmPageNameKind::control, L"SrceenLayout4", L"Container"},
    {nmRcSrceenLayout5, EmPageNameKind::control, L"SrceenLayout5", L"Container"},
    {nmRcLabGroup1, EmPageNameKind::control, L"LabGroup1", L"Label"},
    {nmRcLabGroup2, EmPageNameKind::control, L"LabGroup2", L"Label"},
    {nmRcLabGroup3, EmPageNameKind::control, L"LabGroup3", L"Label"},
    {nmRcLabGroup4, EmPageNameKind::control, L"LabGroup4", L"Label"},
    {nmRcLabGroup5, EmPageNameKind::control, L"LabGroup5", L"Label"},
    {nmRcOptIsControl1, EmPageNameKind::control, L"OptIsControl1", L"Option"},
    {nmRcOptIsControl2, EmPageNameKind::control, L"OptIsControl2", L"Option"},
    {nmRcOptIsControl3, EmPageNameKind::control, L"OptIsControl3", L"Option"},
    {nmRcOptIsControl4, EmPageNameKind::control, L"OptIsControl4", L"Option"},
    {nmRcOptIsControl5, EmPageNameKind::control, L"OptIsControl5", L"Option"},
    {nmRcOptIsControlAll, EmPageNameKind::control, L"OptIsControlAll", L"Option"},
    {nmRcBtnLiftSrceenUp, EmPageNameKind::control, L"BtnLiftSrceenUp", L"Button"},
    {nmRcBtnLiftSrceenDown, EmPageNameKind::control, L"BtnLiftSrceenDown", L"Button"},
    {nmRcBtnLiftSrceenStop, EmPageNameKind::control, L"BtnLiftSrceenStop", L"Button"},
    {nmRcBtnFlipSrceenOpen, EmPageNameKind::control, L"BtnFlipSrceenOpen", L"Button"},
    {nmRcBtnFlipSrceenClose, EmPageNameKind::control, L"BtnFlipSrceenClose", L"Button"},
    {nmRcBtnFlipSrceenStop, EmPageNameKind::control, L"BtnFlipSrceenStop", L"Button"},
    {nmRcPageNameSet, EmPageNameKind::control, L"PageNameSet", L"Container"},
    {nmRcPagePresetList, EmPageNameKind::control, L"PagePresetList", L"Container"},
    {nmRcCaseMultyLeft, EmPageNameKind::uicase, L"caseMultyLeft"},
    {nmRcCaseMultyRight, EmPageNameKind::uicase, L"caseMultyRight"},
    {nmRcCaseMultyIni, EmPageNameKind::uicase, L"caseMultyIni"},
    {nmRcCaseNull1, EmPageNameKind::uicase, L"caseNull1"},
    {nmRcCaseNull2, EmPageNameKind::uicase, L"caseNull2"},
    {nmRcCaseNull3, EmPageNameKind::uicase, L"caseNull3"},
    {nmRcCaseNonDesktopMic, EmPageNameKind::uicase, L"NonDesktopMic"},
    {nmRcCaseDesktopMic, EmPageNameKind::uicase, L"DesktopMic"},
    {nmRcCaseSingleRow, EmPageNameKind::uicase, L"caseSingleRow"},
    {nmRcCaseDoubleRow, EmPageNameKind::uicase, L"caseDoubleRow"},
    {nmRcCaseSixMic, EmPageNameKind::uicase, L"caseSixMic"},
    {nmRcCaseThreeMic, EmPageNameKind::uicase, L"caseThreeMic"},
    {nmRcCaseCheckSelectAll, EmPageNameKind::uicase, L"caseCheckSelectAll"},
    {nmRcCaseCheckSelectNone, EmPageNameKind::uicase, L"caseCheckSelectNone"},
    {nmRcCaseCheckSelect1, EmPageNameKind::uicase, L"caseCheckSelect1"},
    {nmRcCaseCheckSelect2, EmPageNameKind::uicase, L"caseCheckSelect2"},
    {nmRcCaseCheckSelect3, EmPageNameKind::uicase, L"caseCheckSelect3"},
    {nmRcCaseCheckSelect4, EmPageNameKind::uicase, L"caseCheckSelect4"},
    {nmRcCaseCheckSelect5, EmPageNameKind::uicase, L"caseCheckSelect5"},
    {nmRcCaseCheckNotSelect1, EmPageNameKind::uicase, L"caseCheckNotSelect1"},
    {nmRcCaseCheckNotSelect2, EmPageNameKind::uicase, L"caseCheckNotSelect2"},
    {nmRcCaseCheckNotSelect3, EmPageNameKind::uicase, L"caseCheckNotSelect3"},
    {nmRcCaseCheckNotSelect4, EmPageNameKind::uicase, L"caseCheckNotSelect4"},
    {nmRcCaseCheckNotSelect5, EmPageNameKind::uicase, L"caseCheckNotSelect5"},
    {nmRcCaseIsFlipSrceen, EmPageNameKind::uicase, L"caseIsFlipSrceen"},
    {nmRcCaseIsLiftSrceen, EmPageNameKind::uicase, L"caseIsLiftSrceen"},
    {nmRcCaseFullCameraSel, EmPageNameKind::uicase, L"caseFullCameraSel"},
    {nmRcCaseFileCameraSel, EmPageNameKind::uicase, L"caseFileCameraSel"},
};
// Stops the build when the rows do not pass the table check against the enum's count. It sees only
// this header: whether the skin really contains the names is left to the checklist test.
static_assert(IsPageNameTable(kRoomCtrlNames, nmRoomCtrlCount));

// The parameter type keeps out plain integers and ids of other pages' enums, so an id computed by
// arithmetic needs a cast back to EmRoomCtrlName. The text behind the view is a string literal and
// lives as long as the program.
constexpr std::wstring_view RoomCtrlName(EmRoomCtrlName id) {
    return PageName(kRoomCtrlNames, id);
}

// Texts of the page.
inline constexpr wchar_t kRcHasSignal[] = L"[有源]";
inline constexpr wchar_t kRcNoSignal[] = L"空";
// "Setting main video source no. %d failed". A format string that needs exactly one int argument;
// it cannot be shown as it stands.
inline constexpr wchar_t kRcMainVideoFailed[] = L"主视频源%d号设置失败";
// The projection messages say, in order: the source is invalid, it has no input, it has no
// dual-stream terminal, switching failed because the server is busy and should be tried again
// later, and switching failed. The last gives no cause, so it suits results that the others do not
// cover.
inline constexpr wchar_t kRcVgaInvalid[] = L"当前投屏源无效";
inline constexpr wchar_t kRcVgaNoSignal[] = L"当前投屏源无输入";
inline constexpr wchar_t kRcVgaNoDual[] = L"当前投屏源无双流终端";
inline constexpr wchar_t kRcVgaBusy[] = L"切换投屏源失败：服务器忙，稍候再试";
inline constexpr wchar_t kRcVgaFailed[] = L"切换投屏源失败";
// The three screen messages say that changing the group information failed, that operating the
// screen failed, and that ticking the rows failed.
inline constexpr wchar_t kRcDFGroupFailed[] = L"修改升降旋转屏组信息失败";
inline constexpr wchar_t kRcDFCmdFailed[] = L"操作升降旋转屏失败";
inline constexpr wchar_t kRcDFSelectFailed[] = L"升降旋转屏排数勾选失败";
// Titles for the two kinds of screen: "flip screen control" here and "lift screen control" below.
inline constexpr wchar_t kRcFlipTitle[] = L"翻转屏控制";
inline constexpr wchar_t kRcLiftTitle[] = L"升降屏控制";
// Picture paths, here and below, come in pairs for the two states of one control. They are plain
// text to the compiler, so renaming a picture file shows up only when the window runs.
inline constexpr wchar_t kRcMicOn[] = L"res/roomctrl/micYes.png";
inline constexpr wchar_t kRcMicOff[] = L"res/roomctrl/micNo.png";
inline constexpr wchar_t kRcVgaBtnIdle[] = L"res/roomctrl/btnVedioSel_disable.png";
inline constexpr wchar_t kRcVgaBtnSel[] = L"res/roomctrl/btnVedioSel.png";
inline constexpr wchar_t kRcVgaPicIdle[] = L"res/roomctrl/VedioSource_normal.png";
inline constexpr wchar_t kRcVgaPicSel[] = L"res/roomctrl/VedioSource_select.png";

// The tab bar's arrows appear once its scroll range reaches this many design pixels.
inline constexpr int kRcArrowThreshold = 220;
// The terminal's volume runs from 0 to this; the sliders from 0 to 100.
inline constexpr int kRcMaxVolume = 31;
// Terminal model whose projection list puts the document camera second.
inline constexpr EmZvModel kRcModelDocCamSecond = M815E_4K;

// Slider value (per cent) to terminal volume and back, both truncated.
constexpr int RoomVolumeFromPercent(int nPercent) {
    // Multiplies before dividing, since dividing first would turn every value from 0 to 99 into 0.
    // 50 gives 1550 / 100 = 15, 100 gives 31, and 1 to 3 give 0, so a slider just above the bottom
    // already means silence. Nothing is clamped: a percentage above 100 gives a volume above
    // kRcMaxVolume.
    return nPercent * kRcMaxVolume / 100;
}
// Not an exact inverse of RoomVolumeFromPercent, because both cut off the fraction. A slider at 50
// sends 15, and 15 comes back as 48.
constexpr int RoomPercentFromVolume(int nVolume) {
    // 15 gives 1500 / 31 = 48, and 31 gives exactly 100. Do not convert a displayed percentage
    // back and send it again: 48 becomes volume 14, 14 becomes 45, and 45 becomes 13, so the
    // volume would sink with each round.
    return nVolume * 100 / kRcMaxVolume;
}
// The scroll range from which the tab bar shows its arrows: kRcArrowThreshold, times the
// vertical scale factor (truncated) when the kit scales the layouts.
int RoomArrowThreshold();
// The list position of a projection input type on a terminal of the model.
int RoomVgaPosition(EmVgaType emType, EmZvModel emModel);

// Receives window events through CNotifyUIImpl and is reached as one shared object through
// Singleton. There is no default constructor, so whoever creates the object must supply the
// services. The cached state belongs to the object and not to a window, so it does not reset by
// itself when a window is closed and made again.
class CRoomCtrlLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CRoomCtrlLogic> {
    // Stands before the first access label, where class members are private. The explicit
    // "public:" after it makes the handlers public whatever access the macro leaves behind.
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CRoomCtrlLogic(IRoomCtrlServices& services) : m_services(services) {}

    // This signature serves control notifications. TNotifyUI carries the sending control, so a
    // handler shared by several controls can tell them apart by the sender.
    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBtnBack(DuiLib::TNotifyUI& msg);
    bool OnBtnExit(DuiLib::TNotifyUI& msg);
    bool OnBtnGoLeft(DuiLib::TNotifyUI& msg);
    bool OnBtnGoRight(DuiLib::TNotifyUI& msg);
    bool OnRoomTabLayoutSizeChenged(DuiLib::TNotifyUI& msg);
    bool OnTabCamera(DuiLib::TNotifyUI& msg);
    bool OnTabSpeaker(DuiLib::TNotifyUI& msg);
    bool OnTabMic(DuiLib::TNotifyUI& msg);
    bool OnTabMainVedio(DuiLib::TNotifyUI& msg);
    bool OnTabFullCamera(DuiLib::TNotifyUI& msg);
    bool OnTabFileCamera(DuiLib::TNotifyUI& msg);
    bool OnComboItemSel(DuiLib::TNotifyUI& msg);
    // Each slider has one handler for movement and one for its end. Keeping them apart lets the
    // number follow the thumb while the terminal gets a single request on release;
    // OnVolumeReleased and ShowVolume take the slider or label as an argument and so can serve
    // both sliders.
    bool onSpeakerVolChanging(DuiLib::TNotifyUI& msg);
    bool onSpeakerVolChanged(DuiLib::TNotifyUI& msg);
    bool onMicVolChanging(DuiLib::TNotifyUI& msg);
    bool onMicVolChanged(DuiLib::TNotifyUI& msg);
    bool OnCheckSlient(DuiLib::TNotifyUI& msg);
    bool OnCheckMute(DuiLib::TNotifyUI& msg);
    bool OnCheckSpeakerShortCut(DuiLib::TNotifyUI& msg);
    bool OnCheckMicShortCut(DuiLib::TNotifyUI& msg);
    // Seven handlers, one for each option, while ChooseMainVideo takes a single option number. The
    // number therefore has to identify both the window and the choice within it.
    bool OnTabVedio1Op1(DuiLib::TNotifyUI& msg);
    bool OnTabVedio1Op2(DuiLib::TNotifyUI& msg);
    bool OnTabVedio2Op1(DuiLib::TNotifyUI& msg);
    bool OnTabVedio2Op2(DuiLib::TNotifyUI& msg);
    bool OnTabVedio2Op3(DuiLib::TNotifyUI& msg);
    bool OnTabVedio3Op1(DuiLib::TNotifyUI& msg);
    bool OnTabVedio3Op2(DuiLib::TNotifyUI& msg);
    bool OnVedioItemSel(DuiLib::TNotifyUI& msg);
    bool OnBtnVedioItemSel(DuiLib::TNotifyUI& msg);
    bool OnBtnMicControl(DuiLib::TNotifyUI& msg);
    // A single handler for the screen check boxes, although the name table lists five group boxes
    // and one for all; the sender in msg tells which was clicked.
    bool OnCheckSrceenControl(DuiLib::TNotifyUI& msg);
    // The lift and flip buttons, three of each, have their own handlers, but SendDFScreenCommand
    // takes only the command. Which groups move must therefore come from stored state and not from
    // the button.
    bool OnBtnLiftSrceenUp(DuiLib::TNotifyUI& msg);
    bool OnBtnLiftSrceenDown(DuiLib::TNotifyUI& msg);
    bool OnBtnLiftSrceenStop(DuiLib::TNotifyUI& msg);
    bool OnBtnFlipSrceenOpen(DuiLib::TNotifyUI& msg);
    bool OnBtnFlipSrceenClose(DuiLib::TNotifyUI& msg);
    bool OnBtnFlipSrceenStop(DuiLib::TNotifyUI& msg);

    // This signature serves ids posted to the window. What wParam and lParam hold depends on the
    // id, so a handler must be bound only to the id whose data it expects. bHandled is a reference
    // through which the handler reports back to the dispatcher.
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSpeakerVolNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnMicVolNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnMuteOrSilencNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnVgaInfoNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSelDualPortInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSelDefaultDualPortInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetTabShow(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetShortCheck(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnMainVedioSetInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnVidSrcNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnMinVedioInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetVedioInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnZvDesktopMicInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnZvMicPowerStyleNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnZvMicPowerNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnZvSetMicPowerRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCentreDFScreenConfigNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCentreSelectDFScreenNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnModifyDFScreenGroupInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCentreDFScreenCmdInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSelectDFScreenInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // For the tests.
    bool IsInited() const { return m_bInited; }
    bool IsVgaSwitching() const { return m_bVgaSwitching; }
    // The flag is kept as a 32-bit integer, so any value other than 0 counts as true; comparing it
    // with 1 would be a different test.
    bool HasAllMicPairs() const { return m_bAllMicPairs != 0; }
    uint8_t GetDFSelMask() const { return m_byDFSelMask; }
    uint8_t GetDFAllMask() const { return m_byDFAllMask; }
    EmVgaType GetCurVgaType() const { return m_emCurVgaType; }

private:
    void UpdateOptArrowCase();
    void SelectPage(int nPage);
    void DoCase(EmRoomCtrlName emCase);
    // In DuiLib, setting an option from code can raise the same selectchanged notification as a
    // click. State that arrives from the terminal should be shown through this method, or it could
    // be taken for a user's choice and sent back.
    void SetSilently(EmRoomCtrlName emName, bool bSelected);
    void ShowVolume(EmRoomCtrlName emLabel, int nPercent);
    void OnVolumeReleased(bool bSpeaker);
    void OnVolumeNty(bool bSpeaker);
    void ChooseMainVideo(int nOption);
    // Returns a reference, so assigning to the result changes the stored port. m_mapVideoPort
    // holds ports by a key of the same type as byWindow, and a std::map keeps references to its
    // elements valid while other keys are added.
    EmWQMtVideoPort& PortOf(uint8_t byWindow);
    // The class keeps no pointer to the list, so it is fetched for each use and no stale pointer
    // outlives the window. The control belongs to the window; do not delete it or store it.
    DuiLib::CListUI* VgaList();
    void ReadVgaInfo();
    // Takes no model, unlike RoomVgaPosition, because the model is not the caller's concern here.
    // Use this position for list rows: the order depends on the model, so an input type's enum
    // value is not a row number.
    int VgaPosition(EmVgaType emType);
    void SetVgaItemLook(DuiLib::CControlUI* pItem, bool bSelected);
    void SetVgaItemsMouse(bool bEnable);
    void MarkCurrentVga(const std::wstring& strSignal);
    void UpdateVedioSourceList();
    void UpdateVedioSourceNames();
    void BuildMicRows();
    void UpdateMicButtons();
    // The row is passed in, so the caller decides how the microphones are split between the two
    // rows.
    void AddMicItem(DuiLib::CContainerUI* pRow, int nMic, bool bEnabled);
    void AddMicLine(DuiLib::CContainerUI* pRow);
    void ReadDFScreenConfig();
    void ReadDFScreenSelection();
    void SendDFScreenCommand(EmCommandType emCommand);
    void Log(const std::wstring& text);

    // A reference member has to be bound in the constructor and cannot be changed later, which
    // also rules out assigning one logic to another.
    IRoomCtrlServices& m_services;
    std::vector<TVgaInfo> m_vecVgaInfo;
    // Default and current input start equal, at an ordinary enum value. Equality alone therefore
    // does not show that the terminal has reported anything yet.
    EmVgaType m_emDefaultVgaType = emVgaType001;
    EmVgaType m_emCurVgaType = emVgaType001;
    std::map<uint8_t, EmWQMtVideoPort> m_mapVideoPort;
    bool m_bVgaListBuilt = false;
    bool m_bVgaSwitching = false;
    bool m_bInited = false;
    int m_nTabToShow = 0;
    TWQVideoInfoTool m_tVideoInfoTool{};
    int32_t m_bAllMicPairs = 0;
    int32_t m_bNoDesktopMic = 0;
    // Style and power are parallel arrays of nine, with valid indexes 0 to 8. Check a number
    // received from outside before using it as an index, since a plain array does not.
    int32_t m_abMicStyle[9] = {};
    int32_t m_abMicPower[9] = {};
    // A 32-bit count, while the layout names controls for only five groups. Limit it to 5 before
    // using it to compute control ids.
    uint32_t m_dwDFGroupNum = 0;
    // Eight bits are enough for the layout's five groups: at one bit per group, all five together
    // make 0x1F. The selected groups and the full set are kept apart, so "all" can be judged by
    // comparing the two masks instead of assuming a fixed number of groups.
    uint8_t m_byDFSelMask = 0;
    uint8_t m_byDFAllMask = 0;
};
