// The one place of the authoring rules: axes, units, the motion clock and matrix conversions.
#pragma once

#include <array>

#include "tools/writers/tmb_writer.h"

struct aiScene;

// The game's space is right-handed with y up, figures facing +z, in units of 10 cm: the
// heroine stands about 13 units tall. Sources in metres (glTF, OBJ) are scaled by 10.
constexpr float kGameUnitsPerMetre = 10.0f;
// Motions are sampled at 45 frames per second; frame k is the pose at first key + k / 45 s.
constexpr double kSampleRate = 45.0;
// A model's palette holds at most 256 bones; a vertex keeps its four largest influences.
constexpr int kMaxBones = 256;
constexpr int kMaxInfluences = 4;
// A camera without a "target" node looks at the point this far along its view.
constexpr float kCameraTargetDistance = 10.0f;

using Vec3 = std::array<float, 3>;

// The change from a source's space into the game's: a rotation of the axes and a scale,
// as a row-vector matrix (p_game = p_source x toGame).
struct SpaceChange {
    Matrix16 toGame = identity16();
    Matrix16 fromGame = identity16();
};

// From the scene's own statement of its axes and units (FBX and COLLADA say theirs; glTF
// and OBJ are y up in metres), times `scale`.
SpaceChange sourceSpace(const aiScene* scene, float scale);
// From the game's space to glTF's (metres).
SpaceChange gltfSpace();

Matrix16 multiply(const Matrix16& a, const Matrix16& b);  // a applies first
Matrix16 inverse(const Matrix16& m);
Vec3 transformPoint(const Vec3& p, const Matrix16& m);
Vec3 transformDirection(const Vec3& d, const Matrix16& m);  // no translation
Vec3 normalized(const Vec3& v);
// A transform of the source's space expressed in the game's space (and back).
Matrix16 changeSpace(const Matrix16& m, const SpaceChange& s);

// Position, rotation about x, y, z (radians; applied x, then y, then z) and scale of an
// affine matrix, as placements and locators store them; and back.
struct Decomposed {
    Vec3 position{}, rotation{}, scale{1, 1, 1};
};
Decomposed decompose(const Matrix16& m);
Matrix16 compose(const Decomposed& d);
// Rotation as a unit quaternion (x, y, z, w) of a matrix without scale, and back.
std::array<float, 4> rotationQuaternion(const Matrix16& m);

// How many frames a take from `first` to `last` seconds has, and the time of frame k.
int frameCount(double firstSeconds, double lastSeconds);
double frameSeconds(double firstSeconds, int k);
// A take longer than this is refused: frames x bones x 64 bytes must stay modest.
constexpr double kMaxTakeSeconds = 600.0;
