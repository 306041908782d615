// Fuzz harness: add-on item descriptions as the item windows read them: listed by type through
// the catalogue, then each window's view of the item (listed, icon, choosable with a seen list),
// its captions, its "FILE_" files and "COORD_%02d" models.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "archive/catalogue.h"
#include "archive/key_value.h"
#include "character/coordinates.h"
#include "character/costume.h"
#include "character/item_window.h"
#include "character/saved_state.h"
#include "media/model_instance.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/writers/archive_writer.h"

namespace {
const char* valueOf(const KEYVALUE& record, const char* key) {
    const KeyValuePair* pair = record.find(key);
    return pair ? pair->value : nullptr;
}

bool samePairs(const KEYVALUE& a, const KEYVALUE& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::strcmp(a.pairs()[i].key, b.pairs()[i].key) != 0 ||
            std::strcmp(a.pairs()[i].value, b.pairs()[i].value) != 0)
            return false;
    return true;
}

// The description in an add-on of its own, listed by the catalogue among all add-ons and under
// its own type only.
void checkListing(const char* text, const KEYVALUE& record) {
    static const bool inFolder = chdir(scratchFolder().c_str()) == 0;
    check(inFolder);
    std::filesystem::create_directories("add-ons");
    // Written anew rather than truncated, which ext4 flushes on close.
    std::filesystem::remove("add-ons/item.tr2");
    if (!writeArchiveFile("add-ons/item.tr2", text, {})) return;
    buildCatalogue();
    // Every listing fills a table of 16384 entries: three listings per input, not one per window.
    int count = -1;
    const KEYVALUE* const* all = listArchives(nullptr, &count);
    check(count == 1 && samePairs(*all[0], record));
    const char* type = valueOf(record, "TYPE");
    if (type) {
        const KEYVALUE* const* ofType = listArchives(type, &count);
        check(count == 1 && samePairs(*ofType[0], record));
    }
    const char* other = type && std::strcmp(type, "HAIR") == 0 ? "COORDINATE" : "HAIR";
    listArchives(other, &count);
    check(count == 0);
}

void checkViews(const KEYVALUE& record, const SeenModels& seen, const int32_t* variables,
                bool allSeen) {
    const char* name = valueOf(record, "NAME");
    for (int window = -1; window <= kItemWindowCount + 1; ++window) {
        const ItemCellView view = itemCellView(window, record, seen, variables);
        const ItemWindowInfo* info = itemWindowInfo(window);
        if (!info || !info->type) {
            check(!view.listed && !view.choosable);
            continue;
        }
        const bool skipped =
            (window == 5 && record.find("BOTTOMONLY")) || (window == 6 && record.find("UPPERONLY"));
        check(view.listed == !skipped);
        if (skipped) continue;
        const char* icon = valueOf(record, info->iconKey);
        // An icon that no add-on holds counts as none.
        if (icon && std::strcmp(icon, "nil") != 0 && !isFileProvided(icon)) icon = nullptr;
        check(view.icon != nullptr);
        if (icon && std::strcmp(icon, "nil") != 0)
            check(view.icon == icon);
        else
            check(std::strcmp(view.icon, "item_nil.psd") == 0);
        if (!icon || !name) check(!view.choosable);
        if (icon && name && allSeen) check(view.choosable);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char* text = contentBlock(data, size);
    std::string problem;
    // The catalogue leaves out a malformed description; only those that pass the check reach
    // the item windows.
    if (!checkKeyValueText(text, &problem)) {
        std::free(text);
        return 0;
    }
    KEYVALUE record;
    record.parse(text);
    checkListing(text, record);

    // Nothing seen: only a coordinate without models to see can be chosen.
    SeenModels seen;
    int32_t variables[256] = {};
    checkViews(record, seen, variables, false);

    // Everything the item names becomes seen: its own name and every model it puts on.
    bool everyNameSeeable = true;
    const char* name = valueOf(record, "NAME");
    if (name) {
        registerModel(seen, variables, (std::string(name) + ".tmb").c_str());
        everyNameSeeable = *name != 0;
    }
    for (int nn = 0; nn < kCharacterParts; ++nn) {
        char key[16];
        std::snprintf(key, sizeof key, "COORD_%02d", nn);
        const char* model = valueOf(record, key);
        if (!model || std::strcmp(model, "no_change") == 0 || std::strcmp(model, "nil") == 0)
            continue;
        registerModel(seen, variables, (std::string(model) + ".tmb").c_str());
        // An empty value names nothing that can be registered.
        if (*model == 0 && seen.names.empty()) everyNameSeeable = false;
    }
    checkViews(record, seen, variables, everyNameSeeable);
    // The unlock value makes every complete item choosable, with any list.
    variables[kUnlockVariable] = kUnlockValue;
    checkViews(record, SeenModels{}, variables, true);

    // Captions: the window's caption keys or empty lines; the remove cell has none.
    for (int window = 1; window <= 13; ++window) {
        const InfoPanelText lines = itemCaptions(window, &record);
        const char* title = valueOf(
            record, window == 6 && valueOf(record, "CAPTION_3") ? "CAPTION_3" : "CAPTION_0");
        const char* line = valueOf(
            record, window == 6 && valueOf(record, "CAPTION_4") ? "CAPTION_4" : "CAPTION_1");
        check(lines.title == (title ? title : "") && lines.text == (line ? line : ""));
        const InfoPanelText none = itemCaptions(window, nullptr);
        check(none.title.empty() && none.text.empty());
    }

    // Every "FILE_" value is a file the item offers; underwear names give their variant code.
    for (const KeyValuePair* p = record.findNext(nullptr, "FILE_"); p;
         p = record.findNext(p, "FILE_")) {
        check(std::strncmp(p->key, "FILE_", 5) == 0);
        check(offers(record, p->value, false));
        std::string base;
        const int code = variantCode(p->value, &base);
        check(code >= -1 && code <= 3 && (code == -1) == (*p->value == 0));
        if (code >= 0) check(std::string_view(p->value).substr(0, base.size()) == base);
    }
    std::free(text);
    return 0;
}
