// The archive reader: lookups by name, raw and LZSS members, and archives that are malformed.
#include "archive/archive_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/archive/reference_archive.h"
#include "tests/support/test_files.h"
#include "tools/writers/archive_writer.h"

namespace {
using Bytes = std::vector<uint8_t>;
using reference::Stream;

// A malloc'd reader result as bytes; checks the NUL after them.
struct Read {
    // Tells an absent member (false) apart from one that is present but empty (true with no
    // bytes).
    bool found = false;
    Bytes bytes;
};

// Takes ownership of the reader's malloc'd buffer. A null buffer means not found. Otherwise size
// bytes are copied, the terminating NUL at buffer[size] is checked, and the buffer is freed.
Read fromBuffer(char* buffer, size_t size) {
    Read r;
    if (!buffer) return r;
    r.found = true;
    r.bytes.assign(buffer, buffer + size);
    EXPECT_EQ(buffer[size], 0) << "no NUL after the data";
    std::free(buffer);
    return r;
}

Read readMember(const std::filesystem::path& archive, const char* name) {
    // Starts nonzero, so a successful read that left the size unwritten would show as wrong bytes.
    // When the read fails, the size is ignored.
    size_t size = 12345;
    char* buffer = readEntry(archive.c_str(), name, &size);
    return fromBuffer(buffer, buffer ? size : 0);
}

// The member read a piece at a time, joined.
Read readInPieces(const std::filesystem::path& archive, const char* name) {
    Read r;
    ArchiveDirectory directory;
    // A directory that cannot be read, or a name it lacks, leaves the result not found, just as
    // readEntry returns null.
    if (!readArchiveDirectory(archive.c_str(), &directory)) return r;
    const ArchiveEntry* entry = findMember(directory, name);
    if (!entry) return r;
    // The sink appends each piece and returns true to go on. Each piece must be at most 1 MiB.
    r.found = readArchiveMemberInPieces(archive.c_str(), *entry, [&](const uint8_t* b, size_t n) {
        EXPECT_LE(n, size_t{1} << 20);
        r.bytes.insert(r.bytes.end(), b, b + n);
        return true;
    });
    // Bytes gathered before a failure are dropped, so a failed piecewise read equals a not-found
    // whole read.
    if (!r.found) r.bytes.clear();
    return r;
}

// Lets the piecewise and whole reads be compared as one value, presence and bytes together.
bool operator==(const Read& a, const Read& b) {
    return a.found == b.found && a.bytes == b.bytes;
}

Read readDesc(const std::filesystem::path& archive) {
    size_t size = 0;
    // readDescription gives a buffer even for an empty description, as the EmptyFile case shows,
    // so fromBuffer also checks its NUL.
    char* buffer = readDescription(archive.c_str(), &size);
    return fromBuffer(buffer, size);
}

Bytes bytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Little-endian. The top byte is widened first so the shift by 24 stays in unsigned range. For
// example, bytes 10 00 00 00 give 16.
uint32_t get32(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Deterministic for a given seed, so every run builds the same archives.
Bytes randomBytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(size);
    for (auto& x : b) x = uint8_t(rng());
    return b;
}

// Each test writes into a fresh folder. write returns the path of the file it wrote.
class ArchiveReader : public ::testing::Test {
protected:
    std::filesystem::path folder = freshTestFolder();
    std::filesystem::path write(const std::string& name, const Bytes& file) {
        writeBytes(folder / name, file.data(), file.size());
        return folder / name;
    }
};

// Lookups ignore ASCII case. A name must match a whole entry name, so "script.tx" is not found. An
// empty member is found with no bytes.
TEST_F(ArchiveReader, ReadsMembersOfOurArchives) {
    const std::string text(3000, 'z');
    const Bytes noise = randomBytes(700, 1);
    const std::vector<ArchiveMember> members = {
        archiveMember("script.txt", text),
        {"Noise.BIN", noise},
        archiveMember("empty.dat", ""),
        archiveMember("forced.txt", text, true),
    };
    const std::string description = fileListDescription(members, "TYPE=test");
    ASSERT_TRUE(writeArchiveFile(folder / "a.tr2", description, members));
    const auto path = folder / "a.tr2";

    EXPECT_EQ(readMember(path, "script.txt").bytes, bytes(text));
    EXPECT_EQ(readMember(path, "SCRIPT.TXT").bytes, bytes(text));
    EXPECT_EQ(readMember(path, "noise.bin").bytes, noise);
    EXPECT_EQ(readMember(path, "forced.txt").bytes, bytes(text));
    const Read empty = readMember(path, "empty.dat");
    EXPECT_TRUE(empty.found);
    EXPECT_TRUE(empty.bytes.empty());
    EXPECT_EQ(readDesc(path).bytes, bytes(description));

    EXPECT_EQ(entrySize(path.c_str(), "Script.Txt"), 3000u);
    EXPECT_EQ(entrySize(path.c_str(), "empty.dat"), 0u);
    // Entry 0 is called "KEYVALUE" in our archives and is still never found by name.
    EXPECT_FALSE(readMember(path, "KEYVALUE").found);
    EXPECT_EQ(entrySize(path.c_str(), "KEYVALUE"), 0u);
    // A prefix of a member's name does not count as a match.
    EXPECT_FALSE(readMember(path, "script.tx").found);
    EXPECT_FALSE(readMember(path, "").found);
    // A missing archive gives not found, size 0 and no description.
    EXPECT_FALSE(readMember(folder / "missing.tr2", "script.txt").found);
    EXPECT_EQ(entrySize((folder / "missing.tr2").c_str(), "script.txt"), 0u);
    EXPECT_EQ(readDescription((folder / "missing.tr2").c_str()), nullptr);
}

TEST_F(ArchiveReader, ReadsAnotherWritersArchives) {
    // Raw bytes that would mean something else as LZSS, hand-made streams, and entry 0 named
    // like a member.
    const Bytes lzssLooking = Stream().reference(4078, 18).literals("abc").bytes();
    // Entry 0 has an empty name here, and its bytes are still read as the description.
    const auto path = write(
        "ref.tr2",
        reference::buildArchive(
            reference::rawEntry("", bytes("FILE_0=x")),
            {reference::rawEntry("looks.lzs", lzssLooking),
             reference::lzssEntry("run.txt", Stream().literal('a').reference(4078, 18).bytes(), 19),
             reference::lzssEntry("INFO", Stream().literals("xy").reference(100, 6).bytes(), 8),
             reference::rawEntry("RUN.TXT", bytes("shadowed"))}));
    EXPECT_EQ(readMember(path, "looks.lzs").bytes, lzssLooking);
    // The single literal 'a' and the 18-byte reference give 19 bytes, all 'a'. The later raw
    // "RUN.TXT" is never reached, since the first entry with a matching name wins.
    EXPECT_EQ(readMember(path, "Run.txt").bytes, Bytes(19, 'a'));
    // The reference writer names entry 0 "INFO"; the member of that name is the one found.
    EXPECT_EQ(readMember(path, "info").bytes, (Bytes{'x', 'y', 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(readDesc(path).bytes, bytes("FILE_0=x"));
    EXPECT_EQ(entrySize(path.c_str(), "run.TXT"), 19u);
}

// Every prefix of an archive: nothing is read outside the file or the buffers. A raw member
// reads only when all its bytes survived; an LZSS member whose cut stream can still give its
// size reads as that stream's output followed by zeros, and is refused when it cannot.
TEST_F(ArchiveReader, TruncatedAnywhere) {
    const Bytes text = bytes(std::string(400, 'q') + "tail");
    const Bytes noise = randomBytes(90, 2);
    const std::vector<ArchiveMember> members = {{"packed.txt", text}, {"raw.bin", noise}};
    // packed.txt (404 bytes) is stored compressed and raw.bin follows it, so it ends the file.
    const Bytes whole = writeArchive(fileListDescription(members), members);
    ASSERT_FALSE(whole.empty());
    // The 16-byte header and three 48-byte directory entries (the description, packed.txt and
    // raw.bin) end at byte 160.
    const uint32_t directoryEnd = 16 + 3 * 48;
    // A member's data offset is the 4 bytes at +32 of its entry, and its stored size the 4 bytes
    // at +36.
    const uint32_t packedAt = get32(whole, 16 + 48 + 32);
    const uint32_t rawAt = get32(whole, 16 + 96 + 32);
    ASSERT_LT(rawAt - packedAt, text.size());  // compressed
    ASSERT_EQ(whole.size(), rawAt + noise.size());

    // Entry 0's offset plus its size gives the byte where the description ends.
    const uint32_t descriptionEnd = get32(whole, 16 + 32) + get32(whole, 16 + 36);
    // Every length from empty to whole, including the whole file itself.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        const auto path = write("cut.tr2", Bytes(whole.begin(), whole.begin() + cut));
        const Read packed = readMember(path, "packed.txt");
        const Read raw = readMember(path, "raw.bin");
        const Read description = readDesc(path);
        EXPECT_TRUE(readInPieces(path, "packed.txt") == packed) << cut;
        EXPECT_TRUE(readInPieces(path, "raw.bin") == raw) << cut;
        // Once entry 0 is complete (byte 64), the description is found exactly when all its bytes
        // survive the cut.
        if (cut >= 16 + 48) {
            EXPECT_EQ(description.found, cut >= descriptionEnd) << cut;
        }
        // Before the whole directory is present, only the agreement between whole and piecewise
        // reads is checked.
        if (cut < directoryEnd) continue;
        // raw.bin ends the file, so it reads only at full length.
        EXPECT_EQ(raw.found, cut == whole.size()) << cut;
        EXPECT_TRUE(!raw.found || raw.bytes == noise) << cut;
        // While the cut falls inside the packed stream, whether the member is found depends on
        // whether the remaining stream can still give 404 bytes, so the result is checked only
        // outside that range.
        if (cut <= packedAt || cut >= rawAt) {
            EXPECT_EQ(packed.found, cut >= rawAt) << cut;
        }
        if (!packed.found) continue;
        // The expected bytes are the reference expansion of the surviving stream, padded with
        // zeros to 404.
        const Bytes stream(whole.begin() + packedAt, whole.begin() + std::min<size_t>(rawAt, cut));
        Bytes expectedPacked = reference::expand(stream, text.size());
        expectedPacked.resize(text.size(), 0);
        EXPECT_EQ(packed.bytes, expectedPacked) << cut;
    }
}

// Writes v little-endian at `at`, the inverse of get32.
void put32(Bytes& file, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
}

struct MalformedCase {
    const char* name;
    // Changes the sample archive's bytes before they are written to disk.
    std::function<void(Bytes&)> damage;
    std::function<void(const std::filesystem::path&)> expect;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

// Our writer's archive with entry 1 "a.txt" (LZSS), entry 2 "b.bin" (raw 64 bytes).
Bytes sampleArchive() {
    // 200 'a' bytes pack as LZSS, and 64 random bytes stay raw.
    const std::vector<ArchiveMember> members = {archiveMember("a.txt", std::string(200, 'a')),
                                                {"b.bin", randomBytes(64, 3)}};
    return writeArchive(fileListDescription(members), members);
}
// Offsets of the directory entries of a.txt and b.bin, after the header and entry 0.
constexpr size_t kEntry1 = 16 + 48, kEntry2 = 16 + 96;

std::vector<MalformedCase> malformedCases() {
    // A size that the bytes in the file cannot give is damage: the member is absent.
    auto absent = [](const char* name) {
        return [=](const std::filesystem::path& p) {
            EXPECT_FALSE(readMember(p, name).found);
            EXPECT_EQ(entrySize(p.c_str(), name), 0u);
        };
    };
    return {
        {"RawDataPastTheEnd", [](Bytes& f) { put32(f, kEntry2 + 32, uint32_t(f.size()) + 10); },
         absent("b.bin")},
        {"RawDataOffsetAtFourGiB", [](Bytes& f) { put32(f, kEntry2 + 32, 0xFFFFFFFF); },
         absent("b.bin")},
        {"RawDataCutByTheEnd", [](Bytes& f) { f.resize(f.size() - 1); }, absent("b.bin")},
        {"RawSizeOfFourGiB",
         [](Bytes& f) {
             // Stored size and expanded size of the raw member both set to 4 GiB minus one.
             put32(f, kEntry2 + 36, 0xFFFFFFFF);
             // The 4 bytes at +40 hold the expanded size, which the LZSS cases below change for
             // a.txt.
             put32(f, kEntry2 + 40, 0xFFFFFFFF);
         },
         absent("b.bin")},
        {"StoredSizePastTheEnd", [](Bytes& f) { put32(f, kEntry1 + 36, 0xFFFFFFF0); },
         [](const auto& p) {
             // The stream runs on into b.bin's bytes; the output stops at 200 bytes.
             EXPECT_EQ(readMember(p, "a.txt").bytes, Bytes(200, 'a'));
         }},
        {"ExpandedSizeBeyondTheStream", [](Bytes& f) { put32(f, kEntry1 + 40, 100000); },
         absent("a.txt")},
        {"ExpandedSizeOfFourGiB", [](Bytes& f) { put32(f, kEntry1 + 40, 0xFFFFFFFF); },
         absent("a.txt")},
        {"ExpandedSizeTheStreamCouldGive", [](Bytes& f) { put32(f, kEntry1 + 40, 210); },
         [](const auto& p) {
             // 26 stored bytes could give 216: the stream's 200 bytes, then zeros.
             Bytes expected(210, 0);
             // Only the first 200 bytes come from the stream.
             std::fill_n(expected.begin(), 200, 'a');
             EXPECT_EQ(readMember(p, "a.txt").bytes, expected);
             // The size reported is the claimed 210, not the 200 the stream actually gave.
             EXPECT_EQ(entrySize(p.c_str(), "a.txt"), 210u);
         }},
        {"ExpandedSizeSmallerThanTheStream", [](Bytes& f) { put32(f, kEntry1 + 40, 7); },
         [](const auto& p) { EXPECT_EQ(readMember(p, "a.txt").bytes, Bytes(7, 'a')); }},
        {"DirectoryNotWholeEntries", [](Bytes& f) { put32(f, 16 + 32, 16 + 48 * 2 + 20); },
         [](const auto& p) {
             // (116 - 16) / 48 = 2 entries: b.bin is no longer in the directory.
             EXPECT_TRUE(readMember(p, "a.txt").found);
             EXPECT_FALSE(readMember(p, "b.bin").found);
         }},
        {"DescriptionOffsetInsideTheHeader", [](Bytes& f) { put32(f, 16 + 32, 3); },
         [](const auto& p) {
             EXPECT_FALSE(readMember(p, "a.txt").found);
             EXPECT_TRUE(readDesc(p).found);
         }},
        {"DirectoryClaimsFourGiB", [](Bytes& f) { put32(f, 16 + 32, 0xFFFFFFFF); },
         [](const auto& p) {
             EXPECT_TRUE(readMember(p, "b.bin").found);
             EXPECT_FALSE(readMember(p, "not-there").found);
             // The description's bytes now lie past the end of the file.
             EXPECT_FALSE(readDesc(p).found);
         }},
        {"NameWithoutNul", [](Bytes& f) { std::memset(&f[kEntry1], 'n', 32); },
         [](const auto& p) {
             // A name filling all 32 bytes matches only a 32-character lookup, not a shorter one.
             EXPECT_FALSE(readMember(p, std::string(31, 'n').c_str()).found);
             EXPECT_TRUE(readMember(p, std::string(32, 'n').c_str()).found);
             // The damaged name does not disturb the following entry.
             EXPECT_TRUE(readMember(p, "b.bin").found);
         }},
        {"EmptyFile", [](Bytes& f) { f.clear(); },
         [](const auto& p) {
             EXPECT_FALSE(readMember(p, "a.txt").found);
             const Read d = readDesc(p);
             EXPECT_TRUE(d.found);
             EXPECT_TRUE(d.bytes.empty());
         }},
    };
}

class MalformedArchive : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedArchive, ReadsOnlyInsideTheFile) {
    Bytes file = sampleArchive();
    // Each case damages its own copy of the sample archive and writes it to a fresh folder.
    GetParam().damage(file);
    const auto path = freshTestFolder() / "bad.tr2";
    writeBytes(path, file.data(), file.size());
    GetParam().expect(path);
}

// The case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedArchive, ::testing::ValuesIn(malformedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Random damage to the directory and data of a sample archive, read under the sanitizers.
TEST_F(ArchiveReader, SurvivesRandomDamage) {
    const Bytes original = sampleArchive();
    std::mt19937 rng(99);
    // Each round overwrites 4 random bytes, and every fourth round also sets a.txt's expanded size
    // to a random value under 5000. The file is then cut to a random length from 0 to its whole
    // size.
    for (int round = 0; round < 200; ++round) {
        Bytes file = original;
        // The original is never empty, so the modulo never divides by zero.
        for (int k = 0; k < 4; ++k) file[rng() % file.size()] = uint8_t(rng());
        if (round % 4 == 0) put32(file, kEntry1 + 40, rng() % 5000);
        file.resize(rng() % (file.size() + 1));
        const auto path = write("damaged.tr2", file);
        for (const char* name : {"a.txt", "b.bin"}) {
            size_t size = 0;
            char* buffer = readEntry(path.c_str(), name, &size);
            if (buffer) {
                // Results are otherwise ignored: the round passes if no read leaves the buffers or
                // the file, which the sanitizers report.
                EXPECT_EQ(buffer[size], 0);
            }
            std::free(buffer);
            entrySize(path.c_str(), name);
        }
        std::free(readDescription(path.c_str()));
    }
}

// Members of several pieces, read a piece at a time, equal the members read whole: raw, LZSS
// with references across every piece's edge, and an LZSS stream cut short (zeros after it).
TEST_F(ArchiveReader, LargeMembersReadInPiecesAsWhole) {
    Bytes mixed;
    std::mt19937 rng(5);
    // About 3.5 MiB (7 << 19) of data, so the member spans several 1 MiB pieces.
    while (mixed.size() < (size_t{7} << 19)) {
        const size_t run = 1 + rng() % 300;
        // One run in three is random bytes. The others copy from up to 4000 bytes back, so the
        // packed stream holds references that reach across piece edges. A copy that reaches before
        // the start writes 'z' instead.
        if (rng() % 3 == 0) {
            for (size_t i = 0; i < run; ++i) mixed.push_back(uint8_t(rng()));
        } else {
            const size_t back = 1 + rng() % 4000;
            for (size_t i = 0; i < run; ++i)
                mixed.push_back(mixed.size() >= back ? mixed[mixed.size() - back] : 'z');
        }
    }
    const std::vector<ArchiveMember> members = {{"mixed.bin", mixed},
                                                {"raw.bin", randomBytes(size_t{5} << 19, 9)}};
    Bytes file = writeArchive(fileListDescription(members), members);
    ASSERT_FALSE(file.empty());
    const auto path = write("large.tr2", file);
    for (const char* name : {"mixed.bin", "raw.bin"}) {
        const Read whole = readMember(path, name);
        ASSERT_TRUE(whole.found) << name;
        EXPECT_TRUE(readInPieces(path, name) == whole) << name;
    }
    // The packed member's stream cut in its second piece.
    const uint32_t packedAt = get32(file, 16 + 48 + 32);
    const uint32_t packedSize = get32(file, 16 + 48 + 36);
    ASSERT_LT(packedSize, mixed.size());
    // Keeps 1.5 MiB (3 << 19) of the packed stream.
    file.resize(packedAt + (size_t{3} << 19));
    const auto cut = write("cut.tr2", file);
    const Read whole = readMember(cut, "mixed.bin");
    ASSERT_TRUE(whole.found);
    EXPECT_TRUE(readInPieces(cut, "mixed.bin") == whole);
    // A sink that stops the read ends it at once.
    ArchiveDirectory directory;
    ASSERT_TRUE(readArchiveDirectory(path.c_str(), &directory));
    int pieces = 0;
    // The sink returns true for the first piece and false for the second, so the read stops and
    // reports failure after exactly 2 pieces.
    EXPECT_FALSE(readArchiveMemberInPieces(path.c_str(), directory.entries[1],
                                           [&](const uint8_t*, size_t) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2);
}

// A member whose LZSS stream ends early with short references reads as the stream's bytes and
// zeros, whole, in pieces and from memory alike (the expander's 18-byte copies once showed
// after the last item in a whole read).
TEST_F(ArchiveReader, StreamEndingEarlyLeavesZerosEveryWay) {
    Stream stream;
    size_t produced = 0;
    // 24 literals, 'A' to 'X'.
    for (; produced < 24; ++produced) stream.literal(uint8_t('A' + produced));
    for (int i = 0; i < 8; ++i, produced += 3)
        stream.reference(unsigned(4078 + produced - 20) % 4096, 3);
    // Claims 200 bytes more than the 48 the stream gives.
    const uint32_t claimed = uint32_t(produced + 200);
    const Bytes file =
        reference::buildArchive(reference::rawEntry("INFO", bytes("TYPE=X\n")),
                                {reference::lzssEntry("short.bin", stream.bytes(), claimed)});
    // The reference expansion stops at the stream's end, giving 48 bytes, which are then padded
    // with zeros to 248.
    Bytes expected = reference::expand(stream.bytes(), claimed);
    ASSERT_EQ(expected.size(), produced);
    expected.resize(claimed, 0);
    const auto path = write("short.tr2", file);
    const Read whole = readMember(path, "short.bin");
    EXPECT_TRUE(whole.found);
    EXPECT_EQ(whole.bytes, expected);
    EXPECT_TRUE(readInPieces(path, "short.bin") == whole);
    ArchiveDirectory directory;
    ASSERT_TRUE(readArchiveDirectory(path.c_str(), &directory));
    const ArchiveEntry* entry = findMember(directory, "short.bin");
    ASSERT_NE(entry, nullptr);
    // extractMember reads from the file's bytes in memory and must match the read from disk.
    EXPECT_TRUE(fromBuffer(extractMember(file.data(), file.size(), *entry), claimed) == whole);
}

TEST_F(ArchiveReader, HundredMegabyteMembers) {
    constexpr size_t kSize = 100u << 20;
    Bytes big(kSize);
    // Each byte depends on its position, so a byte out of place would show, and the last one is
    // checked.
    for (size_t i = 0; i < kSize; ++i) big[i] = uint8_t(i * 2654435761u >> 24);
    // An LZSS stream of references into the zeros: 100 MB from about 12 MB.
    Stream zeros;
    // Every reference copies 18 zeros. The remainder of 100 MiB by 18 is 4, so the last reference
    // runs 14 bytes past the size, and the output stops at the claimed size.
    for (size_t n = 0; n < kSize; n += 18) zeros.reference(4078, 18);
    const auto path =
        write("big.tr2", reference::buildArchive(
                             reference::rawEntry("", {}),
                             {reference::rawEntry("raw.bin", big),
                              reference::lzssEntry("zeros.bin", zeros.bytes(), uint32_t(kSize))}));
    // Frees the 100 MiB source before the reads to lower peak memory.
    big = {};
    size_t size = 0;
    char* raw = readEntry(path.c_str(), "raw.bin", &size);
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(size, kSize);
    EXPECT_EQ(uint8_t(raw[kSize - 1]), uint8_t((kSize - 1) * 2654435761u >> 24));
    EXPECT_EQ(raw[kSize], 0);
    std::free(raw);
    char* expanded = readEntry(path.c_str(), "zeros.bin", &size);
    ASSERT_NE(expanded, nullptr);
    ASSERT_EQ(size, kSize);
    // The range includes buffer[kSize], so the terminating NUL is checked along with the data.
    EXPECT_TRUE(std::all_of(expanded, expanded + kSize + 1, [](char c) { return c == 0; }));
    std::free(expanded);
    // Removes the 200-odd MB file rather than leaving it in the test folder.
    std::filesystem::remove(path);
}
}  // namespace
