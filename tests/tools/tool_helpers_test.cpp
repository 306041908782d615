// tr2tool's helper programs: a command that one runs behaves as in the tool, and a tool whose
// helper is missing says so, while its help pages still print.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"

namespace {
namespace fs = std::filesystem;
}  // namespace

// The tool binary is copied alone into a folder of its own, so no helper program sits beside it.
// Each case must then exit with status 1, print nothing on stdout, begin its stderr with the
// message naming the helper, and leave no output picture behind.
TEST(ToolHelpers, AMissingHelperIsNamedAndHelpStillPrints) {
    const fs::path folder = freshTestFolder();
    fs::create_directories(folder / "alone");
    fs::copy_file(TR2TOOL_PATH, folder / "alone" / "tr2tool");
    const struct {
        const char* arguments;
        const char* helper;
    } cases[] = {
        {"render -o out.png body.tmb", "tr2tool-sdl"},
        {"script-run --lint", "tr2tool-sdl"},
        {"play voice.ogg", "tr2tool-sdl"},
        {"import model arm.glb arm.tmb", "tr2tool-assimp"},
        {"export arm.tmb arm.glb", "tr2tool-assimp"},
        {"font-build font.ttf font.bin", "tr2tool-freetype"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The subcommand is the arguments up to the first space, e.g. "import" from "import model
        // arm.glb arm.tmb". It is used both in the expected error message and for the help page
        // compared below.
        const std::string command =
            std::string(c.arguments).substr(0, std::string(c.arguments).find(' '));
        const std::string run =
            "cd '" + folder.string() + "' && alone/tr2tool " + c.arguments + " >out.txt 2>err.txt";
        const int status = std::system(run.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
        EXPECT_EQ(readFileText(folder / "out.txt"), "");
        EXPECT_EQ(readFileText(folder / "err.txt")
                      .rfind("tr2tool: " + command + " needs the helper program " + c.helper +
                                 ", which is in neither ",
                             0),
                  0u)
            << readFileText(folder / "err.txt");
        EXPECT_FALSE(fs::exists(folder / "out.png"));

        // The usage is the tool's own: the same text as the tool with its helpers prints.
        const std::string help =
            "cd '" + folder.string() + "' && alone/tr2tool " + command + " --help >help.txt 2>&1";
        // The lone copy must print its help and exit 0, and that text is compared byte for byte
        // with the help that runTool gets from the full tool.
        ASSERT_EQ(std::system(help.c_str()), 0);
        const ToolRun real = runTool(folder, command + " --help");
        EXPECT_EQ(real.code, 0);
        EXPECT_EQ(readFileText(folder / "help.txt"), real.out);
        // The help page must open with the subcommand's usage line.
        EXPECT_EQ(real.out.rfind("usage: tr2tool " + command, 0), 0u);
    }
}

// Each helper-backed subcommand is given an unknown option. It must exit 2, print nothing on
// stdout, and contain its full help text somewhere in stderr.
TEST(ToolHelpers, WrongArgumentsInAHelperGiveTheUsageAndExitTwo) {
    const fs::path folder = freshTestFolder();
    for (const std::string command :
         {"render", "script-run", "play", "import", "export", "font-build"}) {
        SCOPED_TRACE(command);
        const ToolRun usage = runTool(folder, command + " --help");
        const ToolRun wrong = runTool(folder, command + " --no-such-option");
        EXPECT_EQ(wrong.code, 2);
        EXPECT_EQ(wrong.out, "");
        EXPECT_NE(wrong.err.find(usage.out), std::string::npos) << wrong.err;
    }
}
