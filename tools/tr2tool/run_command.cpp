// Running one tr2tool command with its arguments, in the tool or in a helper program.
#include <cstdio>

#include "tools/tr2tool/command.h"

bool asksForHelp(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "--help" || args[0] == "-h");
}

int runToolCommand(const ToolCommand& command, const std::vector<std::string>& args) {
    if (asksForHelp(args)) {
        std::fputs(command.usage, stdout);
        return kToolOk;
    }
    const int code = command.run(args);
    if (code == kToolUsage) std::fputs(command.usage, stderr);
    return code;
}
