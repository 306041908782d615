// The authoring commands as an author runs them: refusals end with exit 1, one line naming the
// file and the reason, and nothing written; make-item's description and icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "archive/archive_directory.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"
#include "tests/tools/gltf_fixture.h"
#include "tools/authoring/tmb_reader.h"
#include "tools/writers/motion_writer.h"
#include "tools/writers/png_writer.h"
#include "tools/writers/psd_writer.h"

namespace {
namespace fs = std::filesystem;

// Every file of the folder, so that a refusal can be seen to leave nothing behind.
std::vector<std::string> filesIn(const fs::path& folder) {
    // Collects each entry's bare file name, so the lists hold no folder prefix and compare
    // directly.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Sorted because directory_iterator yields entries in no set order, so two listings of the
    // same folder compare equal only after sorting.
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(AuthoringTool, RefusalsNameTheFileAndWriteNothing) {
    const fs::path folder = freshTestFolder();
    writeFixture(armFixture(), (folder / "arm.glb").string());
    const std::vector<uint8_t> glb = readBytes(folder / "arm.glb");
    // Only the first half of a valid GLB's bytes are kept, so the file stops partway through its
    // own content.
    writeBytes(folder / "cut.glb", glb.data(), glb.size() / 2);
    // A .gltf file whose text is not JSON at all.
    std::ofstream(folder / "text.gltf") << "this is not a scene";

    SkinnedFixture many = armFixture();
    // Adds joints j2 to j256, each the child of the one before it (parent j-1), so the chain is 2
    // + 255 = 257 joints, one more than the "at most 256" the case expects.
    for (int j = 2; j < 257; ++j) many.joints.push_back({"j" + std::to_string(j), j - 1, {0, 0.01f, 0}, {}, {}});
    // Only the fixture's named take is written for this scene, without the still "rest" take.
    many.secondTake = false;
    writeFixture(many, (folder / "bones257.glb").string());

    SkinnedFixture unweighted = armFixture();
    // Clearing all eight weight slots leaves vertex 3 with no bone influence, which is the "no
    // bone weight" refusal.
    unweighted.vertices[3].weights = {0, 0, 0, 0, 0, 0, 0, 0};
    writeFixture(unweighted, (folder / "unweighted.glb").string());

    SkinnedFixture huge = armFixture();
    // A width of 32768 is one over the 32767 per side named in the expected reason; a height of 1
    // keeps the pixel buffer at 32768 entries.
    huge.textureWidth = 32768;
    huge.textureHeight = 1;
    writeFixture(huge, (folder / "huge.glb").string());

    // A one-frame skeleton whose only bone is upper_arm, so importing the two-joint arm against it
    // must name "forearm", the joint the skeleton lacks.
    MotionData names;
    names.boneCount = 1;
    names.frameCount = 1;
    names.matrices = {identity16()};
    names.boneNames = {"upper_arm"};
    std::ofstream(folder / "body.tss", std::ios::binary) << writeTss(names);

    // args is the command line; file is the name expected before ": " in the message; reason is a
    // fragment that must appear in it.
    struct Case {
        std::vector<std::string> args;
        std::string file, reason;
    };
    const std::vector<Case> cases = {
        {{"import", "model", "cut.glb", "out.tmb"}, "cut.glb", "not readable"},
        {{"import", "model", "text.gltf", "out.tmb"}, "text.gltf", "not readable"},
        {{"import", "model", "missing.glb", "out.tmb"}, "missing.glb", "no such file"},
        {{"import", "model", "bones257.glb", "out.tmb"}, "bones257.glb", "at most 256"},
        {{"import", "model", "unweighted.glb", "out.tmb"}, "unweighted.glb", "no bone weight"},
        {{"import", "model", "huge.glb", "out.tmb"}, "huge.glb", "at most 32767 a side"},
        {{"import", "motion", "arm.glb", "out.tsb", "--take", "dance"}, "arm.glb", "no take named \"dance\""},
        {{"import", "camera", "arm.glb", "out.tcm"}, "arm.glb", "no camera"},
        {{"import", "model", "arm.glb", "out.tmb", "--skeleton", "body.tss"}, "arm.glb", "\"forearm\""},
        {{"export", "text.gltf", "out.glb"}, "text.gltf", "not a TMB model"},
    };
    // Taken after every input is written, so any file a refusal leaves behind (an out.* file,
    // partial or whole) shows up as a difference.
    const std::vector<std::string> before = filesIn(folder);
    for (const Case& c : cases) {
        const ToolRun run = runTool(folder, c.args);
        // The first three arguments differ between all cases, so the trace identifies which case
        // failed.
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        EXPECT_EQ(run.code, 1) << run.err;
        // Exactly one newline means the message is a single line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.file + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // The listing is compared after every case, not only at the end, so each refusal is
        // checked on its own.
        EXPECT_EQ(filesIn(folder), before);
    }
}

// Model import reports its counts; a .vrm copy imports to the same bytes; motion import,
// motion-info and an export that uses a .tss for both motion and joint names each succeed; each
// authoring command answers --help with usage and exit codes.
TEST(AuthoringTool, ImportWritesEachFormAndSaysWhatItWrote) {
    const fs::path folder = freshTestFolder();
    writeFixture(armFixture(), (folder / "arm.glb").string());
    ToolRun run = runTool(folder, std::vector<std::string>{"import", "model", "arm.glb", "arm.tmb"});
    EXPECT_EQ(run.code, 0) << run.err;
    // "2 bones" matches the two joints of armFixture.
    EXPECT_NE(run.out.find("2 bones, 1 placements"), std::string::npos) << run.out;
    // A VRM file is a GLB file under another name.
    fs::copy_file(folder / "arm.glb", folder / "arm.vrm");
    run = runTool(folder, std::vector<std::string>{"import", "model", "arm.vrm", "vrm.tmb"});
    EXPECT_EQ(run.code, 0) << run.err;
    // Byte equality shows the .vrm input is read the same way as the .glb it was copied from.
    EXPECT_EQ(readBytes(folder / "vrm.tmb"), readBytes(folder / "arm.tmb"));
    run = runTool(folder, std::vector<std::string>{"import", "motion", "arm.glb", "wave.tss"});
    EXPECT_EQ(run.code, 0) << run.err;
    const std::vector<uint8_t> tss = readBytes(folder / "wave.tss");
    // The motion file must open with the seven-byte "@TSS100" tag.
    EXPECT_EQ(std::string(tss.begin(), tss.begin() + 7), "@TSS100");
    run = runTool(folder, std::vector<std::string>{"motion-info", "wave.tss"});
    EXPECT_NE(run.out.find("44"), std::string::npos) << run.out;
    // The same .tss is passed as --motion and as --skeleton; the check on joint names below relies
    // on the skeleton role.
    run = runTool(folder, std::vector<std::string>{"export", "arm.tmb", "back.glb", "--motion", "wave.tss",
                                                   "--skeleton", "wave.tss"});
    EXPECT_EQ(run.code, 0) << run.err;
    const std::vector<uint8_t> back = readBytes(folder / "back.glb");
    // 12 bytes is the GLB header (magic, version, length), whose first four bytes are the "glTF"
    // magic.
    ASSERT_GT(back.size(), 12u);
    EXPECT_EQ(std::string(back.begin(), back.begin() + 4), "glTF");
    // Reading the whole GLB as text lets the search find a joint name inside its JSON chunk.
    const std::string text(back.begin(), back.end());
    EXPECT_NE(text.find("\"upper_arm\""), std::string::npos);  // joints named from the .tss
    for (const char* command : {"import", "export", "make-item"}) {
        run = runTool(folder, std::vector<std::string>{command, "--help"});
        EXPECT_EQ(run.code, 0);
        // rfind with position 0 tests for a prefix: the usage line must open the output.
        EXPECT_EQ(run.out.rfind(std::string("usage: tr2tool ") + command, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("\nexit codes:\n"), std::string::npos) << command;
    }
}

// Builds items from two copies of one imported part with a PNG icon, then checks the keys that
// list prints, that check accepts the archive, one-part underwear, PSD icons kept byte for byte,
// and three refusals that write nothing.
TEST(AuthoringTool, MakeItemWritesTheCategorysKeysInShiftJis) {
    const fs::path folder = freshTestFolder();
    writeFixture(armFixture(), (folder / "arm.glb").string());
    ASSERT_EQ(runTool(folder, std::vector<std::string>{"import", "model", "arm.glb", "top01.tmb"}).code, 0);
    // The second part is a byte copy of the first under another name, so both parts are valid
    // models.
    fs::copy_file(folder / "top01.tmb", folder / "skirt01.tmb");
    // A 60 by 30 picture of one opaque colour.
    std::vector<uint32_t> picture(60 * 30, 0xFF20C040);
    ASSERT_TRUE(writePng((folder / "pic.png").string(), 60, 30, picture.data()));

    // The expected keys below show how the options land: one FILE_n and one ICON_n per part, the
    // icon named icon_<name>.psd, the caption in CAPTION_0 and CAPTION_3, and the text in
    // CAPTION_1 with its ASCII space and letters turned into full-width forms.
    ToolRun run = runTool(folder, std::vector<std::string>{
        "make-item", "dress09.tr2", "--type", "costume", "--name", "dress09", "--caption", "緑のドレス",
        "--text", "森の色 Green。", "--icon", "pic.png", "top01.tmb", "skirt01.tmb"});
    ASSERT_EQ(run.code, 0) << run.err;
    run = runTool(folder, std::vector<std::string>{"list", "dress09.tr2"});
    for (const char* line : {"TYPE=COSTUME\n", "NAME=dress09\n", "FILE_0=top01.tmb\n", "FILE_1=skirt01.tmb\n",
                             "ICON_0=icon_dress09.psd\n", "ICON_1=icon_dress09.psd\n",
                             "CAPTION_0=緑のドレス\n", "CAPTION_1=森の色　Ｇｒｅｅｎ。\n", "CAPTION_3=緑のドレス\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    // check must accept the archive make-item wrote.
    run = runTool(folder, std::vector<std::string>{"check", "dress09.tr2"});
    EXPECT_EQ(run.code, 0) << run.out;

    // One part of an underwear item is a one-piece.
    run = runTool(folder, std::vector<std::string>{"make-item", "suit.tr2", "--type", "UNDER", "--name",
                                                   "suit", "--icon", "pic.png", "top01.tmb"});
    ASSERT_EQ(run.code, 0) << run.err;
    run = runTool(folder, std::vector<std::string>{"list", "suit.tr2"});
    // With a single part the item must carry UPPERONLY=1.
    EXPECT_NE(run.out.find("UPPERONLY=1\n"), std::string::npos) << run.out;

    // A PSD icon is stored as it is.
    PsdDocument doc;
    doc.width = doc.height = 38;
    doc.layers.push_back(psdLayer("normal", 0, 0, 38, 38, std::vector<uint32_t>(38 * 38, 0xFF3060C0)));
    // A 38 by 38 PSD with one layer of a single colour.
    ASSERT_TRUE(writePsdFile(folder / "icon.psd", doc));
    run = runTool(folder, std::vector<std::string>{"make-item", "ribbon.tr2", "--type", "HEAD", "--name",
                                                   "ribbon", "--icon", "icon.psd", "top01.tmb"});
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(runTool(folder, std::vector<std::string>{"unpack", "ribbon.tr2", "ribbon"}).code, 0);
    // The unpacked icon equals the input file, so a PSD icon is not re-encoded.
    EXPECT_EQ(readBytes(folder / "ribbon" / "icon_ribbon.psd"), readBytes(folder / "icon.psd"));

    // Taken after the successful items, so the three refusals below must each leave the folder
    // unchanged.
    const std::vector<std::string> before = filesIn(folder);
    // A name Shift-JIS cannot hold; no heroine in ./add-ons/ to draw the icon.
    run = runTool(folder, std::vector<std::string>{"make-item", "x.tr2", "--type", "HAIR", "--name", "hair😀",
                                                   "--icon", "pic.png", "top01.tmb"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("Shift-JIS"), std::string::npos) << run.err;
    // No --icon is given, and the refusal must ask for one.
    run = runTool(folder, std::vector<std::string>{"make-item", "x.tr2", "--type", "HAIR", "--name", "h", "top01.tmb"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("give --icon"), std::string::npos) << run.err;
    // A category takes so many parts.
    run = runTool(folder, std::vector<std::string>{"make-item", "x.tr2", "--type", "HAIR", "--name", "h",
                                                   "--icon", "pic.png", "top01.tmb", "skirt01.tmb"});
    // Two parts for a HAIR item is a usage error with exit code 2, unlike the exit-1 refusals
    // above.
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(filesIn(folder), before);
}

// The demo heroine through glTF and back: the same mesh, ranges, skin, textures and motion.
TEST(AuthoringTool, HeroineRoundTripsThroughGlb) {
    // Needs the demo archives under the build tree and is skipped when they are absent.
    const fs::path addons = fs::path(TR2_BINARY_DIR) / "run" / "add-ons";
    if (!fs::exists(addons / "heroine.tr2")) GTEST_SKIP() << "no demo content in " << addons;
    const fs::path folder = freshTestFolder();
    // The link lets the "add-ons/..." paths below resolve inside the fresh folder.
    fs::create_directory_symlink(addons, folder / "add-ons");
    for (const char* archive : {"body01.tr2", "heroine.tr2"})
        ASSERT_EQ(runTool(folder, std::vector<std::string>{"unpack", "add-ons/" + std::string(archive), "demo"}).code, 0);
    ToolRun run = runTool(folder, std::vector<std::string>{"export", "demo/body01.tmb", "her.glb", "--skeleton",
                                                           "heroine_bones.tss", "--motion", "demo/greet.tsb"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The exported GLB is imported back twice: once as a model and once as motion.
    run = runTool(folder, std::vector<std::string>{"import", "model", "her.glb", "back.tmb"});
    ASSERT_EQ(run.code, 0) << run.err;
    run = runTool(folder, std::vector<std::string>{"import", "motion", "her.glb", "back.tsb", "--skeleton",
                                                   "heroine_bones.tss"});
    ASSERT_EQ(run.code, 0) << run.err;

    // a is the original model and b is the round trip; counts and ranges must match exactly, while
    // positions may differ by less than 1e-4.
    TmbModel a, b;
    std::string error;
    ASSERT_TRUE(readTmb(readBytes(folder / "demo" / "body01.tmb"), &a, &error)) << error;
    ASSERT_TRUE(readTmb(readBytes(folder / "back.tmb"), &b, &error)) << error;
    ASSERT_EQ(b.meshes.size(), a.meshes.size());
    for (size_t m = 0; m < a.meshes.size(); ++m) {
        ASSERT_EQ(b.meshes[m].vertices.size(), a.meshes[m].vertices.size());
        ASSERT_EQ(b.meshes[m].ranges.size(), a.meshes[m].ranges.size());
        for (size_t r = 0; r < a.meshes[m].ranges.size(); ++r) {
            EXPECT_EQ(b.meshes[m].ranges[r].firstVertex, a.meshes[m].ranges[r].firstVertex);
            EXPECT_EQ(b.meshes[m].ranges[r].triangleCount, a.meshes[m].ranges[r].triangleCount);
        }
        // worst holds the largest difference in any position coordinate over the mesh.
        float worst = 0;
        size_t skinDiffers = 0, colourDiffers = 0;
        for (size_t i = 0; i < a.meshes[m].vertices.size(); ++i) {
            const TmbVertex& x = a.meshes[m].vertices[i];
            const TmbVertex& y = b.meshes[m].vertices[i];
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(x.position[c] - y.position[c]));
            // The same influences, in whatever order equal weights come.
            auto influences = [](const TmbVertex& v) {
                const float w[4] = {v.weights[0], v.weights[1], v.weights[2], 1 - v.weights[0] - v.weights[1] - v.weights[2]};
                std::vector<std::pair<int, int>> out;
                for (int k = 0; k < 4; ++k)
                    if (w[k] > 1e-5f) out.push_back({v.bones[k], static_cast<int>(std::lround(w[k] * 1000))});
                std::sort(out.begin(), out.end());
                return out;
            };
            // The bool comparison adds 0 or 1 per vertex.
            skinDiffers += influences(x) != influences(y);
            colourDiffers += x.colour != y.colour;
        }
        EXPECT_LT(worst, 1e-4f);
        EXPECT_EQ(skinDiffers, 0u);
        EXPECT_EQ(colourDiffers, 0u);
    }
    ASSERT_EQ(b.textures.size(), a.textures.size());
    // Texture pixels are compared exactly, so the path through the GLB must not alter them.
    for (size_t t = 0; t < a.textures.size(); ++t) EXPECT_EQ(b.textures[t].argb, a.textures[t].argb);

    MotionData ma, mb;
    ASSERT_TRUE(readMotionFile("greet.tsb", readBytes(folder / "demo" / "greet.tsb"), &ma, &error));
    ASSERT_TRUE(readMotionFile("back.tsb", readBytes(folder / "back.tsb"), &mb, &error));
    ASSERT_EQ(mb.frameCount, ma.frameCount);
    ASSERT_EQ(mb.matrices.size(), ma.matrices.size());
    float worst = 0;
    for (size_t i = 0; i < ma.matrices.size(); ++i)
        for (int k = 0; k < 16; ++k) worst = std::max(worst, std::fabs(ma.matrices[i][k] - mb.matrices[i][k]));
    EXPECT_LT(worst, 1e-4f);
    // Locator names must match exactly; their values may differ by less than 1e-4.
    ASSERT_EQ(mb.locatorNames, ma.locatorNames);
    worst = 0;
    for (size_t i = 0; i < ma.locatorValues.size(); ++i)
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(ma.locatorValues[i][k] - mb.locatorValues[i][k]));
    EXPECT_LT(worst, 1e-4f);
}
