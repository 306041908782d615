// Axes, units, the motion clock and the matrix helpers of the importers and the exporter.
#include "tools/authoring/space.h"

#include <assimp/scene.h>

#include <cmath>

namespace {
// A uniform scale as a row-vector matrix: the three diagonal axis entries become `s`, the
// translation row stays zero and the w entry stays 1.
Matrix16 scaling(float s) {
    Matrix16 m = identity16();
    m[0] = m[5] = m[10] = s;
    return m;
}

// Pairs a matrix with its inverse, so that changeSpace can carry transforms both into the game's
// space and back without inverting again.
SpaceChange fromMatrix(const Matrix16& toGame) {
    SpaceChange s;
    s.toGame = toGame;
    s.fromGame = inverse(toGame);
    return s;
}

// False when the scene has no metadata, the key is absent or its stored type is not T; Assimp's
// Get checks the type, which is why the unit factor is tried first as float and then as double.
template <typename T>
bool metadata(const aiScene* scene, const char* key, T* value) {
    return scene->mMetaData && scene->mMetaData->Get(key, *value);
}
}  // namespace

// Builds a signed axis permutation from the scene's metadata and then scales it to game units.
// Each row is a source axis and each column a game axis. For example, an FBX file in centimetres
// has UnitScaleFactor 1, so metres is 0.01. That times 10 game units per metre and `scale` 1 gives
// 0.1 game units per file unit.
SpaceChange sourceSpace(const aiScene* scene, float scale) {
    // FBX files state their axes and unit (centimetres per file unit); Assimp passes them on
    // untouched. glTF, OBJ and COLLADA (whose axes Assimp already turns y up) come in metres.
    Matrix16 axes = identity16();
    float metres = 1.0f;
    // The signs stay 1 when their keys are missing; the axis values are used only if all three
    // axes are read.
    int32_t up = 1, upSign = 1, front = 2, frontSign = 1, coord = 0, coordSign = 1;
    // All three axes must be present, each 0 to 2 and all different; otherwise the identity is
    // kept, as for glTF and OBJ.
    if (metadata(scene, "UpAxis", &up) && metadata(scene, "FrontAxis", &front) &&
        metadata(scene, "CoordAxis", &coord) && up >= 0 && up < 3 && front >= 0 && front < 3 &&
        coord >= 0 && coord < 3 && up != front && up != coord && front != coord) {
        metadata(scene, "UpAxisSign", &upSign);
        metadata(scene, "FrontAxisSign", &frontSign);
        metadata(scene, "CoordAxisSign", &coordSign);
        // Cleared, then one ±1 per row: source axis `coord` goes to game x, `up` to game y,
        // `front` to game z.
        axes = Matrix16{};
        axes[15] = 1;
        axes[coord * 4 + 0] = coordSign < 0 ? -1.0f : 1.0f;
        axes[up * 4 + 1] = upSign < 0 ? -1.0f : 1.0f;
        axes[front * 4 + 2] = frontSign < 0 ? -1.0f : 1.0f;
    }
    // Some files store the factor as float and others as double; a missing or non-positive factor
    // leaves 1 metre per unit.
    float unitScale = 0;
    double unitScaleD = 0;
    if (metadata(scene, "UnitScaleFactor", &unitScale) && unitScale > 0) {
        metres = unitScale / 100.0f;
    } else if (metadata(scene, "UnitScaleFactor", &unitScaleD) && unitScaleD > 0) {
        metres = static_cast<float>(unitScaleD / 100.0);
    }
    // The axes apply first, then the uniform scale; with no metadata and scale 1 a glTF point (0,
    // 1.3, 0) becomes (0, 13, 0).
    return fromMatrix(multiply(axes, scaling(metres * kGameUnitsPerMetre * scale)));
}

// toGame divides by 10 (13 units become 1.3) and fromGame multiplies by 10.
SpaceChange gltfSpace() { return fromMatrix(scaling(1.0f / kGameUnitsPerMetre)); }

// Row i of `a` times column j of `b`. With row vectors, p × (a × b) applies `a` first.
Matrix16 multiply(const Matrix16& a, const Matrix16& b) {
    Matrix16 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
    return r;
}

// The matrix is augmented with the identity on the right; once the left half is reduced to the
// identity, the right half holds the inverse.
Matrix16 inverse(const Matrix16& m) {
    // Gauss-Jordan elimination with partial pivoting, in double.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? m[i * 4 + j] : (j - 4 == i ? 1.0 : 0.0);
    for (int c = 0; c < 4; ++c) {
        int p = c;
        // Picks the row with the largest magnitude in column c, so the division below never uses a
        // needlessly small pivot.
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        // A singular or near-singular matrix returns the identity instead of dividing by nearly
        // zero.
        if (std::fabs(a[p][c]) < 1e-30) return identity16();
        if (p != c)
            for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
        const double d = a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = a[r][c];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    Matrix16 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r[i * 4 + j] = static_cast<float>(a[i][j + 4]);
    return r;
}

// The point is a row vector with w = 1, so row 3 (m[12..14]) adds the translation; there is no
// perspective divide.
Vec3 transformPoint(const Vec3& p, const Matrix16& m) {
    return {p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12],
            p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13],
            p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]};
}

// The vector is treated as having w = 0, so only the upper 3×3 part applies.
Vec3 transformDirection(const Vec3& d, const Matrix16& m) {
    return {d[0] * m[0] + d[1] * m[4] + d[2] * m[8], d[0] * m[1] + d[1] * m[5] + d[2] * m[9],
            d[0] * m[2] + d[1] * m[6] + d[2] * m[10]};
}

// A zero-length vector comes back unchanged rather than as NaN.
Vec3 normalized(const Vec3& v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l <= 0) return v;
    return {v[0] / l, v[1] / l, v[2] / l};
}

// A game-space point is taken back to source space, moved by `m`, then brought into game space
// again. With toGame ×10 and `m` a 1 m lift in y, a point gains 10 units in y.
Matrix16 changeSpace(const Matrix16& m, const SpaceChange& s) {
    return multiply(multiply(s.fromGame, m), s.toGame);
}

// Each of the first three rows gives one scale as its length and is divided by it; a zero row
// leaves a zero rotation row.
Decomposed decompose(const Matrix16& m) {
    Decomposed d;
    d.position = {m[12], m[13], m[14]};
    float r[3][3];
    for (int i = 0; i < 3; ++i) {
        const float l = std::sqrt(m[i * 4] * m[i * 4] + m[i * 4 + 1] * m[i * 4 + 1] +
                                  m[i * 4 + 2] * m[i * 4 + 2]);
        d.scale[i] = l;
        for (int j = 0; j < 3; ++j) r[i][j] = l > 0 ? m[i * 4 + j] / l : 0;
    }
    // A mirrored basis keeps its mirror in the x scale.
    const float det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                      r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                      r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    if (det < 0) {
        d.scale[0] = -d.scale[0];
        for (int j = 0; j < 3; ++j) r[0][j] = -r[0][j];
    }
    // R = Rx Ry Rz in the row-vector convention.
    const float sy = std::fmax(-1.0f, std::fmin(1.0f, -r[0][2]));
    d.rotation[1] = std::asin(sy);
    if (std::fabs(sy) < 0.99999f) {
        d.rotation[0] = std::atan2(r[1][2], r[2][2]);
        d.rotation[2] = std::atan2(r[0][1], r[0][0]);
    } else {
        d.rotation[0] = std::atan2(-r[2][1], r[1][1]);
        d.rotation[2] = 0;
    }
    return d;
}

// The scale applies first, then rotation about x, y and z in turn, then the translation written
// into row 3. For a matrix without shear this undoes decompose.
Matrix16 compose(const Decomposed& d) {
    const float cx = std::cos(d.rotation[0]), sx = std::sin(d.rotation[0]);
    const float cy = std::cos(d.rotation[1]), sy = std::sin(d.rotation[1]);
    const float cz = std::cos(d.rotation[2]), sz = std::sin(d.rotation[2]);
    const Matrix16 rx = {1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    const Matrix16 ry = {cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    const Matrix16 rz = {cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Matrix16 s = identity16();
    s[0] = d.scale[0];
    s[5] = d.scale[1];
    s[10] = d.scale[2];
    Matrix16 m = multiply(s, multiply(multiply(rx, ry), rz));
    m[12] = d.position[0];
    m[13] = d.position[1];
    m[14] = d.position[2];
    return m;
}

std::array<float, 4> rotationQuaternion(const Matrix16& m) {
    // m is row-vector; the column-vector matrix c has c[i][j] = m[j][i].
    auto c = [&](int i, int j) { return static_cast<double>(m[j * 4 + i]); };
    const double trace = c(0, 0) + c(1, 1) + c(2, 2);
    double x, y, z, w;
    // The branch follows the largest of the trace and the diagonal, so `s` stays well away from
    // zero. For the identity the trace is 3, s = 4, w = 1 and x = y = z = 0.
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        w = 0.25 * s;
        x = (c(2, 1) - c(1, 2)) / s;
        y = (c(0, 2) - c(2, 0)) / s;
        z = (c(1, 0) - c(0, 1)) / s;
    } else if (c(0, 0) > c(1, 1) && c(0, 0) > c(2, 2)) {
        const double s = std::sqrt(1.0 + c(0, 0) - c(1, 1) - c(2, 2)) * 2;
        w = (c(2, 1) - c(1, 2)) / s;
        x = 0.25 * s;
        y = (c(0, 1) + c(1, 0)) / s;
        z = (c(0, 2) + c(2, 0)) / s;
    } else if (c(1, 1) > c(2, 2)) {
        const double s = std::sqrt(1.0 + c(1, 1) - c(0, 0) - c(2, 2)) * 2;
        w = (c(0, 2) - c(2, 0)) / s;
        x = (c(0, 1) + c(1, 0)) / s;
        y = 0.25 * s;
        z = (c(1, 2) + c(2, 1)) / s;
    } else {
        const double s = std::sqrt(1.0 + c(2, 2) - c(0, 0) - c(1, 1)) * 2;
        w = (c(1, 0) - c(0, 1)) / s;
        x = (c(0, 2) + c(2, 0)) / s;
        y = (c(1, 2) + c(2, 1)) / s;
        z = 0.25 * s;
    }
    // Normalizing removes what small scale or rounding leaves in the input.
    const double l = std::sqrt(x * x + y * y + z * z + w * w);
    return {static_cast<float>(x / l), static_cast<float>(y / l), static_cast<float>(z / l),
            static_cast<float>(w / l)};
}

// A take from 0 s to 1 s has floor(45 + 1e-4) + 1 = 46 frames, numbered 0 to 45. A last key at or
// before the first, or NaN, gives one frame.
int frameCount(double firstSeconds, double lastSeconds) {
    if (!(lastSeconds > firstSeconds)) return 1;
    // A last key that falls a rounding error short of a frame still ends on that frame.
    return static_cast<int>(std::floor((lastSeconds - firstSeconds) * kSampleRate + 1e-4)) + 1;
}

// Frame 45 of a take starting at 0.5 s falls at 1.5 s.
double frameSeconds(double firstSeconds, int k) { return firstSeconds + k / kSampleRate; }
