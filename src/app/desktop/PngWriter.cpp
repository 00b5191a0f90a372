// PNG encoding and decoding of RGB images with zlib; see PngWriter.h.
#include "app/desktop/PngWriter.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/Files.h"

namespace vex {

namespace {

// PNG stores its integers big-endian, so the high byte goes first whatever the host's byte order:
// 640 becomes 0, 0, 2, 128.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The bytes are widened to uint32_t before shifting, since a byte of 128 or more moved up by 24
// would not fit a signed int. The caller must make sure four bytes can be read.
uint32_t get32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Appends length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data, hence `start` is taken after the length. With empty data, as for IEND, the chunk
// is still 12 bytes.
void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Picks the neighbour nearest to a + b - c. Ties must go to a, then b, then c as PNG defines it,
// or rows decode wrongly. For a=10, b=20, c=15 the estimate is 15, so c wins.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image) {
    // The exact size match is what keeps the row reads below within `pixels`. Alpha is not looked
    // at or written.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3)
        return {};
    // Each row gets filter byte 1 (difference to the left pixel): smaller files, still cheap.
    const size_t stride = static_cast<size_t>(image.width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels.data() + y * stride;
        raw.push_back(1);
        // The first pixel has no left neighbour and is stored as it is. Differences wrap modulo
        // 256: 5 after 10 is stored as 251, and decoding gives 251 + 10 = 261, which is 5 again in
        // a byte.
        for (size_t i = 0; i < stride; ++i) raw.push_back(static_cast<uint8_t>(row[i] - (i >= 3 ? row[i - 3] : 0)));
    }
    // `packedSize` goes in as the room available, which compressBound makes large enough for the
    // worst case, and comes back as the bytes used, so the buffer is cut down afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(image.width));
    put32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, standard filters, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, const RgbImage& image, std::string* error) {
    const std::vector<uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) return fail(error, "cannot encode an empty image");
    std::string err;
    if (!Files::WriteAtomic(path, std::string(bytes.begin(), bytes.end()), &err, false))
        return fail(error, "cannot write " + path + ": " + err);
    return true;
}

bool DecodePng(const std::vector<uint8_t>& bytes, RgbImage& out, std::string* error) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return fail(error, "not a PNG file");
    size_t pos = 8;
    int channels = 0;
    std::vector<uint8_t> packed;
    bool header = false, ended = false;
    // 12 is the size of an empty chunk: length, type and checksum. Bytes after IEND are ignored;
    // running out before it leaves `ended` false and fails below.
    while (pos + 12 <= bytes.size() && !ended) {
        const uint32_t len = get32(&bytes[pos]);
        // The loop condition keeps this subtraction from going below zero, and comparing this way
        // avoids overflow in pos + 12 + len. At pos 33 of a 100-byte file, len may be at most 55.
        if (len > bytes.size() - pos - 12) return fail(error, "truncated chunk");
        const uint8_t* type = &bytes[pos + 4];
        const uint8_t* data = &bytes[pos + 8];
        const uLong crc = crc32(0L, type, len + 4);
        if (crc != get32(data + len)) return fail(error, "bad chunk checksum");
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (len != 13) return fail(error, "bad header");
            out.width = static_cast<int>(get32(data));
            out.height = static_cast<int>(get32(data + 4));
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0)
                return fail(error, "only 8-bit RGB/RGBA non-interlaced images are read");
            // Sizes above the int range come out negative and are refused here too. The upper
            // limit bounds the buffers allocated from these numbers, about 1 GiB for the largest
            // RGBA `raw`.
            if (out.width <= 0 || out.height <= 0 || out.width > 16384 || out.height > 16384)
                return fail(error, "bad image size");
            channels = data[9] == 2 ? 3 : 4;
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The IDAT chunks form one zlib stream that may be split at any byte, so they are
            // joined before unpacking.
            packed.insert(packed.end(), data, data + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        // Chunk types not handled above are skipped once their checksum has passed.
        pos += 12 + len;
    }
    if (!header || !ended) return fail(error, "missing header or end chunk");
    const size_t stride = static_cast<size_t>(out.width) * channels;
    std::vector<uint8_t> raw((stride + 1) * out.height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // `raw` has exactly the expected size: a longer stream makes uncompress fail, and a shorter
    // one is caught by comparing `rawSize`.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return fail(error, "bad image data");
    // Row filters refer to the row above; for the first row PNG takes that as zeros.
    std::vector<uint8_t> prev(stride, 0), cur(stride);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    out.alpha.assign(channels == 4 ? static_cast<size_t>(out.width) * out.height : 0, 255);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = &raw[y * (stride + 1)];
        const uint8_t filter = row[0];
        for (size_t i = 0; i < stride; ++i) {
            // a, b and c are the same channel of the left, upper and upper-left pixels, already
            // unfiltered. The step back is a whole pixel, 3 or 4 bytes, and neighbours beyond the
            // left edge count as 0.
            const int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
            const int b = prev[i];
            const int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
            int v = row[1 + i];
            switch (filter) {
                case 0:
                    break;
                case 1:
                    v += a;
                    break;
                case 2:
                    v += b;
                    break;
                case 3:
                    // The sum is taken in int, so it does not wrap before halving: 200 and 100
                    // give 150.
                    v += (a + b) / 2;
                    break;
                case 4:
                    v += paeth(a, b, c);
                    break;
                default:
                    return fail(error, "bad row filter");
            }
            cur[i] = static_cast<uint8_t>(v);
        }
        for (int x = 0; x < out.width; ++x) {
            std::memcpy(&out.pixels[(static_cast<size_t>(y) * out.width + x) * 3], &cur[x * channels], 3);
            if (channels == 4) out.alpha[static_cast<size_t>(y) * out.width + x] = cur[x * channels + 3];
        }
        // The finished row becomes the row above. The old contents left in `cur` do no harm,
        // because each byte is written before the next pixel reads it.
        std::swap(prev, cur);
    }
    return true;
}

}  // namespace vex
