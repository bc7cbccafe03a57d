// Text packs: the input is a text pack entry. Once loaded into its slot, each string must lie in
// the pack's text, and each is laid out, measured and drawn with a dot-matrix font (escapes,
// arguments and UTF-8 included), boxed and paged.
#include <algorithm>

#include "framework/sprite/sprite.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "platform/lcdui/graphics.h"
#include "tests/fuzz/fuzz.h"
#include "tools/formats/dot_font.h"
#include "tools/formats/text_pack.h"

namespace {

constexpr int32_t kSlot = 7;
constexpr int32_t kMaxStrings = 48;

// The game's font slots hold the dot font and a sprite of rectangles (also the icons).
ObjectArray* fonts() {
    ObjectArray* slots = Game::stateStatics.fonts;
    if (isNull(JArray::getRef(slots, 0))) {
        const std::vector<fuzz::Bytes> sprites = fuzz::spriteFiles();
        JArray::setRef(Game::stateStatics.fonts, 0, fuzz::loadedSprite(sprites[2]));
        JArray::setRef(Game::stateStatics.fonts, 1, fuzz::loadedSprite(sprites[0]));
        Game::textStatics.glyphTable = fuzz::byteArray(formats::dotFontGlyphTable());
    }
    return Game::stateStatics.fonts;
}

}  // namespace

VELTRANO_FUZZ_TARGET(text_pack) {
    fuzz::startGame();
    ObjectArray* f = fonts();
    Game::unloadTextTable(kSlot);
    Game::loadTextPack(kSlot, fuzz::byteArray(data, size));
    fuzz::settle();
    auto* ends = static_cast<ShortArray*>(JArray::getRef(Game::textStatics.textPackOffsets, kSlot));
    auto* text = static_cast<ByteArray*>(JArray::getRef(Game::textStatics.textPackData, kSlot));
    if (isNull(ends) || isNull(text)) return;
    // Each string as the pack's own 32-bit ends give it, inside the text.
    auto end = [&](int32_t i) -> int64_t {
        const std::size_t at = 4 + 4 * std::size_t(i);
        return at + 4 > size ? -1
                             : int64_t(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | uint32_t(data[at + 3]) << 24);
    };
    const int32_t strings = ends->length;
    FUZZ_CHECK(size >= 4 && strings == static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24),
               "%d strings loaded", strings);
    for (int32_t i = 0; i < strings; ++i) {
        const int32_t start = Game::getTextStart(kSlot, i);
        const int32_t length = Game::getTextLength(kSlot, i, start);
        FUZZ_CHECK(start >= 0 && length >= 0 && start + length <= text->length,
                   "string %d of %d spans [%d, %d + %d) of %d text bytes", i, strings, start, start, length,
                   text->length);
        FUZZ_CHECK(start == (i == 0 ? 0 : end(i - 1)) && start + length == end(i),
                   "string %d served as [%d, %d), the pack says [%lld, %lld)", i, start, start + length,
                   static_cast<long long>(i == 0 ? 0 : end(i - 1)), static_cast<long long>(end(i)));
    }
    javax_microedition_lcdui_Graphics* g = fuzz::canvas(240, 120);
    for (int32_t i = 0; i < std::min(strings, kMaxStrings); ++i) {
        auto* icons = static_cast<ASprite*>(JArray::getRef(f, 1));
        Game::setTextArg(0, i * 1234);
        Game::countTextPages(f, icons, kSlot, i, 0, 200, 40);
        Game::measureTextPageWidth(f, icons, kSlot, i, 0, 200, 40, 1);
        Game::drawStringInBox(g, f, icons, kSlot, i, 0, 120, 60, GameText::kHCenter | GameText::kVCenter);
        Game::drawStringPaged(g, f, icons, kSlot, i, 0, 10, 10, 200, 40, 0, GameText::kTop, 3, 0x01 | 0x08);
        Game::layoutPackString(static_cast<ASprite*>(JArray::getRef(f, 0)), kSlot, i);
        fuzz::settle();
    }
}

std::vector<fuzz::Bytes> seeds_text_pack() {
    return {formats::textPack({"HELLO", "", "TWO\nLINES AND A LONG ONE THAT WRAPS AT SPACES", "%j%d %0", "caf\xC3\xA9"}),
            formats::textPack({"ONE"})};
}
