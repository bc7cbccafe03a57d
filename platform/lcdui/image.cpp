/*
 * Implements MIDP Image objects whose pixels live in a managed short array (16-bit types up to
 * kArgb4444) or a byte array (other types). Width, height, a byte stride and a pixel type describe
 * the layout. Every construction path goes through Image and allocPixels: blank mutable images,
 * PNG bytes, streams, regions of another image and ARGB int arrays. The store is then filled by
 * decoding, or by drawing through a Graphics or a gfx::Canvas. pixels16 checks the store before
 * most pixel access, and canvas and source build gfx views from it. ScreenImage wraps an external
 * frame buffer instead of a managed array.
 */
#include "platform/lcdui/image.h"

#include <algorithm>

#include "host/core/log.h"
#include "platform/graphics/png_decoder.h"
#include "platform/io/file.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/application.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/core/object_manager.h"
#include "runtime/io/byte_array_output_stream.h"
#include "runtime/io/input_stream.h"
#include "runtime/lang/throwable.h"

namespace gfx = mrc::gfx;

using mrc::reportError;

namespace {

using mrc::om;

// Allowed dimensions are both sides positive, area at most kMaxImagePixels, and width strictly
// below kMaxImageWidth. The product is taken in int64, so two int32 sides cannot overflow it.
bool sizeAllowed(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w * h <= gfx::kMaxImagePixels && w < gfx::kMaxImageWidth;
}

// getRGB's conversion of a run of stored pixels, the type fixed for the run: the games read whole
// screens of pixels a frame this way.
template <int32_t Type>
void toArgb(const uint16_t* from, int32_t* to, int64_t count) {
    // Type is a template argument, so each loop calls pixelToArgb with a constant type.
    for (int64_t i = 0; i < count; ++i) to[i] = static_cast<int32_t>(gfx::pixelToArgb(from[i], Type));
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------

void javax_microedition_lcdui_Image::Image(int32_t w, int32_t h, int32_t typeAndFlags, int32_t extra) {
    pixels = nullptr;
    width = height = stride = 0;
    // mutableFlag must start at 0 because allocPixels only ever sets it to 1.
    mutableFlag = 0;
    pixelType = 0;
    allocPixels(w, h, typeAndFlags, extra);
}

bool javax_microedition_lcdui_Image::allocPixels(int32_t w, int32_t h, int32_t typeAndFlags, int32_t extra) {
    // The mutable bit is stripped from the type. It is honoured only for kRgb565; any other type
    // carrying it is reported and stays immutable.
    int32_t type = typeAndFlags & ~kMutableFlag;
    if (typeAndFlags & kMutableFlag) {
        if (type == gfx::kRgb565) mutableFlag = 1;
        else reportError("imagetype");
    }
    width = w;
    height = h;
    pixelType = type;
    int64_t pitch = gfx::rowPitch(w);
    // Stride is in bytes. For 16-bit types it is two bytes per pixel of the padded row pitch; for
    // kIndexed8 it is w; for other types it is half the pitch.
    stride = static_cast<int32_t>(type <= gfx::kArgb4444 && type >= 0 ? pitch * 2 : type == gfx::kIndexed8 ? w : pitch / 2);
    // A zero width or height gets an empty array of the matching kind and counts as success,
    // though pixels16 refuses such an image later.
    if (w == 0 || h == 0) {
        pixels = type >= 0 && type <= gfx::kArgb4444 ? static_cast<JArray*>(om()->newShortArray(0))
                                                     : static_cast<JArray*>(om()->newByteArray(0));
        return pixels != nullptr;
    }
    // Any other size outside sizeAllowed, including negative sizes, leaves no store and returns
    // false. So does an extra outside 0..2^24.
    if (!sizeAllowed(w, h) || extra < 0 || extra > (1 << 24)) {
        mrc_log("Image::allocPixels: no store for %dx%d", w, h);
        pixels = nullptr;
        return false;
    }
    // A 16-bit store is counted in shorts, stride/2 per row. A byte store gets extra spare bytes
    // plus one beyond stride*h.
    if (type >= 0 && type <= gfx::kArgb4444)
        pixels = om()->newShortArray(static_cast<int32_t>(stride / 2 * int64_t(h)));
    else
        pixels = om()->newByteArray(static_cast<int32_t>(extra + int64_t(stride) * h + 1));
    // Success needs both the array and its data. Image ignores this result, so later users go
    // through pixels16.
    return pixels != nullptr && pixels->data != nullptr;
}

// Makes a mutable kRgb565 image. A failed allocation still returns the object, with no usable
// pixels.
javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createBlankImage(int32_t w, int32_t h) {
    auto* image = mrc::newObject<javax_microedition_lcdui_Image>();
    if (!image) return nullptr;
    image->Image(w, h, gfx::kRgb565 | kMutableFlag, 0);
    return image;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createImage(ByteArray* data, int32_t offset,
                                                                            int32_t length) {
    if (isNull(data)) {
        reportError("NullPointer");
        return nullptr;
    }
    // A bad range raises ArrayIndexOutOfBoundsException, whereas a null array is only reported.
    if (offset < 0 || length < 0 || int64_t(offset) + length > data->length) {
        mrc::raise(mrc::kClass_java_lang_ArrayIndexOutOfBoundsException);
        return nullptr;
    }
    // Only the header is read first, so an unreadable or oversized image is refused before any
    // allocation. For example, a 0×10 header fails sizeAllowed and raises IllegalArgumentException
    // after a data-fault report.
    gfx::PngHeader header;
    if (!gfx::readPngHeader(reinterpret_cast<const uint8_t*>(data->elements()) + offset, std::size_t(length),
                            header) ||
        !sizeAllowed(header.width, header.height)) {
        mrc::reportDataFault("Image::createImage", mrc::currentDataEntry(), "no PNG image in %d bytes", length);
        mrc::raise(mrc::kClass_java_lang_IllegalArgumentException);
        return nullptr;
    }
    auto* image = mrc::newObject<javax_microedition_lcdui_Image>();
    if (!image) return nullptr;
    image->Image(header.width, header.height, gfx::pngPixelType(header), 0);
    // Decoding runs only when allocation gave a usable 16-bit store; otherwise the image is
    // returned without pixels. The decoder gets the row pitch in pixels, stride/2.
    if (uint16_t* px = image->pixels16()) {
        // The allocations above may have moved the bytes: read them from the array now.
        gfx::decodePng(reinterpret_cast<const uint8_t*>(data->elements()) + offset, std::size_t(length), px,
                       image->width, image->height, image->stride / 2, image->pixelType);
    }
    // Only an opaque RGB565 result is scanned. If the key colour is found there, the image is
    // retyped kRgb565Keyed.
    if (image->pixelType == gfx::kRgb565) image->scanColorKey();
    return image;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::readAllBytes(java_io_InputStream* stream) {
    if (isNull(stream)) {
        reportError("NullPointer");
        return nullptr;
    }
    // To the end that available() promises: an archive entry's stream raises at its end rather
    // than answering -1.
    ByteArray* bytes = mrc::readAllBytes(stream);
    if (!bytes) return nullptr;
    // The whole collected array is decoded. When reading gives null, null is returned without a
    // report.
    return createImage(bytes, 0, bytes->length);
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createImage(javax_microedition_lcdui_Image* source,
                                                                            int32_t x, int32_t y, int32_t w,
                                                                            int32_t h, int32_t transform) {
    // Transforms 4 to 7 exchange width and height: a 30×20 region with transform 5 makes a 20×30
    // image.
    bool swap = transform >= 4 && transform <= 7;
    javax_microedition_lcdui_Image* image = createBlankImage(swap ? h : w, swap ? w : h);
    if (!image) return nullptr;
    javax_microedition_lcdui_Graphics* g = javax_microedition_lcdui_Graphics::newGraphics(image);
    // The region is drawn at 0,0 with a top-left anchor onto the fresh mutable image. Problems
    // with the source, x, y or transform are reported by drawRegion, and the image is still
    // returned.
    if (g) g->drawRegion(source, x, y, w, h, transform, 0, 0, gfx::kTop | gfx::kLeft);
    return image;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createRGBImage(IntArray* rgb, int32_t w, int32_t h,
                                                                               bool processAlpha) {
    // A null array is reported but still yields a blank image of the given size.
    if (isNull(rgb)) reportError("createRGBImage rgbData");
    if (w <= 0 || h <= 0) {
        reportError("createRGBImage width, height");
        return nullptr;  // no image to make
    }
    int32_t rows = h;
    // A short array is reported, and only its whole rows are copied. Length 25 with w=10 and h=3
    // gives rows=2, so the third row keeps its allocated contents.
    if (!isNull(rgb) && int64_t(rgb->length) < int64_t(w) * h) {
        reportError("createRGBImage length");
        rows = rgb->length / w;  // only the rows the array has
    }

    int32_t type = gfx::kRgb565;
    // With processAlpha, one pixel whose alpha is neither 0 nor 0xFF, and whose low 24 bits are
    // not 0xFF00FF, makes the image kArgb4444. Otherwise the alpha is all-or-nothing and RGB565 is
    // kept.
    if (processAlpha && !isNull(rgb)) {
        const int32_t* p = rgb->elements();
        for (int64_t i = 0, n = int64_t(w) * rows; i < n; ++i) {
            uint32_t a = uint32_t(p[i]) >> 24;
            if (a != 0 && a != 0xFF && (uint32_t(p[i]) & 0xFFFFFF) != 0xFF00FF) {
                type = gfx::kArgb4444;
                break;
            }
        }
    }
    auto* image = mrc::newObject<javax_microedition_lcdui_Image>();
    if (!image) return nullptr;
    image->Image(w, h, type, 0);
    gfx::Canvas c;
    if (!image->canvas(c) || isNull(rgb)) return image;
    // For RGB565 with processAlpha, the image is first filled with 0xFFFF00FF and drawRGB draws
    // over it. scanColorKey then retypes the image if gfx::containsColorKey finds the key colour.
    if (type == gfx::kRgb565 && processAlpha) gfx::fillRect(c, 0, 0, w, h, 0xFFFF00FF);
    // Source rows are w elements apart starting at element 0, and only the rows counted above are
    // drawn.
    gfx::drawRGB(c, rgb->elements(), rgb->length, 0, w, 0, 0, w, rows, processAlpha);
    if (type == gfx::kRgb565 && processAlpha) image->scanColorKey();
    return image;
}

// ---- pixels ---------------------------------------------------------------------------------------

uint16_t* javax_microedition_lcdui_Image::pixels16() {
    // Returns the store only when every check holds. It must be a short array of a 16-bit type
    // with data, the size must be positive, the stride at least two bytes per pixel, and the array
    // must hold enough elements for stride*height bytes. Byte stores and empty images get null.
    if (isNull(pixels) || pixels->data == nullptr || pixelType < 0 || pixelType > gfx::kArgb4444 ||
        pixels->classId() != mrc::kClass_ShortArray || width <= 0 || height <= 0 ||
        int64_t(pixels->length) * 2 < int64_t(stride) * height || stride < width * 2)
        return nullptr;
    return static_cast<uint16_t*>(pixels->data);
}

bool javax_microedition_lcdui_Image::canvas(gfx::Canvas& out) {
    // out is reset first, so a failed call leaves an empty canvas. The canvas pitch is in pixels
    // (stride/2), and its clip is the whole image.
    out = gfx::Canvas{};
    uint16_t* px = pixels16();
    if (!px) return false;
    out = {px, width, height, stride / 2, 0, 0, width, height, pixelType};
    return true;
}

gfx::Source javax_microedition_lcdui_Image::source() {
    uint16_t* px = pixels16();
    // A byte store keeps its type so that drawing reports it; its bytes are never read.
    if (!px && pixelType > gfx::kArgb4444 && !isNull(pixels) && pixels->data)
        return {static_cast<const uint16_t*>(pixels->data), width, height, 0, pixelType};
    // Without a 16-bit store, the source has null pixels and a 0×0 size but keeps pixelType.
    return {px, px ? width : 0, px ? height : 0, stride / 2, pixelType};
}

void javax_microedition_lcdui_Image::scanColorKey() {
    uint16_t* px = pixels16();
    // The retyping only goes one way; nothing in this file turns kRgb565Keyed back into kRgb565.
    if (pixelType == gfx::kRgb565 && px && gfx::containsColorKey(px, width, height, stride / 2))
        pixelType = gfx::kRgb565Keyed;
}

void javax_microedition_lcdui_Image::getRGB(IntArray* argb, int32_t offset, int32_t scanLength, int32_t x,
                                            int32_t y, int32_t w, int32_t h) {
    if (isNull(argb)) {
        reportError("getRGB argb null");
        return;
    }
    // Length, origin and extent problems are only reported, and copying still runs, clipped below.
    // Only a pixel type outside the 16-bit range stops the call.
    if (int64_t(argb->length) < int64_t(offset) + int64_t(scanLength) * h) reportError("getRGB length");
    if (x < 0 || y < 0) reportError("getRGB x,y outside");
    if (int64_t(x) + w > width || int64_t(y) + h > height) reportError("getRGB width,height outside");
    if (pixelType < gfx::kRgb565 || pixelType > gfx::kArgb4444) {
        reportError("m_pixelType");
        return;
    }
    const uint16_t* px = pixels16();
    if (!px) return;
    int32_t* out = argb->elements();
    int64_t pitch = stride / 2;
    // Only pixels of the image, into elements of the array: a row's columns land on consecutive
    // elements, so each row is clipped to both once.
    const int64_t firstCol = std::max(0, x), endCol = std::min<int64_t>(int64_t(x) + w, width);
    for (int64_t row = std::max(0, y); row < std::min<int64_t>(int64_t(y) + h, height); ++row) {
        // Example: with offset 0, scanLength 10, x=-2 and y=0, atCol0 is 2. Image column 0 goes to
        // element 2, and the requested column -2 would be element 0. With x=3, atCol0 is -3 and
        // first becomes 3, the first column landing on element 0 or later.
        const int64_t atCol0 = offset + (row - y) * scanLength - x;  // where column 0 would land
        const int64_t first = std::max(firstCol, -atCol0);
        // count stops at the image's right edge or the array's end, whichever comes first. A row
        // falling wholly outside gives count ≤ 0 and is skipped.
        const int64_t count = std::min<int64_t>(endCol, argb->length - atCol0) - first;
        if (count <= 0) continue;
        const uint16_t* from = px + row * pitch + first;
        int32_t* to = out + atCol0 + first;
        // default covers kArgb4444 and any other type inside the range checked above.
        switch (pixelType) {
            case gfx::kRgb565: toArgb<gfx::kRgb565>(from, to, count); break;
            case gfx::kRgb565Keyed: toArgb<gfx::kRgb565Keyed>(from, to, count); break;
            default: toArgb<gfx::kArgb4444>(from, to, count); break;
        }
    }
}

javax_microedition_lcdui_Graphics* javax_microedition_lcdui_Image::getGraphics() {
    // An immutable image is reported but still gets a Graphics that draws on it.
    if (!mutableFlag) reportError("!mutable");
    return javax_microedition_lcdui_Graphics::newGraphics(this);
}

// ---- the screen image -------------------------------------------------------------------------------

void ScreenImage::attachPixels(int32_t w, int32_t h, uint16_t* frameBuffer) {
    width = w;
    height = h;
    pixelType = gfx::kRgb565;
    // The frame buffer is described as a mutable RGB565 image with the padded row pitch. Stride is
    // in bytes, as for other images.
    stride = gfx::rowPitch(w) * 2;
    mutableFlag = 1;
    auto* array = mrc::newObject<ExternalShortArray>();
    // The array points at frameBuffer with a length of pitch*h shorts. With no buffer or a
    // non-positive size, its length and data are left as newObject made them.
    if (array && frameBuffer && w > 0 && h > 0) {
        array->length = static_cast<int32_t>(int64_t(stride / 2) * h);
        array->data = frameBuffer;
    }
    pixels = array;
}

ScreenImage* ScreenImage::create(int32_t w, int32_t h, uint16_t* frameBuffer) {
    auto* image = mrc::newObject<ScreenImage>();
    if (image) image->attachPixels(w, h, frameBuffer);
    return image;
}
