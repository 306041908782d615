// The commands of tr2tool-sdl: those that draw or play through SDL and OpenGL.
#include "tools/tr2tool/command.h"
#include "tools/tr2tool/helper_commands.h"

const std::vector<HelperCommand>& helperCommands() {
    static const std::vector<HelperCommand> commands = {
        {&kRenderCommand, runRenderCommand},
        {&kScriptRunCommand, runScriptRunCommand},
        {&kPlayCommand, runPlayCommand},
    };
    return commands;
}
