// Starting the helper program that runs a command in the tool's place.
#include "tools/tr2tool/helper_programs.h"

#include "platform/private_folders.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Replaces the process with the command's helper, given the command's name and arguments; returns
// only when that cannot be done, after saying why.
void execHelper(const ToolCommand& command, std::vector<char*> args) {
    const fs::path path = findPrivateFile(command.helper);
    if (path.empty()) {
        const auto folders = privateFolders();
        std::fprintf(stderr,
                     "tr2tool: %s needs the helper program %s, which is in neither %s nor %s\n",
                     command.name, command.helper, folders[0].c_str(), folders[1].c_str());
        return;
    }
    args.insert(args.begin(), const_cast<char*>(path.c_str()));
    args.push_back(nullptr);
    execv(path.c_str(), args.data());
    std::fprintf(stderr, "tr2tool: cannot start %s for %s: %s\n", path.c_str(), command.name,
                 std::strerror(errno));
}
}  // namespace

int runInHelper(const ToolCommand& command, int argc, char** argv) {
    execHelper(command, std::vector<char*>(argv + 1, argv + argc));
    return kToolFailure;
}

int runHelperCommand(const ToolCommand& command, const std::vector<std::string>& args) {
    std::vector<char*> list = {const_cast<char*>(command.name)};
    for (const std::string& a : args) list.push_back(const_cast<char*>(a.c_str()));
    // What the tool has printed comes before what the helper prints.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "tr2tool: cannot start %s: %s\n", command.helper, std::strerror(errno));
        return kToolFailure;
    }
    if (child == 0) {
        execHelper(command, list);
        std::fflush(stderr);
        _exit(kToolFailure);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return kToolFailure;
    return WIFEXITED(status) ? WEXITSTATUS(status) : kToolFailure;
}
