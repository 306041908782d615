// Loading the settings dialog's GTK module when the dialog is first shown.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/message_box.h"
#include "platform/private_folders.h"
#include "platform/settings_dialog_view.h"
#include "platform/system.h"

namespace {
namespace fs = std::filesystem;

using Entry = SettingsDialogOutcome (*)(SettingsDialogValues&, bool (*)());

// The module lies in the private folders. It stays loaded: GTK cannot be unloaded.
Entry loadModule() {
    std::string failure;
    const fs::path path = findPrivateFile(TR2_SETTINGS_DIALOG_MODULE);
    if (path.empty()) {
        const auto folders = privateFolders();
        failure = std::string(TR2_SETTINGS_DIALOG_MODULE) + " is in neither " + folders[0].string() +
                  " nor " + folders[1].string();
    } else {
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* entry = module ? dlsym(module, "tr2RunSettingsDialog") : nullptr;
        if (entry) return reinterpret_cast<Entry>(entry);
        failure = dlerror();
    }
    std::fprintf(stderr, "tr2: cannot load the settings dialog: %s\n", failure.c_str());
    return nullptr;
}
}  // namespace

SettingsDialogOutcome runSettingsDialog(SettingsDialogValues& values) {
    if (!dialogsWanted()) return SettingsDialogOutcome::unavailable;
    static const Entry entry = loadModule();
    return entry ? entry(values, quitRequested) : SettingsDialogOutcome::unavailable;
}
