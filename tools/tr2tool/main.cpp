// tr2tool: the content author's toolkit (archives, images, models, motions, fonts, scripts, sound).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tr2tool/command.h"
#include "tools/tr2tool/helper_programs.h"
#include "tr2_version.h"

namespace {
// Runs tr2tool by reading the command name from argv[1] and dispatching on it. No name at all
// prints the command list to stderr and returns kToolUsage. The help spellings print it to stdout,
// and --version prints TR2_VERSION. A listed command runs in this process when it has a run
// function or its arguments ask for help; otherwise runInHelper replaces the process with its
// helper. An unknown name prints an error and the list to stderr.
constexpr const char* kHead =
    "Usage: tr2tool COMMAND [ARGS...]\n"
    "  or:  tr2tool COMMAND --help\n"
    "  or:  tr2tool --help | --version\n"
    "\n"
    "The content author's toolkit for the game's .tr2 add-on archives: packs, unpacks and\n"
    "checks archives, exports PSD layers, inspects models and motions, draws figures, builds\n"
    "the bitmap font, dry-runs scenarios and plays sounds. Commands that name content read it\n"
    "from ./add-ons/ of the current folder, as the game does.\n"
    "\n"
    "commands:\n";
constexpr const char* kTail =
    "\n"
    "options:\n"
    "  -h, --help   print this list and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "exit codes:\n"
    "  0  done\n"
    "  1  a file is missing, unreadable or malformed\n"
    "  2  wrong arguments\n";

// The list of commands ends at the first empty line: the manual page and the completion are
// made from it.
void printCommandList(FILE* out) {
    std::fputs(kHead, out);
    // The name is padded to 12 columns; a longer name pushes its summary to the right.
    for (const ToolCommand* c : toolCommands()) std::fprintf(out, "  %-12s %s\n", c->name, c->summary);
    std::fputs(kTail, out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printCommandList(stderr);
        return kToolUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printCommandList(stdout);
        return kToolOk;
    }
    if (name == "--version") {
        std::printf("tr2tool %s\n", TR2_VERSION);
        return kToolOk;
    }
    for (const ToolCommand* c : toolCommands()) {
        if (name != c->name) continue;
        // The command receives only what follows its own name.
        const std::vector<std::string> args(argv + 2, argv + argc);
        if (c->run || asksForHelp(args)) return runToolCommand(*c, args);
        // Reached only for a command without a run function; runInHelper returns only when the
        // helper cannot start.
        return runInHelper(*c, argc, argv);
    }
    std::fprintf(stderr, "tr2tool: unknown command '%s'\n\n", name.c_str());
    printCommandList(stderr);
    return kToolUsage;
}
