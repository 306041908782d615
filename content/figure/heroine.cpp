// The heroine: two bodies, three eye colours, three hairstyles and her four motions.
#include "content/figure/heroine.h"

#include <fstream>

#include "content/figure/builder.h"

void Output::writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Binary mode, so the bytes reach the file unchanged; an existing file is truncated.
    std::ofstream f(folder / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
// Serialises the model with writeTmb, then writes it like any other bytes.
void Output::writeModel(const std::string& name, const TmbModel& model) {
    writeBytes(name, writeTmb(model));
}
void Output::writeText(const std::string& name, const std::string& text) {
    // Binary mode keeps each "\n" as written on every platform.
    std::ofstream f(folder / name, std::ios::binary);
    f << text;
}

namespace {
// Sampling box for the body field: x -2.7 to 2.7, y -0.1 to 14.8, z -1.4 to 1.5.
const V3 kLo{-2.7f, -0.1f, -1.4f}, kHi{2.7f, 14.8f, 1.5f};

// The front of the face: painted with the face sheet by a projection along z.
bool onFace(V3 c, V3 n) {
    // A point counts as face when it lies between heights 12.1 and 14.3, in front (z > 0.05),
    // within 1.1 of the centre line, faces forward (normal z > 0.15) and sits within 0.05 of the
    // head's part of the body field.
    return c.y > 12.1f && c.y < 14.3f && c.z > 0.05f && n.z > 0.15f && std::fabs(c.x) < 1.1f &&
           c.y > 11.9f + 0.0f && bodyFieldOf(c, {kHead}) < 0.05f;
}

std::vector<uint8_t> bodyModel(Rgb skin, Rgb brows, double blush, bool freckles) {
    ModelBuilder b(true);
    // The face sheet gets its own material; everything else shares the plain skin material.
    const int skinMaterial = b.material(solidTexture("skin", skin), 0.6f);
    const int faceMaterial = b.material(faceTexture("face", skin, brows, blush, freckles), 0.6f);
    Mesh mesh = meshField(bodyField, kLo, kHi, 0.1f);
    decimateMesh(&mesh, 0.35f, 0.012f, bodyField);
    SurfaceStyle style;
    style.material = [&](V3 c, V3 n) { return onFace(c, n) ? faceMaterial : skinMaterial; };
    // Maps the face box to 0..1: x -1.1 to 1.1 gives u 0 to 1 and y 14.3 to 12.1 gives v 0 to 1,
    // so (0, 13.2) lands at (0.5, 0.5). Only faces chosen by onFace use this face material.
    style.uv = [](V3 p, V3) {
        return std::array<float, 2>{(p.x + 1.1f) / 2.2f, (14.3f - p.y) / 2.2f};
    };
    style.skin = bodySkin;
    b.add(buildMesh("body", mesh, style));
    return writeTmb(b.model);
}

// A sheet over the eye region, laid onto the face just in front of it.
std::vector<uint8_t> eyeModel(Rgb iris) {
    // A grid of 25 × 13 vertices covers x -0.8 to 0.8 and y 13.8 to 13.0, starting at z 1.6 in
    // front of the head.
    ModelBuilder b(true);
    const int m = b.material(eyeTexture("eye", iris), 0.75f);
    Mesh mesh;
    const int nx = 24, ny = 12;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            // Example: i = 12, j = 6 gives x = 0 and y = 13.4.
            V3 p{-0.8f + 1.6f * i / nx, 13.8f - 0.8f * j / ny, 1.6f};
            // March along -z onto the head.
            for (int step = 0; step < 80; ++step) {
                // Steps toward the head by the field's distance, at least 0.002 so each step
                // moves, and stops within 0.002 of the surface or after 80 steps.
                const float d = headField(p);
                if (d < 0.002f) break;
                p.z -= std::max(d, 0.002f);
            }
            const V3 n = normalize(fieldGradient(headField, p));
            // Lifted 0.012 along the head's normal so the sheet lies just outside the skin it
            // covers.
            mesh.positions.push_back(p + n * 0.012f);
            mesh.normals.push_back(n);
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Vertex (i, j) has index j × 25 + i; c is the vertex diagonally below-right. For i =
            // j = 0 the quad 0, 1, 25, 26 gives triangles (0, 25, 26) and (0, 26, 1).
            const uint32_t a = j * (nx + 1) + i, c = a + nx + 2;
            mesh.triangles.push_back({a, a + nx + 1, c});
            mesh.triangles.push_back({a, c, a + 1});
        }
    SurfaceStyle style;
    style.material = [m](V3, V3) { return m; };
    // Maps the grid onto the eye texture: x -0.8 to 0.8 gives u 0 to 1, y 13.8 to 13.0 gives v 0
    // to 1.
    style.uv = [](V3 p, V3) {
        return std::array<float, 2>{(p.x + 0.8f) / 1.6f, (13.8f - p.y) / 0.8f};
    };
    // Bound wholly to the head bone, so the sheet moves with the head.
    style.skin = [](V3) { return rigid(kHead); };
    b.add(buildMesh("eyes", mesh, style));
    return writeTmb(b.model);
}

// Hair: a cap over the skull that leaves the face free, bangs, and the style's own locks.
float hairCap(V3 p) {
    float d = sdEllipsoid(p, {0, 13.45f, -0.05f}, {1.19f, 1.3f, 1.22f});
    // Two ellipsoids joined by smooth minimum form the skull cap and the back of the head.
    d = smin(d, sdEllipsoid(p, {0, 12.95f, -0.25f}, {1.2f, 0.75f, 1.05f}), 0.3f);
    // Keep the face free: cut a rounded box in front, below the hairline.
    const float face = std::max({0.12f - p.z, p.y - 13.78f, std::fabs(p.x) - 0.9f});
    // The face box is where z > 0.12, y < 13.78 and |x| < 0.9; taking max with its negation cuts
    // it out of the cap.
    d = std::max(d, -face);
    // Five bangs at x = -0.72, -0.36, 0, 0.36, 0.72; odd ones are 0.5 long, even ones 0.42.
    for (int i = 0; i < 5; ++i) {
        const float x = -0.72f + 0.36f * i;
        const float len = (i % 2) ? 0.5f : 0.42f;
        d = smin(d,
                 sdCapsule(p, {x * 0.9f, 14.0f, 0.55f},
                           {x, 14.0f - len, 1.05f - 0.15f * std::fabs(x)}, 0.2f, 0.06f),
                 0.12f);
    }
    return d;
}

float hairStyle(V3 p, int style) {
    float d = hairCap(p);
    if (style == 1) {  // a bob: fuller sides ending at the chin
        d = smin(d, sdEllipsoid(p, {0, 12.7f, -0.3f}, {1.3f, 0.75f, 1.0f}), 0.25f);
        for (float s : {-1.0f, 1.0f})
            d = smin(
                d, sdCapsule(p, {s * 1.0f, 13.4f, 0.35f}, {s * 0.92f, 12.35f, 0.45f}, 0.24f, 0.12f),
                0.15f);
        // Cuts everything below y = 12.15, so the bob ends at the chin.
        d = std::max(d, 12.15f - p.y);
        // Cuts the face box out again, since the added side volumes would reach into it.
        d = std::max(d, -std::max({0.12f - p.z, p.y - 13.78f, std::fabs(p.x) - 0.9f}));
    } else if (style == 2) {  // twin tails
        // Per side: a knot at the head, an upper tail, a lower tail tapering to radius 0.08, and a
        // side lock.
        for (float s : {-1.0f, 1.0f}) {
            d = smin(d, sdEllipsoid(p, {s * 1.12f, 13.95f, -0.35f}, {0.32f, 0.3f, 0.3f}), 0.15f);
            d = smin(
                d, sdCapsule(p, {s * 1.3f, 13.8f, -0.45f}, {s * 1.75f, 11.8f, -0.55f}, 0.36f, 0.3f),
                0.2f);
            d = smin(
                d, sdCapsule(p, {s * 1.75f, 11.8f, -0.55f}, {s * 1.6f, 9.6f, -0.45f}, 0.3f, 0.08f),
                0.2f);
            d = smin(d,
                     sdCapsule(p, {s * 0.98f, 13.4f, 0.35f}, {s * 0.9f, 12.5f, 0.5f}, 0.18f, 0.08f),
                     0.1f);
        }
    } else {  // a high ponytail with side locks
        // Any style other than 1 or 2 gets the ponytail.
        d = smin(d, sdEllipsoid(p, {0, 14.2f, -1.0f}, {0.32f, 0.32f, 0.3f}), 0.15f);
        d = smin(d, sdCapsule(p, {0, 14.2f, -1.15f}, {0, 12.6f, -1.6f}, 0.42f, 0.34f), 0.25f);
        d = smin(d, sdCapsule(p, {0, 12.6f, -1.6f}, {0.1f, 10.6f, -1.35f}, 0.34f, 0.07f), 0.2f);
        for (float s : {-1.0f, 1.0f})
            d = smin(d,
                     sdCapsule(p, {s * 0.98f, 13.5f, 0.35f}, {s * 0.9f, 12.2f, 0.52f}, 0.2f, 0.07f),
                     0.1f);
    }
    return d;
}

std::vector<uint8_t> hairModel(int style, Rgb colour, Rgb ribbon) {
    ModelBuilder b(true);
    const int hairMaterial = b.material(hairTexture("hair", colour), 0.55f, 0.25f, 18);
    const int tie = b.material(solidTexture("tie", ribbon), 0.55f);
    auto field = [style](V3 p) { return hairStyle(p, style); };
    // Sampling box covering all three styles' locks, at a 0.09 step.
    Mesh mesh = meshField(field, {-2.3f, 9.0f, -2.3f}, {2.3f, 15.0f, 1.6f}, 0.09f);
    decimateMesh(&mesh, 0.35f, 0.012f, field);
    SurfaceStyle s;
    s.uv = [](V3 p, V3) {
        // u runs once around the vertical axis and repeats the texture six times: straight in
        // front (x = 0, z > 0) atan2 is 0, giving u = 3. The same 6 is passed as wrapU.
        return std::array<float, 2>{(std::atan2(p.x, p.z) / 6.2831853f + 0.5f) * 6,
                                    (15.0f - p.y) / 6};
    };
    s.wrapU = 6;
    s.material = [hairMaterial](V3, V3) { return hairMaterial; };
    s.skin = [](V3) { return rigid(kHead); };
    b.add(buildMesh("hair", mesh, s));
    // Hair ties where the locks meet the head.
    Mesh ties;
    // Only styles 2 and 3 have ties; for style 1 the mesh stays empty and no tie part is added.
    if (style == 2)
        ties = meshField(
            [](V3 p) {
                // One torus at each tail's root, mirrored in x.
                return std::min(
                    sdTorus(p, {1.36f, 13.5f, -0.46f}, {0.22f, -1, -0.05f}, 0.36f, 0.1f),
                    sdTorus(p, {-1.36f, 13.5f, -0.46f}, {-0.22f, -1, -0.05f}, 0.36f, 0.1f));
            },
            {-1.8f, 13.2f, -1.0f}, {1.8f, 14.4f, 0.1f}, 0.04f);
    else if (style == 3)
        ties = meshField(
            [](V3 p) {
                return sdTorus(p, {0, 13.9f, -1.24f}, {0, -0.96f, -0.27f}, 0.41f, 0.1f);
            },
            {-0.7f, 13.3f, -1.9f}, {0.7f, 14.7f, -0.6f}, 0.04f);
    if (!ties.triangles.empty()) {
        SurfaceStyle t;
        t.material = [tie](V3, V3) { return tie; };
        t.skin = [](V3) { return rigid(kHead); };
        b.add(buildMesh("tie", ties, t));
    }
    return writeTmb(b.model);
}

// The pose of the idle cycle at phase t (0..1): breathing and a slow sway.
Pose idlePose(float t) {
    // One full turn per cycle; terms with w × 2 (breathing) run twice per cycle, the sway once.
    const float w = 2 * static_cast<float>(M_PI) * t;
    Pose p;
    p.rotation[kChest].x = -0.015f * std::sin(w * 2);
    p.rotation[kHips].z = 0.025f * std::sin(w);
    p.rotation[kWaist].z = -0.018f * std::sin(w);
    p.rotation[kChest].z = -0.012f * std::sin(w);
    p.rotation[kHead].z = 0.05f * std::sin(w + 0.6f);
    p.rotation[kHead].y = 0.06f * std::sin(w * 1 + 1.5f);
    p.rotation[kNeck].x = 0.03f;
    for (int side = 0; side < 2; ++side) {
        // s mirrors the arm angle between the two sides.
        const float s = side ? -1.0f : 1.0f;
        p.rotation[side ? kArmR : kArmL].z = s * (0.06f + 0.015f * std::sin(w * 2));
        p.rotation[side ? kElbowR : kElbowL].x = -0.12f;
        p.rotation[side ? kThighR : kThighL].z = -0.02f * std::sin(w);
        p.rotation[side ? kKneeR : kKneeL].z = 0.02f * std::sin(w);
    }
    // The body rises and falls with the breathing term.
    p.rootOffset.y = 0.015f * std::sin(w * 2);
    return p;
}

// Smoothstep: ease(0.25) = 0.0625 × 2.5 = 0.15625, ease(0.5) = 0.5; values outside 0..1 are
// clamped first.
float ease(float t) {
    t = clampf(t, 0, 1);
    return t * t * (3 - 2 * t);
}

// Cheeks: the mask locators follow the head.
const V3 kCheeks[2] = {{0.55f, 12.98f, 0.82f}, {-0.55f, 12.98f, 0.82f}};

// For each frame, appends the global matrices of all kBoneCount bones, then one entry per cheek
// locator: its position followed by 0, 0, 0, 1, 1, 1.
MotionData sampleMotion(int frames, int loopStart, const std::function<Pose(int frame)>& pose) {
    MotionData m;
    m.boneCount = kBoneCount;
    m.frameCount = frames;
    m.loopStart = loopStart;
    for (int b = 0; b < kBoneCount; ++b) m.boneNames.push_back(kBones[b].name);
    m.locatorNames = {"loc_mask00", "loc_mask01"};
    for (int f = 0; f < frames; ++f) {
        const std::vector<Matrix16> global = poseMatrices(pose(f));
        for (const Matrix16& g : global) m.matrices.push_back(g);
        // Combines the head's bone offset with its global matrix so that bind-pose points such as
        // the cheeks follow the head.
        const Matrix16 head = matMul(boneOffsets()[kHead], global[kHead]);
        for (const V3& c : kCheeks) {
            const V3 w = transformPoint(c, head);
            // Appended in locatorNames order: loc_mask00 (right cheek x = 0.55), then loc_mask01.
            m.locatorValues.push_back({w.x, w.y, w.z, 0, 0, 0, 1, 1, 1});
        }
    }
    return m;
}

// 180 frames in 4 seconds is 45 frames per second, the rate the action lambdas use to turn frames
// into seconds.
constexpr int kIdle = 180;  // frames of one idle cycle (4 seconds)

// An action of `frames` frames followed by one idle cycle that then loops.
MotionData actionMotion(int frames, const std::function<Pose(int frame)>& action) {
    // The loop starts at `frames`, so the action plays once and the idle cycle then repeats.
    // Greet: 310 frames, and frame 130 is idle phase 0, the same pose the actions start from and
    // blend back to.
    return sampleMotion(frames + kIdle, frames, [&](int f) {
        return f < frames ? action(f) : idlePose(static_cast<float>(f - frames) / kIdle);
    });
}

void buildMotions(Output* out) {
    // The bind pose as a one-frame TSS: its bone-name lines give authors the skeleton's names in
    // palette order (tr2tool export and import take it with --skeleton).
    // Each line also names the bone's parent, so that an exported skeleton nests as hers does.
    MotionData bones = sampleMotion(1, 0, [](int) { return Pose{}; });
    // Each non-root bone's line becomes "name parentname".
    for (int b = 0; b < kBoneCount; ++b)
        if (kBones[b].parent >= 0) bones.boneNames[b] += std::string(" ") + kBones[kBones[b].parent].name;
    out->writeText("heroine_bones.tss", writeTss(bones));
    // A pure idle cycle looping from frame 0.
    out->writeBytes("idle.tsb", writeTsb(sampleMotion(kIdle, 0, [](int f) {
                        return idlePose(static_cast<float>(f) / kIdle);
                    })));
    // Greeting: the right hand rises and waves three times, then comes down.
    out->writeBytes("greet.tsb", writeTsb(actionMotion(130, [](int f) {
                        const Pose rest = idlePose(0);
                        Pose up = rest;
                        up.rotation[kArmR] = {0.1f, 0, -1.75f};
                        up.rotation[kElbowR] = {0, 0, -1.0f};
                        up.rotation[kHead] = {0.05f, -0.1f, -0.12f};
                        up.rotation[kChest].z = 0.04f;
                        // t is in seconds: frames 0 to 22 raise the arm, 23 to 107 wave, 108 to
                        // 129 lower it.
                        const float t = f / 45.0f;
                        if (t < 0.5f) return blend(rest, up, ease(t / 0.5f));
                        if (t < 2.4f) {
                            Pose p = up;
                            // The elbow swings ±0.32 around -1.0 at 1.6 cycles per second; the 1.9
                            // s of waving gives about three waves.
                            p.rotation[kElbowR].z =
                                -1.0f +
                                0.32f * std::sin((t - 0.5f) * 2 * static_cast<float>(M_PI) * 1.6f);
                            return p;
                        }
                        return blend(up, rest, ease((t - 2.4f) / 0.49f));
                    })));
    // Bow: hands together in front, a bend from the waist, a pause, and up again.
    out->writeBytes("bow.tsb", writeTsb(actionMotion(110, [](int f) {
                        const Pose rest = idlePose(0);
                        Pose down = rest;
                        down.rotation[kWaist].x = 0.3f;
                        down.rotation[kChest].x = 0.25f;
                        down.rotation[kHead].x = 0.2f;
                        down.rotation[kHips].x = 0.05f;
                        down.rootOffset = {0, -0.05f, -0.25f};
                        for (int side = 0; side < 2; ++side) {
                            const float s = side ? -1.0f : 1.0f;
                            down.rotation[side ? kArmR : kArmL] = {-0.2f, 0, -s * 0.18f};
                            down.rotation[side ? kElbowR : kElbowL] = {-0.7f, 0, -s * 0.25f};
                        }
                        // Bending takes frames 0 to 35, the hold 36 to 62, and rising up again
                        // from frame 63 to 109.
                        const float t = f / 45.0f;
                        if (t < 0.8f) return blend(rest, down, ease(t / 0.8f));
                        if (t < 1.4f) return down;
                        return blend(down, rest, ease((t - 1.4f) / 1.04f));
                    })));
    // Turn: a full spin on the spot with the arms a little out.
    out->writeBytes("turn.tsb", writeTsb(actionMotion(100, [](int f) {
                        const Pose rest = idlePose(0);
                        // Dividing by 99 makes the last frame t = 1, where the hips have turned
                        // exactly 2π and `open` is back to 0, so the spin ends in the rest pose.
                        const float t = f / 99.0f;
                        Pose p = rest;
                        const float open = std::sin(t * static_cast<float>(M_PI));
                        p.rotation[kHips].y = 2 * static_cast<float>(M_PI) * ease(t);
                        p.rotation[kArmL].z = 0.06f + 0.5f * open;
                        p.rotation[kArmR].z = -0.06f - 0.5f * open;
                        p.rotation[kHead].z = 0.1f * open;
                        // The arms open and the body rises by up to 0.25 at the half-turn, where
                        // sin(πt) peaks.
                        p.rootOffset.y = 0.25f * open;
                        return p;
                    })));
}
}  // namespace

// Writes two bodies, three eye colours and the three hairstyles (styles 1, 2 and 3, each with its
// own hair and tie colours), then the skeleton listing and the four motions.
void buildHeroine(Output* out) {
    out->writeBytes("body01.tmb", bodyModel({1.0, 0.87, 0.8}, {0.42, 0.26, 0.17}, 0.55, false));
    out->writeBytes("body02.tmb", bodyModel({0.86, 0.66, 0.5}, {0.25, 0.15, 0.1}, 0.45, true));
    out->writeBytes("eye01.tmb", eyeModel({0.55, 0.33, 0.16}));
    out->writeBytes("eye02.tmb", eyeModel({0.2, 0.45, 0.85}));
    out->writeBytes("eye03.tmb", eyeModel({0.2, 0.62, 0.35}));
    out->writeBytes("hair01.tmb", hairModel(1, {0.55, 0.32, 0.2}, {0.9, 0.3, 0.35}));
    out->writeBytes("hair02.tmb", hairModel(2, {0.93, 0.75, 0.45}, {0.95, 0.45, 0.6}));
    out->writeBytes("hair03.tmb", hairModel(3, {0.2, 0.2, 0.32}, {0.95, 0.85, 0.35}));
    buildMotions(out);
}
