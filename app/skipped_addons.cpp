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
    std::string text = utf8ToCp932("次のアドオンは壊れているため読み込みませんでした。\n") +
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
