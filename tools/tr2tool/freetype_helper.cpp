// The commands of tr2tool-freetype: the one that renders a TrueType font.
#include "tools/tr2tool/command.h"
#include "tools/tr2tool/helper_commands.h"

const std::vector<HelperCommand>& helperCommands() {
    static const std::vector<HelperCommand> commands = {
        {&kFontBuildCommand, runFontBuildCommand},
    };
    return commands;
}
