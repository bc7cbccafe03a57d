/*
 * Tests QXLib's debug and service helpers: trace and assert output, lookups in the text table,
 * on-screen debug text and loading images from a data archive. Every test runs on a started
 * runtime with stdout captured for its length, so each expectation compares the exact text
 * printed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/core/log_sinks.h"
#include "runtime/core/data_faults.h"
#include "tests/framework/framework_fixture.h"
#include "tests/framework/input/spine_fixture.h"
#include "tests/runtime/io/captured_out.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/png_file.h"

namespace {

// System.out captured into a byte array for the test's length.
class FrameworkServices : public mrc::test::SpineTest {
protected:
    // The capture opens only after the base runtime is up, and TearDown drops it before the
    // runtime goes down, so it covers just the test body.
    void SetUp() override {
        SpineTest::SetUp();
        captured.emplace();
    }
    void TearDown() override {
        captured.reset();
        SpineTest::TearDown();
    }
    // Copies every char but the last, so a length of 0 or 1 gives an empty string; each char is
    // narrowed to one byte, which is why the non-ASCII entry is checked through chars instead.
    static std::string text(String* s) {
        std::string out;
        for (int32_t i = 0; i + 1 < s->length; ++i) out += static_cast<char>(s->chars[i]);
        return out;
    }
    std::optional<mrc::test::CapturedOut> captured;
};

TEST_F(FrameworkServices, TraceLinesEndInALineFeed) {
    QXLib::dbgPrintln(string("game loop"));
    // With a null Graphics and false the text goes only to the trace output, behind the DBG:
    // prefix.
    QXLib::debugText(nullptr, false, string("x=3"), 0, 0);
    EXPECT_EQ(captured->text(), "game loop\nDBG: x=3\n");
}

TEST_F(FrameworkServices, AssertPrintsOnlyWhenTheConditionFailsAndReturns) {
    QXLib::Assert(true, string("fine"));
    EXPECT_EQ(captured->text(), "");
    QXLib::Assert(false, string("broken"));
    const std::string separator(40, '*');
    EXPECT_EQ(captured->text(), separator + "\nASSERT FAILED: broken\n" + separator + "\n");
    // A failed Assert prints its banner and returns, leaving no exception pending.
    EXPECT_EQ(app()->getPendingException(), nullptr);
}

TEST_F(FrameworkServices, GetStringDecodesEntriesAndFallsBackPastTheEnd) {
    EXPECT_EQ(text(QXLib::getString(0)), "");  // no table: an assertion and the fixed text
    EXPECT_NE(captured->text().find("no text table"), std::string::npos);
    ObjectArray* table = om()->newObjectArray(mrc::kClass_ByteArray, 2);
    QXLib::serviceStatics.textTable = table;
    table->elements()[0] = bytes({'O', 'K'});
    table->elements()[1] = bytes({0xC3, 0xA9});
    EXPECT_EQ(text(QXLib::getString(0)), "OK");
    EXPECT_EQ(QXLib::getString(1)->chars[0], u'\u00e9');
    // Index 2 is one past the two-entry table and -1 lies below it, and both give the empty text.
    EXPECT_EQ(text(QXLib::getString(2)), "");
    EXPECT_EQ(text(QXLib::getString(-1)), "");
}

TEST_F(FrameworkServices, OnScreenDebugTextDrawsTheBlackBandAtItsRow) {
    javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createBlankImage(800, 480);
    javax_microedition_lcdui_Graphics* g = image->getGraphics();
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, 800, 480);
    QXLib::debugText(g, true, string("x"), 5, 470);
    // The band covers the full 800-pixel width from row 470 down to the edge at 480, and nothing
    // is printed because the text went to the screen.
    EXPECT_EQ(inkBox(image, 0xFFFF), (std::array<int32_t, 4>{0, 470, 800, 10}));
    EXPECT_EQ(captured->text(), "");
}

// An image entry of data.bar that is damaged is said naming the entry, once per run.
class FrameworkServicesWithData : public FrameworkServices {
protected:
    test_support::DataFolder m_root{"services"};
};

TEST_F(FrameworkServicesWithData, ADamagedImageIsSaidOnceNamingItsEntry) {
    std::vector<uint32_t> pixels(16 * 16, 0xFF336699);
    std::vector<uint8_t> png = formats::pngFile(16, 16, pixels);
    formats::ArchiveWriter archive;
    // 64 bytes that hold no PNG, then a real PNG cut off after 60 bytes: one entry fails outright
    // and the other decodes in part.
    archive.add("ui/noise.png", std::vector<uint8_t>(64, 0x5A));
    archive.add("ui/cut.png", std::vector<uint8_t>(png.begin(), png.begin() + 60));
    ASSERT_TRUE(archive.save(m_root / "data" / "data.bar"));
    host::LogCapture echoed(/*echo=*/true);
    ::testing::internal::CaptureStderr();
    // There are three rounds of loading, yet stderr must hold one line per damaged entry.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QXLib::loadImage(string("/ui/noise.png")), nullptr);
        EXPECT_NE(QXLib::loadImage(string("/ui/cut.png")), nullptr) << "what could be read of it";
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Image::createImage: /ui/noise.png: no PNG image in 64 bytes\n"
              "decodePng: /ui/cut.png: data ends before the image\n");
    EXPECT_EQ(app()->getPendingException(), nullptr);
    EXPECT_EQ(mrc::currentDataEntry(), "");
}

TEST_F(FrameworkServices, MissingImageResourceGivesNull) {
    EXPECT_EQ(QXLib::loadImage(string("/no such image.png")), nullptr);
    EXPECT_EQ(app()->getPendingException(), nullptr);
}

}  // namespace
