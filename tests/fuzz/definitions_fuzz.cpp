// Definitions and layouts: the input's first byte picks a definition set (0-18), the rest is the
// set's records, served from the definitions pack. The set is loaded as the layout of that number
// (records, instances, extra records; every element as long as its readers), its elements are read
// by every accessor, it is animated, painted selected and not, reset to its defaults and released.
#include <algorithm>

#include "framework/sprite/sprite.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/state_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/string.h"
#include "tests/fuzz/fuzz.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/definitions_file.h"

namespace {

constexpr int32_t kSets = 19;
constexpr int32_t kMaxElements = 64;
constexpr int32_t kElementFields = 16;  // a button's [15] the last its readers take

// The layout tables as the game's start builds them from the sample data, and sprites in the
// first slots for the sets' animated records.
void prepare() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    Game::loadAllLayouts();
    const std::vector<fuzz::Bytes> sprites = fuzz::spriteFiles();
    for (int32_t i = 0; i < 3; ++i) JArray::setRef(Game::stateStatics.s_sprites, i, fuzz::loadedSprite(sprites[i]));
    fuzz::settle();
}

// data.bar's bytes: the definitions pack with the set at its entry.
fuzz::Bytes archiveWith(int32_t set, const fuzz::Bytes& records) {
    String* name = mrc::ApplicationImpl::getApplication()->staticClass->getStringConstant(Game::kDefinitionsPackText);
    std::string packName = isNull(name) ? "defs" : name->toUtf8();
    if (!packName.empty() && packName.front() == '/') packName.erase(0, 1);
    std::vector<std::vector<uint8_t>> sets(kSets);
    sets[static_cast<std::size_t>(set)] = records;
    formats::ArchiveWriter archive;
    archive.add(packName, formats::definitionsPack(sets));
    return archive.build();
}

// The kind-10 and kind-11 records as the set's own bytes give them: P, x, y, d0, -1, then d1-d5
// (kind 11) or -1, 1, -1, -1, -1 (kind 10); a value the record does not hold reads -1.
void checkExtraRecords(const fuzz::Bytes& set) {
    auto s16 = [&](std::size_t at) { return static_cast<int32_t>(static_cast<int16_t>(set[at] | set[at + 1] << 8)); };
    std::vector<std::vector<int32_t>> expected;
    for (std::size_t at = 0; at + 8 <= set.size();) {
        const std::size_t count = set[at + 7], next = at + 8 + 2 * count;
        if (next > set.size()) break;
        const int32_t kind = set[at];
        if (kind == 10 || kind == 11) {
            auto value = [&](std::size_t v) { return v < count ? s16(at + 8 + 2 * v) : -1; };
            std::vector<int32_t> x{s16(at + 1), s16(at + 3), s16(at + 5), value(0), -1};
            for (std::size_t v = 1; v <= 5; ++v) x.push_back(kind == 11 ? value(v) : v == 2 ? 1 : -1);
            expected.push_back(x);
        }
        at = next;
    }
    if (expected.empty()) return;
    ObjectArray* extras = Game::layouts.s_defExtraRecords;
    FUZZ_CHECK(!isNull(extras) && extras->length == static_cast<int32_t>(expected.size()), "%zu extra records read",
               expected.size());
    for (std::size_t e = 0; e < expected.size(); ++e) {
        auto* x = static_cast<IntArray*>(extras->elements()[e]);
        FUZZ_CHECK(!isNull(x) && x->length == 10, "extra record %zu missing", e);
        for (std::size_t v = 0; v < 10; ++v)
            FUZZ_CHECK(x->elements()[v] == expected[e][v], "extra record %zu value %zu is %d, the set says %d", e, v,
                       x->elements()[v], expected[e][v]);
    }
}

}  // namespace

VELTRANO_FUZZ_TARGET(definitions) {
    fuzz::startGame();
    prepare();
    fuzz::Reader in(data, size);
    const int32_t n = in.u8() % kSets;
    const fuzz::Bytes set = in.rest();
    fuzz::ServedArchive served(archiveWith(n, set));
    Game::loadObjectDefinitions(n, n);
    fuzz::settle();
    checkExtraRecords(set);

    // Whatever the kind and the values, every field a reader takes is inside the element.
    for (int32_t e = 0; e < Game::layoutElementCount(n); ++e)
        FUZZ_CHECK(lengthOf(Game::layoutElement(n, e)) >= kElementFields, "element %d holds %d fields", e,
                   lengthOf(Game::layoutElement(n, e)));

    javax_microedition_lcdui_Graphics* g = fuzz::canvas(200, 120);
    const int32_t elements = std::min(Game::layoutElementCount(n), kMaxElements);
    for (int32_t e = 0; e < elements; ++e) {
        Game::getTableEntry1(n, e);
        Game::getTableEntry2(n, e);
        Game::getTableEntry3(n, e);
        Game::getKind1Field3(n, e);
        Game::getLayoutKind7Value(n, e);
        Game::getLayoutElementAnchor(n, e);
        Game::getLayoutElementHeight(n, e);
        Game::isElementVisible(n, e);
        Game::isElementBuffered(n, e);
        Game::getElementNumber(n, e);
        Game::setElementFrame(n, e, 1);
        Game::paintLayoutSprite(g, n, e, 3, 3, false);
        fuzz::settle();
    }
    Game::isEntryPresent(n);
    Game::getEntryValue(n);
    Game::getSelectedField7(n);
    Game::updateAnimList(n);
    Game::paintLayout(g, n, 0, 0, true, 0, 0);
    Game::paintLayout(g, n, 10, 10, false, -1, -1);
    Game::paintLayoutSimple(g, n, true, 0);
    fuzz::settle();
    Game::fillPairsDefault(n);
    Game::startListAnim(n);
    Game::releaseLayout(n);
    fuzz::settle();
}

std::vector<fuzz::Bytes> seeds_definitions() {
    using formats::DefinitionRecord;
    DefinitionRecord panel{5, 10, 20, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    DefinitionRecord ten{10, 7, 8, {5}};
    ten.p = 33;
    DefinitionRecord eleven{11, 1, 2, {1, 2, 3, 4, 5, 6}};
    eleven.p = -4;
    auto seed = [](uint8_t set, const std::vector<DefinitionRecord>& records) {
        fuzz::Bytes bytes{set};
        const std::vector<uint8_t> body = formats::definitionSet(records);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    return {seed(0, {panel, {0, 30, 40, {1, -1, 1, 1, 0, 0}}, {0, 50, 60, {0, -1, 0}}, {1, 5, 6, {7, 8}}}),
            seed(2, {ten, eleven, {0, 1, 2, {2, -1, 0, 0, 0, 0}}}),
            seed(6, {{7, 100, 50, {3, 2, 1}}, {3, 0, 0, {}}, {4, 20, 20, {1, 1, 1, 1}}})};
}
