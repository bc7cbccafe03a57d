// PNG files from ARGB pixels (8-bit RGBA, colour type 6) or palette indices (8-bit, colour type 3
// with the palette's alpha as a transparency chunk), no interlace, every row filtered with the Up
// filter, zlib-compressed.
#pragma once

#include <cstdint>
#include <vector>

namespace formats {

// `argb` holds width × height pixels row by row (0xAARRGGBB). Empty for a size that is not
// positive or pixels that do not match it.
std::vector<uint8_t> pngFile(int32_t width, int32_t height, const std::vector<uint32_t>& argb);

// `palette` holds 1 to 256 colours (0xAARRGGBB), `indices` width × height entries into it. Empty for
// a size that is not positive, a palette out of range or indices that do not match it.
std::vector<uint8_t> pngPaletteFile(int32_t width, int32_t height, const std::vector<uint32_t>& palette,
                                    const std::vector<uint8_t>& indices);

}  // namespace formats
