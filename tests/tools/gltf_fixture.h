// Small glTF scenes written by the tests through tinygltf: a skinned arm with takes, and the
// independent evaluation of its pose and skin from the glTF data alone.
#pragma once

#include <array>
#include <string>
#include <vector>

struct FixtureKey {
    float time;
    std::array<float, 4> value;  // translation (x, y, z) or rotation quaternion (x, y, z, w)
};

struct FixtureJoint {
    std::string name;
    int parent;                    // joint index, -1 for a child of the armature node
    std::array<float, 3> rest;     // translation from the parent, metres
    std::vector<FixtureKey> rotations, translations;  // one take's keys
};

struct FixtureVertex {
    std::array<float, 3> position;  // metres, the skin's space
    std::array<int, 8> joints;
    std::array<float, 8> weights;   // more than four influences go into JOINTS_1/WEIGHTS_1
};

struct SkinnedFixture {
    std::vector<FixtureJoint> joints;
    std::vector<FixtureVertex> vertices;  // a triangle list
    bool doubleSided = true;
    std::string takeName = "wave";
    bool secondTake = true;  // a still take named "rest"
    std::string handLocator = "loc_hand";  // an empty below the last joint, never animated
    int textureWidth = 4, textureHeight = 2;
    bool pin = false;  // a rigid triangle (no skin) below the last joint, at (0.05, 0.1, 0) m
};

// The pin's three corners in the last joint's space, metres.
constexpr float kPinCorners[3][3] = {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}};

// The default: a two-joint arm whose take starts at 1/30 s, as Blender's glTF export does.
SkinnedFixture armFixture();
// Writes the fixture as a .glb (binary) or .gltf with embedded buffers, with a 4 x 2 PNG
// texture on its material.
void writeFixture(const SkinnedFixture& f, const std::string& path, bool binary = true);

// Column-vector 4x4 (m[col][row] as glTF stores) evaluation of the fixture.
using Mat4 = std::array<float, 16>;
// Every joint's world matrix at take time t (seconds), keys interpolated linearly / by slerp.
std::vector<Mat4> fixtureJointWorlds(const SkinnedFixture& f, float t);
// The skinned position of vertex v at time t, in metres.
std::array<float, 3> fixtureSkinned(const SkinnedFixture& f, size_t v, float t);
// The hand locator's world position at time t.
std::array<float, 3> fixtureLocator(const SkinnedFixture& f, float t);

// A camera moving from (0, 1.5, 3) m to (1, 1.5, 3) m over 0 to 1 s and looking along -z, with
// a "target" node moving from (0, 1, 0) m to (0, 2, 0) m when `withTarget`.
void writeCameraFixture(const std::string& path, bool withTarget);
