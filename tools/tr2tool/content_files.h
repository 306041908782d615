// Content files for the inspection and render commands: from disk, or from ./add-ons/ as the game
// finds them.
#pragma once

#include <string>
#include <vector>

// Whether the archives of ./add-ons/ hold `cp932Name` (the catalogue is built on first use).
bool addOnsHold(const std::string& cp932Name);

// The bytes of `name` (UTF-8, as typed): the disk file of that path when one exists, else the
// add-on file of that name. False with a message in `error` when neither exists.
bool readContentFile(const std::string& name, std::vector<uint8_t>* bytes, std::string* error);

// A malloc'd copy with a final NUL, as the archive lookup hands files to the readers.
char* mallocBlock(const std::vector<uint8_t>& bytes);

// A content file as a path on disk for readers that open files themselves: the path itself
// when it exists, else the add-on file of that name copied to a temporary file that lives as
// long as the StagedFile.
struct StagedFile {
    std::string path;
    bool temporary = false;
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();
};
bool stageContentFile(const std::string& name, StagedFile* staged, std::string* error);
