// A tr2tool helper program: runs the commands that tr2tool hands over to it (`HELPER COMMAND
// ARGS...`), with the same texts and exit codes as the tool.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tr2tool/command.h"
#include "tools/tr2tool/helper_commands.h"

int main(int argc, char** argv) {
    for (const HelperCommand& h : helperCommands()) {
        if (argc < 2 || std::strcmp(argv[1], h.command->name) != 0) continue;
        ToolCommand command = *h.command;
        command.run = h.run;
        return runToolCommand(command, std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "%s: runs commands for tr2tool; use tr2tool COMMAND instead\n", argv[0]);
    return kToolUsage;
}
