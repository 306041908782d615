// The heroine's costume parts: putting items on, underwear variant names and half wear.
#include "character/costume.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "app/frame_timer.h"
#include "archive/catalogue.h"
#include "archive/key_value.h"
#include "game/sound_requests_interface.h"
#include "media/model_instance.h"
#include "platform/encoding.h"

namespace {
constexpr const char kRemove[] = "nil.";

// Compares the first four characters, lowercased, with "nil.", so "NIL.x" matches. A shorter name
// fails at its terminator, so the loop never reads past it.
bool startsWithNil(const char* name) {
    for (int i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != kRemove[i]) return false;
    }
    return true;
}

// The match is case-sensitive, so ".TMB" does not count; names shorter than four characters give
// false.
bool endsWithTmb(const char* name) {
    const size_t length = std::strlen(name);
    return length >= 4 && std::strcmp(name + length - 4, ".tmb") == 0;
}

// Null for a null record or a missing key, so callers can look up values without checking first.
const char* value(const KEYVALUE* record, const char* key) {
    const KeyValuePair* pair = record ? record->find(key) : nullptr;
    return pair ? pair->value : nullptr;
}

// The variant file FILE_k of a record, or null when it is missing or "nil".
const char* variantFile(const KEYVALUE* record, int k) {
    char key[16];
    std::snprintf(key, sizeof key, "FILE_%d", k);
    const KeyValuePair* pair = record->find(key);
    // "nil" is treated like a missing key, so callers skip the part change.
    if (!pair || std::strcmp(pair->value, "nil") == 0) return nullptr;
    return pair->value;
}
}  // namespace

// Scans back to the last digit, and the letters just after it give the code. For "bra03HB.tmb" the
// scan stops after '3', `base` is "bra03", and "HB" gives 2. A name with no digits keeps the whole
// name as `base` and gives code 0.
int variantCode(const char* fileName, std::string* base) {
    if (!fileName || !*fileName) return -1;
    const size_t length = std::strlen(fileName);
    size_t digit = length;
    while (digit > 0 && !std::isdigit(static_cast<unsigned char>(fileName[digit - 1]))) --digit;
    if (digit == 0) {
        if (base) *base = fileName;
        return 0;
    }
    if (base) base->assign(fileName, digit);
    const char* rest = fileName + digit;
    if (rest[0] == 'A') return 0;
    if (rest[0] == 'H' && rest[1] >= 'A' && rest[1] <= 'C') return rest[1] - 'A' + 1;
    return 0;
}

// Linear search of the "UNDER" list. Null entries are skipped, and when several match, the first
// one wins.
const KEYVALUE* findUnderwear(const std::string& base) {
    int count = 0;
    const KEYVALUE* const* records = listArchives("UNDER", &count);
    for (int i = 0; i < count; ++i) {
        const KeyValuePair* name = records[i] ? records[i]->find("NAME") : nullptr;
        if (name && base == name->value) return records[i];
    }
    return nullptr;
}

void setHalfWear(CharacterInstance* figure, int piece, int state) {
    if (!figure) return;
    const int side = piece & 1;
    const int s = state & 3;
    std::string base2, base3;
    const std::string name2 = partFileName(figure, kPartUnderUpper);
    const std::string name3 = partFileName(figure, kPartUnderLower);
    const int c2 = variantCode(name2.c_str(), &base2);
    const int c3 = variantCode(name3.c_str(), &base3);
    const KEYVALUE* record = nullptr;
    if (c2 >= 0) record = findUnderwear(base2);
    // When both underwear parts have names, the lower part's record replaces the upper's. An empty
    // part gives code -1 and no lookup.
    if (c3 >= 0) record = findUnderwear(base3);
    if (!record) return;

    // A record with "UPPERONLY" keeps the whole garment in the upper part, so taking off either
    // side removes that one part.
    if (record->find("UPPERONLY")) {
        if (s >= 2) {
            setPart(figure, kPartUnderUpper, kRemove);
            return;
        }
        if (!record->find("HALFWEAR")) return;
        // Both halves are packed into the upper part's code, and bit `side` takes the new state (0
        // or 1 here). For code 1 with piece 1 and state 1: (1 & ~2) | (1 << 1) = 3, giving FILE_3.
        const int k = (c2 & ~(1 << side)) | (s << side);
        if (const char* file = variantFile(record, k))
            setPartIfPresent(figure, kPartUnderUpper, file, nullptr);
        return;
    }
    const int part = kPartUnderUpper + side;
    if (s >= 2) {
        setPart(figure, part, kRemove);
        return;
    }
    if (!record->find("HALFWEAR")) return;
    // For separate pieces the key is side + 2 x state: worn upper FILE_0, worn lower FILE_1,
    // half-worn upper FILE_2, half-worn lower FILE_3.
    if (const char* file = variantFile(record, side + 2 * s))
        setPartIfPresent(figure, part, file, nullptr);
}

std::string partFileName(const CharacterInstance* figure, int part) {
    if (!figure || part < 0 || part >= kCharacterParts) return {};
    // The body is held apart from the parts array. The name is read only up to its array size, so
    // an unterminated name is cut there and not overrun.
    const Model* model = part == 0 ? figure->body : figure->parts[part];
    if (!model) return {};
    return std::string(model->name, strnlen(model->name, sizeof model->name));
}

bool setPartIfPresent(CharacterInstance* figure, int index, const char* fileName,
                      std::vector<std::string>* missing) {
    if (!figure || !fileName) return false;
    // Only a ".tmb" name whose fileSize is 0 counts as missing.
    if (!startsWithNil(fileName) && endsWithTmb(fileName) && fileSize(fileName) == 0) {
        if (missing) missing->push_back(fileName);
        return false;
    }
    setPart(figure, index, fileName);
    return true;
}

// Each name is widened separately and joined with an ideographic comma, so two names a and b give
// "ファイル ａ、ｂ が見つかりません。" in CP932.
std::string missingFilesText(const std::vector<std::string>& missing) {
    if (missing.empty()) return {};
    std::string names;
    for (const std::string& name : missing) {
        if (!names.empty()) names += utf8ToCp932("、");
        names += toFullWidthCp932(name);
    }
    return utf8ToCp932("ファイル ") + names + utf8ToCp932(" が見つかりません。");
}

namespace {
// Part and "FILE_" key of the windows whose row is "part n := FILE_k".
struct SingleSlot {
    int window, part;
    const char* fileKey;
};
// Windows 3, 4 and 13 have no row here: each changes more than a single part and is handled in
// applyWindow.
constexpr SingleSlot kSingleSlots[] = {
    {1, kPartHair, "FILE_0"},         {2, kPartEyes, "FILE_0"}, {5, kPartCostumeUpper, "FILE_0"},
    {6, kPartCostumeLower, "FILE_1"}, {7, kPartHead, "FILE_0"}, {8, kPartFace, "FILE_0"},
    {9, kPartNeck, "FILE_0"},         {10, kPartArm, "FILE_0"}, {11, kPartSocks, "FILE_0"},
    {12, kPartShoes, "FILE_0"},
};
constexpr int kCoordinateWindow = 13;

// Remove part n, then put the record's file in: a missing key leaves the part removed, a file
// that no add-on provides leaves the part as it was.
void replacePart(CharacterInstance* figure, int part, const char* fileName,
                 std::vector<std::string>* missing) {
    if (fileName)
        setPartIfPresent(figure, part, fileName, missing);
    else
        setPart(figure, part, kRemove);
}

// COORD_ values are model names without an extension, so ".tmb" is appended. "nil" becomes
// "nil.tmb", which startsWithNil passes to setPart, while absent keys and "no_change" leave the
// part alone.
void putOnCoordinate(CharacterInstance* figure, const KEYVALUE* record,
                     std::vector<std::string>* missing) {
    for (int nn = 0; nn < kCharacterParts; ++nn) {
        char key[16];
        std::snprintf(key, sizeof key, "COORD_%02d", nn);
        const char* model = value(record, key);
        if (!model || std::strcmp(model, "no_change") == 0) continue;
        // The temporary string lives until the end of the full expression, so c_str stays valid
        // for the whole call.
        setPartIfPresent(figure, nn, (std::string(model) + ".tmb").c_str(), missing);
    }
}

void applyWindow(CharacterInstance* figure, int window, const KEYVALUE* record,
                 std::vector<std::string>* missing) {
    // The first matching row decides and ends the call; windows with no row go on to the cases
    // below.
    for (const SingleSlot& slot : kSingleSlots) {
        if (slot.window != window) continue;
        replacePart(figure, slot.part, record ? value(record, slot.fileKey) : nullptr, missing);
        return;
    }
    // Window 3 only ever replaces the body and never removes it; a null record or a missing FILE_0
    // leaves it as it is.
    if (window == 3) {
        if (const char* body = value(record, "FILE_0"))
            setPartIfPresent(figure, kPartBody, body, missing);
    } else if (window == 4) {
        // Both underwear parts come off first. A remove cell therefore leaves none, and an
        // upper-only item leaves the lower part empty.
        setPart(figure, kPartUnderUpper, kRemove);
        setPart(figure, kPartUnderLower, kRemove);
        if (!record) return;
        if (const char* upper = value(record, "FILE_0"))
            setPartIfPresent(figure, kPartUnderUpper, upper, missing);
        if (record->find("UPPERONLY")) return;
        if (const char* lower = value(record, "FILE_1"))
            setPartIfPresent(figure, kPartUnderLower, lower, missing);
    } else if (window == kCoordinateWindow && record) {
        // A null record in window 13 changes nothing.
        putOnCoordinate(figure, record, missing);
    }
}
}  // namespace

InfoPanelText itemCaptions(int window, const KEYVALUE* record) {
    InfoPanelText lines;
    if (!record) return lines;
    // Window 6 keeps the upper captions when the item has no lower ones.
    const char* title = value(record, "CAPTION_0");
    const char* text = value(record, "CAPTION_1");
    if (window == 6 && value(record, "CAPTION_3")) title = value(record, "CAPTION_3");
    if (window == 6 && value(record, "CAPTION_4")) text = value(record, "CAPTION_4");
    lines.title = title ? title : "";
    lines.text = text ? text : "";
    return lines;
}

bool putOnItem(CharacterInstance* figure, int window, const KEYVALUE* record, SoundRequests& sound,
               InfoPanelText* panel) {
    if (!figure) return false;
    // The sound plays for every cell, including the remove cell, before anything changes.
    sound.playSystemEffect("se101");
    InfoPanelText lines = itemCaptions(window, record);
    std::vector<std::string> missing;
    applyWindow(figure, window, record, &missing);
    // Missing file names replace the caption text; the title is kept.
    if (!missing.empty()) lines.text = missingFilesText(missing);
    if (panel) *panel = std::move(lines);
    frameTimer().reset();
    return true;
}
