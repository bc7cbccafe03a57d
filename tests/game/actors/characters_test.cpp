// The encounter characters: the platform part that lets the boss land (81), the scripted
// character's path blocks and steps (83), the part controller's command rows (84), the animated
// part's one-shot routines (85), the flyers' slot patterns, re-plan and timed chase (86, 88), the
// AI modes and the player's hurt from frame boxes and modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "game/actors/boss.h"
#include "game/objects/motion_table_statics.h"
#include "tests/game/actors/player_fixture.h"
#include "tools/formats/sprite_file.h"

namespace mrc::test {
namespace {


// Animation a has a + 2 frames (0: 2, 1: 3, ...), 20 animations; frame 0 shows a 20 x 20 module
// at (-10, -20) with the same box, frame 1 nothing.
formats::SpriteData characterSprite() {
    formats::SpriteData d;
    d.rectSection = true;
    d.modules.push_back({formats::ModuleKind::Filled, 20, 20, 0, 0, 0xFF00FF00u, {}, {}});
    d.frames.push_back({{{0, -10, -20, 0}}, {{-10, -20, 20, 20}}, {}});
    d.frames.push_back({{}, {}, {}});
    for (int32_t a = 0; a < 20; ++a) {
        std::vector<formats::SpriteAnimFrame> frames;
        for (int32_t f = 0; f < a + 2; ++f) frames.push_back({a == 1 ? 1 : 0, 1, 0, 0, 0});
        d.animations.push_back(frames);
    }
    d.palettes = {{0}};
    return d;
}

class CharacterTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        root(sprite);
        Game::createRecordTable();
        sprite = newSprite(characterSprite());
        Game::objects.s_currentItem = 1;  // no guard
        player->setParam(PlayerField::kHealth, 100 << 14);
        player->setParam(PlayerField::kHealthMax, 100 << 14);
        ps().s_playerTimerC = Game::timerAlloc();
        step(1001);
    }
    void TearDown() override {
        cs().s_encounterState = cs().s_encounterStep = 0;
        cs().s_commandTable = nullptr;
        cs().s_slotTriples = nullptr;
        PlayerTest::TearDown();
    }
    CObject* shown(int32_t id, ObjectType type, int32_t x, int32_t y, std::map<int32_t, int32_t> values = {}) {
        return shownObject(sprite, id, type, x, y, std::move(values), 80);
    }
    int32_t health() const { return player->param(PlayerField::kHealth) >> 14; }
    static IntArray* ints(std::initializer_list<int32_t> values) {
        IntArray* a = om()->newIntArray(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (int32_t v : values) a->elements()[i++] = v;
        return a;
    }
    // n path points of seven shorts, point k at (k, 0).
    static void points(int32_t n) {
        ObjectArray* table = om()->newObjectArray(kClass_ShortArray, n);
        Game::tables.s_rangeEntries = table;
        for (int32_t k = 0; k < n; ++k) {
            ShortArray* p = om()->newShortArray(7);
            table->elements()[k] = p;
            p->elements()[0] = static_cast<int16_t>(k);
        }
    }
    static int32_t pointNext(int32_t k) {
        return JArray::getShort(static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, k)), 2);
    }

    ASprite* sprite = nullptr;
};

// ---- the player's hurt ----

TEST_F(CharacterTest, FrameBoxesAndModulesHurtThePlayerTheyTouch) {
    // The player's box from the statics: 10 x 10, its corner 4 left of and 10 above the player.
    cs().s_boxOffsetX = 4;
    cs().s_boxOffsetY = 10;
    cs().s_boxWidth = cs().s_boxHeight = 10;
    CObject* hurter = shown(3, ObjectType::kCirclingFlyer, 0, 0, {{7, 5}});  // a hit of 5
    hurter->m_sprite->setAnim(0);  // a 20 x 20 box and module at (x - 10, y - 20)
    const struct {
        int32_t x, y;
        bool hurt;
    } cases[] = {
        {kX + 6, kY + 10, true},   // the box's top-left on the player box's corner
        {kX - 14, kY, true},       // its right edge on the player's left edge
        {kX - 15, kY, false},
        {kX + 16, kY + 20, true},  // its corner on the player's bottom-right corner
        {kX + 17, kY + 20, false},
        {kX + 16, kY + 21, false},
    };
    for (const auto& c : cases) {
        hurter->m_sprite->setPosition(c.x, c.y);
        for (bool modules : {false, true}) {
            player->setParam(PlayerField::kHealth, 100 << 14);
            cs().s_playerState = PlayerState::kStand;
            cs().s_playerStateParam = 0;
            step(1001);
            if (modules) hurter->hurtPlayerByModules();
            else hurter->hurtPlayerByFrame();
            EXPECT_EQ(health() < 100, c.hurt) << c.x << "," << c.y << (modules ? " modules" : " boxes");
        }
    }
}

// ---- AI modes ----

TEST_F(CharacterTest, AnAiModeIsStoredAndEntered) {
    CObject* flyer = shown(3, ObjectType::kCirclingFlyer, 100, 100, {{27, 0}, {28, -1}, {8, 5}});
    Game::objects.s_templates = list({flyer});
    Game::setObjectAiMode(flyer, 0);
    EXPECT_EQ(flyer->param(18), 0);
    EXPECT_EQ(flyer->param(27), 9) << "the restart";
    EXPECT_EQ(flyer->param(28), -1);
    Game::setObjectAiMode(flyer, 1);
    EXPECT_EQ(flyer->param(18), 1);
    EXPECT_TRUE(Game::isTimerSet(flyer->param(28))) << "the waypoint run's timer";
    flyer->setParam(25, -1);
    Game::setObjectAiMode(flyer, 2);
    EXPECT_TRUE(Game::isTimerSet(flyer->param(25))) << "the linked mode's timer";
    for (int32_t mode : {3, 4, 9}) {
        Game::setObjectAiMode(flyer, mode);
        EXPECT_EQ(flyer->param(18), mode);
    }
    flyer->setParam(18, 2);
    flyer->resetAiMode();
    EXPECT_EQ(flyer->param(18), 0);
    // The script's operand 0 on an object in mode 0 enters mode 1.
    flyer->onScriptOpcode169(0, 0);
    EXPECT_EQ(flyer->param(18), 1);
}

// ---- type 81 ----

class PlatformPartTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        root(boss, left, right);
        points(4);
        JArray::setShort(static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, 3)), 0, 450);
        boss = shown(80, ObjectType::kBoss, 400, 300,
                     {{BossField::kPhase, 3}, {BossField::kCurrentPart, -1}, {BossField::kGroundY, 300}, {7, 3}});
        left = shown(81, ObjectType::kPlatformPart, 300, 300, {{8, 0}});
        right = shown(82, ObjectType::kPlatformPart, 600, 300, {{8, 1}});
        Game::objects.s_templates = list({boss, left, right});
    }
    CObject* boss = nullptr;
    CObject* left = nullptr;
    CObject* right = nullptr;
};

TEST_F(PlatformPartTest, TheFirstPartLetsTheBossLandAndMarksBothEdges) {
    CObject::dropPlatform(boss, right);
    EXPECT_EQ(boss->param(BossField::kCurrentPart), 2);
    EXPECT_EQ(boss->param(BossField::kPhase), 8) << "its approach (2), on a part the patrol between them";
    // The parts' 20-pixel bodies: the left one's right edge at 310, the right one's left edge at 590.
    EXPECT_EQ(boss->param(BossField::kPatrolA), 310 << 14);
    EXPECT_EQ(boss->param(BossField::kPatrolInnerA), (310 - 35) << 14);
    EXPECT_EQ(boss->param(BossField::kPatrolB), 590 << 14);
    EXPECT_EQ(boss->param(BossField::kPatrolInnerB), (590 + 35) << 14);
    // Landing on the same part again: the patrol again.
    boss->setParam(BossField::kPhase, 3);
    CObject::dropPlatform(boss, right);
    EXPECT_EQ(boss->param(BossField::kCurrentPart), 2);
    EXPECT_EQ(boss->param(BossField::kPhase), 8);
}

TEST_F(PlatformPartTest, TheOtherPartStartsTheFinish) {
    boss->setParam(BossField::kCurrentPart, 2);
    CObject::dropPlatform(boss, left);
    EXPECT_EQ(boss->param(BossField::kPhase), 9);
    EXPECT_EQ(boss->m_sprite->x, 450 << 14) << "on the x of the point its element 7 names";
}

TEST_F(PlatformPartTest, AFollowingPartMovesItsPlatformAndShowsItsShareOfTheWay) {
    // The platform travels from point 1 (x 1) to its own point 0... here: from x 100 to x 0.
    Game::tables.s_rangeEntries = rows({shorts({0, 0, 1, 0, 0, 0, 0}), shorts({100, 0, 1, 0, 0, 0, 0})});
    CObject* platform = shown(9, ObjectType::kDoor, 100, 0);
    Game::objects.s_type15Objects = list({platform});
    left->setParam(10, 0);
    left->setParam(11, 0);
    left->setParam(14, 1000);
    left->setParam(16, 50);  // 50 px/s at a duration of 1000
    left->setParam(15, 1);
    left->m_sprite->setAnim(9);  // 11 frames
    left->m_sprite->setPosition(-500, -500);  // nowhere near the boss
    for (int32_t i = 1; i <= 10; ++i) {
        left->updatePlatformPart();
        EXPECT_EQ(platform->m_sprite->x >> 14, 100 - 5 * i);
        EXPECT_EQ(left->m_sprite->aframe, i / 2) << "frame at " << 5 * i << " %";
    }
    // Other modes leave it where it is.
    for (int32_t mode : {0, 2, 3}) {
        left->setParam(15, mode);
        left->updatePlatformPart();
        EXPECT_EQ(platform->m_sprite->x >> 14, 50) << mode;
    }
    // The arrival: mode 2 and the facing animation.
    left->setParam(15, 1);
    platform->m_sprite->setPosition(1, 0);
    left->updatePlatformPart();
    EXPECT_EQ(platform->m_sprite->x, 0);
    EXPECT_EQ(left->param(15), 2);
    EXPECT_EQ(left->m_sprite->anim, 1);
}

TEST_F(PlatformPartTest, AWorkedPartIsThePlayersDevice) {
    // Mode 3: the player on its slab works it; the boss standing over it is not followed.
    CObject* handle = shown(5, ObjectType::kLinkedPart, 0, 0);
    Game::objects.s_attachedObjects = list({handle});
    left->setParam(15, 3);
    left->setParam(CObject::PARAM_ATTACHED, 0);
    boss->m_sprite->setPosition(300 << 14, 300 << 14);
    cs().s_interactionMode = 5;
    GameInput::inputStatics.s_keysHeld = GameInput::inputStatics.s_keysPressed = 0;
    left->updatePlatformPart();
    EXPECT_EQ(cs().s_interactionMode, 4) << "no key held: the device falls back";
    EXPECT_EQ(handle->m_sprite->x, left->m_sprite->x) << "the handle on the part";
    EXPECT_EQ(boss->param(BossField::kCurrentPart), -1) << "no landing";
    // The confirm key lets go.
    GameInput::inputStatics.s_keysPressed = Game::kConfirmMask;
    left->updatePlatformPart();
    EXPECT_EQ(cs().s_interactionMode, 3);
    EXPECT_EQ(left->param(15), 3) << "until the player steps off";
}

// ---- type 83 ----

class ScriptedCharacterTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        root(character);
        points(400);
        ObjectArray* movers = om()->newObjectArray(kClass_CObject, 19);
        Game::objects.s_layerObjects = movers;
        std::map<int32_t, int32_t> values = {{69, 10}, {71, 1}, {72, -1}};
        for (int32_t i = 0; i < 19; ++i) {
            movers->elements()[i] = object(100 + i, ObjectType::kTileLayer, {{20, -1}, {21, 1}}, 50, 0, 0);
            values[50 + i] = i;
        }
        character = shown(4, ObjectType::kScriptedCharacter, 0, 0, values);
    }
    CObject* mover(int32_t i) const { return static_cast<CObject*>(JArray::getRef(Game::objects.s_layerObjects, i)); }
    CObject* character = nullptr;
};

TEST_F(ScriptedCharacterTest, EachAnimationOwnsNineteenBlocksOfItsFrameCount) {
    // Animation 2 (4 frames) starts after animations 0 (2 frames) and 1 (3): 10 + 19 x 5 = 105.
    character->resetScriptedObject(2, 0);
    for (int32_t i = 0; i < 19; ++i) {
        EXPECT_EQ(mover(i)->param(6), 105 + 4 * i) << i;
        EXPECT_EQ(mover(i)->param(9), 0);
        // The first step is taken at once: point 0 of the block leads on to point 1.
        EXPECT_EQ(pointNext(105 + 4 * i), 105 + 4 * i + 1) << i;
        EXPECT_EQ(pointNext(105 + 4 * i + 1), 105 + 4 * i + 1) << i;
    }
    EXPECT_EQ(character->param(70), 1);
    EXPECT_EQ(character->param(71), 0);
    EXPECT_EQ(character->m_sprite->anim, 2);
    // Animation 0 starts on element 69 itself.
    character->resetScriptedObject(0, 1);
    EXPECT_EQ(mover(0)->param(6), 10);
    EXPECT_EQ(mover(18)->param(6), 10 + 18 * 2);
}

TEST_F(ScriptedCharacterTest, TheMoversStepTogetherOnceAllHaveArrived) {
    character->resetScriptedObject(2, 0);  // 4 frames, no loop
    mover(7)->setParam(21, 0);
    mover(7)->setParam(23, 3);
    JArray::setShort(static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, 3)), 4, 5);
    character->updateScriptedCharacter();
    EXPECT_EQ(character->param(70), 1) << "one mover still on its way";
    // A mover whose point has no speed factor counts as arrived.
    JArray::setShort(static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, 3)), 4, 0);
    character->updateScriptedCharacter();
    EXPECT_EQ(character->param(70), 2);
    EXPECT_EQ(pointNext(105 + 1), 105 + 2);
    character->updateScriptedCharacter();
    EXPECT_EQ(character->param(70), 3);
    character->updateScriptedCharacter();
    EXPECT_EQ(character->param(70), 3) << "no loop: it stays on the last frame";
}

TEST_F(ScriptedCharacterTest, APendingResetWaitsForItsMoment) {
    character->resetScriptedObject(2, 1);  // looping, step 1
    character->setParam(72, 0);
    character->setParam(73, 0);
    character->setParam(21, 0);
    mover(0)->setParam(21, 0);
    mover(0)->setParam(23, 3);
    JArray::setShort(static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, 3)), 4, 5);
    character->updateScriptedCharacter();  // no step; the step is 1: the reset runs
    EXPECT_EQ(character->m_sprite->anim, 0);
    EXPECT_EQ(character->param(72), -1);
    EXPECT_EQ(mover(0)->param(6), 10);
}

TEST_F(ScriptedCharacterTest, TheSetUpStartsTheEncounter) {
    character->m_sprite->setAnim(1);
    character->setUpScriptedCharacter();
    EXPECT_EQ(mover(1)->param(6), 10 + 19 * 2 + 3);
    EXPECT_EQ(character->param(71), 1);
    EXPECT_EQ(character->param(72), -1);
    EXPECT_EQ(cs().s_encounterState, 4);
    EXPECT_EQ(cs().s_encounterStep, 4);
}

// ---- type 84 ----

class PartControllerTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        root(controller);
        controller = shown(5, ObjectType::kPartController, 2000, 2000,
                           {{14, 1}, {15, 0}, {16, 500}, {17, -1}, {18, 0}, {19, 0}, {20, 10}});
        cs().s_commandTable = rows({rows({ints({}), ints({6}), ints({0, 1}), ints({3, 4, 5})})});
        Game::objects.s_templates = list({controller});  // its three parts (all itself)
        controller->updatePartController();  // the command clock starts
    }
    // Frames until one command is given.
    void nextCommand() {
        step(500);
        controller->updatePartController();
    }
    CObject* controller = nullptr;
};

TEST_F(PartControllerTest, CommandsComeFromTheStagesRowInTurn) {
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < 4; ++i) {
        nextCommand();
        indices.push_back(controller->param(18));
    }
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 2, 0, 1}));
    // Too early: nothing.
    step(499);
    controller->updatePartController();
    EXPECT_EQ(controller->param(18), 1);
    // Stage 1 (row 2, two commands): the kept index 2 is taken modulo 2.
    controller->setParam(18, 2);
    controller->setParam(19, 1);
    step(1);
    controller->updatePartController();
    EXPECT_EQ(controller->param(18), 1);
}

TEST_F(PartControllerTest, AnEmptyRowGivesNoCommand) {
    controller->setParam(19, 3);
    controller->setParam(18, 4);
    nextCommand();
    EXPECT_EQ(controller->param(18), 4);
    // A stage outside the table neither.
    controller->setParam(19, 7);
    nextCommand();
    EXPECT_EQ(controller->param(18), 4);
}

// Element 21 the number of rows, then each row as its length and its commands.
TEST_F(PartControllerTest, EachControllerReadsItsOwnRowsFromItsRecord) {
    CObject* first =
        shown(6, ObjectType::kPartController, 0, 0, {{21, 3}, {22, 0}, {23, 1}, {24, 7}, {25, 2}, {26, 2}, {27, 0}});
    CObject* second = shown(7, ObjectType::kPartController, 0, 0, {{21, 1}, {22, 3}, {23, 5}, {24, 4}, {25, 3}});
    CObject* cut = shown(8, ObjectType::kPartController, 0, 0,
                         {{21, 2}, {22, 1}, {23, 6}, {24, 60}});  // row 1 runs past the record
    Game::objects.s_templates = list({controller, first, second, cut});
    cs().s_commandTable = nullptr;
    for (int32_t place : {1, 2, 3}) static_cast<CObject*>(Game::objects.s_templates->elements()[place])->loadCommandRows(place);
    auto rowsOf = [](int32_t place) {
        std::vector<std::vector<int32_t>> out;
        auto* table = static_cast<ObjectArray*>(cs().s_commandTable->elements()[place]);
        for (int32_t r = 0; r < table->length; ++r) {
            auto* row = static_cast<IntArray*>(table->elements()[r]);
            out.push_back(isNull(row) ? std::vector<int32_t>{-1}
                                      : std::vector<int32_t>(row->elements(), row->elements() + row->length));
        }
        return out;
    };
    ASSERT_EQ(cs().s_commandTable->length, 4);
    EXPECT_TRUE(isNull(cs().s_commandTable->elements()[0])) << "not loaded: no rows";
    EXPECT_EQ(rowsOf(1), (std::vector<std::vector<int32_t>>{{}, {7}, {2, 0}, {-1}}));
    EXPECT_EQ(rowsOf(2), (std::vector<std::vector<int32_t>>{{5, 4, 3}, {-1}, {-1}, {-1}}));
    EXPECT_EQ(rowsOf(3), (std::vector<std::vector<int32_t>>{{6}, {-1}, {-1}, {-1}}));

    // The second controller at stage 3 gives the commands of its row 0 by its own place; the first,
    // at stage 0, its row 3, which its record left out: no command.
    for (CObject* c : {first, second}) {
        for (auto [i, v] : {std::pair{11, 0}, {12, 0}, {13, 0}, {14, 1}, {16, 500}, {17, -1}, {20, 10}}) c->setParam(i, v);
        c->updatePartController();
    }
    second->setParam(19, 3);
    step(500);
    first->updatePartController();
    second->updatePartController();
    EXPECT_EQ(first->param(18), 0);
    EXPECT_EQ(second->param(18), 1);
}

TEST_F(PartControllerTest, AOneShotReturnsToIdleAndTheControllerDiesAtNoHealth) {
    controller->setParam(15, 2);
    controller->m_sprite->ended = 1;
    controller->updatePartController();
    EXPECT_EQ(controller->param(15), 0);
    EXPECT_EQ(controller->m_sprite->anim, 2);
    controller->setParam(20, 0);
    controller->updatePartController();
    EXPECT_EQ(controller->param(14), 2);
    EXPECT_EQ(controller->m_sprite->anim, 58);
    EXPECT_EQ(cs().s_encounterState, 3);
    EXPECT_EQ(cs().s_encounterStep, 0);
}

// ---- type 85 ----

TEST_F(CharacterTest, AnimatedPartsRunTheirOneShots) {
    CObject* part = shown(6, ObjectType::kAnimatedPart, 2000, 2000, {{11, 1}, {12, 2}, {13, 0}});
    part->updateAnimatedPart();
    EXPECT_EQ(part->param(13), 0) << "its animation still runs";
    part->m_sprite->ended = 1;
    part->updateAnimatedPart();
    EXPECT_EQ(part->param(13), 1);
    EXPECT_EQ(part->m_sprite->anim, 16 + 16);
    part->m_sprite->ended = 1;
    part->updateAnimatedPart();
    EXPECT_EQ(part->param(12), 1) << "the state animation: its routine ends";
    EXPECT_EQ(part->m_sprite->anim, 6 + 16);
    // The strikes end in the state animation too, after their variant.
    for (int32_t selector : {5, 6}) {
        part->setParam(12, selector);
        part->setParam(13, 0);
        part->m_sprite->ended = 1;
        part->updateAnimatedPart();
        EXPECT_EQ(part->param(13), 1) << selector;
        EXPECT_EQ(part->param(12), 1) << selector;
    }
}

// ---- types 86 and 88 ----

TEST_F(CharacterTest, EachSlotPatternMovesItsWay) {
    cs().s_slotTriples = rows({ints({1, 2, 3}), ints({4, 5, 6}), ints({7, 8, 9})});
    Game::stateStatics.s_frameTime = 10;
    CObject::segments.s_segmentTo[0] = 2400;
    CObject::segments.s_segmentTo[1] = 2000;
    // Patterns 1-3 and 5-8 are arcs, 4 the straight run; pattern 9 and a circling flyer's own
    // pattern 5 (in its slot state) do not move the flyer here.
    const struct {
        int32_t row, slot; ObjectType type;
        bool moves;
    } cases[] = {
        {0, 0, ObjectType::kSlotFlyer, true}, {0, 1, ObjectType::kSlotFlyer, true},
        {0, 2, ObjectType::kSlotFlyer, true}, {1, 0, ObjectType::kSlotFlyer, true},
        {1, 1, ObjectType::kSlotFlyer, true}, {1, 1, ObjectType::kCirclingFlyer, false},
        {1, 2, ObjectType::kSlotFlyer, true}, {2, 0, ObjectType::kSlotFlyer, true},
        {2, 1, ObjectType::kSlotFlyer, true}, {2, 2, ObjectType::kSlotFlyer, false},
    };
    for (const auto& c : cases) {
        CObject::segments.s_segmentIndex = c.row;
        CObject* flyer = shown(7, c.type, 2000, 2000,
                               {{5, 1}, {6, c.slot}, {19, c.slot}, {18, 1}, {10, 2}, {22, 1 << 14}, {23, 0}});
        const int32_t x = flyer->m_sprite->x, y = flyer->m_sprite->y;
        if (c.type == ObjectType::kSlotFlyer) flyer->updateSlotFlyer();
        else flyer->updateCirclingFlyer();
        EXPECT_EQ(flyer->m_sprite->x != x || flyer->m_sprite->y != y, c.moves) << c.row << " " << c.slot << " " << c.type;
    }
    // A slot flyer that is switched off does not fly.
    CObject* off = shown(7, ObjectType::kSlotFlyer, 2000, 2000, {{5, 0}, {6, 0}, {22, 1 << 14}});
    CObject::segments.s_segmentIndex = 0;
    const int32_t x = off->m_sprite->x;
    off->updateSlotFlyer();
    EXPECT_EQ(off->m_sprite->x, x);
}

TEST_F(CharacterTest, AFirstArcEndsWhereTheStraightRunStartsAndTheRunReachesItsEnd) {
    // Row {2, 4, 7}: a spiral out around the start, the straight run, an arc around the alternate.
    cs().s_slotTriples = rows({ints({2, 4, 7})});
    auto& g = CObject::segments;
    g.s_segmentIndex = 0;
    g.s_slotReturn[0] = g.s_slotReturn[1] = 0;
    g.s_segmentStart[0] = 300, g.s_segmentStart[1] = 300;
    g.s_segmentEnd[0] = 500, g.s_segmentEnd[1] = 301;
    Game::stateStatics.s_frameTime = 100;
    CObject* flyer =
        shown(3, ObjectType::kCirclingFlyer, 300, 300, {{18, 1}, {19, 0}, {24, 0}, {26, 0}, {28, -1}, {29, 0}});
    flyer->aimBetweenPoints();
    EXPECT_EQ(g.s_slotReturn[0], g.s_segmentFrom[0]);
    EXPECT_EQ(g.s_slotReturn[1], g.s_segmentFrom[1]);
    auto flyUntil = [&](int32_t slot) {
        for (int32_t frame = 0; frame < 200 && flyer->param(19) < slot; ++frame) flyer->updateCirclingFlyer();
        EXPECT_EQ(flyer->param(19), slot);
    };
    flyUntil(1);
    EXPECT_EQ(flyer->m_sprite->x >> 14, g.s_segmentFrom[0]) << "the arc's end is the straight run's start";
    EXPECT_EQ(flyer->m_sprite->y >> 14, g.s_segmentFrom[1]);
    flyUntil(2);
    EXPECT_EQ(flyer->m_sprite->x >> 14, g.s_segmentTo[0]) << "the straight run arrives";
    EXPECT_EQ(flyer->m_sprite->y >> 14, g.s_segmentTo[1]);
}

TEST_F(CharacterTest, AFlyingPatternHurtsThePlayerItTouches) {
    cs().s_slotTriples = rows({ints({9, 9, 9})});
    CObject::segments.s_segmentIndex = 0;
    cs().s_boxWidth = cs().s_boxHeight = 10;
    CObject* flyer = shown(7, ObjectType::kSlotFlyer, kX, kY + 5, {{5, 1}, {6, 0}, {7, 5}});
    flyer->updateSlotFlyer();
    EXPECT_LT(health(), 100);
}

TEST_F(CharacterTest, TheTimedChaseRestartsTheWaypointRunAfterTwoSeconds) {
    // The waypoint run's slots: a flyer whose run count (element 27) is 0 reads row 10.
    cs().s_slotTriples = om()->newObjectArray(kClass_IntArray, 11);
    for (int32_t i = 0; i < 11; ++i) cs().s_slotTriples->elements()[i] = ints({1, 2, 3});
    CObject* flyer =
        shown(3, ObjectType::kCirclingFlyer, 100, 100, {{18, 2}, {25, Game::timerAlloc()}, {27, 0}, {28, -1}, {29, 0}});
    Game::objects.s_templates = list({flyer});
    step(1999);
    flyer->updateCirclingFlyer();
    EXPECT_EQ(flyer->param(18), 2);
    step(1);
    flyer->updateCirclingFlyer();
    EXPECT_EQ(flyer->param(18), 1);
    EXPECT_EQ(flyer->param(25), -1);
    EXPECT_TRUE(Game::isTimerSet(flyer->param(28))) << "the waypoint run started";
    // Timed (element 29): the timer only starts again.
    flyer->setParam(18, 2);
    flyer->setParam(29, 1);
    flyer->setParam(25, Game::timerAlloc());
    step(5000);
    flyer->updateCirclingFlyer();
    EXPECT_EQ(flyer->param(18), 2);
    EXPECT_EQ(Game::getTimerElapsed(flyer->param(25)), 0);
    // Scripted (element 27 = 1): mode 3 and the listed object's AI state 6.
    CObject* listed = shown(8, ObjectType::kSlotFlyer, 0, 0);
    Game::objects.s_templates = list({flyer, listed});
    flyer->setParam(29, 0);
    flyer->setParam(27, 1);
    flyer->setParam(8, 1);
    flyer->updateCirclingFlyer();
    EXPECT_EQ(flyer->param(18), 3);
    EXPECT_EQ(flyer->param(25), -1);
    EXPECT_EQ(listed->param(10), 6);
}

TEST_F(CharacterTest, TheRePlanCountsItsGroupAndAimsFromItsPosition) {
    cs().s_slotTriples = rows({ints({1, 2, 3})});  // the new run's slots
    CObject* flyer = shown(3, ObjectType::kCirclingFlyer, 100, 200, {{10, 5}, {18, 1}, {19, 2}, {24, 4}});
    CObject* a = shown(4, ObjectType::kSlotFlyer, 400, 200, {{10, 5}});
    CObject* b = shown(5, ObjectType::kSlotFlyer, 500, 200, {{10, 3}});
    Game::objects.s_templates = list({flyer, a, b});
    // The listed objects: a first, then b; element 10, the AI state, names no object here.
    for (int32_t i = 8; i <= 16; ++i)
        if (i != 10) flyer->setParam(i, i == 8 ? 1 : 2);
    CObject::segments.s_slotReturn[0] = 600;  // the last run's, made anew by the re-plan
    CObject::segments.s_slotReturn[1] = 200;
    CObject::segments.s_segmentIndex = 4;
    flyer->circleBySlot();
    EXPECT_EQ(flyer->param(27), 8) << "one of the nine re-planning";
    EXPECT_EQ(CObject::segments.s_segmentIndex, 0);
    EXPECT_EQ(CObject::segments.s_segmentStart[0], 100);
    EXPECT_EQ(CObject::segments.s_segmentEnd[0], 400);
    EXPECT_EQ(CObject::segments.s_segmentEnd[1], 201);
    EXPECT_EQ(CObject::segments.s_segmentAngle, (Game::degreesFromRatio(300, 1) >> 14) << 14)
        << "the base angle: toward the alternate point";
    EXPECT_EQ(flyer->param(10), 2);
    EXPECT_EQ(flyer->param(24), 0);
    // The return point is where the new run's straight part starts, left of a.
    EXPECT_EQ(CObject::segments.s_slotReturn[0], CObject::segments.s_segmentFrom[0]);
    EXPECT_LT(CObject::segments.s_slotReturn[0], 400);
    EXPECT_LT(a->param(10), 0) << "a heads back for the return point";
}

}  // namespace
}  // namespace mrc::test
