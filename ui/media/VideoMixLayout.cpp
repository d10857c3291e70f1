// The channel area of the picture-composition tab: the arrangements of the terminal styles and
// the server layouts as data (columns and item specs in design pixels), the rebuild that applies
// them to "MixCfgList", and what each channel item shows.
#include <string>
#include <utility>

#include "app/GbkField.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TileLayoutUI.h"
#include "protocol/qvxrecordutil.h"
#include "ui/media/VideoMixLogic.h"
#include "ui/media/VideoMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

// Turns a style or layout number into item specs and builds the channel controls from them.
// MixServerArrangement looks for a terminal equivalent first and falls back to ServerOnly;
// RebuildByTermStyle goes straight to MixTerminalArrangement. Both routes end in Rebuild, which
// empties the list and makes one control per spec. A spec's position in vecItems is its channel
// number, so reordering entries moves rooms to other places in the picture. FillChannelContent
// then reads the composition record and dresses the item of that channel. kNoCase reuses the
// enum's count as the mark for "apply no size case".
constexpr EmVideoMixName kNoCase = nmVideoMixCount;

// Makes a floating spec, which Rebuild places at (x, y) itself instead of leaving it to the tile
// flow. The text is kept as a view, so callers must pass strings that outlive the spec; the
// literals used here do.
TMixItemSpec At(int x, int y, EmVideoMixName emCase, std::wstring_view strUserData) {
    TMixItemSpec s;
    s.bFloat = true;
    s.x = x;
    s.y = y;
    s.emCase = emCase;
    s.strUserData = strUserData;
    return s;
}

// Fixes width and height directly and applies no size case, for places where the size is part of
// the arrangement's data.
TMixItemSpec Sized(int x, int y, int cx, int cy, std::wstring_view strUserData) {
    TMixItemSpec s = At(x, y, kNoCase, strUserData);
    s.cx = cx;
    s.cy = cy;
    return s;
}

// Leaves bFloat false, so the position comes from the tile layout's columns and the order of the
// items; x and y stay 0 and are not used.
TMixItemSpec Tiled(EmVideoMixName emCase, std::wstring_view strUserData, int padTop = 0) {
    TMixItemSpec s;
    s.emCase = emCase;
    s.strUserData = strUserData;
    s.padTop = padTop;
    return s;
}

// Fills n equal places row by row: with 3 columns and 9 items, channel 4 lands in the middle of
// the second row. The column count must be set here, since tiled items have no coordinates of
// their own.
TMixArrangement Grid(int nColumns, int n, EmVideoMixName emCase, std::wstring_view ud,
                     int padTop = 0) {
    TMixArrangement a;
    a.nColumns = nColumns;
    for (int k = 0; k < n; ++k) a.vecItems.push_back(Tiled(emCase, ud, padTop));
    return a;
}

// A first item of its own, then small "caseVidMixItem16" items at the points given.
TMixArrangement BigAndSmall(std::vector<TMixItemSpec> big,
                            std::initializer_list<std::pair<int, int>> small) {
    // The big items take the lowest channel numbers and the small ones follow in the order of
    // their points. A style whose big items are not all at the front, such as wq_MxrStyle_TEN, has
    // to append the rest itself.
    TMixArrangement a;
    a.vecItems = std::move(big);
    for (const auto& [x, y] : small) a.vecItems.push_back(At(x, y, nmVmCaseItem16, L"3"));
    return a;
}

// The server layouts that the terminal has no style for; k is the channel number.
TMixArrangement ServerOnly(int32_t nLayout) {
    // An unknown number falls to the default case and comes back with no items, which
    // MixServerArrangement takes as "no such layout". The number of items added is also the
    // channel count it reports, so a loop bound changed here changes that count too.
    TMixArrangement a;
    auto add = [&a](TMixItemSpec s) { a.vecItems.push_back(s); };
    switch (nLayout) {
        case 35:
            // Channel 0 sits on top and channels 1 to 4 form the row below it, at x 0, 305, 610
            // and 915.
            add(At(305, 0, nmVmCaseItem5, L"5"));
            for (int k = 1; k <= 4; ++k) add(At((k - 1) * 305, 496, nmVmCaseItem4X3, L"12"));
            break;
        case 6:
            add(Sized(0, 0, 818, 498, L"0"));
            // The small places run down the right side and then leftwards along the bottom, so
            // channel 3 is the corner at (818, 498) and channel 5 ends at (0, 498).
            for (auto [x, y] : {std::pair{818, 0}, {818, 249}, {818, 498}, {409, 498}, {0, 498}})
                add(At(x, y, nmVmCaseItem9, L"9"));
            break;
        case 38:
            add(At(245, 0, nmVmCaseItem11, L"11"));
            // Two rows of five: k / 6 is 0 for channels 1 to 5 and 1 for 6 to 10, so channel 6
            // starts the second row at (0, 558).
            for (int k = 1; k <= 10; ++k)
                add(At(((k - 1) % 5) * 245, 372 + (k / 6) * 186, nmVmCaseItem5X4, L"20"));
            break;
        case 39:
            // Three quarters of the picture are filled by channels 0 to 2, at (0, 0), (613, 0) and
            // (0, 373). The fourth quarter is left for the small grid that follows.
            for (int k = 0; k <= 2; ++k) add(At((k % 2) * 613, (k / 2) * 373, kNoCase, L"0"));
            // A three by three grid starting at (612, 372). Channel 7 has offset 4, so column 1
            // and row 1, which gives (816, 496).
            for (int k = 3; k <= 11; ++k)
                add(At(612 + ((k - 3) % 3) * 204, 372 + ((k - 3) / 3) * 124, nmVmCaseItem6X6,
                       L"36"));
            break;
        case 17:
            for (int k = 0; k <= 1; ++k) add(At(490 * k, 0, nmVmCaseItem14, L"14"));
            for (int k = 2; k <= 3; ++k) add(At(980, 186 * (k - 2), nmVmCaseItem5X4, L"20"));
            // Subtracting 4 makes the first small channel offset 0. Channel 13 has offset 9, so
            // column 4 and row 1: (980, 558).
            for (int k = 4; k <= 13; ++k)
                add(At(((k - 4) % 5) * 245, 372 + ((k - 4) / 5) * 186, nmVmCaseItem5X4, L"20"));
            break;
        case 20:
            for (int k = 0; k <= 2; ++k) add(At(408 * k, 0, nmVmCaseItem3X2, L"6"));
            // Six to a row below the three larger places; channel 9 has offset 6 and begins the
            // second row at (0, 558).
            for (int k = 3; k <= 14; ++k)
                add(At(((k - 3) % 6) * 204, 372 + ((k - 3) / 6) * 186, nmVmCaseItem6X4, L"24"));
            break;
        case 46:
            add(At(0, 0, nmVmCaseItem17, L"17"));
            // Two columns beside the big place: odd channels at x 738, even ones at 984. Channel 4
            // is in row (4 - 1) / 2 = 1, so at (984, 150).
            for (int k = 1; k <= 6; ++k)
                add(At(k % 2 != 0 ? 738 : 984, ((k - 1) / 2) * 150, nmVmCaseItem25, L"25"));
            for (int k = 7; k <= 16; ++k)
                add(At(((k - 7) % 5) * 246, 450 + ((k - 7) / 5) * 150, nmVmCaseItem25, L"25"));
            break;
        case 48:
            // The larger places take channels 0 to 5 although they lie in the middle of the
            // picture; the small rows above and below are numbered after them. Channel 4 is at
            // (408, 372).
            for (int k = 0; k <= 5; ++k)
                add(At((k % 3) * 408, 186 + (k / 3) * 186, nmVmCaseItem3X4, L"12"));
            for (int k = 6; k <= 11; ++k) add(At(204 * (k - 6), 0, nmVmCaseItem6X4, L"24"));
            // With six channels the row term stays 0, so the whole group lies at y 558.
            for (int k = 12; k <= 17; ++k)
                add(At(((k - 12) % 6) * 204, 558 + ((k - 12) / 6) * 186, nmVmCaseItem6X4, L"24"));
            break;
        case 51:
            for (int k = 0; k <= 1; ++k) add(At(490 * k, 0, nmVmCaseItem19, L"19"));
            for (int k = 2; k <= 3; ++k) add(At(980, 149 * (k - 2), nmVmCaseItem25, L"25"));
            // Three rows of five, at y 298, 447 and 596; channel 18 has offset 14 and closes the
            // last row at (980, 596).
            for (int k = 4; k <= 18; ++k)
                add(At(((k - 4) % 5) * 245, 298 + ((k - 4) / 5) * 149, nmVmCaseItem25, L"25"));
            break;
        case 14:
            for (int k = 0; k <= 1; ++k) add(At(613 * k, 0, kNoCase, L"4"));
            // Eighteen small places in three rows of six. Channel 19 has offset 17, so column 5
            // and row 2: (1020, 620).
            for (int k = 2; k <= 19; ++k)
                add(At(((k - 2) % 6) * 204, 372 + ((k - 2) / 6) * 124, nmVmCaseItem6X6, L"36"));
            break;
        case 54:
            // Channel 0 is the centre, with a ring of twenty small places around it: a top row of
            // six, four on either side and a bottom row of six.
            add(At(204, 124, nmVmCaseItem21, L"21"));
            for (int k = 1; k <= 6; ++k) add(At(204 * (k - 1), 0, nmVmCaseItem6X6, L"36"));
            // The sides are numbered in pairs, left then right, going down: odd channels at x 0,
            // even ones at 1020. Channel 14 is the lowest on the right, at (1020, 496).
            for (int k = 7; k <= 14; ++k)
                add(At(k % 2 != 0 ? 0 : 1020, 124 + ((k - 7) / 2) * 124, nmVmCaseItem6X6, L"36"));
            for (int k = 15; k <= 20; ++k) add(At(204 * (k - 15), 620, nmVmCaseItem6X6, L"36"));
            break;
        case 56:
            add(At(0, 0, nmVmCaseItem19, L"19"));
            // Two rows of three to the right of the big place: channel 4 starts the second row at
            // (490, 149). Channels 7 to 21 then fill three full rows of five underneath.
            for (int k = 1; k <= 6; ++k)
                add(At(490 + ((k - 1) % 3) * 245, ((k - 1) / 3) * 149, nmVmCaseItem25, L"25"));
            for (int k = 7; k <= 21; ++k)
                add(At(((k - 7) % 5) * 245, 298 + ((k - 7) / 5) * 149, nmVmCaseItem25, L"25"));
            break;
        case 59:
            // Four larger places two by two in the centre, with steps of 408 and 248; channel 3 is
            // at (612, 372).
            for (int k = 0; k <= 3; ++k)
                add(At(204 + (k % 2) * 408, 124 + (k / 2) * 248, nmVmCaseItem9, L"9"));
            for (int k = 4; k <= 9; ++k) add(At(204 * (k - 4), 0, nmVmCaseItem6X6, L"36"));
            // The side pairs start at the even number 10, so here even channels are on the left,
            // the reverse of layout 54. Channel 11 is at (1020, 124).
            for (int k = 10; k <= 17; ++k)
                add(At(k % 2 != 0 ? 1020 : 0, 124 + ((k - 10) / 2) * 124, nmVmCaseItem6X6, L"36"));
            for (int k = 18; k <= 23; ++k) add(At(204 * (k - 18), 620, nmVmCaseItem6X6, L"36"));
            break;
        default:
            break;
    }
    return a;
}

}  // namespace

// Styles missing from the table in MixServerArrangement, such as SIX or TWENTY, are reached only
// by their terminal style number. nVariant is read by HTWO and THREE and has no effect on the
// other styles.
TMixArrangement MixTerminalArrangement(int32_t nStyle, int nVariant) {
    switch (nStyle) {
        case wq_MxrStyle_DYNAMIC: {
            TMixArrangement a;
            a.nColumns = 1;
            // The automatic item has no position, case or channel number; Rebuild adds it as it is
            // and skips the channel steps.
            TMixItemSpec autoItem;
            autoItem.bAuto = true;
            a.vecItems.push_back(autoItem);
            return a;
        }
        case wq_MxrStyle_ONE:
            return Grid(1, 1, nmVmCaseItem1, L"1");
        case wq_MxrStyle_VTWO:
            // The top padding of 187 moves the two places down from the upper edge, which a tiled
            // item cannot do by coordinates.
            return Grid(2, 2, kNoCase, L"0", 187);
        case wq_MxrStyle_HTWO: {
            TMixArrangement a;
            a.vecItems.push_back(
                At(0, 0, nVariant == 1 || nVariant == 2 ? nmVmCaseItem2_1 : nmVmCaseItem2, L"5"));
            // The variant picks the corner of the second channel: 1 top left, 2 bottom left, 3 top
            // right, and 0 or 4 bottom right. The first channel stays at (0, 0) but takes another
            // size case when the second is on the left.
            const std::pair<int, int> second = nVariant == 1   ? std::pair{0, 0}
                                               : nVariant == 2 ? std::pair{0, 373}
                                               : nVariant == 3 ? std::pair{613, 0}
                                                               : std::pair{613, 373};
            a.vecItems.push_back(At(second.first, second.second, kNoCase, L"0"));
            return a;
        }
        case wq_MxrStyle_THREE: {
            static constexpr std::pair<int, int> kPlaces[] = {{306, 0}, {0, 373}, {613, 373}};
            static constexpr std::pair<int, int> kPlaces6[] = {{0, 186}, {613, 0}, {613, 373}};
            TMixArrangement a;
            // Variant 6 puts channel 0 on the left with two places on the right. Other values, 0
            // and 5 among them, give one place above two.
            for (const auto& [x, y] : nVariant == 6 ? kPlaces6 : kPlaces)
                a.vecItems.push_back(Sized(x, y, 613, 373, L"0"));
            return a;
        }
        case wq_MxrStyle_FOUR:
            return Grid(2, 4, kNoCase, L"0");
        case wq_MxrStyle_SIX:
            // The small places go down the right side and back along the bottom, so channel 3 is
            // the corner at (613, 486) and channel 5 is at the far left.
            return BigAndSmall({Sized(0, 113, 613, 373, L"0")},
                               {{613, 113}, {613, 300}, {613, 486}, {307, 486}, {0, 486}});
        case wq_MxrStyle_EIGHT:
            return BigAndSmall(
                {At(0, 0, nmVmCaseItem8, L"6")},
                {{921, 0}, {921, 187}, {921, 374}, {921, 560}, {614, 560}, {307, 560}, {0, 560}});
        case wq_MxrStyle_NINE:
            return Grid(3, 9, nmVmCaseItem9, L"2");
        case wq_MxrStyle_TEN: {
            TMixArrangement a = BigAndSmall({At(0, 0, kNoCase, L"0")},
                                            {{613, 0}, {920, 0}, {613, 187}, {920, 187}});
            // The second big place is channel 5, after four small ones, so it is appended here and
            // its own four small places follow as channels 6 to 9.
            a.vecItems.push_back(At(0, 373, kNoCase, L"0"));
            for (auto [x, y] : {std::pair{613, 373}, {920, 373}, {613, 560}, {920, 560}})
                a.vecItems.push_back(At(x, y, nmVmCaseItem16, L"3"));
            return a;
        }
        case wq_MxrStyle_THIRTEEN:
            return BigAndSmall({At(0, 0, kNoCase, L"0")}, {{613, 0},
                                                           {920, 0},
                                                           {613, 187},
                                                           {920, 187},
                                                           {0, 373},
                                                           {307, 373},
                                                           {614, 373},
                                                           {921, 373},
                                                           {0, 560},
                                                           {307, 560},
                                                           {614, 560},
                                                           {921, 560}});
        case wq_MxrStyle_SIXTEEN:
            return Grid(4, 16, nmVmCaseItem16, L"3");
        case wq_MxrStyle_SPECFOUR:
            return BigAndSmall({At(0, 187, kNoCase, L"0")}, {{613, 113}, {613, 300}, {613, 487}});
        case wq_MxrStyle_SEVEN:
            return BigAndSmall(
                {At(0, 0, kNoCase, L"0"), At(613, 0, kNoCase, L"0"), At(0, 373, kNoCase, L"0")},
                {{613, 373}, {920, 373}, {613, 560}, {920, 560}});
        case wq_MxrStyle_TWENTY:
            return Grid(5, 20, nmVmCaseItem25, L"4");
        case wq_MxrStyle_TEN_M:
            return BigAndSmall({At(0, 187, kNoCase, L"0"), At(613, 187, kNoCase, L"0")},
                               {{0, 0},
                                {307, 0},
                                {614, 0},
                                {921, 0},
                                {0, 560},
                                {307, 560},
                                {614, 560},
                                {921, 560}});
        case wq_MxrStyle_THIRTEEN_M:
            return BigAndSmall({At(307, 187, kNoCase, L"0")}, {{0, 0},
                                                               {307, 0},
                                                               {614, 0},
                                                               {921, 0},
                                                               {0, 187},
                                                               {920, 187},
                                                               {0, 374},
                                                               {920, 374},
                                                               {0, 560},
                                                               {307, 560},
                                                               {614, 560},
                                                               {921, 560}});
        case wq_MxrStyle_TWENTYFIVE:
            return Grid(5, 25, nmVmCaseItem25, L"4");
        default:
            return {};
    }
}

TMixServerArrangement MixServerArrangement(int32_t nLayout) {
    struct TTermLayout {
        int32_t nLayout;
        int32_t nStyle;
        int nVariant;
        uint16_t wMaxChnl;
    };
    // Maps a server layout to a terminal style, its variant and the channel count. The count is
    // written by hand and matches the number of items the style yields, for example 8 for EIGHT
    // with one big and seven small places; keep the two in step.
    static constexpr TTermLayout kTerm[] = {
        {1, wq_MxrStyle_ONE, 0, 1},          {2, wq_MxrStyle_VTWO, 0, 2},
        {3, wq_MxrStyle_HTWO, 4, 2},         {61, wq_MxrStyle_HTWO, 3, 2},
        {62, wq_MxrStyle_HTWO, 2, 2},        {63, wq_MxrStyle_HTWO, 1, 2},
        {4, wq_MxrStyle_THREE, 5, 3},        {23, wq_MxrStyle_THREE, 6, 3},
        {5, wq_MxrStyle_FOUR, 0, 4},         {7, wq_MxrStyle_EIGHT, 0, 8},
        {8, wq_MxrStyle_NINE, 0, 9},         {11, wq_MxrStyle_SIXTEEN, 0, 16},
        {13, wq_MxrStyle_SEVEN, 0, 7},       {18, wq_MxrStyle_TEN_M, 0, 10},
        {19, wq_MxrStyle_THIRTEEN_M, 0, 13}, {27, wq_MxrStyle_TWENTYFIVE, 0, 25},
    };
    // Layout 0 is answered before the table, since an automatic composition has one item but fixes
    // no channel count.
    if (nLayout == 0) return {MixTerminalArrangement(wq_MxrStyle_DYNAMIC), std::nullopt};
    for (const TTermLayout& t : kTerm)
        if (t.nLayout == nLayout) return {MixTerminalArrangement(t.nStyle, t.nVariant), t.wMaxChnl};
    TMixArrangement own = ServerOnly(nLayout);
    if (own.vecItems.empty()) return {};
    // Counted before own is moved into the result, because a moved-from vector can no longer be
    // relied on for its size. Layout 59 gives 24.
    const auto n = static_cast<uint16_t>(own.vecItems.size());
    return {std::move(own), n};
}

// ---- the rebuild ------------------------------------------------------------------------------

void CVideoMixLogic::Rebuild(const TMixArrangement& arrangement) {
    // The list pointer stays null until the channel area has been found, so an earlier call
    // changes nothing.
    if (m_pMixCfgList == nullptr) return;
    m_pMixCfgList->RemoveAll();
    // The selected channel belonged to an item that has just been removed, so the selection goes
    // with it.
    m_nCurChnl = -1;
    if (arrangement.nColumns != 0) m_pMixCfgList->SetColumns(arrangement.nColumns);
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // From here on the area is already empty; without a factory it stays so.
    if (factory == nullptr) return;
    int k = 0;
    for (const TMixItemSpec& place : arrangement.vecItems) {
        DuiLib::CControlUI* item = factory->CreateControl(
            VideoMixName(place.bAuto ? nmVmVideoMixAutoItem : nmVmVideoMixCfgItem));
        if (item == nullptr) return;
        if (place.bAuto) {
            // The list takes over an item once Add succeeds. After a refusal nobody else holds it,
            // so it is deleted here, as in the channel branch below.
            if (!m_pMixCfgList->Add(item)) delete item;
            continue;
        }
        if (place.bFloat) {
            item->SetFloat(true);
            item->SetFixedXY(DuiLib::SIZE{place.x, place.y});
        }
        if (place.cx != 0) item->SetFixedWidth(place.cx);
        if (place.cy != 0) item->SetFixedHeight(place.cy);
        if (place.padTop != 0) item->SetPadding(DuiLib::RECT{0, place.padTop, 0, 0});
        if (place.emCase != nmVideoMixCount && pm != nullptr)
            pm->DoCase(VideoMixName(place.emCase), item);
        item->SetUserData(place.strUserData);
        // The index carries the channel number, which the button handlers need to tell which
        // channel was pressed.
        if (auto* element = static_cast<DuiLib::IListItemUI*>(item->GetInterface(L"ListItem")))
            element->SetIndex(k);
        // Filled before Add; the lookup inside searches below the item itself, so the item need
        // not be in the list yet.
        FillChannelContent(item, k);
        if (!m_pMixCfgList->Add(item)) {
            delete item;
            return;
        }
        // Counted up at the end of a complete pass, so an automatic item uses no channel number.
        ++k;
    }
}

void CVideoMixLogic::RebuildByTermStyle(int32_t nStyle) {
    Rebuild(MixTerminalArrangement(nStyle));
}

void CVideoMixLogic::RebuildByServerLayout(const TUrlMxrInfo& mxr) {
    const TMixServerArrangement server = MixServerArrangement(mxr.nLayout);
    // An unknown layout has no items, so this clears the area, and the line below then leaves
    // m_wMaxChnl at its previous value.
    Rebuild(server.arrangement);
    if (server.nMaxChnl) m_wMaxChnl = *server.nMaxChnl;
}

// ---- channel content --------------------------------------------------------------------------

void CVideoMixLogic::FillChannelContent(DuiLib::CControlUI* item, int k) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (item == nullptr || pm == nullptr) return;
    DuiLib::CControlUI* img = pm->FindSubControlByName(item, VideoMixName(nmVmLabMixImg));
    DuiLib::CControlUI* name = pm->FindSubControlByName(item, VideoMixName(nmVmTxtMixName));
    if (img == nullptr || name == nullptr) return;
    // Read again for each item from the services, not from the record handed to
    // RebuildByServerLayout: that record decides the arrangement, this one the content.
    const TUrlMxrInfo mxr = ReadMxrs();
    if (mxr.wMode == emMxrModeAuto) pm->DoCase(VideoMixName(nmVmCaseAutoStyle), item);
    for (const TUrlMxrMember& m : mxr.atMember) {
        // The first free entry ends the search, so entries behind it are not shown. A channel with
        // no entry keeps the look its template and size case gave it.
        if (m.wMemberType == emMxrFree) break;
        if (m.wChnIdx != k) continue;
        struct TFollow {
            uint16_t wType;
            const wchar_t* image;
            const wchar_t* text;
        };
        static constexpr TFollow kFollow[] = {
            {emMxrSpeaker, L"res\\confctrl\\videomix\\imgFolSpk.png", L"发言人跟随"},
            {emMxrDual, L"res\\confctrl\\videomix\\imgFolDual.png", L"内容共享跟随"},
            {emMxrPoll, L"res\\confctrl\\videomix\\btnSelDov.png", L"会议轮询跟随"},
            {emMxrChair, L"res\\confctrl\\videomix\\btnSelDov.png", L"管理方跟随"},
        };
        for (const TFollow& f : kFollow) {
            if (f.wType != m.wMemberType) continue;
            // The case comes first so that the picture and text set after it are the last ones
            // written.
            pm->DoCase(VideoMixName(nmVmCaseInfo), item);
            img->SetBkImage(f.image);
            name->SetText(f.text);
            return;
        }
        // An entry that holds the channel but names no endpoint shows the normal look instead of a
        // room.
        if (m.achMtId[0] == '\0') {
            pm->DoCase(VideoMixName(nmVmCaseNormal), item);
            return;
        }
        pm->DoCase(VideoMixName(nmVmCaseInfo), item);
        // Kept in a local so that the list stays alive for the whole loop; dereferencing the
        // returned temporary in the for statement could free it first.
        const TUrlMtListSnapshot mts = m_services.GetConfMtList();
        // If no endpoint has the member's id, the item stays in the info case and its name is not
        // changed here.
        for (const TUrlMtInfo& mt : *mts) {
            if (QvxFieldText(mt.achMtId) != QvxFieldText(m.achMtId)) continue;
            name->SetText(GbkFieldText(mt.achAlias));
            break;
        }
        return;
    }
}
