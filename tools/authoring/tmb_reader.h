// TMB files read back into the writer's structures (for the exporter).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/motion_writer.h"
#include "tools/writers/tmb_writer.h"

// False with the reason when the bytes are not a well-formed TMB file; every count is checked
// against the bytes that remain before anything is allocated, so the model takes at most about
// twice the file's size in memory (a 52-byte vertex becomes a 52-byte TmbVertex; each record
// of at least 36 bytes adds one string or vector).
bool readTmb(const std::vector<uint8_t>& bytes, TmbModel* model, std::string* error);

// A TSS or TSB motion (by the name's ending, as the game decides) through the game's own
// readers. False with the reason when it is malformed.
bool readMotionFile(const std::string& path, const std::vector<uint8_t>& bytes, MotionData* motion,
                    std::string* error);
