// One tr2tool command: its name, usage text and entry point.
#pragma once

#include <string>
#include <vector>

constexpr int kToolOk = 0;
constexpr int kToolFailure = 1;  // an unreadable or malformed file, reported by name
constexpr int kToolUsage = 2;    // wrong arguments: the usage is printed

struct ToolCommand {
    const char* name;
    const char* summary;  // one line for the command list
    const char* usage;    // the full usage text, starting with "usage: tr2tool NAME ..."
    // Gets the arguments after the command name; returns the exit code. Returning kToolUsage
    // makes the tool print the usage on stderr. Null for a command that `helper` runs.
    int (*run)(const std::vector<std::string>& args);
    // The helper program that runs the command, for the commands that need SDL and OpenGL or
    // Assimp: the tool itself starts without them.
    const char* helper = nullptr;
};

// The commands, in the order `tr2tool --help` lists them.
const std::vector<const ToolCommand*>& toolCommands();

// Whether the arguments after a command's name ask for its usage (--help or -h first).
bool asksForHelp(const std::vector<std::string>& args);

// Runs `command` with the arguments after its name: --help or -h prints its usage, and the usage
// follows on stderr when it returns kToolUsage. Returns the exit code.
int runToolCommand(const ToolCommand& command, const std::vector<std::string>& args);
