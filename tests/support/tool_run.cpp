// Runs the real tr2tool program in a test's folder and collects what it printed.
#include "tests/support/tool_run.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>

#include "tests/support/test_files.h"

namespace {
// Wraps a string in single quotes for the shell and turns each embedded quote into '\'' (close,
// escaped quote, reopen). For example, it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

ToolRun runTool(const std::filesystem::path& folder, const std::string& arguments,
                const std::string& environment) {
    // environment and arguments go in unquoted, so callers can pass shell text such as VAR=value
    // assignments. stdout and stderr land in files inside the folder.
    const std::string command = "cd " + quoted(folder.string()) + " && " + environment + " " +
                                quoted(TR2TOOL_PATH) + " " + arguments +
                                " >tool.out 2>tool.err";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    ToolRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A process stopped by a signal, or one that did not exit normally, reports -1.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFileText(folder / "tool.out");
    run.err = readFileText(folder / "tool.err");
    // The capture files are removed so later runs and folder listings in the same folder do not
    // see them.
    std::filesystem::remove(folder / "tool.out");
    std::filesystem::remove(folder / "tool.err");
    return run;
}

ToolRun runTool(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                const std::string& environment) {
    std::string joined;
    // Each argument is quoted on its own and preceded by a space before the joined text goes to
    // the string overload.
    for (const std::string& a : arguments) joined += " " + quoted(a);
    return runTool(folder, joined, environment);
}
