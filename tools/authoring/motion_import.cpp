// Sampling an outside file's animation: nodes evaluated at first key + k / 45 s.
#include "tools/authoring/motion_import.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/authoring/source.h"

namespace {
// The animated node tree of one take, evaluated at a time in seconds.
class TakeSampler {
public:
    // Builds the lookups that evaluate relies on: index_ gives each node's position in nodes_, and
    // channel_ ties a take's track to its node by name. Tracks whose name matches no node are
    // ignored. A null take leaves channel_ empty, so every node stays at its rest transform.
    // evaluate reads a parent's slot in global_ while filling its child's, so nodes_ must list
    // each parent before its children.
    TakeSampler(const Source& source, const aiAnimation* take) : source_(source), take_(take) {
        nodes_ = nodesInOrder(source.scene);
        std::map<std::string, const aiNode*> byName;
        for (size_t i = 0; i < nodes_.size(); ++i) {
            index_[nodes_[i]] = i;
            // emplace keeps the first node seen under a name, so when two nodes share a name, only
            // the first is driven by the track.
            byName.emplace(nodes_[i]->mName.C_Str(), nodes_[i]);
        }
        global_.resize(nodes_.size());
        // Every node is evaluated until restrictTo narrows the set.
        needed_.assign(nodes_.size(), true);
        if (!take) return;
        for (unsigned c = 0; c < take->mNumChannels; ++c) {
            const aiNodeAnim* ch = take->mChannels[c];
            if (auto it = byName.find(ch->mNodeName.C_Str()); it != byName.end()) channel_[it->second] = ch;
        }
    }

    // Only these nodes and their ancestors are evaluated from now on; returns how many that is.
    size_t restrictTo(const std::vector<const aiNode*>& wanted) {
        // Each walk climbs from a wanted node and stops at the first node already marked, so every
        // node is counted once. For root -> hip -> knee with wanted {knee, hip}, the knee walk
        // marks three nodes and the hip walk marks none, so it returns 3. index_.at throws for a
        // node outside the scene's tree.
        needed_.assign(nodes_.size(), false);
        size_t count = 0;
        for (const aiNode* w : wanted)
            for (const aiNode* n = w; n && !needed_[index_.at(n)]; n = n->mParent) {
                needed_[index_.at(n)] = true;
                ++count;
            }
        return count;
    }

    // A missing take or a rate of zero or less falls back to 25 ticks per second, so a key at 50
    // ticks lands at 2 s.
    double ticksPerSecond() const {
        return take_ && take_->mTicksPerSecond > 0 ? take_->mTicksPerSecond : 25.0;
    }

    // The take's first and last key in seconds (0 and 0 without keys).
    void keyRange(double* first, double* last) const {
        // Assimp fills a track the file does not animate with one key at 0 (the node's rest
        // value); such one-key tracks only count when no track has two keys.
        double lo = 1e300, hi = -1e300;
        // The first pass looks only at tracks with at least two keys. The second pass, with one
        // key allowed, runs only if the first found nothing (lo still above hi). If every track
        // has one key at 0, the first pass finds nothing and the second gives 0..0.
        for (unsigned least : {2u, 1u}) {
            for (const auto& [node, ch] : channel_) {
                auto span = [&](auto* keys, unsigned n) {
                    // This also skips tracks with no keys, so keys[0] and keys[n - 1] are always
                    // real keys.
                    if (n < least) return;
                    lo = std::min(lo, keys[0].mTime);
                    hi = std::max(hi, keys[n - 1].mTime);
                };
                span(ch->mPositionKeys, ch->mNumPositionKeys);
                span(ch->mRotationKeys, ch->mNumRotationKeys);
                span(ch->mScalingKeys, ch->mNumScalingKeys);
            }
            if (lo <= hi) break;
        }
        // Reached only when no track has any key, including when there is no take.
        if (lo > hi) lo = hi = 0;
        *first = lo / ticksPerSecond();
        *last = hi / ticksPerSecond();
    }

    // The seconds are converted to the take's ticks, because key times are stored in ticks. Nodes
    // that are not needed keep whatever matrix an earlier call left. Since restrictTo marks every
    // ancestor of a needed node, a needed node's parent slot is always fresh in this pass.
    void evaluate(double seconds) {
        const double t = seconds * ticksPerSecond();
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (!needed_[i]) continue;
            const aiNode* n = nodes_[i];
            Matrix16 local = fromAssimp(n->mTransformation);
            // A track replaces the rest transform. Nodes without one keep mTransformation at every
            // time.
            if (auto it = channel_.find(n); it != channel_.end()) local = animated(n, it->second, t);
            global_[i] = n->mParent ? multiply(local, global_[index_.at(n->mParent)]) : local;
        }
    }

    // A node's matrix in the game's space at the time last evaluated.
    Matrix16 global(const aiNode* node) const {
        // Only nodes marked as needed are current. Others hold an older or default matrix.
        return changeSpace(global_[index_.at(node)], source_.space);
    }

private:
    // Starts from the decomposed rest transform, so a track with no keys for a component
    // (position, rotation or scale) keeps that component's rest value.
    static Matrix16 animated(const aiNode* node, const aiNodeAnim* ch, double t) {
        aiVector3D scale, position;
        aiQuaternion rotation;
        node->mTransformation.Decompose(scale, rotation, position);
        if (ch->mNumPositionKeys) position = lerp(ch->mPositionKeys, ch->mNumPositionKeys, t);
        if (ch->mNumScalingKeys) scale = lerp(ch->mScalingKeys, ch->mNumScalingKeys, t);
        if (ch->mNumRotationKeys) rotation = slerp(ch->mRotationKeys, ch->mNumRotationKeys, t);
        return fromAssimp(aiMatrix4x4(scale, rotation, position));
    }

    // Outside the key range, t is clamped to the first or last key with f = 0. Otherwise
    // upper_bound finds the first key later than t, and i is the key before it. With keys at 0,
    // 10, 20 and t = 15, hi is index 2, i = 1, span = 10, f = 0.5. With t = 10, i = 1 and f = 0.
    // Two keys at equal times give span 0 and f = 0.
    template <typename Key>
    static size_t segment(const Key* keys, unsigned n, double t, float* f) {
        if (t <= keys[0].mTime) {
            *f = 0;
            return 0;
        }
        if (t >= keys[n - 1].mTime) {
            *f = 0;
            return n - 1;
        }
        const Key* hi = std::upper_bound(keys, keys + n, t, [](double v, const Key& k) { return v < k.mTime; });
        const size_t i = static_cast<size_t>(hi - keys) - 1;
        const double span = keys[i + 1].mTime - keys[i].mTime;
        *f = span > 0 ? static_cast<float>((t - keys[i].mTime) / span) : 0;
        return i;
    }

    static aiVector3D lerp(const aiVectorKey* keys, unsigned n, double t) {
        float f;
        const size_t i = segment(keys, n, t, &f);
        // Returning early when f is 0 also keeps the code from reading keys[i + 1] when i is the
        // last key.
        if (f == 0) return keys[i].mValue;
        return keys[i].mValue + (keys[i + 1].mValue - keys[i].mValue) * f;
    }

    static aiQuaternion slerp(const aiQuatKey* keys, unsigned n, double t) {
        float f;
        const size_t i = segment(keys, n, t, &f);
        if (f == 0) return keys[i].mValue;
        aiQuaternion out;
        // The result is normalized so that rounding in the blend cannot leave a scaled rotation in
        // the rebuilt matrix.
        aiQuaternion::Interpolate(out, keys[i].mValue, keys[i + 1].mValue, f);
        return out.Normalize();
    }

    // A reference: the Source passed in must outlive the sampler, since global() reads its space.
    const Source& source_;
    const aiAnimation* take_;
    std::vector<const aiNode*> nodes_;
    std::map<const aiNode*, size_t> index_;
    std::map<const aiNode*, const aiNodeAnim*> channel_;
    std::vector<Matrix16> global_;
    std::vector<bool> needed_;
};

// Take names are appended to options.takes before any check, so the caller gets the list even when
// the call fails. An empty name picks the first animation. Any other name must match exactly.
bool chooseTake(const Source& source, const MotionImportOptions& options, const aiAnimation** take,
                std::string* error) {
    const aiScene* scene = source.scene;
    const std::string& name = options.take;
    if (options.takes)
        for (unsigned i = 0; i < scene->mNumAnimations; ++i)
            options.takes->push_back(scene->mAnimations[i]->mName.C_Str());
    if (name.empty()) {
        *take = scene->mNumAnimations ? scene->mAnimations[0] : nullptr;
        if (!*take) {
            *error = "has no animation";
            return false;
        }
        return true;
    }
    std::string names;
    for (unsigned i = 0; i < scene->mNumAnimations; ++i) {
        if (name == scene->mAnimations[i]->mName.C_Str()) {
            *take = scene->mAnimations[i];
            return true;
        }
        // Builds the quoted, comma-separated list used only in the error message.
        names += std::string(names.empty() ? "" : ", ") + "\"" + scene->mAnimations[i]->mName.C_Str() + "\"";
    }
    *error = "has no take named \"" + name + "\"" + (names.empty() ? std::string(" (it has no animation)") : " (it has " + names + ")");
    return false;
}

// Rejects takes longer than kMaxTakeSeconds, then bounds the total work. Frames times evaluated
// nodes is computed in double so the product cannot overflow int. For example, 1000 frames with
// 20000 nodes gives 2e7, which fails the 2^24 limit.
bool frameRange(const TakeSampler& sampler, size_t perFrame, double* first, int* frames,
                std::string* error) {
    double last;
    sampler.keyRange(first, &last);
    if (last - *first > kMaxTakeSeconds) {
        *error = "a take of " + std::to_string(static_cast<long>(last - *first)) +
                 " s: at most 600 s are sampled";
        return false;
    }
    *frames = frameCount(*first, last);
    // Each frame evaluates the needed nodes: the work is bounded by frames x nodes.
    if (static_cast<double>(*frames) * static_cast<double>(perFrame) > (1 << 24)) {
        *error = "a take whose frames times animated nodes exceed 16777216";
        return false;
    }
    return true;
}

// Packs the decomposed matrix as nine floats: three for position, then three for rotation, then
// three for scale.
std::array<float, 9> locatorValue(const Matrix16& m) {
    const Decomposed d = decompose(m);
    return {d.position[0], d.position[1], d.position[2], d.rotation[0], d.rotation[1],
            d.rotation[2], d.scale[0],    d.scale[1],    d.scale[2]};
}
}  // namespace

// The output is written only after every check has passed. Bone matrices are stored frame by
// frame, so frame k's bone j sits at k * boneCount + j. Locator values are also stored frame by
// frame, in locator order.
bool importMotion(const std::string& path, const MotionImportOptions& options, MotionData* motion,
                  std::string* error) {
    Source source;
    if (!readSource(path, options.scale, &source, error)) return false;
    const aiAnimation* take = nullptr;
    if (!chooseTake(source, options, &take, error)) return false;

    std::vector<std::string> names;
    // A reference skeleton fixes the bone order by name, so the motion's bone order matches that
    // skeleton's palette rather than this file's own skin.
    if (options.skeleton) {
        names = options.skeleton->names;
    } else {
        names = skeletonBones(source.scene);
        if (names.empty()) {
            *error = "has no skinned mesh to take the bone order from (give --skeleton)";
            return false;
        }
    }
    if (static_cast<int>(names.size()) > kMaxBones) {
        *error = "has " + std::to_string(names.size()) + " bones: a model holds at most 256";
        return false;
    }
    std::vector<const aiNode*> bones;
    for (const std::string& n : names) {
        // Every bone name must resolve to a node in this file. A single missing bone fails the
        // whole import.
        const aiNode* node = findNode(source.scene, n);
        if (!node) {
            *error = "has no node for bone \"" + n + "\"";
            return false;
        }
        bones.push_back(node);
    }
    std::vector<const aiNode*> locators;
    for (const aiNode* n : nodesInOrder(source.scene))
        if (isLocatorName(n->mName.C_Str())) locators.push_back(n);

    TakeSampler sampler(source, take);
    std::vector<const aiNode*> wanted = bones;
    wanted.insert(wanted.end(), locators.begin(), locators.end());
    double first = 0;
    int frames = 0;
    // The count from restrictTo (bones, locators and all their ancestors) is the per-frame cost
    // that frameRange bounds.
    if (!frameRange(sampler, sampler.restrictTo(wanted), &first, &frames, error)) return false;

    *motion = MotionData{};
    motion->boneCount = static_cast<int32_t>(bones.size());
    motion->frameCount = frames;
    motion->boneNames = names;
    for (const aiNode* n : locators) motion->locatorNames.push_back(n->mName.C_Str());
    motion->matrices.reserve(static_cast<size_t>(frames) * bones.size());
    for (int k = 0; k < frames; ++k) {
        sampler.evaluate(frameSeconds(first, k));
        for (const aiNode* b : bones) motion->matrices.push_back(sampler.global(b));
        for (const aiNode* l : locators) motion->locatorValues.push_back(locatorValue(sampler.global(l)));
    }
    return true;
}

// Only the scene's first camera is used, and it is found through the node that shares its name.
// The camera checks run before a take is chosen, so a file without a camera fails with "has no
// camera" even when it also has no animation.
bool importCamera(const std::string& path, const MotionImportOptions& options,
                  CameraPathData* out, std::string* error) {
    Source source;
    if (!readSource(path, options.scale, &source, error)) return false;
    const aiScene* scene = source.scene;
    if (scene->mNumCameras == 0) {
        *error = "has no camera";
        return false;
    }
    const aiCamera* camera = scene->mCameras[0];
    const aiNode* node = findNode(scene, camera->mName.C_Str());
    if (!node) {
        *error = "has a camera without a node";
        return false;
    }
    const aiAnimation* take = nullptr;
    if (!chooseTake(source, options, &take, error)) return false;
    const aiNode* target = findNode(scene, "target");
    TakeSampler sampler(source, take);
    std::vector<const aiNode*> wanted = {node};
    if (target) wanted.push_back(target);
    double first = 0;
    int frames = 0;
    if (!frameRange(sampler, sampler.restrictTo(wanted), &first, &frames, error)) return false;
    *out = CameraPathData{};
    // The eye is the camera node's origin: Assimp's glTF reader also copies the node's
    // translation into the camera's own position, which would count it twice.
    const Vec3 eyeLocal = {0, 0, 0};
    const Vec3 lookLocal = {camera->mLookAt.x, camera->mLookAt.y, camera->mLookAt.z};
    for (int k = 0; k < frames; ++k) {
        sampler.evaluate(frameSeconds(first, k));
        // The view is in the node's space (Assimp's cameras look along their mLookAt).
        const Matrix16 m = sampler.global(node);
        // Vectors in the camera's local space go through toGame first, then through the node's
        // game-space matrix m.
        const Matrix16& toGame = source.space.toGame;
        CameraFrameData f;
        f.eye = transformPoint(transformPoint(eyeLocal, toGame), m);
        if (target) {
            const Matrix16 t = sampler.global(target);
            // The target node's position is taken from elements 12 to 14 of its game-space matrix.
            f.target = {t[12], t[13], t[14]};
        } else {
            // Directions are normalized after both transforms, so any scale in m does not change
            // how far ahead the target sits.
            const Vec3 dir = normalized(transformDirection(transformDirection(lookLocal, toGame), m));
            for (int c = 0; c < 3; ++c) f.target[c] = f.eye[c] + dir[c] * kCameraTargetDistance;
        }
        out->frames.push_back(f);
    }
    return true;
}
