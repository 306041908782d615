// Coordinates: the heroine's whole outfit saved in and loaded from eight numbered files.
#include "character/coordinates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/frame_timer.h"
#include "archive/key_value.h"
#include "character/scrambled_file.h"
#include "media/model_instance.h"
#include "platform/encoding.h"

namespace {
// Writes both lines converted from UTF-8 to CP932, the encoding the panel uses; a null panel means
// no message is wanted, so nothing happens.
void setLines(InfoPanelText* panel, const char* title, const char* text) {
    if (!panel) return;
    panel->title = utf8ToCp932(title);
    panel->text = utf8ToCp932(text);
}

// Message titles kept as UTF-8 source text; setLines converts them when they are shown.
constexpr const char kSaveTitle[] = "妹セーブ";
constexpr const char kLoadTitle[] = "妹ロード";
}  // namespace

// The empty result is the failure signal that saveCoordinate, loadCoordinate and
// isCoordinateAvailable check; slot 3, for example, yields coordinate03.dat.
std::string coordinateFileName(int slot) {
    if (slot < 0 || slot >= kCoordinateSlots) return {};
    char name[32];
    std::snprintf(name, sizeof name, "coordinate%02d.dat", slot);
    return name;
}

// A null figure is allowed: partFileName then returns empty names, so the result is 32 empty
// lines.
std::vector<uint8_t> coordinateBytes(const CharacterInstance* figure) {
    std::vector<std::string> names;
    for (int part = 0; part < kCharacterParts; ++part) names.push_back(partFileName(figure, part));
    return coordinateBytes(names);
}

std::vector<uint8_t> coordinateBytes(const std::vector<std::string>& names) {
    // Each part takes at most kCoordinateLineMax bytes plus its line end, and one 0 byte must
    // follow: 32 x 56 + 1 = 1793 of the 2048 bytes, so the writes below can never overrun.
    static_assert(kCharacterParts * (kCoordinateLineMax + 1) + 1 <= kCoordinateFileSize);
    std::vector<uint8_t> bytes(kCoordinateFileSize, 0);
    size_t at = 0;
    for (int part = 0; part < kCharacterParts; ++part) {
        const std::string name = part < static_cast<int>(names.size()) ? names[part] : "";
        const bool readable = name.size() <= kCoordinateLineMax && name.find('\n') == name.npos &&
                              name.find('\0') == name.npos;
        if (readable) {
            std::memcpy(bytes.data() + at, name.data(), name.size());
            at += name.size();
        }
        // The buffer starts zeroed and at most 1792 bytes are written, so the byte after the last
        // line end is still 0 and ends the text.
        bytes[at++] = '\n';
    }
    return bytes;
}

std::vector<std::string> coordinatePartNames(const uint8_t* bytes, size_t size) {
    std::vector<std::string> names(kCharacterParts);
    // The text is what comes before the first 0 byte, within the 2048 bytes an outfit holds.
    const uint8_t* text = bytes;
    // The search stops at both `size` and 2048, so no byte outside the buffer is read. A leading 0
    // byte or an empty buffer gives length 0, and every part stays empty.
    const size_t length = std::find(text, text + std::min(size, kCoordinateFileSize), 0) - text;
    size_t at = 0;
    for (int part = 0; part < kCharacterParts && at < length; ++part) {
        // A last line with no line end runs to `length`; `at` then passes `length` and the loop
        // stops.
        const size_t end = std::find(text + at, text + length, '\n') - text;
        const size_t lineLength = end - at;
        if (lineLength <= kCoordinateLineMax)
            names[part].assign(reinterpret_cast<const char*>(text + at), lineLength);
        at = end + 1;
    }
    return names;
}

// A null figure or an out-of-range slot fails with the message before any file is touched;
// otherwise the panel reports the writer's result.
bool saveCoordinate(const CharacterInstance* figure, int slot, InfoPanelText* panel) {
    const std::string fileName = coordinateFileName(slot);
    if (!figure || fileName.empty()) {
        setLines(panel, kSaveTitle, "セーブに失敗しました。");
        return false;
    }
    const std::vector<uint8_t> bytes = coordinateBytes(figure);
    const bool saved = writeScrambledFile(fileName.c_str(), bytes.data(), bytes.size());
    setLines(panel, kSaveTitle, saved ? "セーブ完了しました。" : "セーブに失敗しました。");
    return saved;
}

bool loadCoordinate(CharacterInstance* figure, int slot, SeenModels& seen, const int32_t* variables,
                    InfoPanelText* panel) {
    // A null figure returns false with no panel message, unlike the other load failures.
    if (!figure) return false;
    const std::string fileName = coordinateFileName(slot);
    std::vector<uint8_t> bytes;
    if (fileName.empty() || !readScrambledFile(fileName.c_str(), &bytes, kCoordinateFileSize)) {
        setLines(panel, kLoadTitle, "この番号にはセーブされていません。");
        return false;
    }
    // Every part but the body is taken off before the file's names go on. A part the outfit leaves
    // empty, or whose model is missing, ends up removed instead of keeping the previous item.
    for (int part = 1; part < kCharacterParts; ++part) setPart(figure, part, "nil.");

    const std::vector<std::string> names = coordinatePartNames(bytes.data(), bytes.size());
    std::vector<std::string> missing;
    for (int part = 0; part < kCharacterParts; ++part) {
        if (names[part].empty()) continue;
        // Only a model that was actually put on is registered as seen; missing ones are collected
        // for the panel text.
        if (setPartIfPresent(figure, part, names[part].c_str(), &missing))
            registerModel(seen, variables, names[part].c_str());
    }
    frameTimer().reset();
    setLines(panel, kLoadTitle, "ロード完了しました。");
    // Appends the missing names after the completion line; nothing is added when none are missing.
    if (panel) panel->text += missingFilesText(missing);
    return true;
}

// Two checks: the path must be a regular file (a filesystem error counts as absent and throws
// nothing, because of the error_code), and it must open for reading; it is closed at once.
bool isCoordinateAvailable(int slot) {
    const std::string fileName = coordinateFileName(slot);
    std::error_code error;
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error)) return false;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool isCoordinateAvailable(const KEYVALUE* record, const SeenModels& seen,
                           const int32_t* variables) {
    if (!record) return false;
    // A record with no COORD_ keys counts as available. A single unseen model makes the whole item
    // unavailable.
    for (int nn = 0; nn < kCharacterParts; ++nn) {
        char key[16];
        std::snprintf(key, sizeof key, "COORD_%02d", nn);
        const KeyValuePair* pair = record->find(key);
        // "nil" takes a part off and names no model: there is nothing that must have been seen.
        if (!pair || std::strcmp(pair->value, "no_change") == 0 ||
            std::strcmp(pair->value, "nil") == 0)
            continue;
        if (!isModelSeen(seen, variables, pair->value)) return false;
    }
    return true;
}
