// Starting the helper program that runs a command in the tool's place.
#pragma once

#include <string>
#include <vector>

#include "tools/tr2tool/command.h"

// Replaces the process with `command.helper`, given argv[1..] (the command's name and its
// arguments). Returns only when the helper cannot be started, after saying why: kToolFailure.
int runInHelper(const ToolCommand& command, int argc, char** argv);

// Runs a helper's command with `args` as a child process, as another command's step; returns its
// exit code (kToolFailure when the helper cannot be started or does not exit normally).
int runHelperCommand(const ToolCommand& command, const std::vector<std::string>& args);
