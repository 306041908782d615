// Content files for the inspection and render commands.
#include "tools/tr2tool/content_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "archive/catalogue.h"
#include "platform/encoding.h"
#include "tools/tr2tool/tool_files.h"

// The catalogue is built once, on the first call, and stays for the rest of the process. A name
// whose fileSize is 0 counts as not held, so an empty add-on entry is reported like a missing one.
bool addOnsHold(const std::string& cp932Name) {
    static bool built = false;
    if (!built) {
        buildCatalogue();
        built = true;
    }
    return fileSize(cp932Name.c_str()) > 0;
}

bool readContentFile(const std::string& name, std::vector<uint8_t>* bytes, std::string* error) {
    std::error_code ec;
    // The error_code overload turns a failing status query into false instead of an exception, so
    // such a name falls through to the add-on lookup.
    if (std::filesystem::is_regular_file(name, ec)) {
        if (readWholeFile(name, bytes)) return true;
        *error = name + ": cannot be read";
        return false;
    }
    // The name is typed in UTF-8, while addOnsHold and loadFile take the CP932 form of the name.
    const std::string cp932 = utf8ToCp932(name);
    if (!addOnsHold(cp932)) {
        *error = name + ": no such file, and not in ./add-ons/";
        return false;
    }
    size_t size = 0;
    // The block from loadFile is released with std::free, so its bytes are copied into `bytes`
    // first.
    char* data = loadFile(cp932.c_str(), &size);
    bytes->assign(data, data + size);
    std::free(data);
    return true;
}

// One byte more than the data, for the final NUL. For an empty vector the block is a single 0
// byte, and memcpy is skipped because data() may be null.
char* mallocBlock(const std::vector<uint8_t>& bytes) {
    auto* block = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = 0;
    return block;
}

StagedFile::~StagedFile() {
    // Only a staged copy is removed, never a file the user named on disk.
    if (temporary) std::remove(path.c_str());
}

bool stageContentFile(const std::string& name, StagedFile* staged, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec)) {
        staged->path = name;
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!readContentFile(name, &bytes, error)) {
        *error = "no such file, and not in ./add-ons/";  // the caller names the file
        return false;
    }
    // The name's ending stays, since readers choose the format by it.
    staged->path = (std::filesystem::temp_directory_path() /
                    ("tr2tool-" + std::to_string(getpid()) + "-" +
                     std::filesystem::path(name).filename().string()))
                       .string();
    // This is set before the write, so a partly written copy is still removed by the destructor
    // when the write fails.
    staged->temporary = true;
    if (!writeWholeFile(staged->path, bytes.data(), bytes.size())) {
        *error = "cannot be staged in " + std::filesystem::temp_directory_path().string();
        return false;
    }
    return true;
}
