// The seen-model list, the state file and the scrambled files that must survive an interrupted
// save.
#include "character/saved_state.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "character/scrambled_file.h"
#include "platform/crt_rand.h"
#include "tests/support/test_files.h"

namespace {
class SavedStateTest : public ::testing::Test {
protected:
    ScopedCurrentPath inFolder{freshTestFolder()};
    int32_t variables[256] = {};
    SeenModels seen;
};

std::vector<uint8_t> unscrambled(const char* name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readScrambledFile(name, &bytes));
    return bytes;
}
}  // namespace

TEST_F(SavedStateTest, TheExampleFileByteForByte) {
    // Variables 128 to 255 get 0 to 127, so each saved slot can be recognised by its value.
    for (int i = 0; i < 128; ++i) variables[128 + i] = i;
    for (int i = 0; i < 128; ++i) variables[i] = 1000 + i;  // not saved
    seen.names = {"a", "bc"};
    saveState(seen, variables);

    const std::vector<uint8_t> raw = readBytes(kStateFileName);
    // 522 bytes are four leading bytes, 128 four-byte variables (512), the lines "a\n" and "bc\n"
    // (5) and one closing zero.
    ASSERT_EQ(raw.size(), 522u);
    // Scrambled with the C runtime's sequence from seed 7318, a fresh start per file.
    crtSrand(kSaveKeySeed);
    std::vector<uint8_t> plain(raw);
    // Each byte is XORed with crtRand() % 255 from the freshly seeded sequence, so applying the
    // same keystream again gives the plain bytes; the next check shows readScrambledFile uses
    // exactly this scheme.
    for (uint8_t& b : plain) b ^= static_cast<uint8_t>(crtRand() % 255);
    EXPECT_EQ(plain, unscrambled(kStateFileName));
    // The four leading bytes are zero, and variables follow in little-endian order from offset 4:
    // variable 128 holds 0 and variable 129 holds 1.
    EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 12),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    // Variable 255 sits at offset 4 + 127 * 4 = 512.
    EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 512, plain.begin() + 516),
              (std::vector<uint8_t>{127, 0, 0, 0}));
    // Names follow the variables as lines ending in a line feed, and a single zero ends the list.
    EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 516, plain.end()),
              (std::vector<uint8_t>{0x61, 0x0A, 0x62, 0x63, 0x0A, 0x00}));

    // An empty list gives 517 bytes.
    saveState(SeenModels{}, variables);
    // 517 is the 516 bytes of header and variables plus the closing zero.
    EXPECT_EQ(readBytes(kStateFileName).size(), 517u);
}

TEST_F(SavedStateTest, RoundTripKeepsTheLowerVariablesAndTheOrder) {
    // Multiples of -7919 give distinct values, mostly negative, so both sign and byte order must
    // survive the round trip.
    for (int i = 0; i < 256; ++i) variables[i] = i * -7919;
    seen.names = {"hair01", "body", "coord_zz", std::string(63, 'n')};
    saveState(seen, variables);

    int32_t loaded[256];
    // The value 99 marks variables 0 to 127, which loadState must leave alone.
    for (int32_t& v : loaded) v = 99;
    SeenModels other;
    // The stale entry shows that loading replaces the list instead of appending to it.
    other.names = {"stale"};
    loadState(other, loaded);
    EXPECT_EQ(other.names, seen.names);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(loaded[i], 99) << i;
    for (int i = 128; i < 256; ++i) ASSERT_EQ(loaded[i], variables[i]) << i;

    // No file: nothing changes.
    std::filesystem::remove(kStateFileName);
    loadState(other, loaded);
    // The four names from the previous load are still there.
    EXPECT_EQ(other.names.size(), 4u);
    EXPECT_EQ(loaded[200], variables[200]);
}

TEST_F(SavedStateTest, SeenNamesMatchByPrefix) {
    EXPECT_FALSE(isModelSeen(seen, variables, "hair01"));
    // registerModel stores the name without ".tmb" and returns true only when it adds an entry.
    EXPECT_TRUE(registerModel(seen, variables, "hair01.tmb"));
    EXPECT_EQ(seen.names, std::vector<std::string>{"hair01"});
    // A query counts as seen when some stored name begins with it, case-sensitively, so shorter
    // prefixes and even the empty string match, while a longer name or one in other case does not.
    const struct {
        const char* name;
        bool seen;
    } cases[] = {{"hair01", true},   {"hair0", true},   {"", true},
                 {"hair012", false}, {"Hair01", false}, {"air01", false}};
    for (const auto& c : cases) EXPECT_EQ(isModelSeen(seen, variables, c.name), c.seen) << c.name;
    // Already seen (a stored name begins with it): nothing is added.
    EXPECT_FALSE(registerModel(seen, variables, "hair01.tmb"));
    EXPECT_FALSE(registerModel(seen, variables, "hair0.tmb"));
    // "hair012" is not a prefix of the stored "hair01", so it is added after it and the order of
    // registration is kept.
    EXPECT_TRUE(registerModel(seen, variables, "hair012.tmb"));
    EXPECT_EQ(seen.names, (std::vector<std::string>{"hair01", "hair012"}));
}

TEST_F(SavedStateTest, UnlockValueMakesEverythingSeenAndAddsNothing) {
    // The unlock compares one variable with one exact value; any other value, even one more,
    // brings back normal matching.
    variables[kUnlockVariable] = kUnlockValue;
    EXPECT_TRUE(isModelSeen(seen, variables, "anything"));
    EXPECT_FALSE(registerModel(seen, variables, "shoes07.tmb"));
    EXPECT_TRUE(seen.names.empty());
    variables[kUnlockVariable] = kUnlockValue + 1;
    EXPECT_FALSE(isModelSeen(seen, variables, "anything"));
}

TEST_F(SavedStateTest, ShortAndLongNamesStayInBounds) {
    // Names shorter than five bytes are refused; ".tmb" alone would leave an empty name, while
    // "x.tmb" below is accepted.
    for (const char* tooShort : {"", "a", "abc", ".tmb"}) {
        EXPECT_FALSE(registerModel(seen, variables, tooShort)) << tooShort;
    }
    EXPECT_FALSE(registerModel(seen, variables, nullptr));
    EXPECT_TRUE(seen.names.empty());
    EXPECT_TRUE(registerModel(seen, variables, "x.tmb"));
    // A long name keeps its first 63 bytes (the extension goes first) and is then seen.
    const std::string longName = std::string(60, 'p') + std::string(40, 'q');
    EXPECT_TRUE(registerModel(seen, variables, (longName + ".tmb").c_str()));
    EXPECT_EQ(seen.names.back(), longName.substr(0, 63));
    // The stored name is shorter than this 100-byte query, yet the query must be seen, so queries
    // are held to the same 63-byte bound before the prefix test.
    EXPECT_TRUE(isModelSeen(seen, variables, longName.c_str()));
}

TEST_F(SavedStateTest, ShortAndUnterminatedFilesUseWhatCanBeRead) {
    // Builds a file image with variable 128 set to 5, variable 255 set to 9 and all other
    // variables zero, followed by the raw name bytes given.
    auto withNames = [](std::string tail) {
        std::vector<uint8_t> bytes(516, 0);
        bytes[4] = 5;    // variable 128
        bytes[512] = 9;  // variable 255
        bytes.resize(516 + tail.size());
        std::copy(tail.begin(), tail.end(), bytes.begin() + 516);
        return bytes;
    };
    // Each case writes its bytes scrambled and loads them over variables preset to -1 and a list
    // holding "before". A variable is set only when all four of its bytes are present, so 10 bytes
    // set only variable 128. Names come only from complete lines before the first zero. The list
    // is replaced even by an empty file, unlike the missing file in the round-trip test.
    const struct {
        const char* what;
        std::vector<uint8_t> content;
        int32_t v128, v129, v255;
        std::vector<std::string> names;
    } cases[] = {
        {"empty file", {}, -1, -1, -1, {}},
        {"10 bytes: one whole variable", {0, 0, 0, 0, 5, 0, 0, 0, 6, 0}, 5, -1, -1, {}},
        {"variables only, no terminator", withNames(""), 5, 0, 9, {}},
        {"last name without its line end", withNames("a\nbc"), 5, 0, 9, {"a"}},
        {"no terminating zero", withNames("a\nbc\n"), 5, 0, 9, {"a", "bc"}},
        {"stops at the first zero", withNames(std::string("a\n\0bc\n", 6)), 5, 0, 9, {"a"}},
        {"a name of 63 bytes is kept, longer ones are no name",
         withNames(std::string(63, 'y') + "\n" + std::string(64, 'z') + "\nc\n"),
         5,
         0,
         9,
         {std::string(63, 'y'), "c"}},
        {"empty lines are no name", withNames("\n\nb\n\n"), 5, 0, 9, {"b"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeScrambledFile(kStateFileName, c.content.data(), c.content.size()));
        int32_t v[256];
        for (int32_t& x : v) x = -1;
        SeenModels list;
        list.names = {"before"};
        loadState(list, v);
        EXPECT_EQ(v[128], c.v128) << c.what;
        EXPECT_EQ(v[129], c.v129) << c.what;
        EXPECT_EQ(v[255], c.v255) << c.what;
        EXPECT_EQ(list.names, c.names) << c.what;
    }
}

TEST_F(SavedStateTest, ScrambledFilesRoundTripAndReseedTheGenerator) {
    std::vector<uint8_t> outfit(2048);
    // i * 31 truncated to a byte gives a pattern that changes from one byte to the next across all
    // 2048 bytes.
    for (size_t i = 0; i < outfit.size(); ++i) outfit[i] = static_cast<uint8_t>(i * 31);
    const std::vector<uint8_t> original = outfit;
    ASSERT_TRUE(writeScrambledFile("coordinate03.dat", outfit.data(), outfit.size()));
    EXPECT_EQ(outfit, original);  // the caller's buffer is left alone
    // The bytes on disk differ from the plain ones, so the data really was scrambled.
    EXPECT_NE(readBytes("coordinate03.dat"), original);
    EXPECT_EQ(unscrambled("coordinate03.dat"), original);
    std::vector<uint8_t> none;
    // A file that does not exist gives false.
    EXPECT_FALSE(readScrambledFile("coordinate04.dat", &none));

    // After a scrambled read the generator runs from the clock, not from the keystream's seed.
    crtSrand(kSaveKeySeed);
    // The read must reseed the generator: the next value has to equal the first value of a
    // sequence seeded with some second between before and after, and seconds are tried one by one
    // across that window.
    const time_t before = std::time(nullptr);
    unscrambled("coordinate03.dat");
    const int next = crtRand();
    const time_t after = std::time(nullptr);
    bool fromClock = false;
    for (time_t t = before; t <= after; ++t) {
        crtSrand(static_cast<uint32_t>(t));
        fromClock = fromClock || crtRand() == next;
    }
    EXPECT_TRUE(fromClock);
}

TEST_F(SavedStateTest, AnUnwritableFileReturnsFalseAndKeepsTheOldOne) {
    const std::vector<uint8_t> old = {1, 2, 3}, fresh = {4, 5, 6, 7};
    ASSERT_TRUE(writeScrambledFile("state.dat", old.data(), old.size()));
    // A folder that does not exist cannot hold the file, so the write fails.
    EXPECT_FALSE(writeScrambledFile("missing/state.dat", fresh.data(), fresh.size()));

    // The temporary file's place is taken by a folder: nothing can be written.
    std::filesystem::create_directory("state.dat.tmp");
    // The bytes go to the name plus ".tmp" first, so a folder in that place stops the save before
    // the old file is touched.
    EXPECT_FALSE(writeScrambledFile("state.dat", fresh.data(), fresh.size()));
    EXPECT_EQ(unscrambled("state.dat"), old);
    std::filesystem::remove("state.dat.tmp");

    // A folder in the file's place cannot be replaced; no temporary file is left behind.
    std::filesystem::create_directory("folder.dat");
    // The final replace step fails when a folder holds the name, and the temporary file is removed
    // on that path too.
    EXPECT_FALSE(writeScrambledFile("folder.dat", fresh.data(), fresh.size()));
    EXPECT_TRUE(std::filesystem::is_directory("folder.dat"));
    EXPECT_FALSE(std::filesystem::exists("folder.dat.tmp"));

    // Without write permission on the folder (not a barrier for root).
    if (geteuid() != 0) {
        std::filesystem::create_directory("locked");
        ASSERT_TRUE(writeScrambledFile("locked/state.dat", old.data(), old.size()));
        // Mode 0555 takes away write permission, so no temporary file can be created; 0755 gives
        // it back so the folder can be cleaned up.
        chmod("locked", 0555);
        EXPECT_FALSE(writeScrambledFile("locked/state.dat", fresh.data(), fresh.size()));
        chmod("locked", 0755);
        EXPECT_EQ(unscrambled("locked/state.dat"), old);
    }
    // saveState skips an unwritable file quietly.
    std::filesystem::create_directory(std::string(kStateFileName) + ".tmp");
    // saveState returns nothing, so the test can only check that no state file appeared.
    saveState(seen, variables);
    EXPECT_FALSE(std::filesystem::exists(kStateFileName));
}

TEST_F(SavedStateTest, AnInterruptedSaveLeavesTheOldOrTheNewFile) {
    // A leftover temporary file from a save cut short does not disturb the next load or save.
    seen.names = {"old"};
    saveState(seen, variables);
    // A leftover ".tmp" with garbage in it is ignored by the load and overwritten by the next
    // save.
    writeText(std::string(kStateFileName) + ".tmp", "torn");
    SeenModels loaded;
    loadState(loaded, variables);
    EXPECT_EQ(loaded.names, seen.names);
    seen.names = {"new"};
    saveState(seen, variables);
    loadState(loaded, variables);
    EXPECT_EQ(loaded.names, seen.names);

    // A writer killed at an arbitrary moment: whatever survives is one whole version.
    const std::vector<uint8_t> a(1 << 20, 0xAA), b((1 << 20) + 7, 0xBB);
    ASSERT_TRUE(writeScrambledFile("big.dat", a.data(), a.size()));
    for (int round = 0; round < 10; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                // The child alternates the two versions until it is killed and never returns into
                // the test.
                writeScrambledFile("big.dat", b.data(), b.size());
                writeScrambledFile("big.dat", a.data(), a.size());
            }
        }
        // The pause grows from 2 ms to 47 ms over the ten rounds, so the kill lands at different
        // moments of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + 5 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child first makes sure it has stopped before the file is read.
        waitpid(child, &status, 0);
        const std::vector<uint8_t> now = unscrambled("big.dat");
        // Only a whole old or new version passes, which needs the replace step to be all or
        // nothing.
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

TEST_F(SavedStateTest, DamagedStateFilesAreReadWithinBounds) {
    // A 20 MB file of line breaks: no names, and no more read than a real list can fill.
    std::vector<uint8_t> breaks(516, 0);
    // 516 zero bytes, then line feeds up to 20 MiB; empty lines are no name, so the list stays
    // empty.
    breaks.resize(20u << 20, '\n');
    ASSERT_TRUE(writeScrambledFile(kStateFileName, breaks.data(), breaks.size()));
    loadState(seen, variables);
    EXPECT_TRUE(seen.names.empty());

    // Names enough for several full lists: the list stops at its limit.
    std::vector<uint8_t> many(516, 0);
    // The load keeps only the first kSeenNamesLimit names, so the last one kept is "n" followed by
    // kSeenNamesLimit - 1.
    for (size_t i = 0; i < kSeenNamesLimit + 100; ++i) {
        const std::string name = "n" + std::to_string(i) + "\n";
        many.insert(many.end(), name.begin(), name.end());
    }
    ASSERT_TRUE(writeScrambledFile(kStateFileName, many.data(), many.size()));
    loadState(seen, variables);
    ASSERT_EQ(seen.names.size(), kSeenNamesLimit);
    EXPECT_EQ(seen.names.back(), "n" + std::to_string(kSeenNamesLimit - 1));

    // Neither a device nor a pipe is read: the start goes on with what it has.
    for (const std::string what : {"device", "pipe"}) {
        std::filesystem::remove(kStateFileName);
        if (what == "device") {
            // A symbolic link to /dev/zero stands in the state file's place, which would give
            // zeros without end.
            std::filesystem::create_symlink("/dev/zero", kStateFileName);
        } else {
            // A FIFO with no writer would make a plain open for reading wait.
            ASSERT_EQ(mkfifo(kStateFileName, 0600), 0);
        }
        seen.names = {"kept"};
        variables[128] = 3;
        loadState(seen, variables);
        // Both special files are refused before anything is read, so neither the list nor variable
        // 128 changes.
        EXPECT_EQ(seen.names, std::vector<std::string>{"kept"}) << what;
        EXPECT_EQ(variables[128], 3) << what;
    }
    std::filesystem::remove(kStateFileName);
}
