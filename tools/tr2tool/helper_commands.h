// The entry points of the commands that tr2tool's helper programs run (their texts are in
// helper_commands.cpp).
#pragma once

#include <string>
#include <vector>

// Run by tr2tool-sdl.
int runRenderCommand(const std::vector<std::string>& args);
int runScriptRunCommand(const std::vector<std::string>& args);
int runPlayCommand(const std::vector<std::string>& args);

// Run by tr2tool-assimp.
int runImportCommand(const std::vector<std::string>& args);
int runExportCommand(const std::vector<std::string>& args);

// Run by tr2tool-freetype.
int runFontBuildCommand(const std::vector<std::string>& args);

// The tool's entries of those commands (names and texts, no run function).
struct ToolCommand;
extern const ToolCommand kRenderCommand;
extern const ToolCommand kScriptRunCommand;
extern const ToolCommand kPlayCommand;
extern const ToolCommand kImportCommand;
extern const ToolCommand kExportCommand;
extern const ToolCommand kFontBuildCommand;

// A helper program's commands: the tool's entry of each with the function that runs it.
struct HelperCommand {
    const ToolCommand* command;
    int (*run)(const std::vector<std::string>& args);
};
const std::vector<HelperCommand>& helperCommands();
