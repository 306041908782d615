// Picture decoding through stb_image (Debian libstb).
#include "tools/authoring/image_decode.h"

#include <stb_image.h>

#include <climits>

bool decodePicture(const std::vector<uint8_t>& bytes, TmbTexture* texture, std::string* error) {
    // stb_image takes the length as an int, so inputs above INT_MAX are refused up front.
    if (bytes.empty() || bytes.size() > INT_MAX) {
        *error = "an empty or oversized picture";
        return false;
    }
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Only the header is read here, so the size limits are checked before any pixel is decoded.
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
        *error = std::string("a picture that is not a readable PNG or JPEG (") +
                 stbi_failure_reason() + ")";
        return false;
    }
    if (w > 32767 || h > 32767) {
        *error = "a texture of " + std::to_string(w) + "x" + std::to_string(h) +
                 " pixels: at most 32767 a side";
        return false;
    }
    // Work is bounded by the input: a few bytes cannot stand for a huge picture.
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    // For example, a 1000-byte file may claim at most 16,777,216 + 1,024,000 pixels.
    if (pixels > (uint64_t{16} << 20) + uint64_t{1024} * bytes.size()) {
        *error = "a picture of " + std::to_string(w) + "x" + std::to_string(h) +
                 " pixels in only " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    // Asking for 4 channels makes stb_image expand every picture to RGBA, whatever channels it
    // has.
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!rgba) {
        *error = std::string("a picture that cannot be decoded (") + stbi_failure_reason() + ")";
        return false;
    }
    texture->width = w;
    texture->height = h;
    texture->argb.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < texture->argb.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        // RGBA bytes are repacked with alpha in bits 24-31, red 16-23, green 8-15 and blue 0-7.
        texture->argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                           static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgba);
    return true;
}
