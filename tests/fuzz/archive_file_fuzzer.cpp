// Fuzz harness: an archive read from its file: the directory, the description, every member by
// name and by entry, whole and in pieces, against the same archive decoded in memory.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_directory.h"
#include "archive/archive_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
// Each lookup opens the file again; a directory of thousands of entries gets its first ones
// looked up by name (the rest are still read as entries).
constexpr size_t kNamedLookups = 64;

bool sameEntry(const ArchiveEntry& a, const ArchiveEntry& b) {
    return std::strcmp(a.name, b.name) == 0 && a.dataOffset == b.dataOffset &&
           a.storedSize == b.storedSize && a.expandedSize == b.expandedSize;
}

// A member buffer as the readers return it: expanded size bytes and a NUL, or null.
bool sameMember(const char* a, const char* b, size_t size) {
    if (!a || !b) return a == b;
    return std::memcmp(a, b, size + 1) == 0 && a[size] == 0;
}

std::string swappedCase(const char* name) {
    std::string s = name;
    for (char& c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalpha(u))
            c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    return s;
}

void checkMember(const std::string& path, const uint8_t* data, size_t size,
                 const ArchiveEntry& entry) {
    size_t got = 0;
    char* member = readArchiveMember(path.c_str(), entry, &got);
    char* inMemory = extractMember(data, size, entry);
    check(sameMember(member, inMemory, entry.expandedSize));
    if (member) check(got == entry.expandedSize);

    std::vector<uint8_t> joined;
    bool piecesFit = true;
    const bool whole =
        readArchiveMemberInPieces(path.c_str(), entry, [&](const uint8_t* bytes, size_t n) {
            piecesFit = piecesFit && n > 0 && joined.size() + n <= entry.expandedSize;
            if (!piecesFit) return false;
            touch(bytes, n);
            joined.insert(joined.end(), bytes, bytes + n);
            return true;
        });
    check(piecesFit && whole == (member != nullptr));
    if (member) {
        check(joined.size() == entry.expandedSize);
        check(std::equal(joined.begin(), joined.end(), reinterpret_cast<uint8_t*>(member)));
    }
    std::free(member);
    std::free(inMemory);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratchFolder() + "/fuzz.tr2";
    check(writeWholeFile(path, data, size));

    ArchiveDirectory directory;
    check(readArchiveDirectory(path.c_str(), &directory));
    const ArchiveDirectory inMemory = decodeArchiveDirectory(data, size);
    check(directory.declaredCount == inMemory.declaredCount);
    check(directory.entries.size() == inMemory.entries.size());
    check(!directory.entries.empty());
    for (size_t i = 0; i < directory.entries.size(); ++i)
        check(sameEntry(directory.entries[i], inMemory.entries[i]));
    // Only entries that start inside the file are listed.
    check(directory.entries.size() <= std::max<size_t>(1, size / kArchiveEntrySize + 1));

    size_t descriptionSize = 0;
    char* description = readDescription(path.c_str(), &descriptionSize);
    char* firstEntry = readArchiveMember(path.c_str(), directory.entries[0]);
    check(sameMember(description, firstEntry, directory.entries[0].expandedSize));
    if (description) check(descriptionSize == directory.entries[0].expandedSize);
    std::free(description);
    std::free(firstEntry);

    for (size_t i = 0; i < directory.entries.size(); ++i) {
        const ArchiveEntry& entry = directory.entries[i];
        checkMember(path, data, size, entry);
        if (i == 0 || i > kNamedLookups) continue;
        // By name: the first member of that name in any ASCII case, never entry 0.
        const ArchiveEntry* found = findMember(directory, entry.name);
        check(found != nullptr && found != &directory.entries[0]);
        check(findMember(directory, swappedCase(entry.name).c_str()) == found);
        size_t got = 0;
        char* byName = readEntry(path.c_str(), swappedCase(entry.name).c_str(), &got);
        char* byEntry = readArchiveMember(path.c_str(), *found);
        check(sameMember(byName, byEntry, found->expandedSize));
        const uint32_t claimed = entrySize(path.c_str(), entry.name);
        check(claimed == (byEntry ? found->expandedSize : 0));
        std::free(byName);
        std::free(byEntry);
    }
    char* unnamed = readEntry(path.c_str(), "");
    check(unnamed == nullptr || findMember(directory, "") != nullptr);
    std::free(unnamed);
    return 0;
}
