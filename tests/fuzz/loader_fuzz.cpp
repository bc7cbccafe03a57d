// Loader scripts: the input is a script of the loader's reading commands (text packs, glyph
// tables, fonts, sprites, sprite instances, cinematic blocks, module mappings with and without
// release, tile maps, collision grids, used-module caches, kind tile caches) and game actions
// (layouts, level sprites, angles, interface, the room parts, the location pack), with any pack,
// entry, slot, palette and flags, run step by step over the sample data as loading runs it, with
// sprite-id slots and mapping selectors as a level plan leaves them. Commands that change the
// game's state, menus or sounds are not among them: they read no data. The seeds are the reading
// commands of the game's own loading scripts.
#include <algorithm>
#include <array>

#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/world/cinematic_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "tests/fuzz/fuzz.h"

namespace {

struct Command {
    int32_t opcode;
    int32_t words;  // 16-bit arguments after the opcode
};
constexpr std::array<Command, 13> kCommands = {{{0, 2}, {1, 2}, {2, 5}, {3, 5}, {4, 5}, {13, 2}, {18, 1}, {9, 6},
                                                 {11, 2}, {12, 2}, {15, 5}, {16, 2}, {17, 6}}};
// Layouts, level sprites, angles, interface, room parts, location pack.
constexpr std::array<int32_t, 6> kGameActions = {12, 15, 3, 11, 10, 14};
constexpr int32_t kSpriteIds = 120, kSelectorRows = 60, kMappings = 10, kSelectorPalettes = 3;
constexpr int32_t kMaxCommands = 48, kMaxSteps = 96;

using mrc::om;

// The script as the loader holds it: one int[] per command.
ObjectArray* decode(fuzz::Reader& in) {
    std::vector<std::vector<int32_t>> commands;
    while (!in.empty() && commands.size() < kMaxCommands) {
        const Command& c = kCommands[in.u8() % kCommands.size()];
        std::vector<int32_t> words{c.opcode};
        for (int32_t w = 0; w < c.words; ++w) words.push_back(in.s16());
        if (c.opcode == 18) words[1] = kGameActions[static_cast<uint16_t>(words[1]) % kGameActions.size()];
        commands.push_back(words);
    }
    ObjectArray* script = om()->newObjectArray(mrc::kClass_IntArray, static_cast<int32_t>(commands.size()));
    for (std::size_t i = 0; i < commands.size() && script != nullptr; ++i) {
        IntArray* words = om()->newIntArray(static_cast<int32_t>(commands[i].size()));
        if (words == nullptr) return nullptr;
        std::copy(commands[i].begin(), commands[i].end(), words->elements());
        script->elements()[i] = words;
    }
    return script;
}

// Sprite ids 0-119 in slots 0-119 of the sprite table (wrapping), every mapping selected for
// every palette: command 9 then releases through whichever id maps to its slot.
void planSlots() {
    GameObjectStatics& g = Game::objects;
    g.s_spriteSlots = om()->newByteArray(kSpriteIds);
    for (int32_t id = 0; !isNull(g.s_spriteSlots) && id < kSpriteIds; ++id)
        g.s_spriteSlots->elements()[id] = static_cast<int8_t>(id % Game::kSpriteSlots);
    g.s_mappingSelectors = om()->newObjectArray(mrc::kClass_ObjectArray, kSelectorRows);
    for (int32_t r = 0; !isNull(g.s_mappingSelectors) && r < kSelectorRows; ++r) {
        ObjectArray* row = om()->newObjectArray(mrc::kClass_ByteArray, kMappings);
        if (row == nullptr) return;
        g.s_mappingSelectors->elements()[r] = row;
        for (int32_t j = 0; j < kMappings; ++j) row->elements()[j] = om()->newByteArray(kSelectorPalettes);
    }
}

void put16(fuzz::Bytes& out, int32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

VELTRANO_FUZZ_TARGET(loader) {
    fuzz::startGame();
    Game::StateStatics& s = Game::stateStatics;
    // Fresh slots for each script, as a new run has.
    s.s_sprites = om()->newObjectArray(mrc::kClass_ASprite, Game::kSpriteSlots);
    s.fonts = om()->newObjectArray(mrc::kClass_ASprite, Game::kFontSlots);
    s.hudInstances = om()->newObjectArray(mrc::kClass_ASpriteInstance, Game::kInstanceSlots);
    Game::cinematics.s_cineActors = om()->newObjectArray(mrc::kClass_CObject, 8);
    planSlots();
    fuzz::Reader in(data, size);
    ObjectArray* script = decode(in);
    if (script == nullptr) return;
    Game::startSequence(script, false, 0, 100);
    // Up to its last command: the step after it ends the script with a collection and a rest of
    // 100 ms, a tenth of a second per input that reads nothing.
    for (int32_t step = 0; step < kMaxSteps && !isNull(s.s_loadScript) && s.s_loadIndex < s.s_loadScript->length; ++step) {
        Game::loadStep();
        fuzz::settle();
        // Only named packs are ever opened, and the script's index stays within it.
        const int32_t pack = Game::flowStatics.s_loadPack;
        FUZZ_CHECK(pack == -1 || (pack >= 0 && pack < Game::flowStatics.s_packNames->length),
                   "the loader holds pack %d open", pack);
        FUZZ_CHECK(isNull(s.s_loadScript) || (s.s_loadIndex >= 0 && s.s_loadIndex <= s.s_loadScript->length),
                   "step %d left index %d", step, s.s_loadIndex);
    }
    Game::flowStatics.s_loadPack = -1;
    Game::closePack();
    fuzz::settle();
}

std::vector<fuzz::Bytes> seeds_loader() {
    fuzz::startGame();
    std::vector<fuzz::Bytes> seeds;
    ObjectArray* lists = GameOverlay::overlayStatics.eventActions;
    for (int32_t l = 0; !isNull(lists) && l < lists->length; ++l) {
        auto* list = static_cast<ObjectArray*>(lists->elements()[l]);
        fuzz::Bytes seed;
        for (int32_t i = 0; !isNull(list) && i < list->length; ++i) {
            auto* c = static_cast<IntArray*>(list->elements()[i]);
            if (isNull(c) || c->length < 1) continue;
            const int32_t* w = c->elements();
            const auto command = std::find_if(kCommands.begin(), kCommands.end(),
                                              [&](const Command& k) { return k.opcode == w[0]; });
            if (command == kCommands.end()) continue;
            if (command->opcode == 18) {
                const auto action = std::find(kGameActions.begin(), kGameActions.end(), c->length > 1 ? w[1] : -1);
                if (action == kGameActions.end()) continue;
                seed.push_back(static_cast<uint8_t>(command - kCommands.begin()));
                put16(seed, static_cast<int32_t>(action - kGameActions.begin()));
                continue;
            }
            seed.push_back(static_cast<uint8_t>(command - kCommands.begin()));
            for (int32_t k = 1; k <= command->words; ++k) put16(seed, k < c->length ? w[k] : -1);
        }
        if (!seed.empty()) seeds.push_back(seed);
    }
    return seeds;
}
