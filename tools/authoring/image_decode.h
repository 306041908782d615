// PNG and JPEG pictures decoded into A8R8G8B8 texture records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/tmb_writer.h"

// Decodes `bytes` (PNG or JPEG) into `texture`'s size and pixels. False with the reason when
// the picture is not readable, larger than 32767 pixels a side, or claims more than 16 Mi
// pixels plus 1024 pixels per byte of the picture (4 KiB of memory per byte: deflate and
// JPEG reach about that on flat colour).
bool decodePicture(const std::vector<uint8_t>& bytes, TmbTexture* texture, std::string* error);
