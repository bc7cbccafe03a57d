/*
 * Checks the headless frame store and frame hashing. `FrameStore::add` copies each RGB565 frame,
 * numbered from 1, keeps only the newest few, and counts all of them. `frameHash` must react to
 * every visible pixel and its position but ignore row padding. `writePng` writes the newest frame
 * as RGB. `readPng` decodes that file independently so each pixel can be compared with
 * `expandRgb565`.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/core/log_sinks.h"
#include "host/headless/frame_store.h"
#include "tests/support/temp_folder.h"

namespace {

// Decoded image as packed RGB bytes, three per pixel, row after row.
struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

// Reads an 8-bit RGB PNG back with libpng itself.
bool readPng(const std::string& path, Rgb& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // No error callbacks are given, so libpng reports errors by jumping back to the `setjmp`
    // below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    // `setjmp` returns 0 on the direct call. After a libpng error it returns nonzero and `ok`
    // stays false, while the cleanup below still runs.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_info(png, info);
        // Only 8-bit RGB is accepted; any other format returns false without reading pixels.
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
            out.width = static_cast<int>(png_get_image_width(png, info));
            out.height = static_cast<int>(png_get_image_height(png, info));
            out.bytes.resize(std::size_t(out.width) * out.height * 3);
            std::vector<png_bytep> rows(out.height);
            // Each row pointer points into the one contiguous buffer, `width * 3` bytes apart.
            for (int y = 0; y < out.height; ++y) rows[y] = &out.bytes[std::size_t(y) * out.width * 3];
            png_read_image(png, rows.data());
            ok = true;
        }
    }
    // Frees both libpng structures, whether or not the read succeeded.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

// Builds an 800×480 test frame that differs for each seed. For example, pixel (1, 0) with seed 0
// is 7, and the `& 0xFFFF` keeps the sum in 16 bits.
std::vector<uint16_t> gradient(int seed) {
    std::vector<uint16_t> px(800 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x)
            px[std::size_t(y) * 800 + x] = static_cast<uint16_t>((x * 7 + y * 13 + seed * 101) & 0xFFFF);
    px[0] = 0xFFFF;  // white, black and the pure primaries at known places
    px[1] = 0x0000;
    // Pure red, green and blue in RGB565.
    px[2] = 0xF800;
    px[3] = 0x07E0;
    px[4] = 0x001F;
    return px;
}

TEST(FrameStore, KeepsTheLatestFramesOnly) {
    // The store keeps only the two newest frames.
    host::FrameStore store(2);
    for (int i = 0; i < 5; ++i) {
        auto px = gradient(i);
        // A pitch of 1600 bytes is 800 pixels × 2 bytes, so the rows are unpadded.
        store.add(px.data(), 800, 480, 1600);
    }
    // `count` counts every frame added (5), while `frames` returns only the kept ones. Those are
    // numbers 4 and 5, holding `gradient(3)` and `gradient(4)`.
    EXPECT_EQ(store.count(), 5u);
    auto kept = store.frames();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].number, 4u);
    EXPECT_EQ(kept[1].number, 5u);
    EXPECT_EQ(kept[0].pixels, gradient(3)) << "a recycled buffer holds the new frame whole";
    EXPECT_EQ(kept[1].pixels, gradient(4));

    // After `setKeep(0)` nothing is dropped, so the two frames already kept plus three new ones
    // make 5.
    store.setKeep(0);
    auto px = gradient(2);
    for (int i = 0; i < 3; ++i) store.add(px.data(), 800, 480, 1600);
    EXPECT_EQ(store.frames().size(), 5u);  // "all" from here on
    EXPECT_EQ(store.frames().back().pixels, px);
}

// Any one pixel changed, two pixels swapped, or the same values read as another size give another
// hash; the padding beyond each row does not count.
TEST(FrameStore, HashSeesEveryPixelAndItsPlaceButNoPadding) {
    // 37 pixels is two 16-pixel blocks plus a 5-pixel tail, and a 48-pixel pitch leaves 11 padding
    // pixels per row.
    constexpr int kW = 37, kH = 5, kPitch = 48;  // a width that leaves a tail after the 16-pixel blocks
    std::vector<uint16_t> base(kPitch * kH);
    // A multiplicative scramble of the index fills every pixel, padding included, with varied
    // values.
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = uint16_t(i * 2654435761u >> 13);
    // The pitch is given in bytes, so it is twice the pixel count.
    const uint64_t h0 = host::frameHash(base.data(), kW, kH, kPitch * 2);

    std::vector<uint64_t> seen{h0};
    // The flipped pixels sit at the first pixel, on both sides of each 16-pixel block edge, in the
    // tail, at the start of row 1, and at the last visible pixel, 4×48+36.
    for (int index : {0, 3, 4, 15, 16, 31, 32, 36, kPitch, kPitch * 4 + kW - 1}) {
        auto px = base;
        px[index] ^= 1;
        seen.push_back(host::frameHash(px.data(), kW, kH, kPitch * 2));
    }
    // The swaps cover neighbours, pixels across a block edge, pixels in the tail, and the same
    // column in adjacent rows, so pixel order must count.
    for (auto [a, b] : {std::pair{0, 1}, std::pair{0, 4}, std::pair{35, 36}, std::pair{5, kPitch + 5}}) {
        auto px = base;
        std::swap(px[a], px[b]);
        seen.push_back(host::frameHash(px.data(), kW, kH, kPitch * 2));
    }
    std::vector<uint16_t> dense(base.size());
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) dense[y * kW + x] = base[y * kPitch + x];
    // The dense data read as 5 wide and 37 high, with a 10-byte pitch, holds the same values as
    // the real frame in another shape.
    seen.push_back(host::frameHash(dense.data(), kH, kW, kH * 2));  // the same values as 5 × 37
    // Every hash collected must differ from every other one.
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;

    auto padded = base;
    // Flips the first padding pixel of each row, which the hash must not see.
    for (int y = 0; y < kH; ++y) padded[y * kPitch + kW] ^= 0xFFFF;
    EXPECT_EQ(host::frameHash(padded.data(), kW, kH, kPitch * 2), h0);
    // The same pixels in an unpadded layout hash like the padded original.
    EXPECT_EQ(host::frameHash(dense.data(), kW, kH, kW * 2), h0);
}

TEST(FrameStore, PngOfTheLastFrameReadsBackAsTheFrame) {
    host::FrameStore store;
    auto first = gradient(1), last = gradient(2);
    store.add(first.data(), 800, 480, 1600);
    store.add(last.data(), 800, 480, 1600);

    test_support::TempFolder folder("veltrano-test");
    std::string path = (folder / "window_png_test.png").string();
    // `writePng` writes the newest frame, so the file must match `last`, not `first`.
    ASSERT_TRUE(store.writePng(path));
    Rgb image;
    ASSERT_TRUE(readPng(path, image));
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 480);
    for (std::size_t i = 0; i < last.size(); ++i) {
        uint8_t rgb[3];
        host::expandRgb565(last[i], rgb);
        ASSERT_EQ(image.bytes[i * 3], rgb[0]) << "pixel " << i;
        ASSERT_EQ(image.bytes[i * 3 + 1], rgb[1]) << "pixel " << i;
        ASSERT_EQ(image.bytes[i * 3 + 2], rgb[2]) << "pixel " << i;
    }
    // Full-scale channels expand to 255, not to the raw 5- or 6-bit value shifted left.
    const uint8_t expected[5][3] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(image.bytes[i * 3 + c], expected[i][c]) << i;
    std::remove(path.c_str());
}

TEST(FrameStore, WritingWithoutAFrameOrToABadPlaceIsTracedAndFails) {
    host::LogCapture log;
    host::FrameStore store;
    test_support::TempFolder folder("veltrano-test");
    std::string path = (folder / "window_png_none.png").string();
    // With no frame, `writePng` fails, logs why, and creates no file.
    EXPECT_FALSE(store.writePng(path));
    EXPECT_TRUE(log.contains("no frame was presented"));
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);

    auto px = gradient(0);
    store.add(px.data(), 800, 480, 1600);
    // A missing folder makes file creation fail, and the path appears in the trace.
    EXPECT_FALSE(store.writePng("/nonexistent-folder/x.png"));
    EXPECT_TRUE(log.contains("cannot create /nonexistent-folder/x.png"));

    // A full device fails the write and is left in place (a plain file would be removed).
    struct stat before {}, after {};
    // Skipped where `/dev/full` does not exist. Writes to it fail for lack of space.
    if (stat("/dev/full", &before) == 0) {
        EXPECT_FALSE(store.writePng("/dev/full"));
        EXPECT_TRUE(log.contains("/dev/full not written"));
        ASSERT_EQ(stat("/dev/full", &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        // The same device number shows `writePng` did not delete the device and leave a regular
        // file in its place.
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
}

}  // namespace
