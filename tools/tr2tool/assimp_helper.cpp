// The commands of tr2tool-assimp: those that read or write outside 3D files.
#include "tools/tr2tool/command.h"
#include "tools/tr2tool/helper_commands.h"

const std::vector<HelperCommand>& helperCommands() {
    static const std::vector<HelperCommand> commands = {
        {&kImportCommand, runImportCommand},
        {&kExportCommand, runExportCommand},
    };
    return commands;
}
