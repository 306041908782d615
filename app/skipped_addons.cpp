// Telling the player once which add-ons the catalogue left out, and why.
#include "app/skipped_addons.h"

#include "platform/encoding.h"
#include "platform/message_box.h"

namespace {
// Beyond this many names the message would not fit a dialog; the rest are counted.
constexpr size_t kListedArchives = 20;
}  // namespace

std::string skippedArchivesMessage(const std::vector<SkippedArchive>& skipped) {
    if (skipped.empty()) return "";
    // "次のアドオンは壊れているため読み込みませんでした。"
    std::string text =
        "\x8E\x9F\x82\xCC\x83\x41\x83\x68\x83\x49\x83\x93\x82\xCD\x89\xF3\x82\xEA\x82\xC4\x82\xA2"
        "\x82\xE9\x82\xBD\x82\xDF\x93\xC7\x82\xDD\x8D\x9E\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
        "\x82\xBD\x81\x42\n"
        "These add-ons are damaged and were not loaded:\n";
    for (size_t i = 0; i < skipped.size() && i < kListedArchives; ++i) {
        // File names are the file system's UTF-8; the message is CP932 inside.
        text += utf8ToCp932(skipped[i].path) + ": " + skipped[i].reason + "\n";
    }
    if (skipped.size() > kListedArchives)
        text += "... and " + std::to_string(skipped.size() - kListedArchives) + " more\n";
    return text;
}

void reportSkippedArchives() {
    const std::string text = skippedArchivesMessage(skippedArchives());
    if (!text.empty()) messageBox(text.c_str(), "TR2 System", MB_ICONWARNING);
}
