// Play-screen services: camera requests (a locked camera keeps its mode), pan requests of kind 1
// only, and the progress events recorded once each in the current level's block.
#include <gtest/gtest.h>

#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/world_fixture.h"

namespace {

using Ints = std::vector<int32_t>;

class PlayScreenTest : public mrc::test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Game::levelData = LevelDataStatics{};
        Game::camera = CameraStatics{};
        Game::mathStatics.s_cameraX = 300 << 14;
        Game::mathStatics.s_cameraY = 40 << 14;
    }
};

TEST_F(PlayScreenTest, CameraRequestsStoreTheirTargetAndALockedCameraKeepsItsMode) {
    CameraStatics& c = Game::camera;
    CObject* a = object(1, 5);
    for (int32_t mode : {3, 99}) {
        const int32_t expected = mode == 99 ? 99 : 1;
        c.s_cameraMode = mode;
        c.s_cameraModeStep = 4;
        Game::followObject(a);
        EXPECT_EQ(c.s_cameraTarget, a);
        EXPECT_EQ(c.s_cameraMode, expected);
        EXPECT_EQ(c.s_cameraModeStep, mode == 99 ? 4 : 0);

        c.s_cameraTarget = nullptr;
        c.s_transitionTime = 90;  // a transition under way starts again
        Game::moveCameraTo(a, 750);
        EXPECT_EQ(c.s_cameraTarget, a);
        EXPECT_EQ(c.s_cameraMode, mode == 99 ? 99 : 0);
        EXPECT_EQ((Ints{c.s_moveStartX >> 14, c.s_moveStartY >> 14, c.s_cameraTargetMode, c.s_transitionTime}),
                  (Ints{300, 40, 750, 0}));
    }

    // Kind 4: toward a path point.
    c.s_cameraMode = 0;
    Game::allocRangeTable(2);
    IntArray* values = om()->newIntArray(0);
    Game::setRangeEntry(1, 640, 96, values);
    Game::moveCameraToEntry(4, 1, 500);
    EXPECT_EQ((Ints{c.s_cameraMode, c.s_cameraPointX, c.s_cameraPointY, c.s_cameraTargetMode}), (Ints{5, 640, 96, 500}));
    // Another kind: toward the object of that kind; an absent one changes nothing.
    CObject* actor = object(2, 5);
    Game::objects.s_type5Objects = list({actor});
    Game::moveCameraToEntry(3, 0, 250);
    EXPECT_EQ(c.s_cameraTarget, actor);
    EXPECT_EQ(c.s_cameraMode, 0);
    Game::moveCameraToEntry(3, 7, 100);
    EXPECT_EQ(c.s_cameraTargetMode, 250);
}

TEST_F(PlayScreenTest, PanRequestsOfKindOneOnlyAndTheirEnd) {
    LevelDataStatics& s = Game::levelData;
    CameraStatics& c = Game::camera;
    Game::setCameraOnObject(10, 20, 300, 200, 2, 9, 1);
    EXPECT_TRUE(isNull(s.s_cameraArea));
    EXPECT_EQ(s.s_cameraAreaActive, 0);

    CObject* followed = object(1, 0);
    c.s_cameraTarget = followed;
    c.s_cameraMode = 1;
    Game::overlayStatics.s_gameState = 2;  // while loading the camera does not move
    Game::setCameraOnObject(10, 20, 300, 200, 1, 9, 1);
    ASSERT_FALSE(isNull(s.s_cameraArea));
    EXPECT_EQ(Ints(s.s_cameraArea->elements(), s.s_cameraArea->elements() + 6), (Ints{10, 20, 300, 200, 1, 9}));
    EXPECT_EQ(s.s_cameraAreaActive, 1);
    EXPECT_EQ(c.s_cameraMode, 1);
    Game::overlayStatics.s_gameState = 7;
    Game::setCameraOnObject(10, 20, 300, 200, 1, 9, 1);
    EXPECT_EQ(c.s_cameraMode, 0);
    EXPECT_EQ(c.s_cameraTargetMode, 1000);

    c.s_cameraMode = 1;
    Game::updateCameraPan();
    EXPECT_EQ(s.s_cameraAreaActive, 0);
    EXPECT_EQ(c.s_cameraMode, 0) << "a move back to the followed object";
    c.s_cameraTarget = nullptr;
    c.s_cameraMode = 1;
    s.s_cameraAreaActive = 1;
    Game::updateCameraPan();
    EXPECT_EQ(s.s_cameraAreaActive, 0);
    EXPECT_EQ(c.s_cameraMode, 1);
}

TEST_F(PlayScreenTest, ProgressEventsAreRecordedOnceInTheLevelsBlock) {
    LevelDataStatics& s = Game::levelData;
    ByteArray* progress = om()->newByteArray(1280);
    std::fill_n(progress->elements(), 1280, int8_t(-1));
    Game::flowStatics.s_levelProgress = progress;
    Game::stateStatics.s_currentLevel = 2;
    // Slots 0, 3 and 130 record id 77; slot 1 id 5.
    s.s_eventScriptOfId = om()->newShortArray(131);
    s.s_eventScriptOfId->elements()[0] = 77;
    s.s_eventScriptOfId->elements()[1] = 5;
    s.s_eventScriptOfId->elements()[3] = 77;
    s.s_eventScriptOfId->elements()[130] = 77;
    auto block = [&] { return Ints(progress->elements() + 128, progress->elements() + 134); };
    Game::recordProgressEvent(77);
    Game::recordProgressEvent(77);  // already there: not twice
    EXPECT_EQ(block(), (Ints{0, 3, -1, -1, -1, -1})) << "slot 130 does not fit a progress byte";
    EXPECT_EQ(progress->elements()[64 + 0], -1) << "other levels' blocks stay";
    Game::recordProgressEvent(5);
    EXPECT_EQ(block(), (Ints{0, 3, 1, -1, -1, -1}));

    // A full block takes no more.
    std::fill_n(progress->elements() + 128, 64, int8_t(9));
    progress->elements()[128 + 63] = -1;
    Game::recordProgressEvent(5);
    EXPECT_EQ(progress->elements()[128 + 63], 1);
    Game::recordProgressEvent(77);
    EXPECT_EQ(progress->elements()[128 + 63], 1);
    for (int32_t b = 0; b < 63; ++b) EXPECT_EQ(progress->elements()[128 + b], 9);
}

TEST_F(PlayScreenTest, AnAreaRunRenewsTheActorsItsTimerPlacesWithinItsBudget) {
    static int32_t placed = 0;
    mrc::pendingSeams().placeInArea = [](CObject*, IntArray*) {
        ++placed;
        return true;
    };
    placed = 0;
    Game::objects.s_type5Objects =
        list({object(1, 5, {{14, 7}}), object(2, 5, {{14, 5}, {15, 2}}), object(3, 5, {{14, 5}, {15, 1}}),
              object(4, 5, {{14, 7}}), object(5, 5, {{14, 7}})});
    // Range 0-4, at most 3 added ([4]), budget 2 ([7]).
    IntArray* area = om()->newIntArray(21);
    area->elements()[5] = 5;
    area->elements()[4] = 3;
    area->elements()[7] = 2;
    Game::runSequence(area, 0, 0);
    EXPECT_EQ(placed, 2);
    EXPECT_EQ((Ints{area->elements()[7], area->elements()[17], area->elements()[18]}), (Ints{0, 2, 2}));
    area->elements()[7] = 5;
    Game::runSequence(area, 0, 0);
    EXPECT_EQ(area->elements()[18], 3) << "stops when [18] reaches [4]";
}

TEST_F(PlayScreenTest, ACheckpointIsReachedOnceWithinSixteenPixels) {
    Game::objects.s_player = object(1, 0, {}, 20, 100, 100);
    CObject* flag = object(2, 29, {}, 20, 0, 0);
    Game::objects.s_scriptObjects = list({object(3, 22), flag});
    IntArray* record = om()->newIntArray(8);
    record->elements()[2] = 40;  // 40 x 20 at (110, 60): the player inside it across, 20 px below
    record->elements()[3] = 20;
    record->elements()[4] = 1;
    record->elements()[7] = 3;
    Game::checkpointReached(record, 110, 60);
    EXPECT_EQ(record->elements()[5], 0) << "20 px below the rectangle";
    Game::objects.s_player->m_sprite->y = 95 << 14;
    Game::checkpointReached(record, 110, 60);
    EXPECT_EQ(record->elements()[5], 1);
    EXPECT_EQ(flag->m_sprite->anim, 3);
    EXPECT_EQ(flag->m_sprite->loops, -1);
    flag->m_sprite->setAnim(0);
    Game::checkpointReached(record, 110, 60);
    EXPECT_EQ(flag->m_sprite->anim, 0) << "reached once";
}

}  // namespace
