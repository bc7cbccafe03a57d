/*
 * Sets up and drives the promotion screen for the promo harnesses. writePack puts the pack bytes
 * in the data folder. install resets IGP's statics, reruns its static set-up and clears its
 * events. It then loads a jad text into a fresh MIDlet's properties and shows the screen on one
 * shared canvas. drive must follow install: it enters the screen, runs thirty frames of keys,
 * touches, pause and resume, then backs out.
 */
#include "tests/fuzz/promo_screen.h"

#include <vector>

#include "platform/lcdui/displayable.h"
#include "platform/lcdui/graphics.h"
#include "platform/midlet/midlet.h"
#include "promo/igp.h"
#include "runtime/core/application.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/string.h"
#include "runtime/util/hashtable.h"
#include "tests/fuzz/fuzz.h"
#include "tools/formats/promo_pack.h"
#include "tools/sample_data/promo_data.h"

namespace fuzz::promo {

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 480;

using mrc::app;

// The canvas the screen is shown over, a static root from its first use.
javax_microedition_lcdui_Canvas* canvas() {
    // Made once and registered as a root, so every input reuses one canvas that the collector
    // keeps alive.
    static javax_microedition_lcdui_Canvas* c = nullptr;
    if (!c) {
        c = mrc::newObject<javax_microedition_lcdui_Canvas>();
        app()->staticClass->addRoot(&c);
    }
    return c;
}

}  // namespace

String* latin1(const uint8_t* data, std::size_t size) {
    // Each byte widens to one UTF-16 unit of the same value, so 0xE9 becomes U+00E9 and no
    // multi-byte sequence is decoded.
    std::u16string units(data, data + size);
    return mrc::newString(units.data(), static_cast<int32_t>(units.size()));
}

void writePack(const uint8_t* data, std::size_t size) {
    fuzz::writeFile(fuzz::dataFolder() / sample_data::kPromoPackName, data, size);
}

void install(String* jad) {
    // Value-initialised statics drop the previous input's screen state before clinit sets them up
    // again.
    IGP::statics = IGP::Statics{};
    IGP::clinit();
    IGP::clearEvents();
    auto* midlet = mrc::newObject<javax_microedition_midlet_MIDlet>();
    midlet->properties = java_util_Hashtable::newInstance(11);
    midlet->loadJadProperties(jad);
    IGP::showMessage(midlet, canvas(), kWidth, kHeight, nullptr);
}

void drive(uint8_t seed) {
    javax_microedition_lcdui_Graphics* g = fuzz::canvas(kWidth, kHeight);
    // seed % 3 picks the entry course, 0 to 2; seed 7 gives 1.
    IGP::enter(mrc::newString("LOADING"), seed % 3);
    static constexpr int32_t kKeys[] = {0, IGP::kActionNext, IGP::kActionRowDown, IGP::kActionRowUp,
                                        IGP::kActionPrevious, IGP::kActionRowDown};
    for (int frame = 0; frame < 30; ++frame) {
        if (frame % 4 == 1) {
            // For seed 2 at frame 1, x = (74 + 101) % 800 = 175 and y = (26 + 53) % 480 = 79. The
            // drag lands 3 pixels further on, at (178, 82).
            const int32_t x = (seed * 37 + frame * 101) % kWidth, y = (seed * 13 + frame * 53) % kHeight;
            IGP::post(IGP::EventKind::Highlight, x, y);
            IGP::post(IGP::EventKind::Drag, x + 3, y + 3);
        }
        if (frame == 7) IGP::post(IGP::EventKind::Pause);
        if (frame == 8) IGP::post(IGP::EventKind::Resume);
        // The six keys cycle with (frame + seed) % 6, where entry 0 is a frame with no action.
        // Seed 5 starts at index 5, RowDown.
        IGP::updateFrame(kKeys[(frame + seed) % 6]);
        // A confirmed row would open the browser: the link is made, not followed.
        if (IGP::statics.s_state == IGP::kStateOpening) {
            IGP::currentLink();
            IGP::statics.s_state = IGP::kStateBrowsing;
        }
        IGP::paintFrame(g);
    }
    IGP::updateFrame(IGP::kActionBack);
    IGP::updateFrame(0);
    fuzz::settle();
}

const std::string& samplePack() {
    // The lambda runs on the first call only, and later calls return the same string.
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
        // One glyph per code from ' ' (32) to maxCode 'Z' (90), 59 in all. Its fourth field is 6
        // for space and 5 for every other code.
        for (int32_t c = ' '; c <= 'Z'; ++c) p.glyphs.push_back({c, 0, 0, c == ' ' ? 6 : 5, 13});
        p.interfaceImages.assign(14, {});
        const std::vector<uint8_t> bytes = formats::promoPack(p);
        return std::string(bytes.begin(), bytes.end());
    }();
    return pack;
}

const std::string& sampleProperties() {
    static const std::string text =
        "Promo-Link: http://e/{ID}?lang=XX\nPromo-Catalogue: A=a;B=b;C=c;G0=g;EMBER=e\n"
        "Promo-Title: TITLE=http://e/t\nPromo-List-1: R0=r;R1=r;R2=r;STARLIGHT=s\nPromo-List-2: S0=s;ALL=1\n"
        "Promo-Extra: MORE=m\nPromo-More: http://e/m\nPromo-Feature: http://e/f\nPromo-Message: A B\\nC\n";
    return text;
}

}  // namespace fuzz::promo
