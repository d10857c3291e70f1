// The system document "system.xml": the skin folder, desktop or panel mode and the screen
// size the layouts are shown at. Read once at start-up on the UI thread.
#pragma once

#include <string>
#include <string_view>

inline constexpr wchar_t kSystemConfigFile[] = L"system.xml";
inline constexpr wchar_t kDefaultSkinFolder[] = L"skin\\";
inline constexpr int kDesignWidth = 1920;
inline constexpr int kDesignHeight = 1200;

// Keeps the document's file name for the life of the process and loads the settings.
void SetSystemConfigPath(const std::wstring& fileName);
// The file name kept by SetSystemConfigPath (empty before).
std::wstring GetSystemConfigPath();

// Applies "skin" (the kit's resource path), "pcversion" (desktop mode exactly for "true") and
// "Resolution" (layout scaling and the screen size in CUIDataMgr), then registers the logic
// classes. A missing or unreadable document reads as every attribute absent. True.
bool LoadSystemConfig(const std::wstring& fileName);

// "Resolution": a decimal width, exactly one separator character of any kind, a decimal
// height. False unless both are positive (then width and height are left alone).
bool ParseResolution(std::wstring_view text, int& width, int& height);
