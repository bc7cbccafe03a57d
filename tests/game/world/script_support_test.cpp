// The event scripts' support operations: the animation a script changed given back, a level
// entry's finished animation held on its last frame, and an object moved onto its linked entry.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "runtime/core/static_class.h"
#include "tests/game/stepped_sprite.h"
#include "tests/game/world/script_tables.h"
#include "tests/game/world_fixture.h"

namespace script_support_test {

using namespace mrc;

class ScriptSupportTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        root(m_sprite);
        m_sprite = newSprite(test::steppedFrames(4, 3, 1));
        Game::objects = GameObjectStatics{};
        Game::overlayStatics.s_gameState = Game::kStateGameplay;
        ASpriteInstance::statics.logicStepsThisFrame = 1;
    }
    CObject* shown(int32_t id, ObjectType type, int32_t anim, std::map<int32_t, int32_t> values = {}) {
        CObject* o = shownObject(m_sprite, id, type, 0, 0, std::move(values));
        o->m_sprite->setAnim(anim);
        return o;
    }
    ASprite* m_sprite = nullptr;
};

// The script's object gets its saved animation back while it still plays the one the script set;
// either way both are forgotten.
TEST_F(ScriptSupportTest, TheSavedAnimationIsRestored) {
    struct Case {
        ObjectType type;
        int32_t saved, playing, expected;
    };
    const Case cases[] = {
        {ObjectType::kProp, 1, 2, 1},      // restored
        {ObjectType::kPropCopy, 0, 2, 0},  // type 3 too
        {ObjectType::kActor, 1, 2, 2},     // other types only forget it
        {ObjectType::kProp, -1, 2, 2},     // nothing saved
        {ObjectType::kProp, 1, 3, 3},      // the script's animation was replaced since
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.saved << " " << c.playing);
        CObject* o = shown(1, c.type, c.playing);
        Game::objects.s_selectedObject = o;
        Game::layouts.s_savedAnim = c.saved;
        Game::layouts.s_savedAnimFrom = 2;
        Game::restoreScriptAnim();
        EXPECT_EQ(o->m_sprite->anim, c.expected);
        EXPECT_EQ(Game::layouts.s_savedAnim, -1);
        EXPECT_EQ(Game::layouts.s_savedAnimFrom, -1);
    }
    Game::objects.s_selectedObject = nullptr;
    Game::layouts.s_savedAnim = 1;
    Game::restoreScriptAnim();
    EXPECT_EQ(Game::layouts.s_savedAnim, -1);
}

// An entry's animation played once is finished when it has ended, and then shows its last frame;
// a missing entry counts as finished. Opcode 170 waits for it.
TEST_F(ScriptSupportTest, AFinishedEntryAnimationIsHeldOnItsLastFrame) {
    CObject* o = shown(1, ObjectType::kProp, 0);
    Game::objects.s_type1Objects = list({o});
    test::installScripts({{{170, {1, 0, 2, 1}}, {131, {7}}}});
    EXPECT_FALSE(Game::runEventScript(0, true));
    EXPECT_EQ(o->m_sprite->anim, 2);
    EXPECT_FALSE(Game::isEntryAnimFinished(1, 0));
    EXPECT_FALSE(Game::stepEventScript());
    for (int32_t i = 0; i < 6; ++i) o->m_sprite->updateAnim();
    EXPECT_TRUE(Game::stepEventScript());
    EXPECT_EQ(Game::hudStatics.s_targetSignFrame, 7);
    EXPECT_TRUE(Game::isEntryAnimFinished(1, 0));
    EXPECT_EQ(o->m_sprite->aframe, 2) << "the last of its three frames";
    EXPECT_TRUE(Game::isEntryAnimFinished(1, 5)) << "no such entry";
}

// An object linked to an entry (params[22] its index, [23] its list) moves onto it; without a
// link or entry it stays.
TEST_F(ScriptSupportTest, AnObjectWarpsToItsLinkedEntry) {
    CObject* target = shownObject(m_sprite, 2, ObjectType::kProp, 300, 200);
    Game::objects.s_type1Objects = list({nullptr, target});
    struct Case {
        int32_t index, list, x;
    };
    for (const Case& c : {Case{1, 1, 300}, Case{0, 1, 40}, Case{-1, 1, 40}, Case{1, -1, 40}, Case{1, 2, 40}}) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.list);
        CObject* o = shownObject(m_sprite, 1, ObjectType::kDoor, 40, 50, {{22, c.index}, {23, c.list}});
        CObject::warpToLinkedEntry(o);
        EXPECT_EQ(o->m_sprite->x >> 14, c.x);
        EXPECT_EQ(o->m_sprite->y >> 14, c.x == 300 ? 200 : 50);
    }
}

// Opcodes 145 and 161 mark (1) and unmark (0) the cells of an object of the door list and of the
// second list (other modes leave them); opcode 146 sets the link of an object of the link list.
TEST_F(ScriptSupportTest, ScriptsMarkTheListedObjectsCellsAndSetTheirLinks) {
    ObjectArray* grid = om()->newObjectArray(kClass_ShortArray, 4);
    for (int32_t c = 0; c < 4; ++c) grid->elements()[c] = om()->newShortArray(4);
    Game::grids.s_levelGrid = Game::grids.s_currentGrid = grid;
    Game::setCurrentRoom(nullptr);
    CObject* door = shownObject(m_sprite, 5, ObjectType::kDoor, 32, 64, {{2, 1}, {3, 1}, {17, 0}});
    CObject* block = shownObject(m_sprite, 6, ObjectType::kLever, 64, 0, {{2, 1}, {3, 2}});
    CObject* link = shownObject(m_sprite, 7, ObjectType::kEmitter, 0, 0, {{5, 0}, {7, -1}});
    Game::objects.s_type15Objects = list({nullptr, door});
    Game::objects.s_type62Objects = list({block});
    Game::objects.s_type18Objects = list({link});
    auto marked = [grid] {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int32_t c = 0; c < 4; ++c)
            for (int32_t r = 0; r < 4; ++r)
                if (static_cast<ShortArray*>(grid->elements()[c])->elements()[r] & 0x0008) cells.emplace_back(c, r);
        return cells;
    };
    using Cells = std::vector<std::pair<int32_t, int32_t>>;
    const struct {
        int32_t mode;
        Cells cells;
    } cases[] = {{1, {{1, 2}, {2, 0}, {2, 1}}}, {2, {{1, 2}, {2, 0}, {2, 1}}}, {0, {}}};
    for (const auto& c : cases) {
        test::installScripts({{{145, {1, c.mode}}, {161, {0, c.mode}}, {146, {0, 0, 9}}}});
        Game::runEventScript(0, true);
        EXPECT_EQ(marked(), c.cells) << "mode " << c.mode;
    }
    EXPECT_EQ(link->param(5), 9);
    EXPECT_EQ(link->param(7), -1);
}

}  // namespace script_support_test
