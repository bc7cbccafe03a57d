// The level's loading plan: the script it builds word for word for a new level, a restart, kept
// sprites that lost a mapping or are no longer needed, the player's sprites loaded again, and the
// collecting mode's rule for what each object shows.
#include <gtest/gtest.h>

#include <vector>

#include "framework/sprite/sprite.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/world/level_view_statics.h"
#include "runtime/core/static_class.h"
#include "tests/game/world_fixture.h"

namespace {

using namespace mrc;
using Script = std::vector<std::vector<int32_t>>;

class LoadPlanTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        freshLevel();
    }
    // No sprites loaded, no ids bound, no objects.
    static void freshLevel() {
        GameObjectStatics& g = Game::objects;
        g.s_player = nullptr;
        g.s_type5Objects = nullptr;
        Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, Game::kSpriteSlots);
        g.s_spriteSlots = om()->newByteArray(120);
        std::fill_n(g.s_spriteSlots->elements(), 120, int8_t(-1));
        g.s_mappingSelectors = Game::newSelectorTable();
        g.s_playerFlags = 0;
        // The player's sets 2-8 are none: the player plans its own sprite (60) and its item's (61).
        for (int32_t t = 0; t < 3; ++t)
            for (int32_t i = 2; i < 9; ++i)
                static_cast<IntArray*>(CObject::statics.s_rowTable3x9->elements()[t])->elements()[i] = -1;
        // Level 2; tile sets of kind keys 1 (palette 0) and 3 (palette 1); the level's kinds 1, 3, 5.
        Game::stateStatics.s_currentLevel = 2;
        Game::levelView.s_levelHeader = om()->newByteArray(15);
        for (auto [i, v] : {std::pair{0, 1}, {2, 0}, {8, 3}, {10, 1}}) Game::levelView.s_levelHeader->elements()[i] = int8_t(v);
        CObject::statics.s_layerGroupKeys = om()->newByteArray(3);
        for (int32_t i = 0; i < 3; ++i) CObject::statics.s_layerGroupKeys->elements()[i] = int8_t(2 * i + 1);
        Game::overlayStatics.eventActions = om()->newObjectArray(kClass_ObjectArray, 10);
        JArray::setRef(Game::overlayStatics.eventActions, 7, script({{0, 7, 7}, {18, 2}, {6, 7, -1}}));
        JArray::setRef(Game::overlayStatics.eventActions, 9, script({{18, 2}, {6, 7, -1}}));
        Game::levelSetup.s_levelSetupKind = 0;
    }

    static ObjectArray* script(const Script& commands) {
        ObjectArray* s = om()->newObjectArray(kClass_IntArray, int32_t(commands.size()));
        for (std::size_t i = 0; i < commands.size(); ++i) {
            IntArray* c = om()->newIntArray(int32_t(commands[i].size()));
            std::copy(commands[i].begin(), commands[i].end(), c->elements());
            s->elements()[i] = c;
        }
        return s;
    }
    static Script commandsOf(ObjectArray* s) {
        Script out;
        for (int32_t i = 0; !isNull(s) && i < s->length; ++i) {
            auto* c = static_cast<IntArray*>(s->elements()[i]);
            out.push_back(isNull(c) ? std::vector<int32_t>{} : std::vector<int32_t>(c->elements(), c->elements() + c->length));
        }
        return out;
    }
    // A sprite in the slot, with module mappings `mappings` (of 10) present.
    static ASprite* occupy(int32_t slot, std::initializer_list<int32_t> mappings = {}) {
        ASprite* s = newObject<ASprite>();
        JArray::setRef(Game::stateStatics.s_sprites, slot, s);
        s->moduleMappings = om()->newObjectArray(kClass_ShortArray, ASprite::kMappingSlots);
        for (int32_t j : mappings) JArray::setRef(s->moduleMappings, j, om()->newShortArray(1));
        return s;
    }
    static void bind(int32_t id, int32_t slot) { Game::objects.s_spriteSlots->elements()[id] = int8_t(slot); }
    static int32_t slotOf(int32_t id) { return Game::objects.s_spriteSlots->elements()[id]; }
    static ByteArray* palettes(int32_t row, int32_t mapping) {
        auto* rows = static_cast<ObjectArray*>(Game::objects.s_mappingSelectors->elements()[row]);
        return static_cast<ByteArray*>(rows->elements()[mapping]);
    }
    static int32_t selector(int32_t row, int32_t mapping, int32_t palette) { return palettes(row, mapping)->elements()[palette]; }
    static void select(int32_t row, int32_t mapping, int32_t palette, int32_t slot) {
        palettes(row, mapping)->elements()[palette] = int8_t(slot);
    }
    // An object of `type` showing entry `entry` of sprite group `group`.
    static CObject* shows(ObjectType type, int32_t group, int32_t entry, std::map<int32_t, int32_t> more = {}) {
        more[0] = group;
        more[1] = entry;
        return object(1, type, std::move(more));
    }
    static Script built() {
        Game::buildLevelLoadList();
        return commandsOf(Game::stateStatics.s_loadScript);
    }
    // The tile sets' commands and the preset tail every level script ends with.
    static Script tail() {
        return {{3, 18, 2, 18, 0, 9}, {16, 1, 0}, {3, 18, 6, 19, 1, 9}, {16, 3, 1}, {3, 18, 10, -1, 0, 9}, {16, 5, 2},
                {0, 9, 9}, {18, 2}, {6, 7, -1}};
    }
    static Script with(Script head) {
        for (auto& c : tail()) head.push_back(c);
        return head;
    }
};

// A new level: every object's sprite takes a slot from 37 on (skipping a slot in use), groups 8
// and 26 need nothing, the player keeps slots 10 and 11, and the script loads the ids group by
// group with their mappings, the last mapping of a row dropping the raw data.
TEST_F(LoadPlanTest, ANewLevelLoadsWhatItsObjectsShow) {
    GameObjectStatics& g = Game::objects;
    occupy(10);
    occupy(11);
    occupy(38);  // a sprite of the start-up, bound to no id
    g.s_player = shows(ObjectType::kPlayer, 6, 0, {{2, 4}, {3, 1}});
    g.s_attachedObjects = list({shows(ObjectType::kLinkedPart, 7, 5)});
    g.s_type15Objects =
        list({shows(ObjectType::kDoor, 5, 1, {{11, 1}}), shows(ObjectType::kDoor, 5, 0)});  // ids 31 and 30
    g.s_type1Objects =
        list({shows(ObjectType::kProp, 4, 2, {{2, 1}, {13, 0}}), shows(ObjectType::kProp, 4, 2, {{2, 3}, {13, 2}})});
    g.s_type20Objects =
        list({shows(ObjectType::kSpikes, 5, 0), shows(ObjectType::kSpikes, 8, 3), shows(ObjectType::kSpikes, 26, 40)});
    g.s_scriptObjects = list({shows(ObjectType::kArea, 4, 7), shows(ObjectType::kArea, 4, 9, {{7, 1}}),
                              shows(ObjectType::kTouchTrigger, 4, 8)});

    EXPECT_EQ(built(), with({
                           {18, 13},
                           {3, 4, 2, 41, -1, 9},
                           {3, 4, 7, 42, -1, 9},
                           {9, 11, 1, 41, 1, 0, 0},
                           {9, 11, 3, 41, 3, 2, 1},
                           {18, 8},
                           {15, 5, 0, 40, 0, 0},
                           {3, 5, 1, 39, 0, 4},  // the switching door's sprite loads whole
                           {3, 7, 5, 37, -1, 2},
                       }));
    for (auto [id, slot] : {std::pair{95, 37}, {31, 39}, {30, 40}, {2, 41}, {7, 42}, {60, 10}, {61, 11}, {9, -1}, {8, -1}})
        EXPECT_EQ(slotOf(id), slot) << id;
    EXPECT_EQ(selector(2, 1, 0), 41);
    EXPECT_EQ(selector(2, 3, 2), 41);
    // Started as the second half of the loading bar; the preset's text command names this level.
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateLoading);
    EXPECT_EQ(Game::stateStatics.s_loadIndex, 0);
    EXPECT_EQ(commandsOf(static_cast<ObjectArray*>(JArray::getRef(Game::overlayStatics.eventActions, 7)))[0],
              (std::vector<int32_t>{0, 9, 9}));
}

// The plan hands out slots that stay empty until its script runs; the interface sprite, loaded
// after it into the next free slot, must land past them (it once took the first level sprite's
// slot, and a sprite looked up by that id afterwards was the interface's).
TEST_F(LoadPlanTest, TheNextFreeSlotLiesPastTheSlotsHandedOut) {
    GameObjectStatics& g = Game::objects;
    const struct {
        bool playerLoaded;
        int32_t next;
    } cases[] = {{true, 40}, {false, 42}};  // a player not loaded yet takes 40 and 41
    for (const auto& c : cases) {
        freshLevel();
        if (c.playerLoaded) {
            occupy(10);
            occupy(11);
            bind(60, 10);
            bind(61, 11);
        }
        occupy(38);
        g.s_nextSpriteSlot = 37;  // as the level's fresh tables set it, before any level sprite
        g.s_player = shows(ObjectType::kPlayer, 6, 0, {{2, 4}, {3, 1}});
        g.s_type1Objects = list({shows(ObjectType::kProp, 5, 11), shows(ObjectType::kProp, 4, 2)});  // slots 37 and 39
        built();
        EXPECT_EQ(slotOf(41), 37);
        EXPECT_EQ(slotOf(2), 39);
        EXPECT_EQ(g.s_nextSpriteSlot, c.next) << "player loaded: " << c.playerLoaded;
    }
}

// Loaded sprites: one still needed with its mappings produces nothing; one that lost a mapping
// loads again into its slot; one no longer needed is released; a mapping none of whose palettes
// is needed is marked for release (-2) and dropped from its sprite.
TEST_F(LoadPlanTest, KeptSpritesLoadAgainOnlyForAMissingMapping) {
    GameObjectStatics& g = Game::objects;
    occupy(10);
    occupy(11);
    occupy(40, {1});        // id 2: has mapping 1, lost mapping 3
    ASprite* five = occupy(46, {0, 2});  // id 5: mapping 0 no longer needed, mapping 2 newly needed
    occupy(45);             // id 9: no longer needed
    occupy(47, {4});        // id 12: everything still there
    for (auto [id, slot] : {std::pair{2, 40}, {5, 46}, {9, 45}, {12, 47}}) bind(id, slot);
    select(2, 1, 0, 40);
    select(2, 3, 2, 40);
    select(5, 0, 1, 46);
    select(12, 4, 0, 47);
    g.s_type1Objects =
        list({shows(ObjectType::kProp, 4, 2, {{2, 1}, {13, 0}}), shows(ObjectType::kProp, 4, 2, {{2, 3}, {13, 2}}),
              shows(ObjectType::kProp, 4, 5, {{2, 2}, {13, 0}}), shows(ObjectType::kProp, 4, 12, {{2, 4}, {13, 0}})});

    EXPECT_EQ(built(), with({
                           {18, 13},
                           {3, 4, 2, 40, -1, 9},
                           {3, 4, 5, 46, -1, 9},
                           {9, 11, 3, 40, 3, 2, 1},
                           {9, 14, 2, 46, 2, 0, 1},
                           {18, 8},
                       }));
    EXPECT_TRUE(isNull(JArray::getRef(Game::stateStatics.s_sprites, 45))) << "released";
    EXPECT_EQ(slotOf(9), -1);
    EXPECT_EQ(selector(5, 0, 1), -2) << "marked for the loader's release action";
    EXPECT_FALSE(ASprite::hasModuleMapping(five, 0));
    EXPECT_TRUE(ASprite::hasModuleMapping(five, 2));
    EXPECT_EQ(selector(5, 2, 0), 46);
}

// A restart of the same level loads nothing: {18, 13} and preset script 9.
TEST_F(LoadPlanTest, ARestartRunsThePresetAlone) {
    Game::levelSetup.s_levelSetupKind = 4;
    Game::objects.s_type1Objects = list({shows(ObjectType::kProp, 4, 2)});
    EXPECT_EQ(built(), (Script{{18, 13}, {18, 2}, {6, 7, -1}}));
    EXPECT_EQ(slotOf(2), -1);
}

// The player's sprites load again (in palette 2 without images of it, or for an actor showing
// the player's group): slots 10 and 11 are emptied and ids 60 and 61 reload there with the
// mappings of the player's plan (rows 30 + set, pack 16). Without a player sprite the player's
// sprites take slots like any other.
TEST_F(LoadPlanTest, ThePlayersSpritesLoadAgainWithTheirMappings) {
    GameObjectStatics& g = Game::objects;
    const struct {
        int32_t palette;
        bool actorOfPlayerGroup, occupied;
        Script script;
    } cases[] = {
        {2, false, true, {{3, 6, 0, 10, -1, 9}, {3, 6, 1, 11, -1, 9}, {18, 13}, {17, 16, 4, 10, 4, 2, 1},
                          {17, 16, 3, 11, 3, 2, 1}, {18, 8}}},
        {1, true, true, {{3, 6, 0, 10, -1, 9}, {3, 6, 1, 11, -1, 9}, {3, 6, 2, 37, -1, 9}, {18, 13},
                         {17, 16, 4, 10, 4, 1, 1}, {17, 16, 3, 11, 3, 1, 1}, {17, 16, 0, 37, 0, 0, 1}, {18, 8}}},
        {1, false, true, {{18, 13}, {18, 8}}},
        {1, false, false, {{3, 6, 0, 37, -1, 9}, {3, 6, 1, 38, -1, 9}, {18, 13}, {17, 16, 4, 37, 4, 1, 1},
                           {17, 16, 3, 38, 3, 1, 1}, {18, 8}}},
    };
    for (const auto& c : cases) {
        freshLevel();
        if (c.occupied) {
            occupy(10);
            occupy(11);
            bind(60, 10);
            bind(61, 11);
        }
        g.s_player = shows(ObjectType::kPlayer, 6, 0, {{2, 4}, {3, c.palette}});
        if (c.actorOfPlayerGroup) g.s_type5Objects = list({shows(ObjectType::kActor, 6, 2, {{3, 0}})});
        EXPECT_EQ(built(), with(c.script)) << c.palette << " " << c.actorOfPlayerGroup << " " << c.occupied;
    }
}

// The collecting mode alone: slots handed out past those in use and never past the 60 sprite
// slots (the id is refused), and a flags table marked only for switching doors of group 5.
TEST_F(LoadPlanTest, CollectingHandsOutFreeSlotsUpToTheLast) {
    ByteArray* ids = om()->newByteArray(120);
    std::fill_n(ids->elements(), 120, int8_t(-1));
    ByteArray* flags = om()->newByteArray(120);
    std::fill_n(flags->elements(), 120, int8_t(2));
    occupy(58);
    EXPECT_EQ(CObject::runScript(ids, flags, 57, nullptr, shows(ObjectType::kDoor, 5, 3, {{11, 1}})), 59);
    EXPECT_EQ(CObject::runScript(ids, flags, 59, nullptr, shows(ObjectType::kDoor, 4, 3, {{11, 1}})), 60);
    EXPECT_EQ(CObject::runScript(ids, flags, 60, nullptr, shows(ObjectType::kProp, 4, 4)), 60) << "refused";
    EXPECT_EQ(CObject::runScript(ids, flags, 60, nullptr, shows(ObjectType::kProp, 4, 3)), 60)
        << "already has its slot";
    EXPECT_EQ(ids->elements()[33], 57);
    EXPECT_EQ(ids->elements()[3], 59);
    EXPECT_EQ(ids->elements()[4], -1);
    EXPECT_EQ(flags->elements()[33], 4);
    EXPECT_EQ(flags->elements()[3], 2) << "only sprites of group 5 load whole";
}

}  // namespace
