// PNG: the input is an image file. A decoded image is drawn, read back as ARGB and cut. Files
// whose header claims more than a megapixel are left out: the game makes such an image before it
// decodes the rows, which costs the fuzzer a thousand inputs, and the refusal of the sizes past
// the largest image has tests of its own.
#include <algorithm>

#include "platform/graphics/png_decoder.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/application.h"
#include "runtime/core/object_manager.h"
#include "tests/fuzz/fuzz.h"
#include "tools/formats/png_file.h"

using Image = javax_microedition_lcdui_Image;

namespace {
constexpr int64_t kMaxPixels = 1 << 20;
}  // namespace

VELTRANO_FUZZ_TARGET(png) {
    fuzz::startGame();
    mrc::gfx::PngHeader header;
    if (mrc::gfx::readPngHeader(data, size, header) && int64_t(header.width) * header.height > kMaxPixels) return;
    Image* image = Image::createImage(fuzz::byteArray(data, size), 0, static_cast<int32_t>(size));
    fuzz::settle();
    if (isNull(image)) return;
    FUZZ_CHECK(image->width > 0 && image->height > 0, "an image of %d x %d", image->width, image->height);
    javax_microedition_lcdui_Graphics* g = fuzz::canvas(64, 64);
    if (g != nullptr) g->drawImage(image, -3, 5, 20);
    const int32_t w = std::min(image->width, 16), h = std::min(image->height, 16);
    IntArray* argb = mrc::ApplicationImpl::getApplication()->objectManager->newIntArray(w * h);
    image->getRGB(argb, 0, w, 0, 0, w, h);
    Image::createImage(image, image->width - w, image->height - h, w, h, 0);
    fuzz::settle();
}

std::vector<fuzz::Bytes> seeds_png() {
    std::vector<uint32_t> opaque(5 * 3, 0xFF336699u), clear(4 * 4);
    for (std::size_t i = 0; i < clear.size(); ++i) clear[i] = (i % 3 == 0 ? 0x80000000u : 0xFFFFFFFFu) + uint32_t(i);
    return {formats::pngFile(5, 3, opaque), formats::pngFile(4, 4, clear), formats::pngFile(1, 1, {0})};
}
