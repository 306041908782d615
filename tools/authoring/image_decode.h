// PNG and JPEG pictures decoded into A8R8G8B8 texture records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/tmb_writer.h"

// Decodes `bytes` (PNG or JPEG) into `texture`'s size and pixels. False with the reason when
// the picture is not readable, larger than 32767 pixels a side, or claims far more pixels
// than its bytes can hold.
bool decodePicture(const std::vector<uint8_t>& bytes, TmbTexture* texture, std::string* error);
