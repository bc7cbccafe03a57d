// The location screen on the sample data: the menu's level selection runs preset script 18, whose
// last action sets the screen up from definition set 20's linked locations.
#include <gtest/gtest.h>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/state_statics.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/arrays.h"
#include "tests/game/archive_game_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace mrc;
using Ints = std::vector<int32_t>;

class LocationScreenTest : public test::ArchiveGameTest {
protected:
    LocationScreenTest() : ArchiveGameTest("veltrano-location-screen") {}

    void saveData() override {
        ASSERT_TRUE(sample_data::buildArchive().save(m_root / "data" / formats::kArchiveFileName));
    }
    void SetUp() override {
        ArchiveGameTest::SetUp();
        Game::initStateTables();
        Game::levelData = LevelDataStatics{};
        // What start-up loads for the menus: the texts, the fonts and the layouts.
        run(script({{0, 4, 3}, {0, 2, 2}, {0, 0, 1}, {2, 2, 1, 0, 0, 10}, {1, 2, 0}, {18, 12}}));
    }
    void run(ObjectArray* s) {
        st.s_loadScript = s;
        st.s_loadIndex = 0;
        for (int i = 0; i < 100 && (Game::loadStep() & Game::kLoadFinished) == 0; ++i) {
        }
    }
    // The level selection as the menu opens it, run to its end.
    void openLocationScreen() {
        Game::openLevelSelect(0, false);
        for (int i = 0; i < 100 && Game::overlayStatics.s_gameState != Game::kStateInfoPage; ++i) Game::loadStep();
    }
    static Ints field(int32_t i) {
        Ints v;
        for (int32_t n = 0; n < Game::layouts.s_defExtraRecords->length; ++n)
            v.push_back(JArray::getInt(static_cast<JArray*>(JArray::getRef(Game::layouts.s_defExtraRecords, n)), i));
        return v;
    }
    static int32_t palette(int32_t element) { return JArray::getShort(Game::layoutElement(20, element), 10); }
};

TEST_F(LocationScreenTest, TheLevelSelectionOpensTheLinkedLocationsWithTheMarker) {
    Game::levelData.s_locationMode = true;
    Game::tables.s_mapLocation = 2;
    openLocationScreen();
    ASSERT_EQ(Game::overlayStatics.s_gameState, Game::kStateInfoPage);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 0);
    // Ids 100 -> 101 -> 102 -> 103 became indices, and each knows who links to it.
    EXPECT_EQ(field(3), (Ints{1, 2, 3, -1}));
    EXPECT_EQ(field(4), (Ints{-1, 0, 1, 2}));
    // Mode one starts at the first location, saves nothing, and selects where it leads.
    EXPECT_EQ(Game::levelData.s_locationValue, 0);
    EXPECT_EQ(Game::tables.s_mapLocation, 1);
    ASpriteInstance* marker = Game::tables.s_infoInstance;
    ASSERT_FALSE(isNull(marker));
    EXPECT_FALSE(isNull(marker->sprite)) << "the sprite of slot 13";
    EXPECT_EQ(marker->anim, 7);
    EXPECT_EQ(marker->x >> 14, 100);
    EXPECT_EQ(marker->y >> 14, 280);
    EXPECT_TRUE(Game::isElementVisible(20, 16));
    EXPECT_TRUE(Game::isElementVisible(20, 17));
}

TEST_F(LocationScreenTest, FromASavedLocationTheReachedEntriesOfThePathAreMarked) {
    Game::levelData.s_locationMode = false;
    Game::tables.s_mapLocation = 1;
    openLocationScreen();
    ASSERT_EQ(Game::overlayStatics.s_gameState, Game::kStateInfoPage);
    EXPECT_EQ(Game::levelData.s_locationValue, 1);
    EXPECT_EQ(Game::tables.s_mapLocation, 2);
    EXPECT_FALSE(Game::isElementVisible(20, 16));
    // The two locations before the selected one count as reached: entry 4 marks it, 5-14 lie ahead.
    EXPECT_EQ(palette(4), 2);
    for (int32_t k = 5; k <= 14; ++k) EXPECT_EQ(palette(k), 1) << k;
    EXPECT_EQ(palette(3), 0);
}

TEST_F(LocationScreenTest, AtALocationThatLinksNowhereTheMarkerStandsOnItsPoint) {
    Game::levelData.s_locationMode = false;
    Game::tables.s_mapLocation = 3;  // the last one: its link is none
    openLocationScreen();
    ASSERT_EQ(Game::overlayStatics.s_gameState, Game::kStateInfoPage);
    ASSERT_EQ(field(3)[3], -1);
    EXPECT_EQ(Game::tables.s_mapLocation, 3);
    ASpriteInstance* marker = Game::tables.s_infoInstance;
    ASSERT_FALSE(isNull(marker));
    EXPECT_EQ(marker->x, field(1)[3] << 14);
    EXPECT_EQ(marker->y, field(2)[3] << 14);
}

// Opened from a menu, the screen's back key leaves the item it was opened from for the next menu
// to open on: the loading that follows opens that menu only after the back key's frame.
TEST_F(LocationScreenTest, BackToTheMenuItOpensTheItemTheScreenWasOpenedFrom) {
    Game::setMenu(0, 1, -1);
    Game::setMenuCursor(2);
    Game::openLevelSelect(0, true);
    for (int i = 0; i < 100 && Game::overlayStatics.s_gameState != Game::kStateInfoPage; ++i) Game::loadStep();
    ASSERT_EQ(Game::overlayStatics.s_gameState, Game::kStateInfoPage);
    Game::inputStatics.s_keysPressed = 0x80000;  // back
    Game::updateInfoPage();
    Game::inputStatics.s_keysPressed = 0;
    EXPECT_EQ(Game::overlayStatics.pendingMenuSelection, 2);
    Game::setMenu(0, 1, -1);
    EXPECT_EQ(Game::layouts.s_menuCursor, 3 + 2);
    EXPECT_EQ(Game::overlayStatics.pendingMenuSelection, -1) << "taken by the menu";
}

TEST_F(LocationScreenTest, ALinkToNoRecordIsNone) {
    Game::layouts.s_defExtraRecords = om()->newObjectArray(kClass_IntArray, 3);
    const int32_t records[3][5] = {{5, 0, 0, 6, -1}, {6, 0, 0, 42, -1}, {7, 0, 0, 5, -1}};
    for (int32_t i = 0; i < 3; ++i) {
        IntArray* r = om()->newIntArray(10);
        for (int32_t k = 0; k < 5; ++k) r->elements()[k] = records[i][k];
        Game::layouts.s_defExtraRecords->elements()[i] = r;
    }
    Game::linkMapLocations();
    EXPECT_EQ(field(3), (Ints{1, -1, 0}));
    EXPECT_EQ(field(4), (Ints{2, 0, -1}));
}

}  // namespace
