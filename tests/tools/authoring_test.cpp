// The authoring path: glTF and OBJ into TMB/TSB/TCM, back out to glTF, bones mapped by name.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/support/test_files.h"
#include "tests/tools/gltf_fixture.h"
#include "tools/authoring/gltf_export.h"
#include "tools/authoring/model_import.h"
#include "tools/authoring/motion_import.h"
#include "tools/authoring/skeleton_ref.h"
#include "tools/authoring/tmb_reader.h"

namespace {
using V3 = std::array<float, 3>;

// The game's rule for a skinned vertex: position x offset j x frame matrix j, blended by
// w0, w1, w2 and 1 - w0 - w1 - w2 (row vectors).
V3 skinAsTheGameDoes(const TmbVertex& v, const TmbModel& model, const MotionData& motion, int frame) {
    // Only three weights are stored; the fourth is whatever is left of 1. Weights {0.6, 0.4, 0}
    // give a fourth of 0.
    const float w[4] = {v.weights[0], v.weights[1], v.weights[2], 1 - v.weights[0] - v.weights[1] - v.weights[2]};
    V3 out{};
    for (int k = 0; k < 4; ++k) {
        // Skipping zero weights means the bone index of an unused slot is never looked up.
        if (w[k] == 0) continue;
        const Matrix16& o = model.boneOffsets[v.bones[k]];
        // Matrices are stored frame by frame, boneCount per frame: with 2 bones, frame 2 bone 1 is
        // index 5.
        const Matrix16& f = motion.matrices[static_cast<size_t>(frame) * motion.boneCount + v.bones[k]];
        const V3& p = v.position;
        V3 q;
        // Row vector times 4x4 matrix: element c of the result sums p[i] * o[4i + c], and the
        // translation sits in elements 12 to 14.
        for (int c = 0; c < 3; ++c) q[c] = p[0] * o[c] + p[1] * o[4 + c] + p[2] * o[8 + c] + o[12 + c];
        for (int c = 0; c < 3; ++c)
            out[c] += w[k] * (q[0] * f[c] + q[1] * f[4 + c] + q[2] * f[8 + c] + f[12 + c]);
    }
    return out;
}

void expectNear(const V3& a, const V3& b, float tolerance, const std::string& what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], tolerance) << what << " component " << c;
}

TmbModel importedModel(const std::string& path, const SkeletonRef* ref = nullptr,
                       ModelImportReport* report = nullptr) {
    ModelImportOptions options;
    options.skeleton = ref;
    TmbModel model;
    ModelImportReport own;
    std::string error;
    // A failed import is recorded as a test failure, but the partly filled model is still
    // returned, so later ASSERTs end the case. A local report absorbs the output when the caller
    // asks for none.
    EXPECT_TRUE(importModel(path, options, &model, report ? report : &own, &error)) << error;
    return model;
}

// An empty take leaves the choice of take to importMotion.
MotionData importedMotion(const std::string& path, const std::string& take = {}) {
    MotionImportOptions options;
    options.take = take;
    MotionData motion;
    std::string error;
    EXPECT_TRUE(importMotion(path, options, &motion, &error)) << error;
    return motion;
}
}  // namespace

TEST(ImportModel, SkinnedGlbKeepsSkinTextureMaterialAndPlacements) {
    const auto folder = freshTestFolder();
    const std::string glb = (folder / "arm.glb").string();
    writeFixture(armFixture(), glb);
    const TmbModel model = importedModel(glb);

    ASSERT_EQ(model.boneOffsets.size(), 2u);
    // Inverse bind matrices in game units (10 per metre): the forearm binds at (0.1, 1.5, 0) m.
    EXPECT_NEAR(model.boneOffsets[1][12], -1.0f, 1e-5f);
    EXPECT_NEAR(model.boneOffsets[1][13], -15.0f, 1e-5f);
    ASSERT_EQ(model.meshes.size(), 1u);
    const TmbMesh& mesh = model.meshes[0];
    EXPECT_FALSE(mesh.oneSided);  // double-sided material
    ASSERT_EQ(mesh.vertices.size(), 6u);
    // (0.2, 1.9, 0) m times 10 gives (2, 19, 0).
    expectNear(mesh.vertices[4].position, {2, 19, 0}, 1e-5f, "vertex 4");
    EXPECT_EQ(mesh.vertices[4].bones[0], 1);
    EXPECT_NEAR(mesh.vertices[4].weights[0], 1.0f, 1e-6f);
    // Vertex 2 is split between two bones whose stored weights sum to 1, so the implied fourth
    // weight is 0.
    EXPECT_NEAR(mesh.vertices[2].weights[0] + mesh.vertices[2].weights[1], 1.0f, 1e-6f);
    ASSERT_EQ(model.textures.size(), 1u);
    EXPECT_EQ(model.textures[0].width, 4);
    EXPECT_EQ(model.textures[0].height, 2);
    EXPECT_EQ(model.textures[0].argb[0], 0xFFFF0000u);
    // With a width of 4, index 4 is the first texel of the second row.
    EXPECT_EQ(model.textures[0].argb[4], 0x80FF8000u);
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_NEAR(model.materials[0].diffuse[1], 0.8f, 1e-6f);
    // The game lights vertex colours: the base colour (0.9, 0.8, 0.7) is carried into them.
    EXPECT_EQ(mesh.vertices[0].colour, 0xFFE6CCB3u);
    // The hand's empty hangs at the forearm's bind (0.1, 1.5, 0) m plus (0.1, 0, 0) m.
    ASSERT_EQ(model.placements.size(), 1u);
    EXPECT_EQ(model.placements[0].name, "loc_hand");
    // (0.1 + 0.1, 1.5, 0) m times 10 gives (2, 15, 0).
    expectNear(model.placements[0].position, {2, 15, 0}, 1e-5f, "placement");
    expectNear(model.placements[0].scale, {1, 1, 1}, 1e-5f, "placement scale");
}

TEST(ImportMotion, FramesStartAtTheFirstKeyAndSkinLikeTheSource) {
    const auto folder = freshTestFolder();
    const std::string glb = (folder / "arm.glb").string();
    const SkinnedFixture fixture = armFixture();
    writeFixture(fixture, glb);
    const TmbModel model = importedModel(glb);
    const MotionData motion = importedMotion(glb);

    // Keys from 1/30 s to 1 s: 1 + floor((1 - 1/30) x 45) frames.
    EXPECT_EQ(motion.frameCount, 44);
    EXPECT_EQ(motion.boneCount, 2);
    EXPECT_EQ(motion.boneNames, (std::vector<std::string>{"upper_arm", "forearm"}));
    ASSERT_EQ(motion.locatorNames, std::vector<std::string>{"loc_hand"});
    // Frame k is at 1/30 + k/45 s; frame 43 lands at about 0.989 s, the last one before 1 s.
    for (int frame : {0, 1, 10, 21, 43}) {
        const float t = 1.0f / 30 + frame / 45.0f;
        for (size_t v = 0; v < fixture.vertices.size(); ++v) {
            V3 expected = fixtureSkinned(fixture, v, t);
            // Fixture results are in metres; times 10 gives game units.
            for (float& c : expected) c *= 10;
            expectNear(skinAsTheGameDoes(model.meshes[0].vertices[v], model, motion, frame), expected,
                       2e-4f, "frame " + std::to_string(frame) + " vertex " + std::to_string(v));
        }
        V3 hand = fixtureLocator(fixture, t);
        for (float& c : hand) c *= 10;
        // There is one locator, so each frame has a single value.
        const auto& value = motion.locatorValues[frame];
        expectNear({value[0], value[1], value[2]}, hand, 2e-4f, "locator at frame " + std::to_string(frame));
    }
}

TEST(ImportMotion, TakesAreChosenByName) {
    const auto folder = freshTestFolder();
    const std::string glb = (folder / "arm.glb").string();
    writeFixture(armFixture(), glb);
    // "rest" runs from 0 to 0.2 s: 10 frames.
    EXPECT_EQ(importedMotion(glb, "rest").frameCount, 10);
    // Asking for a take that does not exist fails, and the error message names it.
    MotionImportOptions options;
    options.take = "dance";
    MotionData motion;
    std::string error;
    EXPECT_FALSE(importMotion(glb, options, &motion, &error));
    EXPECT_NE(error.find("no take named \"dance\""), std::string::npos) << error;
}

TEST(ImportModel, KeepsTheFourLargestInfluencesRenormalised) {
    const auto folder = freshTestFolder();
    SkinnedFixture f = armFixture();
    // Adds four joints, each a child of the one before it and 0.1 m above it.
    for (int j = 2; j < 6; ++j) f.joints.push_back({"j" + std::to_string(j), j - 1, {0, 0.1f, 0}, {}, {}});
    f.vertices[0].joints = {0, 1, 2, 3, 4, 5, 0, 0};
    // Six influences sum to 1. The four largest sum to 0.3 + 0.25 + 0.2 + 0.15 = 0.9, and each
    // kept weight is divided by that.
    f.vertices[0].weights = {0.3f, 0.25f, 0.2f, 0.15f, 0.06f, 0.04f, 0, 0};
    const std::string glb = (folder / "many.glb").string();
    writeFixture(f, glb);
    ModelImportReport report;
    const TmbModel model = importedModel(glb, nullptr, &report);
    EXPECT_EQ(report.verticesWithDroppedInfluences, 1);
    const TmbVertex& v = model.meshes.at(0).vertices[0];
    EXPECT_NEAR(v.weights[0], 0.3f / 0.9f, 1e-5f);
    EXPECT_NEAR(v.weights[2], 0.2f / 0.9f, 1e-5f);
    // The implied fourth weight should be 0.15 / 0.9, about 0.167.
    EXPECT_NEAR(1 - v.weights[0] - v.weights[1] - v.weights[2], 0.15f / 0.9f, 1e-5f);
}

TEST(RoundTrip, ModelThroughGlbIsTheSame) {
    const auto folder = freshTestFolder();
    const std::string source = (folder / "arm.glb").string();
    writeFixture(armFixture(), source);
    TmbModel a = importedModel(source);
    // These values are moved away from what the import produced, so matching them after the round
    // trip shows they were written out rather than defaulted.
    a.materials[0].specular = {0.25f, 0.5f, 0.75f, 1};
    a.materials[0].emissive = {0.1f, 0.2f, 0.3f, 1};
    a.materials[0].power = 40;
    a.placements[0].rotation = {0.1f, 0.7f, -0.2f};
    a.placements[0].scale = {2, 2, 2};
    const std::string glb = (folder / "back.glb").string();
    std::string error;
    // The three lists are empty here, unlike the motion round trip, which fills them.
    ASSERT_TRUE(exportGlb(glb, a, {}, {}, {}, &error)) << error;
    const TmbModel b = importedModel(glb);

    ASSERT_EQ(b.meshes.size(), a.meshes.size());
    ASSERT_EQ(b.meshes[0].vertices.size(), a.meshes[0].vertices.size());
    for (size_t i = 0; i < a.meshes[0].vertices.size(); ++i) {
        const TmbVertex& x = a.meshes[0].vertices[i];
        const TmbVertex& y = b.meshes[0].vertices[i];
        expectNear(y.position, x.position, 1e-5f, "position");
        expectNear(y.normal, x.normal, 1e-5f, "normal");
        // All three stored weights are compared as one triple.
        expectNear(y.weights, x.weights, 1e-6f, "weights");
        EXPECT_EQ(y.bones, x.bones);
        EXPECT_EQ(y.colour, x.colour);
        EXPECT_NEAR(y.uv[0], x.uv[0], 1e-6f);
        EXPECT_NEAR(y.uv[1], x.uv[1], 1e-6f);
    }
    EXPECT_EQ(b.meshes[0].oneSided, a.meshes[0].oneSided);
    ASSERT_EQ(b.boneOffsets.size(), a.boneOffsets.size());
    for (size_t i = 0; i < a.boneOffsets.size(); ++i)
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(b.boneOffsets[i][k], a.boneOffsets[i][k], 1e-5f);
    ASSERT_EQ(b.textures.size(), 1u);
    EXPECT_EQ(b.textures[0].argb, a.textures[0].argb);
    ASSERT_EQ(b.materials.size(), 1u);
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(b.materials[0].diffuse[c], a.materials[0].diffuse[c], 1e-6f);
        EXPECT_NEAR(b.materials[0].emissive[c], a.materials[0].emissive[c], 1e-6f) << c;
    }
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(b.materials[0].specular[c], a.materials[0].specular[c], 1e-6f) << c;
    // Power is allowed to differ by up to 0.01.
    EXPECT_NEAR(b.materials[0].power, 40, 1e-2f);
    ASSERT_EQ(b.placements.size(), 1u);
    EXPECT_EQ(b.placements[0].name, "loc_hand");
    expectNear(b.placements[0].position, a.placements[0].position, 1e-5f, "placement");
    expectNear(b.placements[0].rotation, a.placements[0].rotation, 1e-5f, "placement rotation");
    expectNear(b.placements[0].scale, a.placements[0].scale, 1e-5f, "placement scale");
}

TEST(RoundTrip, MotionThroughGlbIsTheSame) {
    const auto folder = freshTestFolder();
    const std::string source = (folder / "arm.glb").string();
    writeFixture(armFixture(), source);
    const TmbModel model = importedModel(source);
    const MotionData a = importedMotion(source);
    const std::string glb = (folder / "back.glb").string();
    std::string error;
    // The motion is exported as the take "wave" and then read back under that name.
    ASSERT_TRUE(exportGlb(glb, model, {{"wave", a}}, {"upper_arm", "forearm"}, {-1, 0}, &error)) << error;
    const MotionData b = importedMotion(glb, "wave");
    EXPECT_EQ(b.boneNames, a.boneNames);  // joints named from the given names
    ASSERT_EQ(b.frameCount, a.frameCount);
    ASSERT_EQ(b.matrices.size(), a.matrices.size());
    for (size_t i = 0; i < a.matrices.size(); ++i)
        for (int k = 0; k < 16; ++k) ASSERT_NEAR(b.matrices[i][k], a.matrices[i][k], 2e-5f) << i << " " << k;
    ASSERT_EQ(b.locatorNames, a.locatorNames);
    for (size_t i = 0; i < a.locatorValues.size(); ++i)
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(b.locatorValues[i][k], a.locatorValues[i][k], 2e-5f);
}

TEST(Skeleton, PartBonesMapByNameOntoTheBodysOrder) {
    const auto folder = freshTestFolder();
    const std::string body = (folder / "body.glb").string();
    writeFixture(armFixture(), body);
    // A cuff rigged to the forearm alone: its own palette has one bone.
    SkinnedFixture cuff = armFixture();
    // One root joint named forearm at the forearm's bind position.
    cuff.joints = {{"forearm", -1, {0.1f, 1.5f, 0}, {}, {}}};
    for (FixtureVertex& v : cuff.vertices) {
        // Every vertex is held entirely by palette bone 0.
        v.joints = {0, 0, 0, 0, 0, 0, 0, 0};
        v.weights = {1, 0, 0, 0, 0, 0, 0, 0};
    }
    // Dropping the hand locator and the second take leaves a file with only the mesh and its
    // single joint.
    cuff.handLocator.clear();
    cuff.secondTake = false;
    const std::string part = (folder / "cuff.glb").string();
    writeFixture(cuff, part);

    std::string error;
    SkeletonRef ref;
    ASSERT_TRUE(readSkeletonRef(body, &ref, &error)) << error;
    EXPECT_EQ(ref.names, (std::vector<std::string>{"upper_arm", "forearm"}));
    // The cuff's palette bone 0 maps to index 1 in the body through the name "forearm".
    const TmbModel mapped = importedModel(part, &ref);
    ASSERT_EQ(mapped.boneOffsets.size(), 2u);
    for (const TmbVertex& v : mapped.meshes.at(0).vertices) EXPECT_EQ(v.bones[0], 1);
    // The cuff has no upper_arm, so bone 0's offset can only come from the body's reference.
    EXPECT_NEAR(mapped.boneOffsets[0][13], -10.0f, 1e-5f);  // the body's offsets

    // The same order from a motion's bone-name lines.
    MotionData names;
    // One frame of identity matrices is enough, because only the names matter to the reference.
    names.boneCount = 2;
    names.frameCount = 1;
    names.matrices = {identity16(), identity16()};
    names.boneNames = {"upper_arm", "forearm"};
    const std::string tss = (folder / "names.tss").string();
    std::ofstream(tss, std::ios::binary) << writeTss(names);
    SkeletonRef fromTss;
    ASSERT_TRUE(readSkeletonRef(tss, &fromTss, &error)) << error;
    EXPECT_EQ(fromTss.names, ref.names);
    EXPECT_EQ(importedModel(part, &fromTss).meshes.at(0).vertices[0].bones[0], 1);

    // A bone the body lacks is refused by name.
    names.boneNames = {"upper_arm", "elbow"};
    std::ofstream(tss, std::ios::binary) << writeTss(names);
    // Reading the reference still works; the refusal comes only at import time.
    ASSERT_TRUE(readSkeletonRef(tss, &fromTss, &error));
    ModelImportOptions options;
    options.skeleton = &fromTss;
    TmbModel refused;
    ModelImportReport report;
    EXPECT_FALSE(importModel(part, options, &refused, &report, &error));
    // The error names the part's bone that the reference lacks.
    EXPECT_NE(error.find("\"forearm\""), std::string::npos) << error;
}

TEST(ImportModel, HandWrittenGltfAndObjLandInGameUnits) {
    const auto folder = freshTestFolder();
    const std::string gltf = (folder / "tri.gltf").string();
    // 36 bytes is 3 vertices times 3 floats times 4 bytes, and componentType 5126 is glTF's float.
    // No normals and no material are given.
    std::ofstream(gltf) << R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0, 1]}],
  "nodes": [
    {"name": "tri", "mesh": 0, "translation": [0, 0, -1]},
    {"name": "loc_spot", "translation": [0, 2, 0], "scale": [2, 2, 2]}
  ],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "buffers": [{"byteLength": 36,
    "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]}]
})";
    const TmbModel model = importedModel(gltf);
    EXPECT_TRUE(model.boneOffsets.empty());
    ASSERT_EQ(model.meshes.size(), 1u);
    ASSERT_EQ(model.meshes[0].vertices.size(), 3u);
    // Vertex 1 is at x = 1 m and its node is moved by -1 m in z, giving (10, 0, -10).
    expectNear(model.meshes[0].vertices[1].position, {10, 0, -10}, 1e-5f, "glTF vertex");
    // The file has no normals, so the importer makes one per face, here along +z.
    expectNear(model.meshes[0].vertices[0].normal, {0, 0, 1}, 1e-5f, "made normal");
    // With no material in the file, the mesh is one-sided, unlike the double-sided fixture
    // material.
    EXPECT_TRUE(model.meshes[0].oneSided);
    ASSERT_EQ(model.placements.size(), 1u);
    // The mesh-less node becomes a placement: 2 m up gives 20, and its scale is kept unchanged.
    expectNear(model.placements[0].position, {0, 20, 0}, 1e-5f, "placement");
    expectNear(model.placements[0].scale, {2, 2, 2}, 1e-5f, "placement scale");

    // --scale multiplies on top of the unit rule.
    ModelImportOptions twice;
    twice.scale = 2;
    TmbModel scaled;
    ModelImportReport report;
    std::string error;
    ASSERT_TRUE(importModel(gltf, twice, &scaled, &report, &error)) << error;
    // A scale of 2 on top of the factor of 10 gives (20, 0, -20).
    expectNear(scaled.meshes.at(0).vertices[1].position, {20, 0, -20}, 1e-5f, "scaled vertex");

    const std::string obj = (folder / "quad.obj").string();
    std::ofstream(obj) << "o quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
    const TmbModel fromObj = importedModel(obj);
    ASSERT_EQ(fromObj.meshes.size(), 1u);
    // One four-corner face becomes two triangles with unshared corners.
    EXPECT_EQ(fromObj.meshes[0].vertices.size(), 6u);  // the quad as two triangles
    float top = 0;
    for (const TmbVertex& v : fromObj.meshes[0].vertices) top = std::fmax(top, v.position[1]);
    // The quad's highest y is 1 m, which becomes 10 game units.
    EXPECT_NEAR(top, 10, 1e-5f);
}

TEST(ImportCamera, EyeAndTargetPerFrame) {
    const auto folder = freshTestFolder();
    for (bool withTarget : {false, true}) {
        const std::string path = (folder / (withTarget ? "target.glb" : "plain.glb")).string();
        writeCameraFixture(path, withTarget);
        CameraPathData camera;
        std::string error;
        ASSERT_TRUE(importCamera(path, {}, &camera, &error)) << error;
        // 0 to 1 s at 45 frames per second, both ends included, gives 46 frames; frame 9 is at 0.2
        // s.
        ASSERT_EQ(camera.frames.size(), 46u);  // 0 to 1 s
        const CameraFrameData& middle = camera.frames[9];  // 0.2 s
        expectNear(middle.eye, {2, 15, 30}, 1e-4f, "eye");
        // The node "target", or else 10 units along the view (-z).
        expectNear(middle.target, withTarget ? V3{0, 12, 0} : V3{2, 15, 20}, 1e-4f, "target");
    }
}

TEST(ImportModel, ARigidMeshBelowABoneFollowsIt) {
    const auto folder = freshTestFolder();
    SkinnedFixture f = armFixture();
    // Adds a rigid mesh hung below the forearm.
    f.pin = true;
    const std::string glb = (folder / "pin.glb").string();
    writeFixture(f, glb);
    const TmbModel model = importedModel(glb);
    const MotionData motion = importedMotion(glb);
    ASSERT_EQ(model.meshes.size(), 2u);
    // The test does not fix the order of the meshes, so it picks the pin by name.
    const TmbMesh& pin = model.meshes[0].name == "pin" ? model.meshes[0] : model.meshes[1];
    ASSERT_EQ(pin.vertices.size(), 3u);
    for (int frame : {0, 20, 43}) {
        // The last joint's world matrix, which here is the forearm's.
        const Mat4 forearm = fixtureJointWorlds(f, 1.0f / 30 + frame / 45.0f).back();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(pin.vertices[k].bones[0], 1);
            EXPECT_EQ(pin.vertices[k].weights[0], 1.0f);
            const float* c = kPinCorners[k];
            V3 expected;
            for (int r = 0; r < 3; ++r)
                expected[r] = 10 * (forearm[r] * c[0] + forearm[4 + r] * c[1] + forearm[8 + r] * c[2] + forearm[12 + r]);
            expectNear(skinAsTheGameDoes(pin.vertices[k], model, motion, frame), expected, 2e-4f,
                       "pin corner " + std::to_string(k) + " at frame " + std::to_string(frame));
        }
    }
}

TEST(ReadTmb, WritesBackWhatItAcceptsAndRefusesCutFiles) {
    const auto folder = freshTestFolder();
    writeFixture(armFixture(), (folder / "arm.glb").string());
    TmbModel blank;  // a picture of no pixels once made the reader copy from a null buffer
    // A texture with zero width and height and no texels.
    blank.textures.push_back({"none", 0, 0, {}});
    blank.materials.push_back({});
    for (const TmbModel& model : {blank, importedModel((folder / "arm.glb").string())}) {
        const std::vector<uint8_t> bytes = writeTmb(model);
        TmbModel back;
        std::string error;
        ASSERT_TRUE(readTmb(bytes, &back, &error)) << error;
        // Writing back what was read must give the same bytes.
        EXPECT_EQ(writeTmb(back), bytes);
        // Files cut by one byte, cut in half, and cut to 3 bytes must all be refused.
        for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t{3}}) {
            const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            EXPECT_FALSE(readTmb(part, &back, &error)) << cut;
        }
    }
}
