// tr2tool import: models, motions and camera paths from glTF, FBX, COLLADA or OBJ files.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/authoring/model_import.h"
#include "tools/authoring/motion_import.h"
#include "tools/authoring/space.h"
#include "tools/tr2tool/command.h"
#include "tools/tr2tool/content_files.h"
#include "tools/tr2tool/helper_commands.h"
#include "tools/tr2tool/tool_files.h"
#include "tools/writers/motion_writer.h"
#include "tools/writers/tcm_writer.h"
#include "tools/writers/tmb_writer.h"

namespace {
// Runs `tr2tool import` by parsing the arguments into an ImportArgs, optionally reading a skeleton
// reference, then choosing a path by kind. A model goes through importModel and writeTmb. A motion
// goes through importMotion and writeTss or writeTsb, chosen by the output's extension. A camera
// path goes through importCamera and writeTcm. Motion and camera share one MotionImportOptions
// whose take list, filled during the import, feeds noteTakes after the output is written. Each
// failure prints "tr2tool import: FILE: reason" and returns kToolFailure, while bad arguments
// return kToolUsage.
struct ImportArgs {
    std::string kind, source, output, skeleton, take;
    float scale = 1.0f;
};

// Options may sit anywhere among the three plain words. A flag given as the last argument has no
// value, so it falls through to the dash test and is refused. The kind then limits the options:
// "model" refuses --take, "camera" refuses --skeleton, and any other kind besides "motion" is
// refused.
bool parse(const std::vector<std::string>& args, ImportArgs* a) {
    std::vector<std::string> plain;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool value = i + 1 < args.size();
        if (args[i] == "--skeleton" && value) {
            a->skeleton = args[++i];
        } else if (args[i] == "--take" && value) {
            a->take = args[++i];
        } else if (args[i] == "--scale" && value) {
            char* end = nullptr;
            a->scale = std::strtof(args[++i].c_str(), &end);
            // A leftover character such as the "x" in "2x" leaves *end non-zero and is refused.
            // The negated comparison also refuses zero, negatives and NaN, and an empty value
            // parses as 0 and fails the same way.
            if (*end || !(a->scale > 0)) return false;
        } else if (!args[i].empty() && args[i][0] == '-') {
            return false;
        } else {
            plain.push_back(args[i]);
        }
    }
    // The three plain words are kind, source and output, in that order; two or four is a usage
    // error.
    if (plain.size() != 3) return false;
    a->kind = plain[0];
    a->source = plain[1];
    a->output = plain[2];
    if (a->kind == "model") return a->take.empty();
    if (a->kind == "motion") return true;
    if (a->kind == "camera") return a->skeleton.empty();
    return false;
}

// The comparison is case-sensitive, so "OUT.TSS" does not count as ending in ".tss".
bool endsWith(const std::string& s, const char* tail) {
    const std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

int fail(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "tr2tool import: %s: %s\n", file.c_str(), why.c_str());
    return kToolFailure;
}

// Callers test the result as a truth value (`if (const int r = write(...))`), so success has to be
// kToolOk and a failure non-zero.
int write(const std::string& path, const void* data, size_t size) {
    if (!replaceFile(path, data, size)) return fail(path, "cannot be written");
    return kToolOk;
}

// Which take was read when the file has several and none was named (Blender's FBX export
// writes one for every object and action).
void noteTakes(const ImportArgs& a, const std::vector<std::string>& takes) {
    // The note is skipped when --take was given or the source held at most one take.
    if (!a.take.empty() || takes.size() < 2) return;
    std::string list;
    // Quotes and joins the names, so takes {Run, Idle} give "Run", "Idle".
    for (const std::string& t : takes) list += (list.empty() ? "\"" : ", \"") + t + "\"";
    std::fprintf(stderr, "tr2tool import: %s: read the first of %zu takes (%s); --take picks another\n",
                 a.source.c_str(), takes.size(), list.c_str());
}
}  // namespace

int runImportCommand(const std::vector<std::string>& args) {
    ImportArgs a;
    if (!parse(args, &a)) return kToolUsage;
    SkeletonRef ref;
    std::string error;
    if (!a.skeleton.empty()) {
        StagedFile staged;
        // The skeleton is staged first and its reference read from the staged copy's path.
        if (!stageContentFile(a.skeleton, &staged, &error) || !readSkeletonRef(staged.path, &ref, &error))
            return fail(a.skeleton, error);
        // The reference then carries the name as typed, not the staged copy's path.
        ref.path = a.skeleton;
    }

    if (a.kind == "model") {
        ModelImportOptions options;
        options.scale = a.scale;
        // A null skeleton pointer tells the importer there is no reference.
        options.skeleton = a.skeleton.empty() ? nullptr : &ref;
        TmbModel model;
        ModelImportReport report;
        if (!importModel(a.source, options, &model, &report, &error)) return fail(a.source, error);
        for (const std::string& note : report.notes)
            std::fprintf(stderr, "tr2tool import: %s: %s\n", a.source.c_str(), note.c_str());
        if (report.verticesWithDroppedInfluences)
            std::fprintf(stderr,
                         "tr2tool import: %s: %d vertices had more than four bone influences: "
                         "kept the four largest, renormalised\n",
                         a.source.c_str(), report.verticesWithDroppedInfluences);
        // Nothing is written until the import has fully succeeded.
        const std::vector<uint8_t> bytes = writeTmb(model);
        if (const int r = write(a.output, bytes.data(), bytes.size())) return r;
        size_t triangles = 0;
        // Each mesh's vertex count is divided by three, so 36 vertices count as 12 triangles.
        for (const TmbMesh& m : model.meshes) triangles += m.vertices.size() / 3;
        std::printf("%s: %zu meshes, %zu triangles, %zu textures, %zu bones, %zu placements\n",
                    a.output.c_str(), model.meshes.size(), triangles, model.textures.size(),
                    model.boneOffsets.size(), model.placements.size());
        return kToolOk;
    }

    MotionImportOptions options;
    std::vector<std::string> takes;
    // The importer records the source's take names here, and noteTakes reads them after a
    // successful write.
    options.takes = &takes;
    options.take = a.take;
    options.scale = a.scale;
    options.skeleton = a.skeleton.empty() ? nullptr : &ref;
    if (a.kind == "motion") {
        MotionData motion;
        if (!importMotion(a.source, options, &motion, &error)) return fail(a.source, error);
        // Only a ".tss" output gets the text form; any other name gets the binary writeTsb bytes.
        if (endsWith(a.output, ".tss")) {
            const std::string text = writeTss(motion);
            if (const int r = write(a.output, text.data(), text.size())) return r;
        } else {
            const std::vector<uint8_t> bytes = writeTsb(motion);
            if (const int r = write(a.output, bytes.data(), bytes.size())) return r;
        }
        std::printf("%s: %d bones, %d frames at 45 per second, %zu locators\n", a.output.c_str(),
                    motion.boneCount, motion.frameCount, motion.locatorNames.size());
        noteTakes(a, takes);
        return kToolOk;
    }
    // Only "camera" can reach this point, because parse accepts no kind besides model, motion and
    // camera.
    CameraPathData path;
    if (!importCamera(a.source, options, &path, &error)) return fail(a.source, error);
    const std::string text = writeTcm(path);
    if (const int r = write(a.output, text.data(), text.size())) return r;
    std::printf("%s: %zu frames at 45 per second\n", a.output.c_str(), path.frames.size());
    noteTakes(a, takes);
    return kToolOk;
}
