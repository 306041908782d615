// Fuzz harness: outfit files ("coordinate%02d.dat", unscrambled bytes): the part names they give,
// written back and read again, and loaded onto a figure from the scrambled file with a small
// add-on of models.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/catalogue.h"
#include "character/coordinates.h"
#include "character/costume.h"
#include "character/scrambled_file.h"
#include "media/model_instance.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/writers/archive_writer.h"
#include "tools/writers/tmb_writer.h"

namespace {
// The models the add-on provides; the seeds name them.
const std::vector<std::string> kModels = {"body.tmb", "hair01.tmb", "top.tmb", "skirt.tmb"};

// Once per process: a folder of its own with "add-ons/" holding the models.
bool setUp() {
    if (chdir(scratchFolder().c_str()) != 0) return false;
    std::vector<ArchiveMember> members;
    const std::vector<uint8_t> model = writeTmb(TmbModel{});
    for (const std::string& name : kModels) members.push_back({name, model});
    std::filesystem::create_directories("add-ons");
    if (!writeArchiveFile("add-ons/models.tr2", fileListDescription(members, "TYPE=BODY\n"),
                          members))
        return false;
    buildCatalogue();
    return true;
}

// The lines of the text before the first 0 byte within 2048 bytes, the last one with or
// without its line feed.
std::vector<std::string> textLines(const uint8_t* data, size_t size) {
    const size_t length = std::find(data, data + std::min(size, kCoordinateFileSize), 0) - data;
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < length) {
        const size_t end = std::find(data + at, data + length, '\n') - data;
        lines.emplace_back(reinterpret_cast<const char*>(data + at), end - at);
        at = end + 1;
    }
    return lines;
}

// Add-ons are looked up ignoring ASCII case; a model file name ends in ".tmb" exactly (others
// give a part without a model).
bool isModel(const std::string& name) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".tmb") != 0) return false;
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return std::find(kModels.begin(), kModels.end(), lower) != kModels.end();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    check(ready);

    const std::vector<std::string> names = coordinatePartNames(data, size);
    check(names.size() == size_t(kCharacterParts));
    const std::vector<std::string> lines = textLines(data, size);
    for (int part = 0; part < kCharacterParts; ++part) {
        const std::string line = size_t(part) < lines.size() ? lines[part] : "";
        check(names[part] == (line.size() <= kCoordinateLineMax ? line : ""));
    }
    // Written back, the same parts read again.
    const std::vector<uint8_t> written = coordinateBytes(names);
    check(written.size() == kCoordinateFileSize);
    check(coordinatePartNames(written.data(), written.size()) == names);

    // The file as the game reads it: scrambled, in the current folder.
    std::vector<uint8_t> scrambled(data, data + size);
    scrambleBytes(scrambled.data(), scrambled.size());
    check(writeWholeFile(coordinateFileName(0), scrambled.data(), scrambled.size()));
    check(isCoordinateAvailable(0) && !isCoordinateAvailable(1) && !isCoordinateAvailable(8));

    CharacterInstance figure;
    SeenModels seen;
    int32_t variables[256] = {};
    InfoPanelText panel;
    check(loadCoordinate(&figure, 0, seen, variables, &panel));
    // Provided models are worn; others are skipped and the parts stay empty.
    std::vector<std::string> expectedSeen;
    for (int part = 0; part < kCharacterParts; ++part) {
        const std::string& name = names[part];
        if (isModel(name)) {
            check(partFileName(&figure, part) == name);
            const std::string shortened = name.substr(0, name.size() - 4);
            if (std::find(expectedSeen.begin(), expectedSeen.end(), shortened) ==
                expectedSeen.end())
                expectedSeen.push_back(shortened);
        } else if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmb") == 0) {
            check(partFileName(&figure, part).empty());
        }
    }
    // Every model that came off the file is seen now (perhaps through a longer name that begins
    // with it), and no name was added twice.
    for (const std::string& name : expectedSeen) {
        check(isModelSeen(seen, variables, name.c_str()));
        check(std::count(seen.names.begin(), seen.names.end(), name) <= 1);
    }
    return 0;
}
