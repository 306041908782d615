// What every fuzz harness shares: the game's limits, content blocks as the loader hands them
// out, and fatal conditions turned into an exception the harness catches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Thrown by fatalError inside a harness: the game would show a message and end here.
struct FatalCondition {};

// A malloc copy of `size` bytes with a NUL after them, the way loadFile returns a member.
char* contentBlock(const uint8_t* data, size_t size);

// A folder of this process's own under the system's temporary folder, made on the first call and
// removed when the process ends; for readers that take a file name. Harnesses may make it the
// current folder: corpus folders and artifact prefixes given on the command line are absolute.
const std::string& scratchFolder();
// Writes `size` bytes as the whole file `path`; false when it cannot.
bool writeWholeFile(const std::string& path, const void* bytes, size_t size);

// Aborts, naming the harness's line, when a property of the reader does not hold.
void check(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Reads every byte of `bytes` so that AddressSanitizer sees a read outside its block.
void touch(const void* bytes, size_t size);
