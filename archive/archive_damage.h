// Why an archive cannot be used: a damaged layout or a description that does not parse.
#pragma once

#include <cstdint>
#include <string>

#include "archive/archive_directory.h"

// Why a file of `fileSize` bytes whose directory decodes as `directory` cannot be an archive at
// all: shorter than a header and entry 0, entry 0's data offset not ending a directory of whole
// entries, or a directory past the end of the file. Empty when it can be one.
std::string notAnArchiveReason(const ArchiveDirectory& directory, uint64_t fileSize);

// Why a description text does not parse as a KEYVALUE record ("the description does not parse:
// line 3 has no '='"); empty when it parses.
std::string descriptionProblem(const char* text);

// Why the game leaves the archive out of its catalogue: the file is not an archive, entry 0 cannot
// be read, or the description does not parse. Empty when the archive is usable. `text` is the
// description as read (null when it could not be read).
std::string archiveSkipReason(const ArchiveDirectory& directory, uint64_t fileSize,
                              const char* text);
