/*
 * Tests how ApplicationImpl opens a Display over a host window, and how each opened display
 * presents its 16-bit frame buffer. The fixture opens a headless window that keeps every presented
 * frame. Tests paint a known pattern into the display's buffer, present it, and compare the stored
 * frames pixel by pixel. The type names GDI, DDRAW and AUTO pick the back end, and LogCapture
 * records the log line each open writes. A last test repeats the paint-and-present path on an SDL
 * window that is read back as ARGB.
 */
#include "platform/display/display.h"

#include <gtest/gtest.h>
#include <png.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/core/log_sinks.h"
#include "host/headless/frame_store.h"
#include "host/headless/headless_window.h"
#include "host/sdl/sdl_window.h"
#include "runtime/core/application.h"
#include "tests/support/temp_folder.h"

namespace {

using mrc::ApplicationImpl;
using mrc::Display;

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::WindowConfig config;
        config.backend = host::Backend::Headless;
        config.keepFrames = 0;  // every frame
        // The second argument is null here; an ASSERT failure in SetUp stops the test before its
        // body runs.
        window = host::HeadlessWindow::open(config, nullptr);
        ASSERT_TRUE(window);
    }
    // TearDown runs even after a failed assertion, so the display a test opened is closed before
    // the next test uses the shared instance again.
    void TearDown() override { impl()->closeDisplay(); }

    // getInstance returns one object, so the display it holds is state shared by every test in
    // this file, including the SDL test.
    static ApplicationImpl* impl() { return ApplicationImpl::getInstance(); }

    // Fills the 800 × 480 area with a value that differs per pixel and per seed. Rows are stepped
    // by the pitch in pixels, which is the byte pitch halved for two-byte pixels. With seed 1,
    // pixel (2, 1) gets 2 × 31 + 1 × 7 + 1 = 70; larger sums wrap through the uint16_t cast.
    static void paint(Display* d, uint16_t seed) {
        uint16_t* px = d->getFrameBuffer();
        ASSERT_NE(px, nullptr);
        int pitch = d->getBufferPitch() / 2;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) px[y * pitch + x] = static_cast<uint16_t>(x * 31 + y * 7 + seed);
    }
    // Reads the stored frame as tightly packed rows of 800 pixels, whatever the display's buffer
    // pitch, and stops at the first mismatch, printing its coordinates.
    static void expectFrame(const host::Frame& f, uint16_t seed) {
        ASSERT_EQ(f.width, 800);
        ASSERT_EQ(f.height, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x)
                ASSERT_EQ(f.pixels[y * 800 + x], static_cast<uint16_t>(x * 31 + y * 7 + seed)) << x << "," << y;
    }

    // Displays are opened against *window; TearDown closes the display before this member is
    // destroyed.
    std::unique_ptr<host::HeadlessWindow> window;
};

// Each case expects exactly one log line. Matching is case-sensitive, an empty name is invalid,
// and AUTO resolves to DDRAW here. The dynamic_cast tells which class the opened display is.
TEST_F(DisplayTest, TypeNamesChooseTheBackEndAndSayWhich) {
    struct Case {
        const char16_t* type;
        bool ok;
        const char* line;
        bool direct;
    } cases[] = {
        {u"GDI", true, "\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n", false},
        {u"DDRAW", true, "openDisplay(DDRAW): Using DDRAW display type.", true},
        {u"AUTO", true, "\nApplicationImpl::openDisplay(AUTO): Using DDRAW display type.\n", true},
        {u"gdi", false, "\nApplicationImpl::openDisplay(): Display type invalid.\n", false},
        {u"", false, "\nApplicationImpl::openDisplay(): Display type invalid.\n", false},
    };
    for (const Case& c : cases) {
        host::LogCapture log;
        // Cases run back to back with no closeDisplay between them, so a failed open must leave
        // display null even after an earlier case succeeded.
        EXPECT_EQ(impl()->openDisplay(c.type, *window), c.ok);
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
        if (c.ok) {
            ASSERT_NE(impl()->display, nullptr);
            EXPECT_EQ(dynamic_cast<mrc::DDrawDisplay*>(impl()->display) != nullptr, c.direct);
        } else {
            EXPECT_EQ(impl()->display, nullptr);
        }
    }
}

// AUTO logs the DDRAW failure, then the GDI one, and then gives up.
TEST_F(DisplayTest, WithoutAPresenterEveryTypeFailsAndAutoFallsBack) {
    // The window's one presenter is taken: neither path can open.
    auto taken = window->createStretchPresenter();
    ASSERT_TRUE(taken);
    host::LogCapture log;
    EXPECT_FALSE(impl()->openDisplay(u"AUTO", *window));
    EXPECT_TRUE(log.contains("\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.\n"));
    EXPECT_TRUE(log.contains("\nApplicationImpl::openDisplay(AUTO): Could not create a GDI display type.\n"));
    log.clear();
    EXPECT_FALSE(impl()->openDisplay(u"DDRAW", *window));
    EXPECT_TRUE(log.contains("openDisplay(DDRAW): Could not create a DDRAW display type."));
    EXPECT_FALSE(impl()->openDisplay(u"GDI", *window));
    EXPECT_TRUE(log.contains("\nApplicationImpl::openDisplay(GDI): Could not create a GDI display type.\n"));
    // Even after every open has failed, display is not null: it gives no buffer, and present
    // reports false.
    EXPECT_EQ(impl()->display->getFrameBuffer(), nullptr);
    EXPECT_FALSE(impl()->display->present());
}

// The buffer side is fixed at 800 × 480 with 16 bits per pixel, so the pitch is 800 × 2 = 1600
// bytes. The screen side follows the window's drawable width.
TEST_F(DisplayTest, GdiPresentsItsFrameBufferWithTheScalingFilter) {
    ASSERT_TRUE(impl()->openDisplay(u"GDI", *window));
    Display* d = impl()->display;
    EXPECT_EQ(d->getWidth(), 800);
    EXPECT_EQ(d->getHeight(), 480);
    EXPECT_EQ(d->getBitsPerPixel(), 16);
    EXPECT_EQ(d->getPixelStride(), 2);
    EXPECT_EQ(d->getBufferPitch(), 1600);
    EXPECT_EQ(d->getScreenWidth(), window->drawableWidth());
    EXPECT_EQ(d->getScreenPitch(), window->drawableWidth() * 2);
    EXPECT_EQ(d->scalingMode(), mrc::GdiDisplay::kColorOnColor);
    EXPECT_TRUE(d->lock());
    EXPECT_TRUE(d->unlock());
    uint16_t* buffer = d->getFrameBuffer();

    paint(d, 1);
    ASSERT_TRUE(d->present());
    // Each present records the filter the window used. GDI starts at nearest, and each setter
    // changes the filter for the presents that follow it.
    EXPECT_EQ(window->lastFilter(), host::ScaleFilter::Nearest);
    d->setSmoothScaling();
    paint(d, 2);
    ASSERT_TRUE(d->present());
    EXPECT_EQ(window->lastFilter(), host::ScaleFilter::Smooth);
    d->setFastScaling();
    paint(d, 3);
    ASSERT_TRUE(d->present());
    EXPECT_EQ(window->lastFilter(), host::ScaleFilter::Nearest);
    EXPECT_EQ(d->getFrameBuffer(), buffer);  // drawing goes to one place for the display's life

    // The headless back end keeps and counts every frame.
    ASSERT_EQ(d->frames(), &window->frames());
    EXPECT_EQ(window->frames().count(), 3u);
    std::vector<host::Frame> frames = window->frames().frames();
    ASSERT_EQ(frames.size(), 3u);
    // Frame i must hold seed i + 1, which checks the order of the stored frames as well as their
    // content.
    for (int i = 0; i < 3; ++i) expectFrame(frames[i], static_cast<uint16_t>(i + 1));
}

TEST_F(DisplayTest, DirectDrawRestoresLostSurfaces) {
    ASSERT_TRUE(impl()->openDisplay(u"DDRAW", *window));
    Display* d = impl()->display;
    // Unlike GDI, the DDRAW screen width here is 800 rather than the window's drawable width.
    EXPECT_EQ(d->getScreenWidth(), 800);
    EXPECT_EQ(d->getBitsPerPixel(), 16);
    EXPECT_EQ(d->getBufferPitch(), 1600);
    EXPECT_EQ(d->scalingMode(), mrc::DDrawDisplay::kSrcCopy);
    uint16_t* buffer = d->getFrameBuffer();
    paint(d, 5);
    ASSERT_TRUE(d->present());
    expectFrame(*window->frames().last(), 5);

    // A lost primary is restored before the blit.
    window->losePrimarySurface();
    paint(d, 6);
    ASSERT_TRUE(d->present());
    expectFrame(*window->frames().last(), 6);

    // A lost back surface comes back cleared, at the same address.
    window->loseBackSurface();
    EXPECT_EQ(d->getFrameBuffer(), buffer);
    // The restored surface reads 0 because it was cleared and paint has not yet run.
    EXPECT_EQ(buffer[0], 0);
    paint(d, 7);
    ASSERT_TRUE(d->present());
    expectFrame(*window->frames().last(), 7);

    // Locked, the back surface is not presented.
    ASSERT_TRUE(d->lock());
    EXPECT_FALSE(d->present());
    ASSERT_TRUE(d->unlock());
    EXPECT_TRUE(d->present());
    // Four frames: seeds 5, 6 and 7, plus the present after unlock; the refused present while
    // locked added none.
    EXPECT_EQ(window->frames().count(), 4u);
}

// The screenshot must come from the last presented frame (seed 9), not from the buffer repainted
// with seed 10 after it.
TEST_F(DisplayTest, ScreenshotIsTheLastFrameAsPng) {
    ASSERT_TRUE(impl()->openDisplay(u"GDI", *window));
    Display* d = impl()->display;
    paint(d, 9);
    ASSERT_TRUE(d->present());
    paint(d, 10);  // drawn, not presented
    test_support::TempFolder folder("veltrano-test");
    std::string path = (folder / "display_screenshot.png").string();
    ASSERT_TRUE(d->writeScreenshot(path));

    // libpng's simplified API reads the file back, converted to 8-bit RGB for the comparison.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 800u);
    // Index i maps to x = i % 800 and y = i / 800, so 800 × 240 + 400 is (400, 240). expandRgb565
    // gives the expected 8-bit channels of the seed-9 pattern.
    for (int i : {0, 1, 799, 800 * 240 + 400, 800 * 480 - 1}) {
        uint8_t want[3];
        host::expandRgb565(static_cast<uint16_t>((i % 800) * 31 + (i / 800) * 7 + 9), want);
        EXPECT_EQ(rgb[i * 3], want[0]);
        EXPECT_EQ(rgb[i * 3 + 1], want[1]);
        EXPECT_EQ(rgb[i * 3 + 2], want[2]);
    }
    std::remove(path.c_str());
}

// Both paths onto a real SDL window (SDL's offscreen driver unless the test run names another).
TEST(DisplaySdl, BothPathsReachTheWindow) {
    // When the environment variable is set it names the driver, and the render and acceleration
    // hints are set empty. Otherwise the offscreen driver runs with the software renderer and
    // framebuffer acceleration off.
    const char* required = std::getenv("VELTRANO_TEST_VIDEO");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, required ? required : "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, required ? "" : "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, required ? "" : "0");
    host::WindowConfig config;
    config.backend = host::Backend::Sdl;
    config.width = 800;
    config.height = 480;
    config.captureFrames = true;
    auto window = host::SdlWindow::open(config, nullptr);
    // Where no SDL window can be made, the test is skipped rather than failed.
    if (!window) GTEST_SKIP() << "no SDL window here";
    ApplicationImpl* impl = ApplicationImpl::getInstance();
    // Both types open in turn on the same window. The second openDisplay replaces the first
    // display, and only one closeDisplay follows the loop.
    for (const char16_t* type : {u"GDI", u"DDRAW"}) {
        ASSERT_TRUE(impl->openDisplay(type, *window));
        uint16_t* px = impl->display->getFrameBuffer();
        ASSERT_NE(px, nullptr);
        int pitch = impl->display->getBufferPitch() / 2;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) px[y * pitch + x] = x < 400 ? 0xF800 : 0x001F;
        EXPECT_TRUE(impl->display->present());
        host::Message m;
        while (window->peek(m)) window->dispatch(m);
        std::vector<uint32_t> argb;
        int w = 0, h = 0;
        ASSERT_TRUE(window->readBack(argb, w, h));
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 480);
        // Renderers widen 5 bits to 8 their own way.
        uint32_t left = argb[240 * 800 + 100], right = argb[240 * 800 + 700];
        EXPECT_GE((left >> 16) & 0xFF, 0xF0u);
        EXPECT_LE(left & 0xFFFF, 0x0808u);
        EXPECT_GE(right & 0xFF, 0xF0u);
        EXPECT_LE((right >> 8) & 0xFFFF, 0x0808u);
    }
    // This test has no fixture, so the display is closed here by hand.
    impl->closeDisplay();
}

}  // namespace
