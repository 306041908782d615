// Start-up options: resolution, window mode, volumes, sound switch and names.
#include "app/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/settings.h"
#include "platform/encoding.h"
#include "platform/system.h"

namespace {
// Anything after the keyword that is not a number reads as 0 through atoi, so "-se" sets 0 and
// "-se150" sets 100.
int clampVolume(const char* digits) { return std::clamp(std::atoi(digits), 0, 100); }

// The longest prefix of at most `limit` bytes that does not split a double-byte character.
size_t wholeCharacters(const char* text, size_t length, size_t limit) {
    // A CP932 lead byte and its trail byte count as one two-byte character. The scan stops before
    // any character that would pass `limit` or the end of the text, so a lone lead byte at the end
    // is dropped. With limit 3 and two double-byte characters the result is 2.
    size_t end = 0;
    while (end < length) {
        const size_t width = isCp932LeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
        if (end + width > limit || end + width > length) break;
        end += width;
    }
    return end;
}

// For "1024x768" the width is 1024; the digits are then skipped, the x is passed over, and the
// height is 768.
void setResolution(const std::string& token) {
    Settings& s = mutableSettings();
    const char* p = token.c_str();
    int width = std::atoi(p);
    while (*p >= '0' && *p <= '9') ++p;
    if (*p) ++p;  // the one character after the width, normally the "x"
    int height = std::atoi(p);
    // The 320x240 floor is applied before the desktop cap, so a smaller desktop still wins. A
    // desktop size of zero leaves the floor alone.
    width = std::max(width, 320);
    height = std::max(height, 240);
    const DisplayMode desktop = desktopMode();
    if (desktop.width > 0) width = std::min(width, desktop.width);
    if (desktop.height > 0) height = std::min(height, desktop.height);
    s.screenWidth = width;
    s.screenHeight = height;
    // Every size implies a window; a -fullscreen later on the line undoes it.
    s.windowed = true;
}

// 2, 4 or 8 samples; other counts take the nearest lower one, and below 2 none.
int antiAliasingOf(const char* digits) {
    // For example "aa6" gives 4, "aa16" gives 8 and "aa1" gives 0.
    const int n = std::atoi(digits);
    return n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 0;
}

bool startsWith(const std::string& token, const char* prefix) {
    return token.compare(0, std::strlen(prefix), prefix) == 0;
}
}  // namespace

void toFullWidth(char* field) {
    // strnlen keeps the read inside the field even when the field has no NUL.
    const std::string wide = toFullWidthCp932(std::string_view(field, strnlen(field, kNameFieldSize)));
    // Full-width text is longer than its source, so it is cut again to 32 bytes on a character
    // boundary. The memset leaves every byte after it zero, which keeps the field NUL-terminated.
    const size_t n = wholeCharacters(wide.data(), wide.size(), kNameFieldSize - 1);
    std::memset(field, 0, kNameFieldSize);
    std::memcpy(field, wide.data(), n);
}

void storeName(char* field, std::string_view cp932, size_t limit) {
    // The input is cut to `limit` first (never above 32 bytes), and then cut again after the
    // full-width conversion.
    const size_t n =
        wholeCharacters(cp932.data(), cp932.size(), std::min<size_t>(limit, kNameFieldSize - 1));
    std::memset(field, 0, kNameFieldSize);
    std::memcpy(field, cp932.data(), n);
    toFullWidth(field);
}

void parseCommandLine(const char* text) {
    Settings& s = mutableSettings();
    const char* p = text;
    // A keyword is the bytes after any '-' up to the next space or control byte. Scanning resumes
    // after the keyword, so a '-' inside a keyword starts no new one.
    while ((p = std::strchr(p, '-')) != nullptr) {
        ++p;
        const char* end = p;
        while (*end && static_cast<unsigned char>(*end) > 32) ++end;
        const std::string token(p, end);
        p = end;
        bool matched = true;
        // The x test comes first, so a token with a lowercase x anywhere in it is taken as a size
        // before any other keyword is tried. Later keywords overwrite earlier ones.
        if (token.find('x') != std::string::npos) setResolution(token);
        else if (startsWith(token, "se")) s.effectsVolume = clampVolume(token.c_str() + 2);
        else if (startsWith(token, "vo")) s.voiceVolume = clampVolume(token.c_str() + 2);
        else if (startsWith(token, "bgm")) s.musicVolume = clampVolume(token.c_str() + 3);
        else if (token == "window") s.windowed = true;
        else if (token == "fullscreen") s.windowed = false;
        else if (token == "nosound") s.noSound = true;
        else if (token == "stretch") s.keepShape = false;
        else if (startsWith(token, "aa")) s.antiAliasing = antiAliasingOf(token.c_str() + 2);
        else if (startsWith(token, "ani")) storeName(s.playerName, token.substr(3), kNameFieldSize - 1);
        else if (startsWith(token, "imo")) storeName(s.heroineName, token.substr(3), kNameFieldSize - 1);
        else matched = false;
        // Unknown keywords leave optionsGiven as it was, so on their own they do not skip the
        // settings dialog.
        if (matched) s.optionsGiven = true;
    }
}

std::string commandLineText(int argc, char** argv) {
    // Arguments are joined with single spaces after conversion to CP932, the encoding the names
    // are stored in. An argument that contains a space therefore splits into two tokens.
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += utf8ToCp932(argv[i]);
    }
    return text;
}
