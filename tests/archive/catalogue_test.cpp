// The add-on catalogue: which archive answers a name, sizes, type lists and the missing file.
#include "archive/catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "tests/support/test_files.h"
#include "tools/writers/archive_writer.h"

namespace {
// Each test works in a fresh folder with its own add-ons/ and a fresh catalogue.
class Catalogue : public ::testing::Test {
protected:
    Catalogue() : folder_(freshTestFolder()), inFolder_(folder_) {
        std::filesystem::create_directories("add-ons");
    }
    ~Catalogue() override {
        std::filesystem::remove_all("add-ons");
        buildCatalogue();
    }

    static void addArchive(const std::string& file, const std::string& description,
                           const std::vector<ArchiveMember>& members) {
        std::string error;
        ASSERT_TRUE(writeArchiveFile("add-ons/" + file, description, members, &error)) << error;
    }

    static std::string load(const char* name) {
        size_t size = 0;
        char* data = loadFile(name, &size);
        std::string bytes(data, size);
        EXPECT_EQ(data[size], 0);
        std::free(data);
        return bytes;
    }

    static std::vector<std::string> names(const char* type) {
        int count = -1;
        const KEYVALUE* const* table = listArchives(type, &count);
        std::vector<std::string> result;
        for (int i = 0; i < count; ++i) result.push_back(table[i]->find("NAME")->value);
        EXPECT_EQ(count < kArchiveListSize ? table[count] : nullptr, nullptr);
        return result;
    }

    std::filesystem::path folder_;
    ScopedCurrentPath inFolder_;
};

TEST_F(Catalogue, FirstArchiveByNameThatOffersAndHoldsTheFile) {
    // Written in an order different from the sorted one.
    addArchive("c.tr2", "NAME=c\nFILE_0=shared.txt\nFILE_1=late.txt\n",
               {archiveMember("shared.txt", "from c"), archiveMember("late.txt", "late from c")});
    addArchive("a.tr2", "NAME=a\nFILE_0=Shared.TXT\nICON_0=icon.psd\n",
               {archiveMember("SHARED.txt", "from a"), archiveMember("icon.psd", "icon bytes"),
                archiveMember("hidden.bin", "not listed")});
    // b lists late.txt but does not hold it: the search goes on to c.
    addArchive("b.tr2", "NAME=b\nFILE_0=late.txt\nFILE_1=hidden.bin\n",
               {archiveMember("other.txt", "b")});
    buildCatalogue();

    EXPECT_EQ(load("shared.txt"), "from a");
    EXPECT_EQ(load("sHaReD.tXt"), "from a");
    EXPECT_EQ(load("late.txt"), "late from c");
    EXPECT_EQ(fileSize("late.txt"), 11u);
    EXPECT_EQ(fileSize("SHARED.TXT"), 6u);
    // An ICON_-only name loads but has no size.
    EXPECT_EQ(load("icon.psd"), "icon bytes");
    EXPECT_EQ(fileSize("icon.psd"), 0u);
    // Listed by b, held only by a, which does not list it: never found.
    EXPECT_EQ(fileSize("hidden.bin"), 0u);
    EXPECT_EQ(fileSize("nowhere"), 0u);
    EXPECT_EXIT(loadFile("hidden.bin"), ::testing::ExitedWithCode(255), "hidden\\.bin");
}

TEST_F(Catalogue, SortsByNameAndTakesOnlyArchives) {
    addArchive("2.tr2", "NAME=two\nFILE_0=x\n", {archiveMember("x", "2")});
    addArchive("10.tr2", "NAME=ten\nFILE_0=x\n", {archiveMember("x", "10")});
    addArchive("UPPER.TR2", "NAME=upper\n", {});
    addArchive("notes.txt", "NAME=notes\n", {});
    std::filesystem::create_directories("add-ons/folder.tr2");
    buildCatalogue();
    EXPECT_EQ(names(nullptr), (std::vector<std::string>{"ten", "two", "upper"}));
    EXPECT_EQ(load("x"), "10");
}

TEST_F(Catalogue, ListsArchivesByExactType) {
    addArchive("1.tr2", "TYPE=hair\nNAME=h1\n", {});
    addArchive("2.tr2", "TYPE=shoes\nNAME=s1\n", {});
    addArchive("3.tr2", "NAME=untyped\n", {});
    addArchive("4.tr2", "TYPE=hair\nNAME=h2\nTYPE=shoes\n", {});
    addArchive("5.tr2", "TYPE=Hair\nNAME=H\n", {});
    buildCatalogue();
    EXPECT_EQ(names("hair"), (std::vector<std::string>{"h1", "h2"}));
    EXPECT_EQ(names("shoes"), (std::vector<std::string>{"s1"}));  // only the first TYPE counts
    EXPECT_EQ(names(nullptr).size(), 5u);
    int count = -1;
    const KEYVALUE* const* table = listArchives("socks", &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(table[0], nullptr);
    EXPECT_EQ(table[1], nullptr);  // zero-filled again after the five of the last call
}

TEST_F(Catalogue, RebuildsFromScratch) {
    buildCatalogue();
    EXPECT_EQ(names(nullptr).size(), 0u);
    addArchive("a.tr2", "NAME=a\nFILE_0=f\n", {archiveMember("f", "first")});
    EXPECT_EQ(fileSize("f"), 0u);  // not seen before the rebuild
    buildCatalogue();
    EXPECT_EQ(load("f"), "first");
    std::filesystem::remove("add-ons/a.tr2");
    addArchive("b.tr2", "NAME=b\nFILE_0=f\n", {archiveMember("f", "second")});
    buildCatalogue();
    EXPECT_EQ(names(nullptr), (std::vector<std::string>{"b"}));
    EXPECT_EQ(load("f"), "second");
}

// Lookups keep directories between calls; they must still see what the files hold now.
TEST_F(Catalogue, ReadsArchivesChangedAfterTheBuild) {
    addArchive("a.tr2", "NAME=a\nFILE_0=f\n", {archiveMember("f", "old"), archiveMember("g", "")});
    addArchive("b.tr2", "NAME=b\nICON_0=f\nFILE_0=f\n", {archiveMember("f", "from b")});
    buildCatalogue();
    EXPECT_EQ(load("f"), "old");
    addArchive("a.tr2", "NAME=a\nFILE_0=f\n",
               {archiveMember("pad", "moves f"), archiveMember("f", "new bytes")});
    EXPECT_EQ(load("f"), "new bytes");
    EXPECT_EQ(fileSize("f"), 9u);
    addArchive("a.tr2", "NAME=a\nFILE_0=f\n", {archiveMember("g", "f is gone")});
    EXPECT_EQ(load("F"), "from b");
    std::filesystem::remove("add-ons/b.tr2");
    EXPECT_EQ(fileSize("f"), 0u);
    EXPECT_EXIT(loadFile("f"), ::testing::ExitedWithCode(255), "");
}

TEST_F(Catalogue, ThousandsOfArchives) {
    constexpr int kArchives = 10000;
    for (int i = 0; i < kArchives; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%05d.tr2", i);
        const std::string file = "f" + std::to_string(i) + ".txt";
        addArchive(name, "TYPE=t\nNAME=" + std::to_string(i) + "\nFILE_0=" + file + "\n",
                   {archiveMember(file, std::to_string(i * 7))});
    }
    buildCatalogue();
    int count = 0;
    const KEYVALUE* const* table = listArchives("t", &count);
    EXPECT_EQ(count, kArchives);
    EXPECT_STREQ(table[kArchives - 1]->find("NAME")->value, "9999");
    EXPECT_EQ(load("f9999.txt"), "69993");
    EXPECT_EQ(fileSize("F5000.TXT"), 5u);
}

TEST_F(Catalogue, EmptyFileIsLeftOutAndReported) {
    writeBytes("add-ons/a.tr2", "", 0);
    addArchive("b.tr2", "NAME=b\nFILE_0=f\n", {archiveMember("f", "x")});
    buildCatalogue();
    EXPECT_EQ(names(nullptr), std::vector<std::string>{"b"});
    EXPECT_EQ(load("f"), "x");
    ASSERT_EQ(skippedArchives().size(), 1u);
    EXPECT_EQ(skippedArchives()[0].path, "add-ons/a.tr2");
}

TEST_F(Catalogue, MissingFileShowsTheMessageAndExits) {
    addArchive("a.tr2", "NAME=a\nFILE_0=f\n", {archiveMember("f", "x")});
    buildCatalogue();
    auto loadWithDisplay = [](const char* name) {
        setMessageBoxDisplay([](const char*, const char* caption, unsigned style) {
            std::fprintf(stderr, "shown: %s style %u\n", caption, style);
        });
        loadFile(name);
    };
    EXPECT_EXIT(
        loadWithDisplay("font.bin"), ::testing::ExitedWithCode(255),
        "\\[TR2 System\\] ファイル font\\.bin が見つかりません。\nshown: TR2 System style 16");
    // A name too long for the message's buffer is cut, not written past it.
    const std::string longName(3000, 'n');
    EXPECT_EXIT(loadFile(longName.c_str()), ::testing::ExitedWithCode(255), "ファイル nnnn");
}

TEST_F(Catalogue, NoAddOnsFolderMeansEmpty) {
    std::filesystem::remove_all("add-ons");
    buildCatalogue();
    EXPECT_EQ(names(nullptr).size(), 0u);
    EXPECT_EQ(fileSize("font.bin"), 0u);
    EXPECT_EXIT(loadFile("font.bin"), ::testing::ExitedWithCode(255), "font\\.bin");
}

TEST_F(Catalogue, DamagedArchivesAreLeftOutAndReported) {
    addArchive("good.tr2", "NAME=good\nTYPE=t\nFILE_0=f\n", {archiveMember("f", "good")});
    // Our writer refuses a malformed description, so these are patched in by hand: the raw
    // "NAME=x\n" at the end of the file loses its "=" or its key.
    addArchive("a_noequals.tr2", "TYPE=t\nNAME=x\n", {});
    addArchive("b_emptykey.tr2", "TYPE=t\nNAME=x\n", {});
    std::vector<uint8_t> bytes = readBytes("add-ons/a_noequals.tr2");
    bytes[bytes.size() - 3] = 'x';
    writeBytes("add-ons/a_noequals.tr2", bytes.data(), bytes.size());
    bytes = readBytes("add-ons/b_emptykey.tr2");
    std::fill(bytes.end() - 7, bytes.end() - 3, ' ');
    writeBytes("add-ons/b_emptykey.tr2", bytes.data(), bytes.size());
    // A directory that runs past the end of the file, and a file too short for one.
    bytes = readBytes("add-ons/good.tr2");
    bytes[16 + 32] = 0xF0;  // entry 0's data offset: a directory of hundreds of entries
    bytes[16 + 33] = 0x7F;
    writeBytes("add-ons/c_directory.tr2", bytes.data(), bytes.size());
    writeBytes("add-ons/d_short.tr2", "TR2", 3);

    buildCatalogue();
    EXPECT_EQ(names("t"), std::vector<std::string>{"good"});
    EXPECT_EQ(load("f"), "good");
    const std::vector<SkippedArchive>& skipped = skippedArchives();
    ASSERT_EQ(skipped.size(), 4u);
    const std::pair<const char*, const char*> want[] = {
        {"add-ons/a_noequals.tr2", "the description does not parse: line 2 has no '='"},
        {"add-ons/b_emptykey.tr2", "the description does not parse: line 2 has an empty key"},
        {"add-ons/c_directory.tr2", "not a TR2 archive: the directory"},
        {"add-ons/d_short.tr2", "not a TR2 archive: the file (3 bytes) is shorter"},
    };
    for (size_t i = 0; i < skipped.size(); ++i) {
        EXPECT_EQ(skipped[i].path, want[i].first);
        EXPECT_EQ(skipped[i].reason.rfind(want[i].second, 0), 0u) << skipped[i].reason;
    }
    // `tr2tool check` words the same reasons; a tool's archive of its own is refused alike.
    std::string reason;
    EXPECT_FALSE(addArchiveFirst("add-ons/a_noequals.tr2", &reason));
    EXPECT_EQ(reason, skipped[0].reason);
    buildCatalogue();
    EXPECT_EQ(skippedArchives().size(), 4u);
    std::filesystem::remove_all("add-ons");
    buildCatalogue();
    EXPECT_TRUE(skippedArchives().empty());
}
}  // namespace
