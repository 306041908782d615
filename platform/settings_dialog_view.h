// The settings dialog's window: the values it opens with and the ones the player chose.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

struct SettingsDialogValues {
    std::vector<std::string> resolutions;  // the drop-down's items, in order
    int selected = -1;                     // the selected item, -1 for none
    bool windowed = false;
    bool keepShape = true;  // the picture keeps its 4:3 shape in any window
    int antiAliasing = 0;   // 0 (off), 2, 4 or 8
    int voiceVolume = 0;    // 0..100
    int effectsVolume = 0;  // 0..100
    int musicVolume = 0;    // 0..100
    bool noSound = false;
    std::string playerName;   // UTF-8
    std::string heroineName;  // UTF-8
    WindowIcon icon;
};

enum class SettingsDialogOutcome {
    unavailable,  // no display, or the toolkit could not start: nothing was shown
    accepted,     // 開始: `values` hold the player's choice
    cancelled,    // 中止, Escape or the close box: `values` are unchanged
};

// Shows the modal dialog and returns when the player has closed it, or `cancelled` when the
// program is asked to end meanwhile (SIGTERM). The GTK window lives in a module loaded on the
// first call, so that starting with options never loads GTK; `unavailable` when the module
// cannot be loaded (said on stderr).
SettingsDialogOutcome runSettingsDialog(SettingsDialogValues& values);

// The module's entry point, which runSettingsDialog looks up. The dialog asks `quitRequested`
// a few times a second and closes as cancelled once it answers true.
extern "C" SettingsDialogOutcome tr2RunSettingsDialog(SettingsDialogValues& values,
                                                      bool (*quitRequested)());
