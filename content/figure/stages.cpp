// The three stages (a room, a park, a night stage), the room's turning fan, the camera paths and
// the background items that offer the stages; also the archive of the heroine's motions.
#include "content/figure/builder.h"
#include "content/figure/heroine.h"
#include "tools/writers/tcm_writer.h"

namespace {
// Stages draw unlit: their light is baked into the vertex colours.
const V3 kSun = normalize({0.35f, 0.85f, 0.5f});

// Collects the meshes of one stage and writes them as a model. `begin` must come before any shape,
// because every shape appends to `current`. Vertices are never shared: each triangle adds three
// vertices with a flat normal, and its colour is lit once in `shade` and stored. `bone` is stamped
// on every vertex written while it is set. `finish` moves the meshes into `b` and serialises the
// model.
struct StageBuilder {
    ModelBuilder b{false};
    std::vector<TmbMesh> meshes;
    // Points at the last mesh in `meshes`. It is reset after each `push_back`, so a reallocation
    // of the vector never leaves it dangling.
    TmbMesh* current = nullptr;
    int material = 0;
    // Written to all four bone slots of each new vertex, with full weight on the first slot. The
    // room sets it to 1 only while building the fan.
    uint8_t bone = 0;
    // The lowest light a face gets when it faces away from `kSun`. A value of 1 makes `shade`
    // ignore the normal, which the sky domes and glowing spheres use.
    float ambient = 0.62f;

    int texture(TmbTexture t) { return b.material(std::move(t), 0.5f); }
    // Every mesh starts with one range at offset 0 and no triangles. `triangle` then counts into
    // the last range, so one mesh uses exactly one material. Sky domes pass `oneSided = false`.
    void begin(const std::string& name, int materialIndex, bool oneSided = true) {
        meshes.push_back({});
        current = &meshes.back();
        current->name = name;
        current->oneSided = oneSided;
        current->ranges.push_back({materialIndex, 0, 0});
    }
    // With ambient 0.62 and an upward normal, dot(n, kSun) is about 0.812, so light is 0.62 + 0.38
    // × 0.812 ≈ 0.929. A white channel then becomes 236. A face pointing away gets 0.62, and any
    // glow is added after that, with the total capped at 1.
    uint32_t shade(Rgb c, V3 n, float glow = 0) const {
        const float light =
            std::min(1.0f, ambient + (1 - ambient) * std::max(0.0f, dot(n, kSun)) + glow);
        auto byte = [&](double v) {
            // Clamping before scaling to 255 keeps each channel within one byte. The cast
            // truncates, so 236.9 becomes 236.
            return static_cast<uint32_t>(clampf(static_cast<float>(v) * light, 0, 1) * 255);
        };
        // Packed as opaque ARGB, with alpha in the top byte and red in bits 16 to 23.
        return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    }
    void triangle(V3 a, V3 bb, V3 c, Rgb colour, float uvScale, float glow = 0) {
        // The normal comes from the winding a→bb→c: counter-clockwise, seen from the front, gives
        // the face's outward side.
        const V3 n = normalize(cross(bb - a, c - a));
        for (V3 p : {a, bb, c}) {
            TmbVertex v;
            v.position = {p.x, p.y, p.z};
            v.normal = {n.x, n.y, n.z};
            v.colour = shade(colour, n, glow);
            v.bones = {bone, bone, bone, bone};
            v.weights = {1, 0, 0};
            // Planar by the dominant axis of the face.
            const float ax = std::fabs(n.x), ay = std::fabs(n.y);
            // Texture coordinates are projected onto the plane the face is most nearly parallel
            // to. Ties go to the y test first, then x. For example, a floor point (22, 0, 22) with
            // uvScale 0.25 gets uv (5.5, 5.5), so the texture repeats across large faces.
            if (ay >= ax && ay >= std::fabs(n.z))
                v.uv = {p.x * uvScale, p.z * uvScale};
            else if (ax >= std::fabs(n.z))
                v.uv = {p.z * uvScale, -p.y * uvScale};
            else
                v.uv = {p.x * uvScale, -p.y * uvScale};
            current->vertices.push_back(v);
        }
        current->ranges.back().triangleCount++;
    }
    // Splits along the a–c diagonal. The four points must go around the quad in order, and that
    // order sets which way it faces.
    void quad(V3 a, V3 bb, V3 c, V3 d, Rgb colour, float uvScale, float glow = 0) {
        triangle(a, bb, c, colour, uvScale, glow);
        triangle(a, c, d, colour, uvScale, glow);
    }
    // An axis-aligned box.
    void box(V3 lo, V3 hi, Rgb colour, float uvScale = 0.5f) {
        // The first four corners lie at lo.z and the last four at hi.z. Each group goes around x,y
        // in the order lo-lo, hi-lo, hi-hi, lo-hi, which the quads below rely on for outward
        // winding.
        const V3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                         {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                         {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        quad(p[4], p[5], p[6], p[7], colour, uvScale);  // front (+z)
        quad(p[1], p[0], p[3], p[2], colour, uvScale);  // back
        quad(p[5], p[1], p[2], p[6], colour, uvScale);  // +x
        quad(p[0], p[4], p[7], p[3], colour, uvScale);  // -x
        quad(p[7], p[6], p[2], p[3], colour, uvScale);  // top
        quad(p[0], p[1], p[5], p[4], colour, uvScale);  // bottom
    }
    // A vertical cylinder (or cone) with caps.
    void cylinder(V3 base, float r0, float r1, float height, int sides, Rgb colour,
                  float uvScale = 0.5f) {
        // Each of the `sides` wedges adds one side quad plus one triangle of the top cap and one
        // of the bottom cap. Angles start at +z and turn towards +x.
        for (int i = 0; i < sides; ++i) {
            const float a0 = i * 6.2831853f / sides, a1 = (i + 1) * 6.2831853f / sides;
            const V3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
            const V3 top{0, height, 0};
            quad(base + d0 * r0, base + d1 * r0, base + top + d1 * r1, base + top + d0 * r1, colour,
                 uvScale);
            triangle(base + top, base + top + d0 * r1, base + top + d1 * r1, colour, uvScale);
            // Wound opposite to the top cap, so the bottom cap faces down.
            triangle(base, base + d1 * r0, base + d0 * r0, colour, uvScale);
        }
    }
    // A sphere; inward-facing when `inside` (sky domes), coloured by height through `colourAt`.
    void sphere(V3 centre, V3 radii, int rings, int sides,
                const std::function<Rgb(float)>& colourAt, bool inside = false, float glow = 0,
                float minY = -1) {
        // Ring j runs from polar angle π·j/rings to π·(j+1)/rings, with y = cos t going from 1 at
        // the top to −1 at the bottom. The unit point is then scaled by `radii` about `centre`.
        for (int j = 0; j < rings; ++j)
            for (int i = 0; i < sides; ++i) {
                auto point = [&](int jj, int ii) {
                    const float t = 3.14159265f * jj / rings, a = 6.2831853f * ii / sides;
                    return V3{std::sin(t) * std::sin(a), std::cos(t), std::sin(t) * std::cos(a)};
                };
                const V3 a = point(j, i), bb = point(j + 1, i), c = point(j + 1, i + 1),
                         d = point(j, i + 1);
                // Since bb is one ring lower than a, this skips a band only when its upper edge is
                // below minY. For a sky with 12 rings and minY −0.05, the band from the equator
                // down to y ≈ −0.259 is kept and every lower band is dropped. The default of −1
                // keeps all bands.
                if (a.y < minY && bb.y < minY) continue;
                // One colour per band, taken at the mean height of the band's upper-edge points.
                const Rgb colour = colourAt((a.y + bb.y) * 0.5f);
                auto at = [&](V3 u) { return centre + mul(u, radii); };
                // Reversing the winding to a,d,c,bb turns the faces inward for domes seen from
                // inside. The small uv scale stretches the texture over the whole dome.
                if (inside)
                    quad(at(a), at(d), at(c), at(bb), colour, 0.02f, glow);
                else
                    quad(at(a), at(bb), at(c), at(d), colour, 0.5f, glow);
            }
    }
    // Moves the meshes out, so call this once per builder. `bones` identity offsets are added, and
    // the room passes 2 to match the two bones of `fanMotion`.
    std::vector<uint8_t> finish(std::vector<TmbPlacement> placements, int bones = 0) {
        for (TmbMesh& m : meshes) b.add(std::move(m));
        b.model.placements = std::move(placements);
        for (int i = 0; i < bones; ++i) b.model.boneOffsets.push_back(identity16());
        return writeTmb(b.model);
    }
};

// Only a turn about Y is supported. The stages use it to aim "loc_cam00".
TmbPlacement place(const std::string& name, V3 position, float rotationY = 0) {
    TmbPlacement p;
    p.name = name;
    p.position = {position.x, position.y, position.z};
    p.rotation = {0, rotationY, 0};
    return p;
}

// Draws four 32-pixel planks. The mix factor (i·7 % 4)/3 gives 0, 1, 2/3 and 1/3, so neighbouring
// planks differ. Each plank gets a seam along its top and a joint at x = (i·45) % 128, which is 0,
// 45, 90 and 7.
TmbTexture planks() {
    return paintTexture("planks", 128, 128, [](cairo_t* cr) {
        for (int i = 0; i < 4; ++i) {
            setColour(cr, mix({0.85, 0.68, 0.5}, {0.75, 0.56, 0.4}, (i * 7 % 4) / 3.0));
            cairo_rectangle(cr, 0, i * 32, 128, 32);
            cairo_fill(cr);
            setColour(cr, {0.5, 0.35, 0.25}, 0.6);
            cairo_rectangle(cr, 0, i * 32, 128, 1.5);
            cairo_fill(cr);
            cairo_rectangle(cr, (i * 45) % 128, i * 32, 1.5, 32);
            cairo_fill(cr);
        }
    });
}
// A cream 64×64 tile with a 12-pixel pink stripe at the left and two dots at (38, 16) and (38,
// 48).
TmbTexture wallpaper() {
    return paintTexture("wallpaper", 64, 64, [](cairo_t* cr) {
        setColour(cr, {1, 0.96, 0.9});
        cairo_paint(cr);
        setColour(cr, {1, 0.85, 0.85});
        cairo_rectangle(cr, 0, 0, 12, 64);
        cairo_fill(cr);
        setColour(cr, {0.95, 0.7, 0.75});
        for (int k = 0; k < 2; ++k) {
            cairo_arc(cr, 38, 16 + k * 32, 4, 0, 6.2831853);
            cairo_fill(cr);
        }
    });
}
// Mostly white, so the vertex colour of the ground supplies the green. A fixed seed of 5 makes the
// 500 strokes the same on every build, and unsigned overflow simply wraps.
TmbTexture grass() {
    return paintTexture("grass", 128, 128, [](cairo_t* cr) {
        setColour(cr, {0.95, 0.95, 0.95});
        cairo_paint(cr);
        unsigned seed = 5;
        for (int i = 0; i < 500; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Different bit ranges of the one seed give x and y, each reduced to 0..127.
            const double x = (seed >> 8) % 128, y = (seed >> 16) % 128;
            setColour(cr, (seed >> 4) % 2 ? Rgb{0.8, 0.9, 0.75} : Rgb{1, 1, 0.9}, 0.7);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 1, y - 4);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
    });
}
TmbTexture white() {
    return solidTexture("white", {1, 1, 1});
}
TmbTexture stars() {
    return paintTexture("stars", 128, 128, [](cairo_t* cr) {
        setColour(cr, {0.55, 0.55, 0.6});
        cairo_paint(cr);
        unsigned seed = 9;
        for (int i = 0; i < 60; ++i) {
            seed = seed * 1103515245u + 12345u;
            cairo_arc(cr, (seed >> 8) % 128, (seed >> 16) % 128, 0.8 + (seed >> 3) % 3 * 0.4, 0,
                      6.2831853);
            setColour(cr, {1, 1, 1.0});
            cairo_fill(cr);
        }
    });
}

// The room is 44 wide (x −22..22), 34 deep (z −12..22) and 24 high. It has walls only at the back
// and the two sides, so the +z side stays open to the camera. The floor, walls, ceiling, furniture
// and fan each become a separate mesh.
std::vector<uint8_t> room() {
    StageBuilder s;
    const int floor = s.texture(planks()), wall = s.texture(wallpaper()),
              plain = s.texture(white());
    s.begin("floor", floor);
    // Winding (−22,0,22) → (22,0,22) → (22,0,−12) gives the normal (0, 1496, 0), so the floor
    // faces up.
    s.quad({-22, 0, 22}, {22, 0, 22}, {22, 0, -12}, {-22, 0, -12}, {1, 1, 1}, 0.25f);
    s.begin("walls", wall);
    s.quad({-22, 0, -12}, {22, 0, -12}, {22, 24, -12}, {-22, 24, -12}, {1, 1, 1}, 0.25f);
    s.quad({-22, 0, 22}, {-22, 0, -12}, {-22, 24, -12}, {-22, 24, 22}, {0.95, 0.95, 0.95}, 0.25f);
    s.quad({22, 0, -12}, {22, 0, 22}, {22, 24, 22}, {22, 24, -12}, {0.95, 0.95, 0.95}, 0.25f);
    s.begin("ceiling", plain);
    // This winding faces the ceiling down, away from the sun, so its light is 0.62 plus the 0.3
    // glow, which is 0.92.
    s.quad({-22, 24, -12}, {22, 24, -12}, {22, 24, 22}, {-22, 24, 22}, {1, 0.98, 0.95}, 0.25f,
           0.3f);
    s.begin("furniture", plain);
    // Window with a view of the sky, frame and curtains.
    s.quad({-7, 8, -11.95f}, {3, 8, -11.95f}, {3, 17, -11.95f}, {-7, 17, -11.95f}, {0.65, 0.85, 1},
           0.1f, 0.4f);
    // The pane sits at z −11.95, just in front of the wall at −12, so the two do not share a
    // depth. These boxes are the top and bottom rails and the middle bar, then the two curtains.
    s.box({-7.4f, 7.6f, -12}, {3.4f, 8.0f, -11.6f}, {1, 1, 1});
    s.box({-7.4f, 17, -12}, {3.4f, 17.4f, -11.6f}, {1, 1, 1});
    s.box({-2.2f, 8, -12}, {-1.8f, 17, -11.8f}, {1, 1, 1});
    s.box({-9.2f, 7, -11.7f}, {-7.2f, 18, -11.2f}, {1, 0.7, 0.75});
    s.box({3.2f, 7, -11.7f}, {5.2f, 18, -11.2f}, {1, 0.7, 0.75});
    // Rug under her.
    s.cylinder({0, 0, 0}, 5.5f, 5.5f, 0.06f, 32, {0.75, 0.85, 1});
    // Raised by 0.01 so that the inner disc lies over the outer one.
    s.cylinder({0, 0.01f, 0}, 4.2f, 4.2f, 0.06f, 32, {1, 0.95, 0.85});
    // Bed on the right, shelf on the left, a small table.
    s.box({9, 0, -11.8f}, {20, 2.6f, -2}, {0.85, 0.65, 0.5});
    s.box({9.2f, 2.6f, -11.6f}, {19.8f, 3.6f, -2.2f}, {1, 1, 1});
    s.box({9.4f, 3.6f, -11.2f}, {13, 4.6f, -8.5f}, {1, 0.85, 0.9});
    s.box({9.2f, 3.6f, -7.6f}, {19.8f, 3.9f, -2.2f}, {1, 0.75, 0.82});
    s.box({9, 0, -12}, {9.6f, 6.5f, -11.4f}, {0.75, 0.55, 0.42});
    // An open bookshelf: back, sides, top and full-depth shelves with books on them.
    const Rgb wood{0.8, 0.62, 0.46};
    s.box({-20, 0, -11.8f}, {-13, 13, -11.5f}, wood);
    s.box({-20, 0, -11.8f}, {-19.7f, 13, -9.4f}, wood);
    s.box({-13.3f, 0, -11.8f}, {-13, 13, -9.4f}, wood);
    s.box({-20, 12.7f, -11.8f}, {-13, 13, -9.4f}, wood);
    // Shelves sit at y 1, 4, 7 and 10. Each holds six books 0.95 apart whose tops drop by 0, 0.3
    // or 0.6. For example, shelf 1, book 2 spans x −17.6..−16.85, has its top at 5.7 and uses
    // colour (2+1) % 4, which is green.
    for (int shelf = 0; shelf < 4; ++shelf) {
        s.box({-19.7f, 1 + shelf * 3.0f, -11.5f}, {-13.3f, 1.3f + shelf * 3.0f, -9.4f},
              {0.7, 0.52, 0.38});
        for (int book = 0; book < 6; ++book) {
            const Rgb colours[] = {
                {0.9, 0.4, 0.4}, {0.4, 0.6, 0.9}, {0.95, 0.85, 0.4}, {0.5, 0.8, 0.5}};
            const float x = -19.5f + book * 0.95f;
            s.box({x, 1.3f + shelf * 3.0f, -11.4f},
                  {x + 0.75f, 3.3f + shelf * 3.0f - (book % 3) * 0.3f, -9.8f},
                  colours[(book + shelf) % 4]);
        }
    }
    // The table is a leg, a round top, and a small flared cylinder standing on it.
    s.cylinder({-8, 0, 5}, 0.3f, 0.3f, 2.6f, 12, {0.8, 0.62, 0.46});
    s.cylinder({-8, 2.6f, 5}, 2.2f, 2.2f, 0.25f, 24, {0.95, 0.8, 0.62});
    s.cylinder({-8, 2.85f, 5}, 0.35f, 0.45f, 0.9f, 12, {0.6, 0.8, 1});
    // Ceiling fan: the one thing that moves (bone 1).
    s.begin("fan", plain);
    // Only vertices written while `bone` is 1 follow the second matrix of each frame in
    // `fanMotion`. It is reset to 0 afterwards, so anything added later stays still.
    s.bone = 1;
    s.cylinder({0, 21, -2}, 0.25f, 0.25f, 3, 10, {0.9, 0.9, 0.9});
    // Four blades lie 90° apart. Each blade is built twice with opposite winding, because the mesh
    // is one-sided, and the underside is darker.
    for (int blade = 0; blade < 4; ++blade) {
        const float a = blade * 1.5707963f;
        const V3 dir{std::sin(a), 0, std::cos(a)}, side{std::cos(a), 0, -std::sin(a)};
        const V3 c{0, 21.2f, -2};
        s.quad(c + side * 0.4f, c + side * -0.4f, c + side * -0.6f + dir * 4.5f,
               c + side * 0.6f + dir * 4.5f, {0.95, 0.9, 0.85}, 0.2f);
        s.quad(c + side * -0.4f, c + side * 0.4f, c + side * 0.6f + dir * 4.5f,
               c + side * -0.6f + dir * 4.5f, {0.8, 0.75, 0.7}, 0.2f);
    }
    s.bone = 0;
    // "loc_pos00" is at the origin, where the dress-up screen places the stage.
    return s.finish({place("loc_pos00", {0, 0, 0}), place("loc_cam00", {0, 0, 0}),
                     place("loc_pos01", {5, 0, -2})},
                    2);
}

std::vector<uint8_t> park() {
    StageBuilder s;
    const int ground = s.texture(grass()), plain = s.texture(white());
    // Ambient 1 makes `shade` ignore the sun, so the dome shows its height colours unchanged.
    s.begin("sky", plain, false);
    s.ambient = 1;
    s.sphere(
        {0, 0, 0}, {200, 120, 200}, 12, 32,
        [](float y) {
            // The horizon (y = 0) is warm, and the colour is fully blue from y = 0.625 upward,
            // where y·1.6 reaches 1.
            return mix({1, 0.93, 0.85}, {0.45, 0.7, 1}, clampf(y * 1.6f, 0, 1));
        },
        true, 0, -0.05f);
    // Restored before the lit geometry, because `ambient` applies to every later shape.
    s.ambient = 0.62f;
    s.begin("ground", ground);
    // A disc with radius 150 whose top is at y = 0.
    s.cylinder({0, -0.2f, 0}, 150, 150, 0.2f, 48, {0.55, 0.8, 0.45}, 0.2f);
    s.begin("things", plain);
    // A stone path.
    for (int i = 0; i < 9; ++i)
        s.cylinder({std::sin(i * 0.6f) * 1.5f, 0, 6 - i * 3.5f}, 1.1f, 1.0f, 0.08f, 10,
                   {0.85, 0.82, 0.78});
    // Trees around the clearing.
    const V3 trees[] = {{-14, 0, -16}, {12, 0, -20}, {-24, 0, -4}, {22, 0, -6},
                        {-6, 0, -30},  {30, 0, -28}, {-34, 0, -26}};
    // Each tree is a trunk 7 high, a main crown centred 9.5 up, and a smaller crown offset to one
    // side.
    for (const V3& t : trees) {
        s.cylinder(t, 0.8f, 0.55f, 7, 10, {0.55, 0.38, 0.25});
        s.sphere(t + V3{0, 9.5f, 0}, {4.5f, 4.2f, 4.5f}, 8, 14, [](float y) {
            // y·0.5 + 0.5 maps the crown's height from −1..1 to 0..1, so the top is lighter.
            return mix({0.3, 0.6, 0.3}, {0.5, 0.8, 0.4}, y * 0.5f + 0.5f);
        });
        s.sphere(t + V3{1.8f, 7.5f, 1.2f}, {3, 2.8f, 3}, 6, 12, [](float) {
            return Rgb{0.4, 0.7, 0.35};
        });
    }
    // Flowers and a bench.
    unsigned seed = 3;
    // The angle is in 0..6.282 and the radius in 5..18.99, around a centre at z −4. The colour
    // lambda reads `seed` by reference during the same `sphere` call, so it sees this iteration's
    // value.
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float a = (seed >> 8) % 6283 / 1000.0f, r = 5 + (seed >> 4) % 1400 / 100.0f;
        const Rgb colours[] = {{1, 0.6, 0.7}, {1, 1, 0.6}, {1, 1, 1}, {0.8, 0.6, 1}};
        s.sphere({std::sin(a) * r, 0.25f, std::cos(a) * r - 4}, {0.25f, 0.18f, 0.25f}, 4, 6,
                 [&](float) { return colours[(seed >> 12) % 4]; });
    }
    // The bench is a seat at y 1.6..1.9, a back and two legs. "loc_pos01" below is at (11, 1.9,
    // −7), on the middle of the seat top.
    s.box({8, 1.6f, -8}, {14, 1.9f, -6.5f}, {0.8, 0.55, 0.35});
    s.box({8, 1.9f, -8.2f}, {14, 3.6f, -7.9f}, {0.8, 0.55, 0.35});
    s.box({8.3f, 0, -7.8f}, {8.7f, 1.6f, -6.7f}, {0.3, 0.3, 0.32});
    s.box({13.3f, 0, -7.8f}, {13.7f, 1.6f, -6.7f}, {0.3, 0.3, 0.32});
    return s.finish({place("loc_pos00", {0, 0, 0}), place("loc_cam00", {0, 0, 0}, 0.35f),
                     place("loc_pos01", {11, 1.9f, -7})});
}

std::vector<uint8_t> nightStage() {
    StageBuilder s;
    const int sky = s.texture(stars()), plain = s.texture(white());
    s.begin("sky", sky, false);
    s.ambient = 1;
    s.sphere(
        {0, 0, 0}, {200, 140, 200}, 12, 32,
        [](float y) {
            return mix({0.62, 0.45, 0.9}, {0.1, 0.11, 0.36}, clampf(y * 1.5f, 0, 1));
        },
        true, 0, -0.2f);
    // A darker ambient than the park.
    s.ambient = 0.55f;
    s.begin("stage", plain);
    // A dark disc with radius 300 spans y −30..−1. It forms the floor under the platform out to
    // the sky.
    s.cylinder({0, -30, 0}, 300, 300, 29.0f, 32, {0.12, 0.12, 0.2});
    // A round platform whose top is at 0 where she stands, with steps.
    s.cylinder({0, -1, 0}, 9, 9, 1, 40, {0.55, 0.5, 0.7});
    s.cylinder({0, -0.02f, 0}, 7.5f, 7.5f, 0.04f, 40, {0.85, 0.8, 1});
    s.cylinder({0, -1, 0}, 10.5f, 10.5f, 0.5f, 40, {0.4, 0.36, 0.55});
    // Pillars with glowing tops, in a half circle behind her.
    for (int i = 0; i < 7; ++i) {
        // The angle runs from π/2 to 3π/2, so pillar 0 is at x 14, pillar 3 at z −17 and pillar 6
        // at x −14, all on the −z side.
        const float a = 3.14159265f * (0.5f + i / 6.0f);
        const V3 base{std::sin(a) * 14, -1, std::cos(a) * 14 - 3};
        s.cylinder(base, 0.9f, 0.8f, 12, 14, {0.8, 0.78, 0.9});
        // Ambient 1 plus glow 0.5 gives full brightness. The sphere with radius 1, centred 13
        // above the base, rests on the pillar top at 12 above the base.
        s.ambient = 1;
        s.sphere(
            base + V3{0, 13, 0}, {1, 1, 1}, 6, 10,
            [](float) {
                return Rgb{1, 0.9, 0.6};
            },
            false, 0.5f);
        s.ambient = 0.55f;
    }
    // Floating lights.
    unsigned seed = 21;
    s.ambient = 1;
    // Each light is placed at x −20..19.99, y 3..20.99 and z −6..−30.99, so all of them float
    // behind the platform.
    for (int i = 0; i < 40; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float x = ((seed >> 8) % 4000) / 100.0f - 20, y = 3 + ((seed >> 4) % 1800) / 100.0f,
                    z = -static_cast<float>((seed >> 12) % 2500) / 100.0f - 6;
        const Rgb colours[] = {{1, 0.8, 0.9}, {0.8, 0.9, 1}, {1, 1, 0.8}};
        s.sphere(
            {x, y, z}, {0.3f, 0.3f, 0.3f}, 4, 6, [&](float) { return colours[i % 3]; }, false, 1);
    }
    return s.finish({place("loc_pos00", {0, 0, 0}), place("loc_cam00", {0, 0, 0}, -0.25f),
                     place("loc_pos01", {-4, 0, -3})});
}

// The fan turns once every two seconds about its axis.
MotionData fanMotion() {
    // Matrices are stored frame by frame, with bone 0 then bone 1 in each frame, which gives 180
    // entries.
    MotionData m;
    m.boneCount = 2;
    m.frameCount = 90;
    m.boneNames = {"room", "fan"};
    // The fan's centre. The translations on either side of the turn make the blades spin about the
    // fan's own vertical line rather than the world origin.
    const V3 axis{0, 21.2f, -2};
    // Frame f turns by f/90 of a full circle. A frame 90 would equal frame 0, so the loop has no
    // repeated pose.
    for (int f = 0; f < m.frameCount; ++f) {
        m.matrices.push_back(identity16());
        m.matrices.push_back(
            matMul(matMul(matTranslate(axis * -1.0f), matRotateY(f / 90.0f * 6.2831853f)),
                   matTranslate(axis)));
    }
    return m;
}

// A camera path sampled from `at`(t) for t in 0..1 over `frames` frames.
std::string cameraPath(int frames, const std::function<CameraFrameData(float)>& at) {
    // t = f/(frames − 1) makes the first frame exactly t = 0 and the last exactly 1. For example,
    // 160 frames gives steps of 1/159.
    CameraPathData path;
    for (int f = 0; f < frames; ++f)
        path.frames.push_back(at(static_cast<float>(f) / (frames - 1)));
    return writeTcm(path);
}

// The eye moves on a circle around the target, and an angle of 0 puts it on the target's +z side.
// `eyeY` is an absolute height, not an offset from the target.
CameraFrameData orbit(float angle, float radius, float eyeY, V3 target) {
    CameraFrameData c;
    c.eye = {target.x + radius * std::sin(angle), eyeY, target.z + radius * std::cos(angle)};
    c.target = {target.x, target.y, target.z};
    return c;
}

// It maps 0, 0.5 and 1 to themselves and is flat at both ends. For example, 0.25 gives 0.15625.
float easeInOut(float t) {
    return t * t * (3 - 2 * t);
}
}  // namespace

void buildStages(Output* out) {
    out->writeBytes("stage01.tmb", room());
    out->writeBytes("stage01.tsb", writeTsb(fanMotion()));
    out->writeBytes("stage02.tmb", park());
    out->writeBytes("stage03.tmb", nightStage());
    // Opening: from high and far to the side down to her face (about five seconds).
    out->writeText(
        "opening.tcm", cameraPath(160, [](float t) {
            // Over the shot the angle goes 1.1 → 0, the radius 40 → 14 and the eye height 20 →
            // 12.5. The target rises 6 → 12.5, so the last frame looks level from (0, 12.5, 14).
            const float e = easeInOut(t);
            return orbit(1.1f * (1 - e), 40 - 26 * e, 20 - 7.5f * e, {0, 6 + 6.5f * e, 0});
        }));
    // Shot 1: a slow push towards her face from the left.
    out->writeText("shot01.tcm", cameraPath(220, [](float t) {
                       const float e = easeInOut(t);
                       // The angle goes −0.35 → −0.2 and the radius 10 → 6.5, while both eye and
                       // target end at height 13.1.
                       return orbit(-0.35f + 0.15f * e, 10 - 3.5f * e, 12.8f + 0.3f * e,
                                    {0, 12.3f + 0.8f * e, 0});
                   }));
    // Shot 2: a gentle half orbit at full height, then back.
    out->writeText("shot02.tcm", cameraPath(360, [](float t) {
                       // The angle follows 0.6·sin(2πt): it reaches 0.6 at t = 0.25, returns to 0
                       // at 0.5, reaches −0.6 at 0.75 and is back at 0 when the shot ends.
                       return orbit(0.6f * std::sin(t * 6.2831853f), 19, 9.5f, {0, 7.6f, 0});
                   }));
    // The description lists the members in order, one "FILE_i=name" line each, starting with
    // "FILE_0=opening.tcm".
    ArchivePlan camera;
    camera.archive = "camera.tr2";
    camera.members = {"opening.tcm", "shot01.tcm", "shot02.tcm"};
    for (size_t i = 0; i < camera.members.size(); ++i)
        camera.description += "FILE_" + std::to_string(i) + "=" + camera.members[i] + "\n";
    out->archives.push_back(camera);

    ArchivePlan motions;
    motions.archive = "heroine.tr2";
    motions.members = {"idle.tsb", "greet.tsb", "bow.tsb", "turn.tsb", "heroine_bones.tss"};
    for (size_t i = 0; i < motions.members.size(); ++i)
        motions.description += "FILE_" + std::to_string(i) + "=" + motions.members[i] + "\n";
    out->archives.push_back(motions);

    // `motion` may be null. `eye` and `target` are comma-separated coordinates, passed through to
    // the icon shot.
    struct Background {
        const char *name, *stage, *motion, *title;
        const char *eye, *target;
    };
    const Background backgrounds[] = {
        {"bg01", "stage01", "stage01.tsb", "わたしの部屋", "-6,10,24", "0,7,-2"},
        {"bg02", "stage02", nullptr, "ひだまりの公園", "-8,9,26", "0,6,-4"},
        {"bg03", "stage03", nullptr, "星空のステージ", "6,8,26", "0,6,-3"},
    };
    // Each description has TYPE, NAME, FILE_0 (the model), an optional FILE_1 (its motion), ICON_0
    // and CAPTION_0. The dress-up screen reads FILE_0 and FILE_1 as the model and motion of stage
    // slot 0, and ICON_0 as the sample image. The members follow the same order.
    for (const Background& b : backgrounds) {
        ArchivePlan a;
        a.archive = std::string(b.name) + ".tr2";
        const std::string sample = std::string("sample_") + b.stage + ".psd";
        a.description = "TYPE=BG\nNAME=" + std::string(b.name) + "\nFILE_0=" + b.stage + ".tmb\n";
        a.members = {std::string(b.stage) + ".tmb"};
        if (b.motion) {
            a.description += std::string("FILE_1=") + b.motion + "\n";
            a.members.push_back(b.motion);
        }
        a.description += "ICON_0=" + sample + "\nCAPTION_0=" + b.title + "\n";
        a.members.push_back(sample);
        // Tells how to render the sample image: the listed stage seen from `eye` towards `target`,
        // lit straight down.
        IconShot shot;
        shot.file = sample;
        shot.kind = "sample";
        shot.eye = b.eye;
        shot.target = b.target;
        shot.light = "0,-1,0";
        shot.models = {std::string(b.stage) + ".tmb"};
        a.shots = {shot};
        out->archives.push_back(std::move(a));
    }
}
