// How the item windows show an add-on item: listed or skipped, its icon, and whether it can be
// chosen with the seen-model list.
#include "character/item_window.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/catalogue.h"
#include "character/saved_state.h"
#include "tests/character/wardrobe.h"
#include "tests/support/test_files.h"
#include "tools/writers/archive_writer.h"

TEST(ItemCellView, ListsIconsAndChoosableItems) {
    // The icons the items name, in an add-on; "gone.psd" is in none.
    ScopedCurrentPath inFolder(freshTestFolder());
    std::filesystem::create_directories("add-ons");
    std::string keys;
    std::vector<ArchiveMember> icons;
    for (const char* icon : {"h.psd", "t.psd", "b.psd", "s.psd", "i.psd"}) {
        keys += "ICON_" + std::to_string(icons.size()) + "=" + icon + "\n";
        icons.push_back(archiveMember(icon, "icon"));
    }
    ASSERT_TRUE(writeArchiveFile("add-ons/icons.tr2", keys, icons));
    buildCatalogue();
    SeenModels seen;
    seen.names = {"top", "hair01"};
    int32_t variables[256] = {};
    const struct {
        int window;
        std::string record;
        bool listed;
        std::string icon;
        bool choosable;
    } cases[] = {
        {1, "NAME=hair01\nICON_0=h.psd\n", true, "h.psd", true},
        {1, "NAME=hair02\nICON_0=h.psd\n", true, "h.psd", false},
        {1, "NAME=hair01\nICON_0=nil\n", true, "item_nil.psd", true},
        {1, "NAME=hair01\n", true, "item_nil.psd", false},  // no icon: never choosable
        {1, "ICON_0=h.psd\n", true, "h.psd", false},        // no name
        {1, "NAME=hair01\nICON_0=gone.psd\n", true, "item_nil.psd", false},  // no such icon
        {5, "NAME=top\nICON_0=t.psd\nBOTTOMONLY=\n", false, "", false},
        {6, "NAME=top\nICON_0=t.psd\nICON_1=b.psd\nBOTTOMONLY=\n", true, "b.psd", true},
        {6, "NAME=top\nICON_1=b.psd\nUPPERONLY=\n", false, "", false},
        {13, "NAME=set\nICON_0=s.psd\nCOORD_05=top\nCOORD_06=no_change\n", true, "s.psd", true},
        {13, "NAME=set\nICON_0=s.psd\nCOORD_05=skirt\n", true, "s.psd", false},
        {14, "NAME=top\nICON_0=t.psd\n", false, "", false},
        {0, "NAME=top\nICON_0=t.psd\n", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window) + " " + c.record);
        const KEYVALUE item = record(c.record);
        const ItemCellView view = itemCellView(c.window, item, seen, variables);
        EXPECT_EQ(view.listed, c.listed);
        EXPECT_EQ(std::string(view.icon), c.icon);
        EXPECT_EQ(view.choosable, c.choosable);
    }
    // The unlock value makes every complete item choosable.
    variables[kUnlockVariable] = kUnlockValue;
    EXPECT_TRUE(itemCellView(1, record("NAME=x\nICON_0=i.psd\n"), {}, variables).choosable);
    EXPECT_FALSE(itemCellView(1, record("ICON_0=i.psd\n"), {}, variables).choosable);
    std::filesystem::remove_all("add-ons");
    buildCatalogue();
}
