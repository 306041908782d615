// Fuzz harness: the unscrambled bytes of the state file, read directly and through the scrambled
// file, and the seen-model list that they give: lookups, additions and the bytes written back.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "character/saved_state.h"
#include "character/scrambled_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
constexpr size_t kVariablesAt = 4;
constexpr size_t kNamesAt = kVariablesAt + 4 * kSavedVariableCount;

bool sameSavedVariables(const int32_t* a, const int32_t* b) {
    return std::equal(a + kFirstSavedVariable, a + kFirstSavedVariable + kSavedVariableCount,
                      b + kFirstSavedVariable);
}

// The list and variables that `bytes` give must come back from the bytes written for them.
void checkRoundTrip(const SeenModels& seen, const int32_t* variables) {
    const std::vector<uint8_t> written = stateBytes(seen, variables);
    size_t expected = kNamesAt + 1;
    for (const std::string& name : seen.names) expected += name.size() + 1;
    check(written.size() == expected && written.back() == 0);
    SeenModels again;
    int32_t readBack[256] = {};
    applyStateBytes(written, again, readBack);
    check(again.names == seen.names);
    check(sameSavedVariables(readBack, variables));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool inFolder = chdir(scratchFolder().c_str()) == 0;
    check(inFolder);
    const std::vector<uint8_t> bytes(data, data + size);

    SeenModels seen;
    seen.names = {"left-over"};
    int32_t variables[256] = {};
    variables[kFirstSavedVariable - 1] = 77;  // below the saved range: never touched
    applyStateBytes(bytes, seen, variables);
    check(variables[kFirstSavedVariable - 1] == 77);

    // Whole little-endian values are taken; a cut one and those after it keep their value.
    for (int i = 0; i < kSavedVariableCount; ++i) {
        const size_t at = kVariablesAt + 4 * size_t(i);
        uint32_t v = 0;
        if (at + 4 <= size) std::memcpy(&v, data + at, 4);
        check(variables[kFirstSavedVariable + i] == static_cast<int32_t>(v));
    }
    // Every name was ended by its own line feed before the first 0 byte; empty and over-long
    // names may be dropped or cut, but a name is never longer than the list keeps.
    const size_t end = size > kNamesAt ? std::find(data + kNamesAt, data + size, 0) - data : 0;
    const size_t lineFeeds = end ? size_t(std::count(data + kNamesAt, data + end, '\n')) : 0;
    check(seen.names.size() <= lineFeeds);
    for (const std::string& name : seen.names) {
        check(name.size() <= kSeenNameMax);
        check(name.find('\n') == name.npos && name.find('\0') == name.npos);
    }

    // The scrambled file on disk reads the same.
    std::vector<uint8_t> scrambled = bytes;
    scrambleBytes(scrambled.data(), scrambled.size());
    check(writeWholeFile(kStateFileName, scrambled.data(), scrambled.size()));
    SeenModels fromFile;
    int32_t fileVariables[256] = {};
    loadState(fromFile, fileVariables);
    check(fromFile.names == seen.names && sameSavedVariables(fileVariables, variables));

    checkRoundTrip(seen, variables);

    // Every stored name, and every start of one, is seen; registering it again adds nothing.
    const bool unlocked = variables[kUnlockVariable] == kUnlockValue;
    for (const std::string& name : seen.names) {
        check(isModelSeen(seen, variables, name.c_str()));
        check(isModelSeen(seen, nullptr, name.substr(0, name.size() / 2).c_str()));
        check(!registerModel(seen, variables, (name + ".tmb").c_str()));
    }

    // A name taken from the input's last bytes, as a model file name: added once at most, seen
    // afterwards, and the list still writes and reads back.
    const size_t tail = std::min<size_t>(size, 80);
    const std::string model(reinterpret_cast<const char*>(data + size - tail), tail);
    const std::string file = model.substr(0, model.find('\0'));
    const size_t before = seen.names.size();
    const bool added = registerModel(seen, variables, file.c_str());
    check(!(added && unlocked));
    check(seen.names.size() == before + (added ? 1 : 0));
    if (file.size() > 4) {
        const std::string shortened = file.substr(0, std::min(file.size() - 4, kSeenNameMax));
        check(isModelSeen(seen, variables, shortened.c_str()) || !added);
        check(!registerModel(seen, variables, file.c_str()));
    } else {
        check(!added);
    }
    // A model name holding a line feed is written as two names; model names never hold one.
    const bool writable = std::none_of(seen.names.begin(), seen.names.end(),
                                       [](const std::string& n) { return n.find('\n') != n.npos; });
    // A reader may stop at 65536 names; a list that long does not come back whole.
    if (writable && seen.names.size() < 65536) checkRoundTrip(seen, variables);
    return 0;
}
