// A started runtime with the promotion screen's constants, a data folder whose loose "promo.bar"
// each test writes (so a test can try several packs), a MIDlet with the test's application
// properties, and a screen to paint into.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/fs/paths.h"
#include "host/window/system.h"
#include "platform/io/files.h"
#include "platform/lcdui/command.h"
#include "platform/lcdui/displayable.h"
#include "platform/lcdui/font.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "platform/midlet/midlet.h"
#include "promo/igp.h"
#include "runtime/util/hashtable.h"
#include "tests/platform/lcdui/lcdui_fixture.h"
#include "tests/support/data_folder.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/byte_writer.h"
#include "tools/formats/constants_file.h"
#include "tools/formats/png_file.h"
#include "tools/formats/promo_pack.h"
#include "tools/sample_data/promo_data.h"

namespace mrc::test {

using Bytes = std::vector<uint8_t>;
using Properties = std::map<std::string, std::string>;

// A small pack: tiny pictures and a font whose glyphs have known sizes (4-byte records): the space
// 6 wide, 'A' to 'Z' 5 + (c - 'A') % 3 wide, digits 4, punctuation 3, all `lineHeight` high.
inline formats::PromoPack smallPack(int catalogue = 3, int32_t lineHeight = 13) {
    formats::PromoPack p;
    p.label = "test";
    p.languages = {"EN", "DE", "FR"};
    for (int i = 0; i < catalogue; ++i) p.catalogueNames.push_back("G" + std::to_string(i));
    p.listNames[0] = {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "MORE"};
    p.listNames[1] = {"S0", "ALL", "MORE"};
    p.listNames[2] = {"T0"};
    p.version = "PROMO PACK 1";
    for (const char* code : {"EN", "DE", "FR"}) {
        std::vector<std::string> catalogueTexts;
        for (int i = 0; i < catalogue; ++i) catalogueTexts.push_back(std::string(code) + " GAME " + std::to_string(i));
        p.texts.push_back(sample_data::promoTexts(catalogueTexts, std::string(code) + " IMAGE", std::string(code) + " LAST",
                                                  {"HEAD0", "HEAD1", "HEAD2"},
                                                  {"GET", "", "VISIT", "OK", "BACK", "SEE", "MORE", "", "", ""},
                                                  {"ROW0", "ROW1", "ROW2", "ROW3", "ROW4", "ROW5", "ROW6", "ROW7",
                                                   "ROW S0", "ROW ALL", "ROW MORE"}));
    }
    auto solid = [](int w, int h, uint32_t c) { return formats::pngFile(w, h, std::vector<uint32_t>(std::size_t(w * h), c)); };
    p.font = formats::pngPaletteFile(64, 16, {0x00000000u, 0xFFFFFFFFu}, std::vector<uint8_t>(64 * 16, 1));
    p.maxCode = 'Z';
    auto glyph = [&](int32_t code, int32_t w) { p.glyphs.push_back({code, 0, 0, w, lineHeight}); };
    glyph(' ', 6);
    for (int32_t c = 'A'; c <= 'Z'; ++c) glyph(c, 5 + (c - 'A') % 3);
    for (int32_t c = '0'; c <= '9'; ++c) glyph(c, 4);
    for (int32_t c : {'.', ',', '!', '?', ':', '-', '/', '='}) glyph(c, 3);
    for (int i = 0; i < IGP::kInterfaceImages; ++i) p.interfaceImages.push_back(solid(10 + i, 8 + i, 0xFF102030u + i));
    // The page arrows 12 x 40 (the touch bands), the soft-key buttons 40 x 20.
    for (int i : {4, 5, 6, 7}) p.interfaceImages[std::size_t(i)] = solid(12, 40, 0xFFF59E0Bu);
    for (int i : {12, 13}) p.interfaceImages[std::size_t(i)] = solid(40, 20, 0xFF334155u);
    for (int i = 0; i < catalogue; ++i) p.catalogueImages.push_back(solid(100, 60, 0xFF000000u + uint32_t(i)));
    p.titlePageImage = solid(150, 80, 0xFF4040A0u);
    for (int i = 0; i < 3; ++i) p.titleImages.push_back(solid(40 + i, 10, 0xFFFFD000u));
    // Rows 60 high: list 0 does not fit on the screen.
    for (int i = 0; i < 7; ++i) p.listImages[0].push_back(solid(20, 60, 0xFF00A000u));
    for (int i = 0; i < 2; ++i) p.listImages[1].push_back(solid(20, 60, 0xFF00A000u));
    p.imagePageImage = solid(120, 80, 0xFFA04040u);
    p.languageImage = solid(30, 10, 0xFFFFFFFFu);
    p.lastPageImage = solid(90, 50, 0xFF404040u);
    return p;
}

// Every page of smallPack enabled, links with the language placeholder.
inline Properties smallProperties(int catalogue = 3) {
    std::string games;
    for (int i = 0; i < catalogue; ++i) games += "G" + std::to_string(i) + "=g" + std::to_string(i) + ";";
    return {{"Promo-Link", "https://example.org/{ID}?lang=XX"},
            {"Promo-Catalogue", games},
            {"Promo-Title", "TITLE=https://example.org/title?lang=XX"},
            {"Promo-List-1", "R0=r0; R1=r1; R2=r2; R3=r3; R4=r4; R5=r5; R6=r6"},
            {"Promo-List-2", "S0=s0; ALL=1"},
            {"Promo-Extra", "MORE=more"},
            {"Promo-More", "https://example.org/all?lang=XX"},
            {"Promo-Feature", "https://example.org/feature?lang=XX"}};
}

class PromoTest : public LcduiTest {
protected:
    uint32_t objectHeapSize() const override { return 2u << 20; }
    uint32_t dataHeapSize() const override { return 16u << 20; }

    void SetUp() override {
        IGP::registerStatics();
        LcduiTest::SetUp();
        javax_microedition_midlet_MIDlet::registerStatics();
        formats::ArchiveWriter archive;
        archive.add("constants.bin", formats::writeConstantsFile(constants()));
        ASSERT_TRUE(archive.save(m_root.data() / formats::kArchiveFileName));
        ASSERT_TRUE(app()->staticClass->loadConstants());
        IGP::clearEvents();
        host::clearUrlRequests();
        root(m_screen, m_graphics, m_canvas);
        m_screen = javax_microedition_lcdui_Image::createBlankImage(800, 480);
        m_graphics = javax_microedition_lcdui_Graphics::newGraphics(m_screen);
    }
    void TearDown() override {
        IGP::clearEvents();
        LcduiTest::TearDown();
    }

    static std::vector<std::string> constants() {
        std::vector<std::string> c(600);
        sample_data::addPromoConstants(c);
        // The record stores' file names.
        c[167] = "\\";
        c[168] = "RMS_";
        c[169] = ".dat";
        c[171] = "_";
        return c;
    }

    std::filesystem::path packPath() const { return m_root.data() / sample_data::kPromoPackName; }
    void writePack(const Bytes& pack) { ASSERT_TRUE(formats::writeFile(packPath(), pack)); }

    // Fresh statics, the pack written, the properties given, the screen set up on an 800 x 480
    // canvas (or `width` x `height`).
    void install(const Bytes& pack, const Properties& properties, int32_t width = 800, int32_t height = 480) {
        writePack(pack);
        IGP::statics = IGP::Statics{};
        IGP::clinit();
        auto* midlet = newObject<javax_microedition_midlet_MIDlet>();
        midlet->properties = java_util_Hashtable::newInstance(11);
        for (const auto& [key, value] : properties) midlet->properties->put(string(key.c_str()), string(value.c_str()));
        m_canvas = newObject<javax_microedition_lcdui_Canvas>();
        IGP::showMessage(midlet, m_canvas, width, height, nullptr);
    }
    void installSmall(int catalogue = 3) {
        install(formats::promoPack(smallPack(catalogue)), smallProperties(catalogue));
    }
    // Enters the screen and runs the load steps to browsing; false when it never gets there.
    bool enterAndLoad(int32_t language = 0) {
        IGP::enter(string("LOADING"), language);
        for (int i = 0; i < 100 && IGP::statics.s_state == IGP::kStateLoading; ++i) IGP::update(0);
        return IGP::statics.s_state == IGP::kStateBrowsing;
    }
    // One frame as the game runs it: the step, then the paint.
    bool frame(int32_t key = 0) {
        const bool done = IGP::updateFrame(key);
        IGP::paintFrame(m_graphics);
        return done;
    }
    uint32_t pixel(int x, int y) { return pixelsOf(m_screen)[std::size_t(y * 800 + x)]; }
    static uint32_t rgb565(uint32_t rgb) { return (rgb >> 8 & 0xF800) | (rgb >> 5 & 0x07E0) | (rgb >> 3 & 0x1F); }
    // The box (x, y, w, h) of the screen's pixels that differ from `background`.
    std::array<int32_t, 4> inkBox(uint16_t background = 0) {
        const std::vector<uint16_t> px = pixelsOf(m_screen);
        int32_t x0 = 800, y0 = 480, x1 = -1, y1 = -1;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 800; ++x)
                if (px[std::size_t(y * 800 + x)] != background) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        return x1 < 0 ? std::array<int32_t, 4>{0, 0, 0, 0} : std::array<int32_t, 4>{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    static std::string utf8(String* s) { return isNull(s) ? std::string("(null)") : s->toUtf8(); }
    static IGP::Statics& igp() { return IGP::statics; }

    test_support::DataFolder m_root{"promo"};
    javax_microedition_lcdui_Image* m_screen = nullptr;
    javax_microedition_lcdui_Graphics* m_graphics = nullptr;
    javax_microedition_lcdui_Canvas* m_canvas = nullptr;
};

}  // namespace mrc::test
