// tr2tool make-item: one command from part models to an item add-on with its icon.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_directory.h"
#include "media/psd_decoder.h"
#include "platform/encoding.h"
#include "tools/authoring/tmb_reader.h"
#include "tools/tr2tool/archive_inspection.h"
#include "tools/tr2tool/command.h"
#include "tools/tr2tool/content_files.h"
#include "tools/tr2tool/helper_programs.h"
#include "tools/tr2tool/tool_files.h"
#include "tools/writers/archive_writer.h"
#include "tools/writers/item_icon.h"
#include "tools/writers/png_writer.h"
#include "tools/writers/psd_writer.h"

namespace {
// Builds an item add-on. parse checks the type and the number of parts against kCategories.
// runMakeItem then reads each part as a TMB model and names it as a Shift-JIS archive member. It
// converts the name, caption and text, and gets the icon as PSD bytes: a given PSD kept as it is,
// or a PNG (given, or drawn by the render command as a child process) turned into the icon
// document. It builds the KEYVALUE description, writes the archive to a temporary file, reads it
// back and compares every member, and only then renames it onto OUT. Every refusal happens before
// OUT is touched.
constexpr const char* kUsage =
    "usage: tr2tool make-item OUT.tr2 --type TYPE --name NAME [--caption TEXT] [--text TEXT]\n"
    "                         [--icon PICTURE] PART.tmb...\n"
    "\n"
    "Packs part models into an item add-on that the item windows list. The description holds\n"
    "TYPE, NAME, the FILE_n keys the category takes, ICON_0 (and ICON_1 for a costume),\n"
    "CAPTION_0 and CAPTION_1. The icon is the heroine of ./add-ons/ wearing the parts, drawn\n"
    "as `tr2tool render` draws and shrunk to the 38 x 38 of an item cell, as a PSD with a\n"
    "dimmed and a normal layer; --icon takes it from a picture instead. The archive is\n"
    "written through a temporary file and read back and checked before it is put in place.\n"
    "\n"
    "types and parts:\n"
    "  HAIR EYE BODY HEAD FACE NECK ARM SOCKS SHOES  one PART (FILE_0)\n"
    "  UNDER     upper and lower PART (FILE_0, FILE_1), or one piece (FILE_0, UPPERONLY)\n"
    "  COSTUME   upper and lower PART (FILE_0, FILE_1), or a top only (FILE_0, UPPERONLY)\n"
    "\n"
    "arguments:\n"
    "  OUT.tr2         the archive to write (nothing is written when anything is refused)\n"
    "  PART.tmb...     the models, stored under their base names\n"
    "\n"
    "options:\n"
    "  --type TYPE     the category (see above)\n"
    "  --name NAME     the item's name (UTF-8, stored as Shift-JIS); an item is choosable once\n"
    "                  the game has seen a model of this name, so name it after its first part\n"
    "                  (\"ribbon01\" for ribbon01.tmb) unless the scenario unlocks everything\n"
    "  --caption TEXT  the title in the info panel (UTF-8; default NAME); the game shows only\n"
    "                  full-width characters, so half-width ones are made full-width\n"
    "  --text TEXT     the description under it (UTF-8, made full-width; default none)\n"
    "  --icon PICTURE  a PNG (fitted into 152 x 152, then made into the icon) or a PSD (kept\n"
    "                  as it is) instead of the render\n"
    "\n"
    "exit codes:\n"
    "  0  written\n"
    "  1  a part or picture cannot be read or is malformed, a name or text has characters\n"
    "     Shift-JIS lacks, the heroine is not in ./add-ons/ for the icon, or OUT cannot be\n"
    "     written\n"
    "  2  wrong arguments, an unknown TYPE or the wrong number of parts\n";

// minParts and maxParts bound the number of PART arguments. eye and target are "x,y,z" texts
// passed unchanged as render's --eye and --target.
struct Category {
    int minParts, maxParts;
    const char* eye;  // the icon's view, as the demo's own item icons are drawn
    const char* target;
    const char* replaces;  // the heroine's default part that the item takes the place of
};
// Keys are uppercase because parse uppercases --type. renderIcon compares `replaces` only with
// "eye01.tmb" and "hair01.tmb", so it drops a default part just for EYE and HAIR; BODY and UNDER
// are handled by their type instead.
const std::map<std::string, Category> kCategories = {
    {"HAIR", {1, 1, "-3.2,13.8,6.4", "0,13.2,0", "hair01.tmb"}},
    {"EYE", {1, 1, "-0.5,13.45,2.9", "0,13.38,0", "eye01.tmb"}},
    {"BODY", {1, 1, "-3.4,12,9.5", "0,11.2,0", "body01.tmb"}},
    {"UNDER", {1, 2, "-3,9.8,8.5", "0,9.4,0", "under01"}},
    {"COSTUME", {1, 2, "-3.4,10.8,8.5", "0,10.2,0", ""}},
    {"HEAD", {1, 1, "-2.4,14.6,5.8", "0,14,0", ""}},
    {"FACE", {1, 1, "-1.2,13.5,3.6", "0,13.4,0", ""}},
    {"NECK", {1, 1, "-1.4,12.4,3.6", "0,11.9,0", ""}},
    {"ARM", {1, 1, "-3.7,8.3,2.6", "-2.05,7.75,0", ""}},
    {"SOCKS", {1, 1, "-3.4,3.6,8.5", "0,3,0", ""}},
    {"SHOES", {1, 1, "-2.4,2.2,4.6", "0,0.6,0.2", ""}},
};
// Passed as render's --light for every category.
const char* kLight = "0.45,-0.5,-1";

struct MakeItemArgs {
    std::string output, type, name, caption, text, icon;
    std::vector<std::string> parts;
};

// The first plain word is OUT and the rest are parts. --type, --name and at least one part are
// required, and the part count must fit the category.
bool parse(const std::vector<std::string>& args, MakeItemArgs* a) {
    std::vector<std::string> plain;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool value = i + 1 < args.size();
        const std::string& s = args[i];
        if (s == "--type" && value) {
            a->type = args[++i];
            // Uppercasing lets "--type hair" match "HAIR". The unsigned char cast keeps bytes
            // above 0x7F valid input for toupper.
            for (char& c : a->type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (s == "--name" && value) {
            a->name = args[++i];
        } else if (s == "--caption" && value) {
            a->caption = args[++i];
        } else if (s == "--text" && value) {
            a->text = args[++i];
        } else if (s == "--icon" && value) {
            a->icon = args[++i];
        } else if (!s.empty() && s[0] == '-') {
            return false;
        } else {
            plain.push_back(s);
        }
    }
    if (plain.size() < 2 || a->type.empty() || a->name.empty()) return false;
    a->output = plain[0];
    a->parts.assign(plain.begin() + 1, plain.end());
    const auto it = kCategories.find(a->type);
    if (it == kCategories.end()) return false;
    const int n = static_cast<int>(a->parts.size());
    // For example, UNDER with three parts is outside 1..2 and becomes a usage error.
    return n >= it->second.minParts && n <= it->second.maxParts;
}

int fail(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "tr2tool make-item: %s: %s\n", file.c_str(), why.c_str());
    return kToolFailure;
}

// Shift-JIS text from UTF-8, or false when a character has no Shift-JIS form or the text
// would break a KEYVALUE line.
bool toCp932(const std::string& utf8, std::string* cp932) {
    // A CR or LF would end the KEYVALUE line early, so it is refused before conversion.
    if (utf8.find_first_of("\r\n") != std::string::npos) return false;
    *cp932 = utf8ToCp932(utf8);
    // A character that Shift-JIS lacks does not survive the round trip, so any difference from the
    // input means a loss.
    return cp932ToUtf8(*cp932) == utf8;
}

// The game shows only full-width characters: half-width ASCII in a caption becomes its
// full-width form (a blank becomes the ideographic space).
std::string fullWidth(const std::string& utf8) {
    std::string out;
    for (unsigned char c : utf8) {
        if (c == ' ') {
            // The UTF-8 bytes of U+3000, the ideographic space.
            out += "\xE3\x80\x80";
        } else if (c > 0x20 && c < 0x7F) {
            // ASCII 0x21..0x7E maps onto U+FF01..U+FF5E in the same order, encoded as three UTF-8
            // bytes. For example, 'A' (0x41) gives U+FF21, which becomes EF BC A1.
            const unsigned code = 0xFF01 + (c - 0x21);
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Control characters and every byte of a multibyte UTF-8 character pass through
            // unchanged, so text that is already full-width stays as it is.
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The heroine wearing the parts, drawn by the render command into `png`.
bool renderIcon(const MakeItemArgs& a, const Category& c, const std::string& png, std::string* error) {
    // The default body, eye and hair must all be in ./add-ons/ even when the item replaces one of
    // them.
    for (const char* name : {"body01.tmb", "eye01.tmb", "hair01.tmb"})
        if (!addOnsHold(name)) {
            *error = std::string("the heroine (") + name + ") is not in ./add-ons/ to draw the icon; give --icon";
            return false;
        }
    std::vector<std::string> models;
    const std::string replaces = c.replaces;
    // The body always comes first in the model list, and a BODY item takes its place.
    if (a.type == "BODY") {
        models.push_back(a.parts[0]);
    } else {
        models.push_back("body01.tmb");
    }
    for (const char* base : {"eye01.tmb", "hair01.tmb"})
        if (replaces != base) models.push_back(base);
    // The default underwear is added only when both halves exist and the item is not underwear
    // itself.
    if (a.type != "UNDER" && addOnsHold("under01A.tmb") && addOnsHold("under01B.tmb"))
        models.insert(models.end(), {"under01A.tmb", "under01B.tmb"});
    // The item's parts follow the defaults. A BODY item's part is already first, so it is not
    // added twice.
    if (a.type != "BODY") models.insert(models.end(), a.parts.begin(), a.parts.end());
    // The command line for the render command: a square picture at kItemIconRenderSize in the
    // category's view.
    std::vector<std::string> args = {"-o", png, "--size",
                                     std::to_string(kItemIconRenderSize) + "x" + std::to_string(kItemIconRenderSize),
                                     "--eye", c.eye, "--target", c.target, "--light", kLight};
    args.insert(args.end(), models.begin(), models.end());
    // The render command is found by name and run as a child process; its own messages explain a
    // failure.
    for (const ToolCommand* command : toolCommands())
        if (std::string(command->name) == "render") {
            if (runHelperCommand(*command, args) == kToolOk) return true;
            *error = "the icon cannot be drawn (see above)";
            return false;
        }
    *error = "no render command";
    return false;
}

// A picture's pixels fitted into the icon render's square (nearest pixel, centred, black
// around: the icon maker takes black as the background).
std::vector<uint32_t> fitted(const std::vector<uint32_t>& argb, int w, int h) {
    // The scale divides by the longer side, so that side fills the square. For a 304 x 152 picture
    // and n of 152, the scale is 2, ow is 152, oh is 76 and y0 is 38.
    const int n = kItemIconRenderSize;
    std::vector<uint32_t> out(static_cast<size_t>(n) * n, 0xFF000000u);
    const double scale = std::max(w, h) / static_cast<double>(n);
    // The floor of one pixel keeps an extremely thin picture from shrinking to nothing.
    const int ow = std::max(1, static_cast<int>(w / scale)), oh = std::max(1, static_cast<int>(h / scale));
    const int x0 = (n - ow) / 2, y0 = (n - oh) / 2;
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            // The min clamps a source coordinate that rounding could push past the last column or
            // row.
            const int sx = std::min(w - 1, static_cast<int>(x * scale));
            const int sy = std::min(h - 1, static_cast<int>(y * scale));
            const uint32_t p = argb[static_cast<size_t>(sy) * w + sx];
            // Transparent pixels become the background.
            out[static_cast<size_t>(y0 + y) * n + x0 + x] = (p >> 24) < 128 ? 0xFF000000u : (p | 0xFF000000u);
        }
    return out;
}

// `file` receives the name to put in an error message: the given picture, or OUT when the icon is
// rendered.
bool iconBytes(const MakeItemArgs& a, const Category& c, std::vector<uint8_t>* psd, std::string* file,
               std::string* error) {
    std::string ext = std::filesystem::path(a.icon).extension().string();
    // The extension is lowercased, so ".PSD" is taken as a PSD too.
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (!a.icon.empty() && ext == ".psd") {
        *file = a.icon;
        if (!readWholeFile(a.icon, psd)) {
            *error = "cannot be read";
            return false;
        }
        // A given PSD is stored byte for byte; it is only checked to hold at least one layer.
        if (countPsdLayers(psd->data(), psd->size()) < 1) {
            *error = "not a layered PSD picture the game can read";
            return false;
        }
        return true;
    }
    std::string png = a.icon;
    std::string temp;
    if (a.icon.empty()) {
        // The process id keeps concurrent runs from sharing one temporary PNG.
        temp = (std::filesystem::temp_directory_path() / ("tr2tool-icon-" + std::to_string(getpid()) + ".png")).string();
        png = temp;
        *file = a.output;
        if (!renderIcon(a, c, temp, error)) {
            std::remove(temp.c_str());
            return false;
        }
    } else {
        *file = a.icon;
    }
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    const bool read = readPng(png, &w, &h, &argb, error);
    // The temporary render is removed whether or not it could be read.
    if (!temp.empty()) std::remove(temp.c_str());
    if (!read || w < 1 || h < 1) {
        // A message set by readPng is kept; the generic text covers an unreadable file without one
        // and a zero-sized picture.
        if (error->empty()) *error = "not a readable PNG picture";
        return false;
    }
    // A picture already at the render size skips resampling, which a rendered icon always is.
    if (w != kItemIconRenderSize || h != kItemIconRenderSize) argb = fitted(argb, w, h);
    *psd = writePsd(itemIconDocument(argb, kItemIconRenderSize, kItemIconRenderSize));
    return true;
}

int runMakeItem(const std::vector<std::string>& args) {
    MakeItemArgs a;
    if (!parse(args, &a)) return kToolUsage;
    const Category& category = kCategories.at(a.type);
    std::string error;

    std::vector<ArchiveMember> members;
    std::vector<std::string> fileNames;
    for (const std::string& part : a.parts) {
        ArchiveMember m;
        // Each part is read and parsed as a TMB model before anything else is done, so a malformed
        // part is refused early.
        if (!readWholeFile(part, &m.data)) return fail(part, "cannot be read");
        TmbModel model;
        if (!readTmb(m.data, &model, &error)) return fail(part, error);
        const std::string base = std::filesystem::path(part).filename().string();
        // Requiring at least five characters refuses a bare ".tmb" with no name in front.
        if (base.size() < 5 || base.compare(base.size() - 4, 4, ".tmb") != 0)
            return fail(part, "a part's name must end in \".tmb\" for the game to load it");
        if (!toCp932(base, &m.name)) return fail(part, "its name has characters that Shift-JIS lacks");
        // Besides the Shift-JIS check, the archive's own naming rules are applied through
        // memberNameProblem.
        if (const std::string why = memberNameProblem(m.name); !why.empty()) return fail(part, why);
        fileNames.push_back(m.name);
        members.push_back(std::move(m));
    }
    std::string name, caption, text;
    if (!toCp932(a.name, &name)) return fail(a.output, "the name has characters that Shift-JIS lacks");
    // The caption defaults to NAME, and both caption and text are made full-width before
    // conversion.
    if (!toCp932(fullWidth(a.caption.empty() ? a.name : a.caption), &caption))
        return fail(a.output, "the caption has characters that Shift-JIS lacks");
    if (!toCp932(fullWidth(a.text), &text)) return fail(a.output, "the text has characters that Shift-JIS lacks");

    ArchiveMember icon;
    std::string stem = std::filesystem::path(a.output).stem().string();
    // An OUT stem that Shift-JIS cannot hold falls back to "item". For example, "ribbon01.tr2"
    // gives "icon_ribbon01.psd".
    if (!toCp932(stem, &stem)) stem = "item";
    icon.name = "icon_" + stem.substr(0, 22) + ".psd";
    std::string iconFile;
    if (!iconBytes(a, category, &icon.data, &iconFile, &error)) return fail(iconFile, error);

    // For a HAIR item with one part the text reads TYPE=HAIR, NAME=..., FILE_0=ribbon01.tmb,
    // ICON_0=..., CAPTION_0=..., with one key per line.
    std::string d = "TYPE=" + a.type + "\nNAME=" + name + "\n";
    for (size_t i = 0; i < fileNames.size(); ++i) d += "FILE_" + std::to_string(i) + "=" + fileNames[i] + "\n";
    d += "ICON_0=" + icon.name + "\n";
    // A costume repeats the icon as ICON_1 and its captions as CAPTION_3 and CAPTION_4.
    if (a.type == "COSTUME") d += "ICON_1=" + icon.name + "\n";
    d += "CAPTION_0=" + caption + "\n";
    if (!text.empty()) d += "CAPTION_1=" + text + "\n";
    if (a.type == "COSTUME") {
        d += "CAPTION_3=" + caption + "\n";
        if (!text.empty()) d += "CAPTION_4=" + text + "\n";
    }
    // A single part for UNDER or COSTUME marks the item as upper-only, as the usage text
    // describes.
    if ((a.type == "UNDER" || a.type == "COSTUME") && fileNames.size() == 1) d += "UPPERONLY=1\n";
    // The icon goes last, and the summary message relies on members.back() being the icon.
    members.push_back(std::move(icon));

    std::filesystem::path temp = a.output;
    // The temporary file sits beside OUT, so the final rename stays within one folder.
    temp += ".tmp" + std::to_string(getpid());
    if (!writeArchiveFile(temp, d, members, &error)) return fail(a.output, error.empty() ? "cannot be written" : error);
    // Read back as the game reads it: the layout, and every member's bytes.
    LoadedArchive archive;
    // The member loop runs only while the archive loads without layout problems; each member must
    // be found by name and match its bytes exactly.
    bool sound = loadArchive(temp.string(), &archive) && layoutProblems(archive).empty();
    for (size_t i = 0; sound && i < members.size(); ++i) {
        const ArchiveEntry* entry = findMember(archive.directory, members[i].name.c_str());
        sound = entry && entryBytes(archive, *entry) == members[i].data;
    }
    std::error_code ec;
    if (!sound) {
        std::filesystem::remove(temp, ec);
        return fail(a.output, "the archive does not read back as written");
    }
    // The rename puts the checked archive in place of any existing OUT.
    std::filesystem::rename(temp, a.output, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail(a.output, "cannot be written");
    }
    std::printf("%s: %s item \"%s\" with %zu parts and icon %s\n", a.output.c_str(), a.type.c_str(),
                a.name.c_str(), fileNames.size(), cp932ToUtf8(members.back().name).c_str());
    return kToolOk;
}
}  // namespace

// Registers make-item with a run function, so main runs it in its own process.
extern const ToolCommand kMakeItemCommand = {"make-item", "pack part models into an item add-on with its icon",
                                             kUsage, runMakeItem};
