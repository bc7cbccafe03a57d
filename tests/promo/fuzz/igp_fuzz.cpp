/*
 * Runs the promotion screen on fuzz input, taken either as the bytes of its data pack or as the
 * text of its application properties. Each input is paired with a fixed counterpart: a fixed
 * property text, or a pack built once from a sample description. setUp must run first, since it
 * stores the folder the pack is written into and makes the 800x480 screen image, its graphics and
 * a canvas. Each entry point rewrites promo.bar, resets the screen through install, runs it
 * through drive, clears any pending exception and returns 0.
 */
#include "tests/promo/fuzz/igp_fuzz.h"

#include <string>
#include <vector>

#include "platform/lcdui/displayable.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "platform/midlet/midlet.h"
#include "promo/igp.h"
#include "runtime/core/application.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/string.h"
#include "runtime/util/hashtable.h"
#include "tools/formats/byte_writer.h"
#include "tools/formats/promo_pack.h"

namespace promo_fuzz {

namespace {

// Folder set by setUp; writePack puts promo.bar here on every input.
std::filesystem::path g_dataDir;
javax_microedition_lcdui_Image* g_screen = nullptr;
javax_microedition_lcdui_Graphics* g_graphics = nullptr;
javax_microedition_lcdui_Canvas* g_canvas = nullptr;

mrc::Application* app() { return mrc::ApplicationImpl::getApplication(); }

// Widens each byte to one UTF-16 unit, so byte 0xE9 becomes U+00E9; no byte sequence can fail to
// decode.
String* latin1(const uint8_t* data, std::size_t size) {
    std::u16string units(data, data + size);
    return mrc::newString(units.data(), static_cast<int32_t>(units.size()));
}

void writePack(const uint8_t* data, std::size_t size) {
    formats::writeFile(g_dataDir / "promo.bar", std::vector<uint8_t>(data, data + size));
}

// Fresh statics, the MIDlet with `jad` as its properties, the screen set up.
void install(String* jad) {
    // Resetting the statics before clinit keeps one input's state from leaking into the next.
    IGP::statics = IGP::Statics{};
    IGP::clinit();
    IGP::clearEvents();
    auto* midlet = mrc::newObject<javax_microedition_midlet_MIDlet>();
    midlet->properties = java_util_Hashtable::newInstance(11);
    midlet->loadJadProperties(jad);
    // The size matches g_screen; the machine test passes the canvas as the last argument to get
    // soft-key commands, so nullptr leaves them off here.
    IGP::showMessage(midlet, g_canvas, 800, 480, nullptr);
}

// Loads, pages, scrolls and touches (never the open button's action), then leaves.
void drive(uint8_t seed) {
    IGP::enter(mrc::newString("LOADING"), seed % 3);
    // Indexed by (frame + seed) % 6, so the key sequence shifts with the seed; for example, seed 5
    // at frame 0 picks index 5, kActionRowDown.
    static constexpr int32_t kKeys[] = {0, IGP::kActionNext, IGP::kActionRowDown, IGP::kActionRowUp,
                                        IGP::kActionPrevious, IGP::kActionRowDown};
    for (int frame = 0; frame < 30; ++frame) {
        // Touches on frames 1, 5, ..., 29; x stays in 0..799 and y in 0..479, while the drag 3 px
        // further can leave the screen. Seed 0 at frame 1 highlights (101, 53) and drags to (104,
        // 56).
        if (frame % 4 == 1) {
            const int32_t x = (seed * 37 + frame * 101) % 800, y = (seed * 13 + frame * 53) % 480;
            IGP::post(IGP::EventKind::Highlight, x, y);
            IGP::post(IGP::EventKind::Drag, x + 3, y + 3);
        }
        // A pause and a resume on consecutive frames; during loading, this restarts the loading
        // from its first step.
        if (frame == 7) IGP::post(IGP::EventKind::Pause);
        if (frame == 8) IGP::post(IGP::EventKind::Resume);
        IGP::updateFrame(kKeys[(frame + seed) % 6]);
        // A confirmed row would open the browser: the fuzzer follows the link only as far as
        // making it.
        if (IGP::statics.s_state == IGP::kStateOpening) {
            IGP::currentLink();
            // Back to browsing before paintFrame, whose browser step would otherwise open the
            // link.
            IGP::statics.s_state = IGP::kStateBrowsing;
        }
        IGP::paintFrame(g_graphics);
    }
    // Back, then an idle frame, so the screen leaves and releases its resources before the next
    // input.
    IGP::updateFrame(IGP::kActionBack);
    IGP::updateFrame(0);
}

const std::string& samplePack() {
    // Built on the first call only; the 59 glyphs cover ' ' through 'Z'.
    static const std::string pack = [] {
        formats::PromoPack p;
        p.label = "fuzz";
        p.languages = {"EN", "DE"};
        p.catalogueNames = {"A", "B"};
        p.listNames[0] = {"R0", "R1", "MORE"};
        p.listNames[1] = {"S0", "ALL", "MORE"};
        p.version = "PROMO PACK 1";
        p.texts = {{"A TEXT", "B TEXT", "IMAGE", "LAST"}, {"A", "B"}};
        p.font = {0x89, 'P', 'N', 'G'};
        p.maxCode = 'Z';
        for (int32_t c = ' '; c <= 'Z'; ++c) p.glyphs.push_back({c, 0, 0, c == ' ' ? 6 : 5, 13});
        p.interfaceImages.assign(14, {});
        const std::vector<uint8_t> bytes = formats::promoPack(p);
        return std::string(bytes.begin(), bytes.end());
    }();
    return pack;
}

}  // namespace

// Must run before either entry point; the three objects are added as roots of the static class.
void setUp(const std::filesystem::path& dataDir) {
    g_dataDir = dataDir;
    g_screen = javax_microedition_lcdui_Image::createBlankImage(800, 480);
    g_graphics = javax_microedition_lcdui_Graphics::newGraphics(g_screen);
    g_canvas = mrc::newObject<javax_microedition_lcdui_Canvas>();
    app()->staticClass->addRoot(&g_screen);
    app()->staticClass->addRoot(&g_graphics);
    app()->staticClass->addRoot(&g_canvas);
}

int fuzzIgpPack(const uint8_t* data, size_t size) {
    writePack(data, size);
    static const char kProperties[] =
        "Promo-Link: http://e/{ID}?lang=XX\nPromo-Catalogue: A=a;B=b;C=c;G0=g;EMBER=e\n"
        "Promo-Title: TITLE=http://e/t\nPromo-List-1: R0=r;R1=r;R2=r;STARLIGHT=s\nPromo-List-2: S0=s;ALL=1\n"
        "Promo-Extra: MORE=m\nPromo-More: http://e/m\nPromo-Feature: http://e/f\nPromo-Message: A B\\nC\n";
    // sizeof - 1 drops the literal's terminating NUL; the "\\n" in Promo-Message reaches the
    // parser as a backslash and an n, not a line break.
    install(latin1(reinterpret_cast<const uint8_t*>(kProperties), sizeof kProperties - 1));
    // The last input byte seeds the drive; an empty input uses 0.
    drive(size > 0 ? data[size - 1] : 0);
    // Clears what this input left pending so it does not reach the next one.
    app()->clearPendingException();
    return 0;
}

int fuzzIgpProperties(const uint8_t* data, size_t size) {
    const std::string& pack = samplePack();
    writePack(reinterpret_cast<const uint8_t*>(pack.data()), pack.size());
    String* jad = latin1(data, size);
    install(jad);
    IGP::anyEntryMatches();
    // The first byte seeds the drive here, unlike the pack's last byte.
    drive(size > 0 ? data[0] : 0);
    // The first three lines as text, key and fallback of the parser.
    std::vector<String*> lines;
    // Since from may equal count, a trailing newline yields a last empty line; "a\nb\n" (count 4)
    // gives "a", "b" and "" from substring(4, 4).
    for (int32_t from = 0; lines.size() < 3 && !isNull(jad) && from <= jad->count();) {
        int32_t end = jad->indexOf(u'\n', from);
        if (end < 0) end = jad->count();
        lines.push_back(jad->substring(from, end));
        from = end + 1;
    }
    while (lines.size() < 3) lines.push_back(nullptr);
    String* value = IGP::parseProperty(lines[0], lines[1], lines[2]);
    // data[1] & 7 gives 0..7, so 0x2C passes 4; inputs shorter than two bytes use 7.
    IGP::checkProperty(value, size > 1 ? data[1] & 7 : 7);
    IGP::substituteLanguage(lines[0]);
    app()->clearPendingException();
    return 0;
}

}  // namespace promo_fuzz
