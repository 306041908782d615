// Writes the fuzzers' seed corpora with the project's own writers: a few well-formed files per
// format and the inputs of every fault the fuzzers have found (kept as regression seeds).
// Usage: tr2_fuzz_seeds FOLDER (one subfolder per harness).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "character/coordinates.h"
#include "character/saved_state.h"
#include "media/model_instance.h"
#include "tools/writers/archive_writer.h"
#include "tools/writers/font_writer.h"
#include "tools/writers/motion_writer.h"
#include "tools/writers/ogg_writer.h"
#include "tools/writers/psd_writer.h"
#include "tools/writers/tcm_writer.h"
#include "tools/writers/tmb_writer.h"

namespace fs = std::filesystem;

namespace {
fs::path root;
bool failed = false;

// Creates the harness subfolder on every call, so the functions below can write in any order. A
// failure only sets the shared flag and never stops the run. An empty `size` skips fwrite and
// counts as written. The file is closed even after a short write.
void put(const std::string& harness, const std::string& name, const void* bytes, size_t size) {
    fs::create_directories(root / harness);
    const fs::path path = root / harness / name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || (size && std::fwrite(bytes, 1, size, file) != size)) failed = true;
    if (file) std::fclose(file);
}
void put(const std::string& harness, const std::string& name, const std::vector<uint8_t>& b) {
    put(harness, name, b.data(), b.size());
}
void put(const std::string& harness, const std::string& name, const std::string& text) {
    put(harness, name, text.data(), text.size());
}

// Copies the four bytes of `v` in host byte order over the bytes at `at`. The caller must leave
// four bytes of `b` from there.
void setI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// Gives `w` × `h` pixels row by row: (x × 40) & 0xFF in the top byte, y × 30 in the next and a
// fixed low half. Pixel (2, 1), for example, is 0x501E2040, so every pixel in a small layer
// differs.
std::vector<uint32_t> gradient(int w, int h) {
    std::vector<uint32_t> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.push_back(uint32_t((x * 40) & 0xFF) << 24 | uint32_t(y * 30) << 16 | 0x2040);
    return p;
}

void archives() {
    std::vector<ArchiveMember> members = {
        archiveMember("script.txt", "%W1;\r\n:top;\r\nHello%k\r\n"),
        archiveMember("raw.bin", std::string(40, 'x'), true),
        archiveMember("empty.txt", ""),
        archiveMember("repeat.txt", std::string(300, 'a') + std::string(300, 'b')),
    };
    // The description lists the members; a second archive holds a description and no members.
    put("archive", "members.tr2",
        writeArchive(fileListDescription(members, "TYPE=Item\n"), members));
    put("archive", "description-only.tr2", writeArchive("TYPE=Stage\n", {}));
}

void archiveFiles() {
    std::vector<ArchiveMember> members = {
        archiveMember("script.txt", "%W1;\r\n:top;\r\nHello%k\r\n"),
        archiveMember("Raw.bin", std::string(40, 'x'), true),
        archiveMember("empty.txt", ""),
        archiveMember("repeat.txt", std::string(300, 'a') + std::string(300, 'b')),
    };
    const std::vector<uint8_t> archive =
        writeArchive(fileListDescription(members, "TYPE=Item\n"), members);
    // The whole archive is kept, because each variant below starts as a copy of it or a prefix of
    // it.
    put("archive_file", "members.tr2", archive);
    put("archive_file", "description-only.tr2", writeArchive("TYPE=Stage\n", {}));
    // Cut inside the last member's stream and inside the directory.
    put("archive_file", "cut-member.tr2", archive.data(), archive.size() - 20);
    // 16 + 48 + 30 = 94 bytes: the cut falls inside the entry that begins at 16 + 48.
    put("archive_file", "cut-directory.tr2", archive.data(), 16 + 48 + 30);
    // Entry 1 claims 1 GiB from a 10-byte LZSS stream, and entry 2 a data offset past the end.
    std::vector<uint8_t> claims = archive;
    // Offsets 36 and 40 within that entry take the stream's size (10) and the size it claims (1 <<
    // 30), as the values written show.
    setI32(claims, 16 + 48 + 36, 10);
    setI32(claims, 16 + 48 + 40, 1 << 30);
    setI32(claims, 16 + 96 + 32, 0x7FFFFFF0);
    put("archive_file", "unbacked-claims.tr2", claims);
    // An LZSS stream that ends early with short references from 20 bytes back: the 18-byte
    // copies of the expander's fast path once showed after its last item in a whole read.
    std::string stream;
    // Three flag bytes of 0xFF, each followed by eight literals, give 24 literal bytes, 'A'
    // through 'X'.
    for (int group = 0; group < 3; ++group) {
        stream += '\xFF';
        for (int i = 0; i < 8; ++i) stream += char('A' + 8 * group + i);
    }
    // A flag byte of 0 makes each of the next eight items a two-byte reference.
    stream += '\0';
    for (int i = 0, at = 24; i < 8; ++i, at += 3) {
        // Writing starts at 4078 in a 4096-byte ring, so output byte `at` sits at 4078 + at.
        // Subtracting 20 points 20 bytes back. For at = 24 that is 4082 (0xFF2): the low byte is
        // 0xF2 and the high byte is 0xF0.
        const int position = (4078 + at - 20) % 4096;
        stream += char(position & 0xFF);
        stream += char((position >> 4) & 0xF0);  // length 3
    }
    // The stream is stored as is; the true flag marks the member as compressed, as for raw.bin
    // above.
    const std::vector<ArchiveMember> early = {archiveMember("early.bin", stream, true)};
    std::vector<uint8_t> ending = writeArchive(fileListDescription(early), early);
    // The eight references add 8 × 3 = 24 bytes to the 24 literals, so the stream yields 48 bytes.
    // Claiming 248 leaves the expander 200 bytes short.
    setI32(ending, 16 + 48 + 40, 48 + 200);  // more than the stream gives: LZSS, ending early
    put("archive_file", "regress-stream-ends-early.tr2", ending);
    // Two members whose names differ only in case: the first is found by either.
    std::vector<uint8_t> twins = archive;
    // Eleven bytes copy the ten letters and their terminating 0 over the name of the entry at 16 +
    // 96.
    std::memcpy(twins.data() + 16 + 96, "SCRIPT.TXT", 11);
    put("archive_file", "case-twins.tr2", twins);
}

void states() {
    int32_t variables[256] = {};
    // The saved variables hold 0, 1, 2, … so that any shift or loss among them changes a value.
    for (int i = 0; i < kSavedVariableCount; ++i) variables[kFirstSavedVariable + i] = i;
    SeenModels seen;
    seen.names = {"a", "bc", "hair01", "body", "costume_top02"};
    const std::vector<uint8_t> full = stateBytes(seen, variables);
    put("state", "names.dat", full);
    put("state", "empty-list.dat", stateBytes(SeenModels{}, variables));
    // Set after `full` is written; only unlocked.dat carries the unlock value.
    variables[kUnlockVariable] = kUnlockValue;
    put("state", "unlocked.dat", stateBytes(seen, variables));
    // Cut among the variables, and a last name without its line feed and final 0 byte.
    put("state", "cut-variables.dat", full.data(), 300);
    put("state", "unended-name.dat", full.data(), full.size() - 2);
    // Empty names, a name longer than a list entry holds, and bytes after the 0 byte.
    std::vector<uint8_t> odd(full.begin(), full.begin() + 516);
    const std::string names = "\n\n" + std::string(70, 'n') + "\nshort\n";
    odd.insert(odd.end(), names.begin(), names.end());
    // The 0 byte ends the list; "later" follows it.
    odd.push_back(0);
    odd.insert(odd.end(), {'l', 'a', 't', 'e', 'r', '\n'});
    put("state", "odd-names.dat", odd);
}

void coordinates() {
    // Index 31 is written below, so kCharacterParts must exceed 31.
    std::vector<std::string> names(kCharacterParts);
    names[0] = "body.tmb";
    names[12] = "hair01.tmb";
    put("coordinate", "body-and-hair.dat", coordinateBytes(names));
    names[5] = "top.tmb";
    names[6] = "gone.tmb";  // no add-on provides it
    names[7] = "nil.tmb";
    names[31] = "skirt.tmb";
    put("coordinate", "outfit.dat", coordinateBytes(names));
    // Add-ons are found ignoring ASCII case: "bodY.tmb" is the body; "Top.TMB" is no model file
    // name (it gives a part without a model).
    put("coordinate", "other-case.dat",
        coordinateBytes({"bodY.tmb", "", "", "", "", "Top.TMB", "SKIRT.tmb"}));
    // Three lines: the middle one is empty, and the last has no line feed.
    put("coordinate", "short.dat", std::string("body.tmb\n\ntop.tmb"));
    put("coordinate", "long-line.dat",
        std::string(56, 'x') + "\n" + std::string(55, 'y') + "\nhair01.tmb\n");
    // 3000 bytes with no line end at all.
    put("coordinate", "no-line-end.dat", std::string(3000, 'a'));
    put("coordinate", "many-lines.dat", std::string(40, '\n') + "top.tmb\n");
}

void itemDescriptions() {
    // Each description is plain key=value text for the item_description harness. Together they
    // cover upper-only and bottom-only costumes, "nil" icons, the alternate CAPTION_3/CAPTION_4
    // keys, COORD_ values of no_change, nil and empty, and an item without NAME.
    put("item_description", "hair.txt",
        "TYPE=HAIR\nNAME=hair01\nFILE_0=hair01.tmb\nICON_0=hair01.psd\nCAPTION_0=Short\n"
        "CAPTION_1=A short cut\n");
    put("item_description", "costume-upper.txt",
        "TYPE=COSTUME\nNAME=top\nUPPERONLY=\nFILE_0=top.tmb\nICON_0=top.psd\nICON_1=nil\n"
        "CAPTION_0=Top\nCAPTION_1=Blouse\n");
    put("item_description", "costume-lower.txt",
        "TYPE=COSTUME\nNAME=skirt\nBOTTOMONLY=\nFILE_1=skirt.tmb\nICON_0=nil\n"
        "ICON_1=skirt.psd\nCAPTION_3=Skirt\nCAPTION_4=Pleated\n");
    put("item_description", "underwear.txt",
        "TYPE=UNDER\nNAME=under01\nHALFWEAR=\nFILE_0=under01A.tmb\nFILE_1=under01HA.tmb\n"
        "FILE_2=under01HB.tmb\nFILE_3=under01HC.tmb\nICON_0=under.psd\n");
    put("item_description", "coordinate.txt",
        "TYPE=COORDINATE\nNAME=set01\nICON_0=set01.psd\nCOORD_00=no_change\nCOORD_05=top\n"
        "COORD_06=nil\nCOORD_12=hair01\nCOORD_31=\n");
    put("item_description", "no-name.txt", "TYPE=SHOES\nFILE_0=shoes.tmb\nICON_0=shoes.psd\n");
}

void keyValues() {
    // CRLF line ends, a comment line, spaces around a key, a trailing comment, a value holding '='
    // and an empty value.
    put("key_value", "item.txt",
        "# an item\r\nTYPE=Hair\r\nNAME = Blue dress\r\nFILE_0=a.tmb # part\r\nFILE_1=b.tmb\r\n"
        "ICON_0=icon.psd\r\nCAPTION_0=A=B=C\r\nUPPERONLY=\r\n");
    // The last line has no line feed.
    put("key_value", "stage.txt", "TYPE=Stage\nFILE_0=room.tmb\nCOORD_00=1\nFILE_X=x");
    // A line with an empty key and a line without '='.
    put("key_value", "bad.txt", "TYPE=Stage\n=value\nno sign\n");
}

void psds() {
    PsdDocument doc;
    doc.width = 16;
    doc.height = 8;
    // A 6 × 4 layer at the origin of a 16 × 8 document.
    doc.layers.push_back(psdLayer("back", 0, 0, 6, 4, gradient(6, 4)));
    // A 5 × 3 layer at (3, 2) with a further argument of 128. It is stored without RLE and without
    // an alpha channel.
    PsdWriterLayer raw = psdLayer("raw layer", 3, 2, 5, 3, gradient(5, 3), 128);
    raw.rle = false;
    raw.alpha = false;
    doc.layers.push_back(raw);
    // A layer of no area and no pixels.
    doc.layers.push_back(psdLayer("empty", 0, 0, 0, 0, {}));
    put("psd", "layers.psd", writePsd(doc));
    doc.negativeCount = true;
    // Only "back" is kept for the document whose layer count is written negative.
    doc.layers.resize(1);
    put("psd", "negative-count.psd", writePsd(doc));

    // A 98-byte document whose one layer claims a 16384 x 4096 rectangle with no channel
    // bytes behind it: it once cost seconds and hundreds of megabytes.
    PsdDocument wide;
    // The layer has no position set except its bottom and right, so its rectangle is the 16384 ×
    // 4096 from the comment above.
    PsdWriterLayer huge;
    huge.name = "big";
    huge.bottom = 4096;
    huge.right = 16384;
    huge.channels = {{0, {0, 1}}};
    wide.layers.push_back(huge);
    put("psd", "regress-unbacked-layer.psd", writePsd(wide));
}

TmbModel sampleModel() {
    TmbModel m;
    m.textures.push_back({"skin", 2, 2, {0xFF102030, 0xFF405060, 0x80FFFFFF, 0}});
    // A second texture whose name differs from the first only in case.
    m.textures.push_back({"SKIN", 1, 1, {0xFFFFFFFF}});
    m.materials.push_back({});
    m.materials.push_back({{0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {}, {}, 4, 1});
    TmbMesh mesh;
    mesh.name = "body";
    mesh.ranges = {{0, 0, 1}, {1, 3, 1}};
    // Six vertices, each with distinct x and alternating y, and weights that sum to 0.75.
    for (int i = 0; i < 6; ++i) {
        TmbVertex v;
        v.position = {float(i), float(i % 2), 0};
        v.weights = {0.5f, 0.25f, 0};
        v.bones = {0, 1, 0, 0};
        mesh.vertices.push_back(v);
    }
    m.meshes.push_back(mesh);
    // One offset matrix for each of the two bones the vertices name.
    m.boneOffsets = {identity16(), identity16()};
    m.placements = {{"hand", {1, 2, 3}, {}, {1, 1, 1}}, {"cam", {}, {0, 1, 0}, {2, 2, 2}}};
    return m;
}

MotionData sampleMotion() {
    MotionData m;
    m.boneCount = 2;
    m.frameCount = 3;
    m.loopStart = 1;
    // Matrices are stored frame by frame: 3 frames × 2 bones = 6 matrices. Elements 12 and 13 take
    // the frame and bone numbers, so no two are equal.
    for (int f = 0; f < 3; ++f)
        for (int b = 0; b < 2; ++b) {
            Matrix16 r = identity16();
            r[12] = float(f);
            r[13] = float(b);
            m.matrices.push_back(r);
        }
    m.locatorNames = {"eye", "target"};
    // 3 frames × 2 locators = 6 value sets.
    for (int i = 0; i < 6; ++i) m.locatorValues.push_back({float(i), 1, 2, 0, 0, 0, 1, 1, 1});
    return m;
}

void models() {
    put("tmb", "model.tmb", writeTmb(sampleModel()));
    put("tmb", "empty.tmb", writeTmb({}));
    // The same two models seed both model harnesses.
    put("tmb_reader", "model.tmb", writeTmb(sampleModel()));
    put("tmb_reader", "empty.tmb", writeTmb({}));
    {
        // Found by the fuzzer: a picture of no pixels.
        TmbModel blank;
        blank.textures.push_back({"none", 0, 0, {}});
        blank.materials.push_back({});
        put("tmb_reader", "no_pixels.tmb", writeTmb(blank));
    }
}

void motions() {
    put("tsb", "motion.tsb", writeTsb(sampleMotion()));
    MotionData plain = sampleMotion();
    plain.locatorNames.clear();
    plain.locatorValues.clear();
    put("tsb", "no-locators.tsb", writeTsb(plain));
    // Frames and bones of 2^29: their product times 64 wraps to 0 in 64 bits.
    std::vector<uint8_t> wrapping = writeTsb(MotionData{});
    // Offsets 16 and 20 hold the two counts. 2^29 × 2^29 = 2^58, and × 64 gives 2^64, which is 0
    // modulo 2^64.
    setI32(wrapping, 16, 1 << 29);
    setI32(wrapping, 20, 1 << 29);
    put("tsb", "regress-wrapping-counts.tsb", wrapping);

    put("tss", "motion.tss", writeTss(sampleMotion()));
    MotionData looped = plain;
    // A first frame of 10 for the tss seed, which carries no locators.
    looped.firstFrame = 10;
    put("tss", "no-locators.tss", writeTss(looped));
}

void cameras() {
    CameraPathData path;
    path.firstFrame = 10;
    for (int i = 0; i < 3; ++i) path.frames.push_back({{float(i), 1, 2}, {0, 1, 0}, 0.5f});
    put("tcm", "path.tcm", writeTcm(path));
    // A path of a single default frame starting at frame 0.
    put("tcm", "one-frame.tcm", writeTcm({0, {{}}}));
}

void fonts() {
    std::vector<FontGlyph> glyphs;
    // Code 0x82A0 appears twice, so the writer puts out duplicate glyph codes.
    for (uint16_t code : {0x8140, 0x82A0, 0x82A0, 0x889F}) {
        FontGlyph g;
        g.code = code;
        // Sixteen alpha values per glyph, rising in steps of 16 from 0 to 240.
        for (int i = 0; i < 16; ++i) g.alpha.push_back(uint8_t(i * 16));
        glyphs.push_back(g);
    }
    put("font", "font.bin", writeFont(4, glyphs));
    put("font", "no-glyphs.bin", writeFont(2, {}));
}

void scripts() {
    // あ い う and 。 in CP932.
    const std::string a = "\x82\xa0", i = "\x82\xa2", u = "\x82\xa4", stop = "\x81\x42";
    put("script", "flow.txt",
        "%W1;%WG1;\r\n%n&1;" + a + i + u + "%k\r\n&0" + a + stop +
            "%K\r\n"
            "# comment: not a label\r\n$ skipped : block $\r\n"
            "%S10,=,5;%S10,+,2;%E10,>=,7,jump;" +
            u +
            "%r\r\n"
            ":jump;%L sub;%MSse1,0;%MAloop,0;%Mbgm,0;%w3;\r\n"
            "%ione,first;%itwo,second;%I\r\n:first;" +
            a + "%J end;\r\n:second;" + i +
            "\r\n"
            ":end;%R" +
            u + "%k\r\n%JSystemExit;\r\n:sub;" + i + "%l\r\n");
    std::string page;
    // Thirty two-byte characters make a 60-byte run with no line break. The second copy ends in
    // plain ASCII and then a character with no closing %k.
    for (int n = 0; n < 30; ++n) page += a;
    put("script", "long-line.txt", page + stop + "%k" + page + "AB%k" + i);
    // Many labels and jumps between them: each jump once scanned the whole text.
    std::string labels;
    // Jump targets are (n × 7 + 3) % 400. Since 7 and 400 share no factor, each of the 400 labels
    // is the target of exactly one jump. Label 0, for example, jumps to L3.
    for (int n = 0; n < 400; ++n)
        labels += ":L" + std::to_string(n) + ";%JL" + std::to_string((n * 7 + 3) % 400) + ";";
    put("script", "regress-many-labels.txt", labels);
}

void sounds() {
    const std::vector<int16_t> tone = sineTone(0.05, 1, 8000, 440, 8000);
    put("ogg", "tone.ogg", writeOggVorbis(tone.data(), tone.size(), 1, 8000, 0.0f));
    // Two channels at 22050 Hz with no samples.
    put("ogg", "silent.ogg", writeOggVorbis(nullptr, 0, 2, 22050));
}
}  // namespace

int main(int argc, char** argv) {
    // Exits with 2 on wrong usage, 1 when any file could not be written, and 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tr2_fuzz_seeds FOLDER\n");
        return 2;
    }
    // Must be set before any put, because every path is built on it.
    root = argv[1];
    // Each call writes only its own subfolders, so their order does not matter. A write failure
    // does not stop the later calls.
    archives();
    archiveFiles();
    states();
    coordinates();
    itemDescriptions();
    keyValues();
    psds();
    models();
    motions();
    cameras();
    fonts();
    scripts();
    sounds();
    if (failed) std::fprintf(stderr, "tr2_fuzz_seeds: cannot write into %s\n", argv[1]);
    return failed ? 1 : 0;
}
