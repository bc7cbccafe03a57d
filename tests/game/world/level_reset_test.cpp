// The level reset over the sample data's courtyard: a retry keeps the level's sprites and map so
// that its set-up loads nothing, a full reset unloads the level's sprites but the player's, every
// reference to the level's objects is dropped (a collection frees them all), and repeated resets
// and loads leave the heaps as they were.
#include <gtest/gtest.h>

#include <vector>

#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/objects/path_finding.h"
#include "game/objects/path_finding_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/level_view_statics.h"
#include "game/world/world_operation_statics.h"
#include "runtime/core/object_manager.h"
#include "runtime/heap/memory_manager.h"
#include "tests/game/archive_game_fixture.h"
#include "tests/runtime/runtime_fixture.h"
#include "tools/formats/archive_file.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace mrc;

constexpr int32_t kRetrySetup = 4;
constexpr int32_t kStackSlack = 512;  // bytes

class LevelResetTest : public test::ArchiveGameTest {
protected:
    LevelResetTest() : ArchiveGameTest("veltrano-level-reset") {}
    void saveData() override {
        ASSERT_TRUE(sample_data::buildArchive().save(m_root / "data" / formats::kArchiveFileName));
    }

    // The courtyard placed (by the set-up of `kind`) and started, as its loading leaves it.
    static void placeCourtyard(int32_t kind) {
        Game::stateStatics.s_currentLevel = 0;
        Game::levelSetup.s_levelSetupKind = kind;
        Game::placeLevelObjects(0);
        Game::startLevel();
    }
    static ObjectArray* presetScript(int32_t n) {
        return static_cast<ObjectArray*>(JArray::getRef(GameOverlay::overlayStatics.eventActions, n));
    }
    static std::vector<int32_t> command(ObjectArray* script, int32_t i) {
        auto* c = static_cast<IntArray*>(JArray::getRef(script, i));
        return isNull(c) ? std::vector<int32_t>{} : std::vector<int32_t>(c->elements(), c->elements() + c->length);
    }
    // A map and a level grid of one cell (the loading script, not run here, reads them); the cell
    // holds the objects' marks (0x418) and every other bit.
    static ObjectArray* mapOfOneCell() {
        ObjectArray* grid = om()->newObjectArray(kClass_ShortArray, 1);
        Game::grids.s_levelGrid = grid;
        ShortArray* column = om()->newShortArray(1);
        grid->elements()[0] = column;
        column->elements()[0] = 0x7FFF;
        Game::levelView.s_mapLayers = om()->newObjectArray(kClass_ShortArray, 1);
        return grid;
    }
    // The CObjects a forced collection leaves, the stack scrubbed first.
    static int32_t liveObjects() {
        test::scrubStack();
        om()->gc(kGcForced);
        int32_t n = 0;
        for (int32_t i = 0; i < om()->objectCount(); ++i) n += om()->objectAt(i)->classId() == kClass_CObject;
        return n;
    }
};

TEST_F(LevelResetTest, ARetryKeepsTheSpritesAndTheMapSoItsSetUpLoadsNothing) {
    placeCourtyard(0);
    GameObjectStatics& g = Game::objects;
    ByteArray* slots = g.s_spriteSlots;
    ObjectArray* selectors = g.s_mappingSelectors;
    ASSERT_FALSE(isNull(slots));
    ObjectArray* grid = mapOfOneCell();
    ObjectArray* map = Game::levelView.s_mapLayers;
    Game::resetLevel(false);
    EXPECT_EQ(Game::levelView.s_mapLayers, map);
    EXPECT_EQ(JArray::getShort(static_cast<ShortArray*>(grid->elements()[0]), 0), 0x7BE7)
        << "the objects' marks cleared, the other bits kept";
    EXPECT_TRUE(isNull(g.s_player));
    EXPECT_TRUE(isNull(g.s_type5Objects));
    EXPECT_EQ(g.s_spriteSlots, slots);
    EXPECT_EQ(g.s_mappingSelectors, selectors);
    EXPECT_EQ(Game::grids.s_levelGrid, grid);
    EXPECT_EQ(Game::stateStatics.s_loadScript, presetScript(4));
    EXPECT_EQ(GameOverlay::overlayStatics.s_gameState, Game::kStateLoading);

    // The retry's set-up keeps both and loads neither map nor sprites: instead of the first
    // loading script (6) the restart's (8), which reads the level's cinematics and goes on to
    // the level's plan.
    Game::enterLevelSetup(kRetrySetup);
    Game::updateLevelLoad();
    EXPECT_EQ(g.s_spriteSlots, slots);
    EXPECT_EQ(g.s_mappingSelectors, selectors);
    ObjectArray* script = Game::stateStatics.s_loadScript;
    ASSERT_EQ(script, presetScript(8));
    EXPECT_EQ(command(script, 0), (std::vector<int32_t>{13, 20, 0}));
    for (int32_t i = 1; i < script->length; ++i) EXPECT_EQ(command(script, i)[0], 18) << "a game action, no read";
    EXPECT_FALSE(isNull(g.s_player)) << "the level placed again";
}

// The reset lets go of the route finder through the finder's own release, so that a finder still
// held elsewhere (a mover's search in flight) is no longer ready and holds no route.
TEST_F(LevelResetTest, TheResetReleasesTheRouteFinderAndItsTables) {
    placeCourtyard(0);
    QXLibPathFinding* finder = Game::pathFinding.s_pathFinder;
    ASSERT_FALSE(isNull(finder));
    ASSERT_TRUE(finder->m_ready);
    Game::resetLevel(false);
    EXPECT_TRUE(isNull(Game::pathFinding.s_pathFinder));
    EXPECT_TRUE(isNull(Game::pathFinding.s_routeGrid));
    EXPECT_TRUE(isNull(Game::grids.s_routeX));
    EXPECT_TRUE(isNull(Game::objects.s_routeLength));
    EXPECT_FALSE(finder->m_ready);
    EXPECT_EQ(finder->m_pathLast, -1);
    EXPECT_TRUE(isNull(finder->m_grid));
}

// A ring entry let go just before the reset would give its weight back to the next level's loads:
// the modifiers waiting go with the loads and the timers.
TEST_F(LevelResetTest, AModifierStillWaitingGoesWithTheLevel) {
    placeCourtyard(0);
    Game::allocInteractionTables();
    Game::setInteractionEntry(0, 0, 5, 0, 0, 0);
    auto load = [] { return static_cast<ByteArray*>(Game::operations.s_interactionLoad->elements()[0])->elements(); };
    load()[0] = 2;
    Game::addTimedModifier(0, 0, 2);
    ASSERT_EQ(Game::operations.s_timedModifierCount, 1);
    Game::resetLevel(false);
    EXPECT_EQ(Game::operations.s_timedModifierCount, 0);
    Game::allocInteractionTables();
    Game::setInteractionEntry(0, 0, 5, 0, 0, 0);
    load()[0] = 3;
    Game::updateEffects();
    EXPECT_EQ(load()[0], 3);
}

TEST_F(LevelResetTest, AFullResetDropsTheMapAndUnloadsTheLevelsSpritesButThePlayers) {
    struct Case {
        bool sharesPlayerSprites;  // a type-5 object with params[0] = 6
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.sharesPlayerSprites);
        placeCourtyard(0);
        mapOfOneCell();
        ObjectArray* sprites = Game::stateStatics.s_sprites;
        auto put = [&](int32_t slot, ASprite* s) {
            if (s == nullptr) {
                s = newObject<ASprite>();
                s->pixelData = om()->newByteArray(1);
            }
            sprites->elements()[slot] = s;
            return s;
        };
        ASprite* player = put(10, nullptr);
        ASprite* second = put(11, nullptr);
        ASprite* kept = put(36, nullptr);
        ASprite* level = put(37, nullptr);
        ASprite* last = put(sprites->length - 1, nullptr);
        put(40, player);  // the player's sprite in a level slot too
        // A level object showing a shared sprite leaves it loaded for the screens that show it.
        auto* decor = static_cast<CObject*>(JArray::getRef(Game::objects.s_type1Objects, 0));
        ASSERT_FALSE(isNull(decor));
        decor->m_sprite->sprite = kept;
        if (c.sharesPlayerSprites) {
            CObject* o = static_cast<CObject*>(JArray::getRef(Game::objects.s_type5Objects, 0));
            ASSERT_FALSE(isNull(o));
            o->setParam(0, 6);
        }
        Game::resetLevel(true);
        EXPECT_TRUE(isNull(Game::objects.s_spriteSlots));
        EXPECT_TRUE(isNull(Game::objects.s_mappingSelectors));
        EXPECT_TRUE(isNull(Game::grids.s_levelGrid));
        EXPECT_TRUE(isNull(Game::levelView.s_mapLayers));
        EXPECT_TRUE(isNull(sprites->elements()[37]));
        EXPECT_TRUE(isNull(sprites->elements()[sprites->length - 1]));
        EXPECT_TRUE(isNull(level->pixelData));
        EXPECT_TRUE(isNull(last->pixelData));
        EXPECT_EQ(sprites->elements()[36], kept);
        EXPECT_FALSE(isNull(kept->pixelData)) << "a shared sprite stays loaded";
        // The player's sprite stays in any slot, unless the player's slots were emptied.
        EXPECT_EQ(isNull(sprites->elements()[40]), c.sharesPlayerSprites);
        EXPECT_EQ(isNull(player->pixelData), c.sharesPlayerSprites);
        EXPECT_EQ(isNull(sprites->elements()[10]), c.sharesPlayerSprites);
        EXPECT_EQ(isNull(sprites->elements()[11]), c.sharesPlayerSprites);
        if (!c.sharesPlayerSprites) {
            EXPECT_EQ(sprites->elements()[11], second);
        }
    }
}

// Every static that held an object of the level lets it go: after the reset a collection frees
// every object the level made.
TEST_F(LevelResetTest, AfterAFullResetNoReferenceLeadsBackToTheLevel) {
    const int32_t before = liveObjects();
    placeCourtyard(0);
    GameObjectStatics& g = Game::objects;
    auto any = [&](ObjectArray* list) { return static_cast<CObject*>(JArray::getRef(list, 0)); };
    // The statics a level object can be held by while playing.
    Game::camera.s_cameraTarget = g.s_player;
    CObject::statics.s_heldObject = any(g.s_type1Objects);
    CObject::statics.s_effectObject = any(g.s_type5Objects);
    Game::playerStatics.s_groundObject = any(g.s_type1Objects);
    Game::interaction.s_indicatorTarget = any(g.s_type69Objects);
    g.s_selectedObject = any(g.s_type1Objects);
    Game::worldOperations.s_animTarget = any(g.s_scriptObjects);
    Game::addToObjectLists(g.s_player);
    ASSERT_GT(liveObjects(), before);
    Game::resetLevel(true);
    EXPECT_EQ(liveObjects(), before);
    EXPECT_TRUE(isNull(Game::playerStatics.s_itemAreaRect));
}

// The level pool is made once, at start-up: a reset keeps it (the next level's message boxes
// release their slot in it), and the level start frees every object and slot again.
TEST_F(LevelResetTest, TheLevelPoolOutlivesAReset) {
    GameObjectStatics& g = Game::objects;
    Game::createLevelObjects();
    ObjectArray* pool = g.s_levelPool;
    IntArray* slots = g.s_levelPoolSlots;
    placeCourtyard(0);
    Game::resetLevel(true);
    EXPECT_EQ(g.s_levelPool, pool);
    EXPECT_EQ(g.s_levelPoolSlots, slots);
}

// Twenty courtyards placed, started and reset: after a collection the heaps hold what they held
// after the first.
TEST_F(LevelResetTest, RepeatedResetsAndLoadsLeaveTheHeapsFlat) {
    int32_t objects = 0, data = 0;
    for (int32_t cycle = 0; cycle < 20; ++cycle) {
        placeCourtyard(0);
        Game::resetLevel(true);
        liveObjects();
        // A few stale words on the stack, scanned conservatively, may keep an array or two; a
        // level kept would be kilobytes more each cycle.
        if (cycle == 1) {
            objects = om()->objectHeap()->used();
            data = om()->dataHeap()->used();
        } else if (cycle > 1) {
            EXPECT_LE(om()->objectHeap()->used(), objects + kStackSlack) << cycle;
            EXPECT_LE(om()->dataHeap()->used(), data + kStackSlack) << cycle;
        }
    }
}

}  // namespace
