// Reading a whole archive for the archive commands, and what is wrong with its layout.
#include "tools/tr2tool/archive_inspection.h"

#include <cstdlib>
#include <cstring>

#include "archive/archive_damage.h"
#include "archive/lzss.h"
#include "platform/encoding.h"
#include "tools/tr2tool/tool_files.h"

namespace {
// Entry 0 always holds the description; other entries show their CP932 name as UTF-8.
std::string entryLabel(const ArchiveDirectory& directory, size_t index) {
    if (index == 0) return "entry 0 (description)";
    return "entry " + std::to_string(index) + " '" + displayName(directory.entries[index].name) +
           "'";
}

// How many bytes a stream really expands to, up to `expandedSize`.
size_t expandedLength(const uint8_t* stream, size_t streamSize, uint32_t expandedSize) {
    // Expands into a scratch buffer of the full expanded size and returns the count of bytes
    // written. The bytes themselves are thrown away.
    std::vector<uint8_t> out(expandedSize);
    return expandLzss(stream, streamSize, out.data(), out.size());
}
}  // namespace

// False only when the file cannot be read. The directory is decoded even from bytes that are not
// an archive, and notAnArchiveReason judges that afterwards.
bool loadArchive(const std::string& path, LoadedArchive* archive) {
    if (!readWholeFile(path, &archive->bytes)) return false;
    archive->directory = decodeArchiveDirectory(archive->bytes.data(), archive->bytes.size());
    return true;
}

// Empty when extraction fails; otherwise exactly expandedSize bytes. The buffer that extractMember
// allocates is freed here.
std::vector<uint8_t> entryBytes(const LoadedArchive& archive, const ArchiveEntry& entry) {
    char* data = extractMember(archive.bytes.data(), archive.bytes.size(), entry);
    if (!data) return {};
    std::vector<uint8_t> bytes(data, data + entry.expandedSize);
    std::free(data);
    return bytes;
}

std::string notAnArchiveReason(const LoadedArchive& archive) {
    return notAnArchiveReason(archive.directory, archive.bytes.size());
}

// A file that is not an archive gives one line and nothing more. Otherwise each entry is checked
// in turn: its name, its extent in the file and, for LZSS members, whether the stream gives its
// expanded size.
std::vector<std::string> layoutProblems(const LoadedArchive& archive) {
    const std::string notAnArchive = notAnArchiveReason(archive);
    if (!notAnArchive.empty()) return {"not a TR2 archive: " + notAnArchive};
    std::vector<std::string> problems;
    const uint64_t size = archive.bytes.size();
    const ArchiveDirectory& directory = archive.directory;
    for (size_t i = 0; i < directory.entries.size(); ++i) {
        const ArchiveEntry& entry = directory.entries[i];
        const std::string label = entryLabel(directory, i);
        // A name filling all kArchiveNameSize bytes has no terminator inside the field.
        if (std::strlen(entry.name) == kArchiveNameSize)
            problems.push_back(label + ": the name has no terminating NUL within 32 bytes");
        if (i > 0 && entry.name[0] == 0) problems.push_back(label + ": the name is empty");
        // Summed in 64 bits so that a 32-bit offset plus size cannot wrap; offset 0xFFFFFFF0 with
        // 0x20 stored bytes ends past any real file.
        const uint64_t end = uint64_t{entry.dataOffset} + entry.storedSize;
        if (end > size) {
            problems.push_back(label + ": data at " + std::to_string(entry.dataOffset) + " of " +
                               std::to_string(entry.storedSize) +
                               " bytes runs past the end of the file (" + std::to_string(size) +
                               " bytes)");
            // Data outside the file cannot be examined further, so the LZSS checks are skipped for
            // this entry.
            continue;
        }
        if (isRawMember(entry)) continue;
        // This cheap bound on what a stream of this length can expand to is checked first, so an
        // impossible size never allocates a scratch buffer of that size.
        if (!expandedSizeIsPossible(entry, entry.storedSize)) {
            problems.push_back(label + ": an LZSS stream of " + std::to_string(entry.storedSize) +
                               " bytes cannot give " + std::to_string(entry.expandedSize) +
                               " bytes");
            continue;
        }
        const size_t got = expandedLength(archive.bytes.data() + entry.dataOffset, entry.storedSize,
                                          entry.expandedSize);
        if (got < entry.expandedSize) {
            problems.push_back(label + ": the LZSS stream gives " + std::to_string(got) +
                               " of its " + std::to_string(entry.expandedSize) + " bytes");
        }
    }
    return problems;
}

// A null name is shown as empty.
std::string displayName(const char* cp932) {
    return cp932ToUtf8(cp932 ? cp932 : "");
}
