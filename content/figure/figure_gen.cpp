// figure_gen: writes the heroine's models, motions, stages and camera paths with a packing plan,
// and turns rendered pictures into item icons and background samples.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "content/figure/heroine.h"
#include "tools/writers/item_icon.h"
#include "tools/writers/png_writer.h"
#include "tools/writers/psd_writer.h"

namespace {
// The plan the build script follows: one SHOT line per picture to render, one ARCHIVE line per
// archive to pack (after its pictures exist).
std::string manifest(const Output& out) {
    std::string text;
    for (const ArchivePlan& a : out.archives) {
        for (const IconShot& s : a.shots) {
            text += "SHOT " + s.kind + " " + s.file + " " + s.eye + " " + s.target + " " + s.light +
                    " " + (s.motion.empty() ? "-" : s.motion) + " " + std::to_string(s.time);
            for (const std::string& m : s.models) text += " " + m;
            text += "\n";
        }
        text += "ARCHIVE " + a.archive + " " + a.archive + ".txt";
        for (const std::string& m : a.members) text += " " + m;
        text += "\n";
    }
    return text;
}

int generate(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    Output out;
    out.folder = folder;
    buildHeroine(&out);
    buildWardrobe(&out);
    buildStages(&out);
    for (const ArchivePlan& a : out.archives) out.writeText(a.archive + ".txt", a.description);
    out.writeText("manifest.txt", manifest(out));
    return 0;
}

// An item icon or background sample from a rendered picture.
int makeIcon(const std::string& png, const std::string& psd, bool sample) {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    std::string error;
    if (!readPng(png, &w, &h, &argb, &error)) {
        std::fprintf(stderr, "figure_gen: %s\n", error.c_str());
        return 1;
    }
    const PsdDocument doc = itemIconDocument(argb, w, h, sample);
    if (!writePsdFile(psd, doc, &error)) {
        std::fprintf(stderr, "figure_gen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "models") return generate(args[1]);
    if (args.size() == 3 && (args[0] == "icon" || args[0] == "sample"))
        return makeIcon(args[1], args[2], args[0] == "sample");
    std::fprintf(stderr,
                 "usage: figure_gen models OUTDIR\n"
                 "       figure_gen icon|sample RENDER.png OUT.psd\n");
    return 2;
}
