// Writes and reads 8-bit RGB PNG images (zlib compression). Used for the
// window's screenshots and by the tests that check them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vex {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 3, rows top to bottom
    std::vector<uint8_t> alpha;   // width * height when the file has an alpha channel, else empty
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 3]; }
};

// PNG file bytes for the image; empty when the image is empty or malformed.
std::vector<uint8_t> EncodePng(const RgbImage& image);
// Writes the image atomically to `path`; false with `error` on failure.
bool WritePng(const std::string& path, const RgbImage& image, std::string* error);
// Decodes an 8-bit RGB or RGBA, non-interlaced PNG; false with `error` otherwise. An RGBA
// file's alpha channel goes to `out.alpha`.
bool DecodePng(const std::vector<uint8_t>& bytes, RgbImage& out, std::string* error);

}  // namespace vex
