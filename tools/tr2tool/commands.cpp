// The table of tr2tool commands.
#include "tools/tr2tool/command.h"

// Each of these constants is defined in another file with `extern const`, which gives a const
// object external linkage, so these declarations link to that one definition instead of needing a
// header per command.
extern const ToolCommand kPackCommand;
extern const ToolCommand kUnpackCommand;
extern const ToolCommand kListCommand;
extern const ToolCommand kCheckCommand;
extern const ToolCommand kCatCommand;
extern const ToolCommand kPsdExportCommand;
extern const ToolCommand kFontBuildCommand;
extern const ToolCommand kScriptRunCommand;
extern const ToolCommand kPlayCommand;
extern const ToolCommand kModelInfoCommand;
extern const ToolCommand kMotionInfoCommand;
extern const ToolCommand kRenderCommand;
extern const ToolCommand kImportCommand;
extern const ToolCommand kExportCommand;
extern const ToolCommand kMakeItemCommand;

const std::vector<const ToolCommand*>& toolCommands() {
    // The vector's order, not the order of the declarations above, is the order `--help` lists. It
    // is built on the first call as a function-local static, so later calls return the same
    // vector. The entries are addresses, so nothing depends on when the other files' constants are
    // initialised.
    static const std::vector<const ToolCommand*> commands = {
        &kPackCommand,      &kUnpackCommand,     &kListCommand,      &kCheckCommand,
        &kCatCommand,       &kPsdExportCommand,  &kFontBuildCommand, &kModelInfoCommand,
        &kMotionInfoCommand, &kRenderCommand,    &kImportCommand,    &kExportCommand,
        &kMakeItemCommand,  &kScriptRunCommand,  &kPlayCommand,
    };
    return commands;
}
