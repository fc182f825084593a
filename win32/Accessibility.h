#pragma once

#include <windows.h>

#include <string>

/// Gives `control` the name `name` (none when empty: a control is then
/// called by its own text) and the description `description` that assistive
/// technology reads out. Does nothing where the system offers no way to.
void NameForAssistiveTechnology(HWND control, const std::wstring& name,
                                const std::wstring& description);

/// Makes `control` a live region: narrators read out its text when it
/// changes (told by EVENT_OBJECT_LIVEREGIONCHANGED), without moving the focus.
void MakeLiveRegion(HWND control);

/// Assistive technology calls `control` a link (an owner-drawn button that
/// opens a web page).
void AnnounceAsLink(HWND control);
