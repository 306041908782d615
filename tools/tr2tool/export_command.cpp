// tr2tool export: a TMB model and its motions as a glTF 2.0 binary for Blender.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/authoring/gltf_export.h"
#include "tools/authoring/skeleton_ref.h"
#include "tools/authoring/tmb_reader.h"
#include "tools/tr2tool/command.h"
#include "tools/tr2tool/content_files.h"
#include "tools/tr2tool/helper_commands.h"

namespace {
int fail(const std::string& file, const std::string& why) {
    // An empty `why` means `file` already holds the whole message, as readContentFile's errors do.
    if (why.empty())
        std::fprintf(stderr, "tr2tool export: %s\n", file.c_str());
    else
        std::fprintf(stderr, "tr2tool export: %s: %s\n", file.c_str(), why.c_str());
    return kToolFailure;
}
}  // namespace

int runExportCommand(const std::vector<std::string>& args) {
    std::vector<std::string> plain, motions;
    std::string skeleton;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option that is the last argument has no value. It then falls to the '-' branch and
        // gives a usage error rather than reading past the end.
        const bool value = i + 1 < args.size();
        if (args[i] == "--motion" && value) {
            motions.push_back(args[++i]);
        } else if (args[i] == "--skeleton" && value) {
            skeleton = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            return kToolUsage;
        } else {
            plain.push_back(args[i]);
        }
    }
    // Options can come anywhere, but exactly two other arguments must remain: the model first and
    // the output second.
    if (plain.size() != 2) return kToolUsage;
    const std::string& modelName = plain[0];
    const std::string& output = plain[1];
    std::string error;
    std::vector<uint8_t> bytes;
    // readContentFile's reasons already name the file.
    if (!readContentFile(modelName, &bytes, &error)) return fail(error, "");
    TmbModel model;
    if (!readTmb(bytes, &model, &error)) return fail(modelName, error);
    std::vector<ExportMotion> exported;
    for (const std::string& name : motions) {
        bytes.clear();
        if (!readContentFile(name, &bytes, &error)) return fail(error, "");
        ExportMotion m;
        // Each animation is named after the motion's file stem, so "walk.tss" becomes "walk".
        m.name = std::filesystem::path(name).stem().string();
        if (!readMotionFile(name, bytes, &m.data, &error)) return fail(name, error);
        exported.push_back(std::move(m));
    }
    SkeletonRef ref;
    if (!skeleton.empty()) {
        // The staged copy lives only inside this block. It is removed once readSkeletonRef has
        // read it, before the export.
        StagedFile staged;
        if (!stageContentFile(skeleton, &staged, &error)) return fail(skeleton, error);
        if (!readSkeletonRef(staged.path, &ref, &error)) return fail(skeleton, error);
        // The reference keeps the name as typed, not the temporary path it was read from.
        ref.path = skeleton;
    }
    // Without --skeleton, `ref` stays default-constructed and its names and parents go to
    // exportGlb as they are. All inputs have been read before anything is written here.
    if (!exportGlb(output, model, exported, ref.names, ref.parents, &error)) return fail(output, error);
    std::printf("%s: %zu meshes, %zu bones, %zu placements, %zu animations\n", output.c_str(),
                model.meshes.size(), model.boneOffsets.size(), model.placements.size(),
                exported.size());
    return kToolOk;
}
