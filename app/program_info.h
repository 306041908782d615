// What `tr2 --help` and `tr2 --version` print (the manual page tr2(6) is made from them).
#pragma once

// The help page: usage, the keywords, these two options, the files and the exit codes.
const char* programHelp();
// "tr2 VERSION".
const char* programVersion();
// When an argument is exactly "--help", "-h" or "--version", prints the answer on stdout and
// returns true: these words are not keywords and never start the game.
bool answerInformationRequest(int argc, char** argv);
