// The settings dialog "SETTINGS": resolution list, current-size search and what 開始 stores.
#include "app/settings_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/command_line.h"
#include "app/settings.h"
#include "platform/encoding.h"
#include "platform/settings_dialog_view.h"
#include "resources/icon.h"

namespace {
// A name typed in the dialog is read into a 32-byte field: at most 31 bytes and a NUL.
constexpr size_t kDialogNameBytes = 31;

// The "WxH" form is the one parseResolutionItem splits and findItemWithPrefix searches for, so all
// three must agree.
std::string sizeText(int width, int height) {
    char text[32];
    std::snprintf(text, sizeof text, "%dx%d", width, height);
    return text;
}

// Only A to Z change, so the bytes of multi-byte characters pass through as they are.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An empty `text` matches every item, and an item shorter than `text` never matches.
bool beginsWith(const std::string& item, const std::string& text) {
    if (item.size() < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (asciiLower(item[i]) != asciiLower(text[i])) return false;
    return true;
}
}  // namespace

// Modes under 320x240 or under 16 bits per pixel are dropped. Only a repeat of the size just kept
// is skipped: 800x600 at 16 bits followed by 800x600 at 32 bits gives one item, but the same size
// further down the list gives another.
std::vector<std::string> resolutionItems(const std::vector<DisplayMode>& modes) {
    std::vector<std::string> items;
    bool any = false;
    DisplayMode last;
    for (const DisplayMode& mode : modes) {
        if (mode.width < 320 || mode.height < 240 || mode.bitsPerPixel < 16) continue;
        if (any && mode.width == last.width && mode.height == last.height) continue;
        items.push_back(sizeText(mode.width, mode.height));
        last = mode;
        any = true;
    }
    return items;
}

// The search begins at the item after `start`, wraps round, and checks each item once, `start`
// itself last. With three items and start 0 the order is 1, 2, 0. An out-of-range start becomes
// -1, so the search begins at 0. An empty list returns -1 without reaching the modulo.
int findItemWithPrefix(const std::vector<std::string>& items, int start, const std::string& text) {
    const int count = static_cast<int>(items.size());
    if (start < 0 || start >= count) start = -1;
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step) % count;
        if (beginsWith(items[index], text)) return index;
    }
    return -1;
}

// The text is split at the first x and each side is read by atoi, with no range check here.
bool parseResolutionItem(const std::string& item, int* width, int* height) {
    const size_t x = item.find('x');
    if (x == std::string::npos) return false;
    *width = std::atoi(item.substr(0, x).c_str());
    *height = std::atoi(item.c_str() + x + 1);
    return true;
}

SettingsDialogValues settingsDialogValues(const std::vector<DisplayMode>& modes) {
    SettingsDialogValues v;
    v.resolutions = resolutionItems(modes);
    // With start 0 the first item is checked last, so a match elsewhere is preferred. If the
    // current size is not in the list, selected is -1 and the view shows no choice.
    v.selected = findItemWithPrefix(v.resolutions, 0, sizeText(screenWidth(), screenHeight()));
    v.windowed = isWindowed();
    v.keepShape = keepsShape();
    v.antiAliasing = antiAliasing();
    v.voiceVolume = voiceVolume();
    v.effectsVolume = effectsVolume();
    v.musicVolume = musicVolume();
    v.noSound = isSoundDisabled();
    // The view works in UTF-8 while the settings hold CP932, so the names are converted here and
    // converted back in applySettingsDialogValues.
    v.playerName = cp932ToUtf8(playerName());
    v.heroineName = cp932ToUtf8(heroineName());
    const IconImage icon = loadIconResource("AppIcon");
    v.icon = {icon.width, icon.height, icon.argb};
    return v;
}

void applySettingsDialogValues(const SettingsDialogValues& v) {
    Settings& s = mutableSettings();
    int width = 0, height = 0;
    // With no valid selection the current size is kept.
    if (v.selected >= 0 && v.selected < static_cast<int>(v.resolutions.size()) &&
        parseResolutionItem(v.resolutions[v.selected], &width, &height)) {
        s.screenWidth = width;
        s.screenHeight = height;
    }
    s.windowed = v.windowed;
    s.keepShape = v.keepShape;
    const int aa = v.antiAliasing;
    // Unlike -aa on the command line, other counts are not rounded down: 6 becomes 0 here, where
    // -aa6 gives 4.
    s.antiAliasing = aa == 2 || aa == 4 || aa == 8 ? aa : 0;
    s.voiceVolume = v.voiceVolume;
    s.effectsVolume = v.effectsVolume;
    s.musicVolume = v.musicVolume;
    s.noSound = v.noSound;
    // Names from the dialog are cut to 31 bytes before the full-width conversion, which may cut
    // them again to 32.
    storeName(s.playerName, utf8ToCp932(v.playerName), kDialogNameBytes);
    storeName(s.heroineName, utf8ToCp932(v.heroineName), kDialogNameBytes);
}

// The view is built from the current settings and displayModes, and the settings change only on
// acceptance. The return is 1 when accepted, 2 when cancelled (appMain then ends with 0), and 0
// when no dialog can be shown.
int showSettingsDialog() {
    SettingsDialogValues values = settingsDialogValues(displayModes());
    switch (runSettingsDialog(values)) {
        case SettingsDialogOutcome::accepted:
            applySettingsDialogValues(values);
            return 1;
        case SettingsDialogOutcome::cancelled:
            return 2;
        case SettingsDialogOutcome::unavailable:
            break;
    }
    std::fprintf(
        stderr,
        "tr2: no display for the settings dialog; starting with the default settings "
        "(full screen at the desktop's size). Use -window or -WIDTHxHEIGHT for a window.\n");
    // The start goes on with the settings as they stand.
    return 0;
}

std::string describeSettings() {
    char text[512];
    // This is one key=value line each, with switches as 0 or 1 and names in UTF-8. snprintf cuts
    // the text to the buffer rather than write past it.
    std::snprintf(text, sizeof text,
                  "width=%d\nheight=%d\nwindowed=%d\nmusic=%d\nvoice=%d\neffects=%d\nnosound=%d\n"
                  "keepshape=%d\nantialiasing=%d\nplayer=%s\nheroine=%s\n",
                  screenWidth(), screenHeight(), isWindowed() ? 1 : 0, musicVolume(), voiceVolume(),
                  effectsVolume(), isSoundDisabled() ? 1 : 0, keepsShape() ? 1 : 0, antiAliasing(),
                  cp932ToUtf8(playerName()).c_str(), cp932ToUtf8(heroineName()).c_str());
    return text;
}
