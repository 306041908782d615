// The seen-model list and the state file that keeps it with the upper script variables.
#include "character/saved_state.h"

#include <cstring>

#include "character/scrambled_file.h"

namespace {
constexpr size_t kVariablesOffset = 4;
// Names start right after the 4 leading bytes and the 128 four-byte variables.
constexpr size_t kNamesOffset = kVariablesOffset + 4 * kSavedVariableCount;  // 516

// Null variables never unlock.
bool unlocked(const int32_t* variables) {
    return variables && variables[kUnlockVariable] == kUnlockValue;
}
}  // namespace

// The query is cut to kSeenNameMax bytes and matched as a prefix: "body01" is seen when "body01b"
// is stored. An empty name matches as soon as any name is stored.
bool isModelSeen(const SeenModels& seen, const int32_t* variables, const char* name) {
    if (unlocked(variables)) return true;
    if (!name) return false;
    const size_t length = strnlen(name, kSeenNameMax);
    for (const std::string& stored : seen.names)
        if (stored.size() >= length && stored.compare(0, length, name, length) == 0) return true;
    return false;
}

bool registerModel(SeenModels& seen, const int32_t* variables, const char* name) {
    if (!name) return false;
    const size_t length = std::strlen(name);
    // "body01.tmb" (10 bytes) becomes "body01"; "a.tm" (4 bytes) adds nothing.
    if (length <= 4) return false;
    // The extension goes first, so that a long name keeps its own bytes.
    std::string shortened(name, length - 4);
    if (shortened.size() > kSeenNameMax) shortened.resize(kSeenNameMax);
    // While unlocked this is always true, so no name is recorded. A stored name that begins with
    // the new one also blocks it.
    if (isModelSeen(seen, variables, shortened.c_str())) return false;
    seen.names.push_back(std::move(shortened));
    return true;
}

std::vector<uint8_t> stateBytes(const SeenModels& seen, const int32_t* variables) {
    // Zero-filled, so the 4 leading bytes stay 0. `variables` must not be null here; saveState
    // checks it.
    std::vector<uint8_t> bytes(kNamesOffset, 0);
    for (int i = 0; i < kSavedVariableCount; ++i) {
        const uint32_t v = static_cast<uint32_t>(variables[kFirstSavedVariable + i]);
        for (int b = 0; b < 4; ++b)
            bytes[kVariablesOffset + 4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    for (const std::string& name : seen.names) {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back('\n');
    }
    // This 0 ends the name scan in applyStateBytes.
    bytes.push_back(0);
    return bytes;
}

void applyStateBytes(const std::vector<uint8_t>& bytes, SeenModels& seen, int32_t* variables) {
    for (int i = 0; i < kSavedVariableCount; ++i) {
        const size_t at = kVariablesOffset + 4 * static_cast<size_t>(i);
        // Values past the end of a short file are left unchanged.
        if (at + 4 > bytes.size()) break;
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[at + b]) << (8 * b);
        variables[kFirstSavedVariable + i] = static_cast<int32_t>(v);
    }
    seen.names.clear();
    std::string name;
    bool tooLong = false;
    // The scan stops at the first 0 byte, at the end of the data, or once kSeenNamesLimit names
    // are kept.
    for (size_t i = kNamesOffset;
         i < bytes.size() && bytes[i] != 0 && seen.names.size() < kSeenNamesLimit; ++i) {
        if (bytes[i] == '\n') {
            if (!name.empty() && !tooLong) seen.names.push_back(name);
            name.clear();
            tooLong = false;
        } else if (name.size() < kSeenNameMax) {
            name.push_back(static_cast<char>(bytes[i]));
        } else {
            // Bytes beyond kSeenNameMax are not stored; the flag drops the whole name when its
            // "\n" arrives.
            tooLong = true;
        }
    }
    // A last name without its "\n" is not a name.
}

void saveState(const SeenModels& seen, const int32_t* variables) {
    if (!variables) return;
    const std::vector<uint8_t> bytes = stateBytes(seen, variables);
    writeScrambledFile(kStateFileName, bytes.data(), bytes.size());
}

void loadState(SeenModels& seen, int32_t* variables) {
    if (!variables) return;
    std::vector<uint8_t> bytes;
    // An unreadable or missing file leaves both the list and the variables unchanged.
    if (!readScrambledFile(kStateFileName, &bytes, kStateFileLimit)) return;
    applyStateBytes(bytes, seen, variables);
}
