/*
 * Encodes images as PNG bytes. pngFile and pngPaletteFile check their input and lay pixels out as
 * byte rows, then hand them to png. png writes the signature, IHDR, any extra chunks, one IDAT
 * from imageData and IEND, each framed by chunk. An empty vector stands for any failure, including
 * a zlib compression error.
 */
#include "tools/formats/png_file.h"

#include <zlib.h>

#include <string_view>

#include "tools/formats/byte_writer.h"

namespace formats {

namespace {

// The length counts only the data. The CRC covers the type letters and the data together, which is
// why body puts the type first.
void chunk(ByteWriter& out, std::string_view type, const std::vector<uint8_t>& data) {
    out.writeU32BE(static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    out.writeBytes(body.data(), body.size());
    out.writeU32BE(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// The image data: rows with the Up filter (each byte minus the byte above it), compressed.
std::vector<uint8_t> imageData(const std::vector<uint8_t>& rows, std::size_t stride, int32_t height) {
    // Each row gains one leading filter byte, so the raw stream is (stride + 1) × height bytes.
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * std::size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(2);
        for (std::size_t i = 0; i < stride; ++i) {
            // The first row has no row above and subtracts 0, so it is stored as is. The
            // subtraction wraps modulo 256: 5 under 250 stores uint8_t(5 - 250) = 11.
            const uint8_t above = y > 0 ? rows[(std::size_t(y) - 1) * stride + i] : 0;
            raw.push_back(uint8_t(rows[std::size_t(y) * stride + i] - above));
        }
    }
    // compressBound gives the worst-case size. compress2 writes the real size back into
    // packedSize, and resize then trims to it. Level 9 is zlib's strongest.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
    packed.resize(packedSize);
    return packed;
}

std::vector<uint8_t> png(int32_t width, int32_t height, uint8_t colourType, const std::vector<uint8_t>& rows,
                         std::size_t stride, const std::vector<std::vector<uint8_t>>& chunksBeforeData) {
    std::vector<uint8_t> packed = imageData(rows, stride, height);
    // A compression failure reaches here as an empty result, and png passes it on as empty.
    if (packed.empty()) return {};
    ByteWriter out;
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.writeBytes(kSignature, sizeof kSignature);
    ByteWriter header;
    header.writeU32BE(static_cast<uint32_t>(width)).writeU32BE(static_cast<uint32_t>(height));
    // These are bit depth 8, the colour type, then compression, filter and interlace methods, all
    // 0.
    header.writeU8(8).writeU8(colourType).writeU8(0).writeU8(0).writeU8(0);
    chunk(out, "IHDR", header.take());
    // Each of these: the type's four letters, then the data.
    for (const std::vector<uint8_t>& c : chunksBeforeData)
        chunk(out, std::string_view(reinterpret_cast<const char*>(c.data()), 4), {c.begin() + 4, c.end()});
    chunk(out, "IDAT", packed);
    // IEND carries no data, so its chunk is the length 0, the type and the CRC of the type alone.
    chunk(out, "IEND", {});
    return out.take();
}

}  // namespace

std::vector<uint8_t> pngFile(int32_t width, int32_t height, const std::vector<uint32_t>& argb) {
    // The size product is taken in size_t, so large sides cannot overflow int. A 3 × 2 image needs
    // exactly 6 pixels.
    if (width <= 0 || height <= 0 || argb.size() != std::size_t(width) * std::size_t(height)) return {};
    std::vector<uint8_t> rows;
    rows.reserve(argb.size() * 4);
    for (uint32_t p : argb) {
        // ARGB becomes R, G, B, A bytes. For example, 0x80FF0000 is written FF 00 00 80.
        rows.push_back(uint8_t(p >> 16));
        rows.push_back(uint8_t(p >> 8));
        rows.push_back(uint8_t(p));
        rows.push_back(uint8_t(p >> 24));
    }
    return png(width, height, 6, rows, std::size_t(width) * 4, {});
}

std::vector<uint8_t> pngPaletteFile(int32_t width, int32_t height, const std::vector<uint32_t>& palette,
                                    const std::vector<uint8_t>& indices) {
    if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256 ||
        indices.size() != std::size_t(width) * std::size_t(height))
        return {};
    // One index past the palette rejects the whole image. For example, index 3 with a 3-colour
    // palette.
    for (uint8_t i : indices)
        if (i >= palette.size()) return {};
    // Each extra chunk starts with its four type letters, which png splits off as the chunk's
    // type.
    std::vector<uint8_t> plte{'P', 'L', 'T', 'E'}, trns{'t', 'R', 'N', 'S'};
    for (uint32_t c : palette) {
        // PLTE gets an RGB triple per colour, and tRNS gets that colour's alpha in the same order.
        plte.insert(plte.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        trns.push_back(uint8_t(c >> 24));
    }
    // In colour type 3 each pixel is one index byte, so a row is width bytes long.
    return png(width, height, 3, indices, std::size_t(width), {plte, trns});
}

}  // namespace formats
