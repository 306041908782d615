// Why an archive cannot be used: a damaged layout or a description that does not parse.
#include "archive/archive_damage.h"

#include "archive/key_value.h"

std::string notAnArchiveReason(const ArchiveDirectory& directory, uint64_t fileSize) {
    // The checks run in order and the first failure is returned. The texts spell out 64 and 48 as
    // numbers, so they must follow the constants.
    if (fileSize < kArchivePrefixSize || directory.entries.empty()) {
        return "the file (" + std::to_string(fileSize) +
               " bytes) is shorter than its header and first entry (64 bytes)";
    }
    // Entry 0's data offset marks where the directory ends. Its length after the header must be
    // whole entries: the header plus three entries passes, and one byte more fails.
    const uint32_t descriptionOffset = directory.entries[0].dataOffset;
    if (descriptionOffset < kArchivePrefixSize) {
        return "entry 0's data offset " + std::to_string(descriptionOffset) +
               " lies inside the header or entry 0";
    }
    if ((descriptionOffset - kArchiveHeaderSize) % kArchiveEntrySize != 0) {
        return "the directory length " + std::to_string(descriptionOffset - kArchiveHeaderSize) +
               " is not a multiple of 48";
    }
    // The sum is taken in 64 bits, so a huge declared count cannot wrap past the file-size test.
    const uint64_t directoryEnd =
        kArchiveHeaderSize + uint64_t{directory.declaredCount} * kArchiveEntrySize;
    if (directoryEnd > fileSize) {
        return "the directory (" + std::to_string(directory.declaredCount) +
               " entries) runs past the end of the file (" + std::to_string(fileSize) + " bytes)";
    }
    return "";
}

std::string descriptionProblem(const char* text) {
    std::string problem;
    // On failure checkKeyValueText fills `problem`, which is then prefixed here.
    if (checkKeyValueText(text, &problem)) return "";
    return "the description does not parse: " + problem;
}

std::string archiveSkipReason(const ArchiveDirectory& directory, uint64_t fileSize,
                              const char* text) {
    // The layout is checked first, then whether entry 0 was read, then the parse. The result is
    // empty only when all three pass.
    const std::string layout = notAnArchiveReason(directory, fileSize);
    if (!layout.empty()) return "not a TR2 archive: " + layout;
    if (!text) return "the description (entry 0) cannot be read";
    return descriptionProblem(text);
}
