// The frame's links into pages that other parts of the console build. Each page fills its
// links when it is part of the program; an empty link is skipped, so the frame runs (and is
// tested) with or without the page. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TUrlConfMtId;

struct TPageLinks {
    // The room overview: builds its screen list at start; clears its screen selection.
    std::function<void()> InitScreenList;
    std::function<void()> ClearScreenSel;
    // The conference message log: adds a text (shown at once when bShow).
    std::function<void(const std::wstring& text, bool bShow)> AddMsg;
    // The create-conference page: clears its template selection.
    std::function<void()> ResetTempSel;
    // The TV-wall page: back to its first state.
    std::function<void()> ResetTvWallPage;
    // The custom-settings page: refreshes its time labels (each clock tick).
    std::function<void()> UpdateTimeLabels;
    // The main menu: saves its shortcut list to "conf.ini".
    std::function<void()> SaveShortCutList;
    // The address-book editor: remembers which of its lists (0 or 1) is shown.
    std::function<void(int index)> SetAddrEditCurList;
    // The address-book editor: starts its one-shot relayout timer.
    std::function<void()> StartAddrEditRefresh;
    // The call page: calling (false) or inviting rooms into the conference (true).
    std::function<void(bool bInvite)> SetAddrBookInviteMode;
    // The create-conference page: back to its first state before it shows.
    std::function<void()> InitCreateConfPage;
    // The conference-control page: its room list and its tabs after it shows.
    std::function<void()> UpdateConfCtrlShowList;
    std::function<void()> UpdateConfCtrlTabs;
    // The panel's tab pages, when the panel's window initialises: the picture-composition page
    // builds its styles, the discussion page its member pages.
    std::function<void()> InitMixStyleList;
    std::function<void()> UpdateDiscussLst;
    // ---- main menu's shortcut bar ----
    // The audio-mix page: its option "OpAutoMix" is selected.
    std::function<bool()> IsConfAutoMix;
    // The main menu: redraws its audio-mix item (the audio-mix page chose smart or custom).
    std::function<void()> UpdateConfMixShortCut;
    // The roll-call page: its check box "CheckStartConfroll" is selected.
    std::function<bool()> IsConfRollStarted;
    // The panoramic-camera page: the id of its selected camera.
    std::function<uint8_t()> GetPanCamSelId;
    // ---- end of main menu's shortcut bar ----
    // ---- select-to-watch page ----
    // Rebuilds its list of the conference's rooms and picture compositions.
    std::function<void()> UpdateSrcSelWatchConfInfoList;
    // Ends the watch of screen 0 to 2.
    std::function<void(int screen)> EndSrcSelWatchScreenMonitor;
    // ---- end of select-to-watch page ----
    // ---- conference control panel's endpoints and tabs ----
    // The far-end camera page: the endpoint whose camera it drives.
    std::function<void(const TUrlConfMtId& target)> SetFeccTarget;
    // The select-to-watch page: the monitor of screen 0 to 2 (its text; true while active).
    std::function<bool(int screen, std::string& text)> GetSrcSelWatchMonitor;
    // The select-to-watch page: true while it holds a server-side select-view.
    std::function<bool()> HasSrcSelWatchSelView;
    // The select-to-watch page: its pending local-view record reset.
    std::function<void()> ResetSrcSelWatchLocalView;
    // The select-to-watch page's answer to UI_CLOUD_SEL_VIEW_STATE_NTY, called directly.
    std::function<void(int wParam, int lParam)> SrcSelWatchSelViewState;
    // The audio-mix tab comes to the front: its pending selection emptied, its list redrawn.
    std::function<void()> UpdateConfMixLst;
    // ---- end of conference control panel's endpoints and tabs ----
};

// The process's links (made on first use, never destroyed).
TPageLinks& PageLinks();

// Calls a link when it is filled.
template <class Fn, class... Args>
void CallPageLink(const Fn& link, Args&&... args) {
    if (link) link(std::forward<Args>(args)...);
}
