/*
 * Tests the game's table helpers by writing the static tables directly and checking what the
 * `Game` accessors read back. The areas covered are packed records reached through an offset
 * index, upgrade rows, the 40-entry flag list, the level-progress bytes, scene-effect values, map
 * locations, and a few small predicates.
 */
#include <gtest/gtest.h>

#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "runtime/lang/construct.h"
#include "tests/game/world_fixture.h"

namespace {

using Ints = std::vector<int32_t>;

class GameTablesTest : public mrc::test::WorldTest {
protected:
    // Copies progress bytes [from, to) into ints so that failures print numbers rather than
    // characters.
    static Ints progress(int32_t from, int32_t to) {
        ByteArray* p = Game::flowStatics.s_levelProgress;
        return Ints(p->elements() + from, p->elements() + to);
    }
};

TEST_F(GameTablesTest, PackedRecordsReadUnsignedOrSigned) {
    GameTableStatics& t = Game::tables;
    t.s_summaryTable = om()->newShortArray(8);
    t.s_summaryIndex = om()->newShortArray(2);
    t.s_summaryIndex->elements()[1] = 3;
    t.s_summaryTable->elements()[5] = static_cast<int16_t>(0xFFFF);
    t.s_summaryTable->elements()[3] = 0x1234;
    // Kind 1's offset is index[1] = 3, so column 2 is table[5]. Its 0xFFFF reads as 65535 unsigned
    // and as -1 signed.
    EXPECT_EQ(Game::getPackedShort(1, 2), 65535);
    EXPECT_EQ(Game::getPackedSigned(1, 2), -1);
    EXPECT_EQ(Game::getPackedShort(1, 0), 0x1234);
    // Kind 0's offset is index[0] = 0, so column 3 lands on the same table[3] as kind 1's column
    // 0.
    EXPECT_EQ(Game::getPackedSigned(0, 3), 0x1234);

    ShortArray* bigIndex = om()->newShortArray(1);
    bigIndex->elements()[0] = static_cast<int16_t>(0x8000);  // offsets are unsigned
    t.s_summaryIndex = bigIndex;
    t.s_summaryTable = om()->newShortArray(0x8001);
    t.s_summaryTable->elements()[0x8000] = 7;
    // The index short 0x8000 is -32768 as a signed value but is taken as offset 32768, which
    // reaches table[0x8000].
    EXPECT_EQ(Game::getPackedShort(0, 0), 7);

    // A kind or a column the records lack (damaged scene data) reads 0 and raises nothing.
    for (const auto& [kind, column] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}}) {
        EXPECT_EQ(Game::getPackedShort(kind, column), 0) << kind << " " << column;
        EXPECT_EQ(app()->getPendingException(), nullptr) << kind << " " << column;
    }
}

// initSlots3440 rebuilds the upgrade table with 5 rows, so a second call zeroes earlier writes.
TEST_F(GameTablesTest, UpgradeTableColumnsAndResets) {
    Game::initSlots3440();
    Game::setUpgradeShort(4, 1, 3);
    Game::setUpgradeShortAt2(4, 1, 5);
    Game::setUpgradeShortAt4(4, 1, -2);
    EXPECT_EQ(Game::getUpgradeShort(4, 1), 3);
    EXPECT_EQ(Game::getUpgradeShortAt2(4, 1), 5);
    auto* row = static_cast<ShortArray*>(Game::tables.s_upgradeTable->elements()[4]);
    // Column 1 lands at element 1; the At2 and At4 setters write two and four elements further on,
    // at 3 and 5.
    EXPECT_EQ(Ints(row->elements(), row->elements() + 6), (Ints{0, 3, 0, 5, 0, -2}));
    Game::initSlots3440();
    EXPECT_EQ(Game::getUpgradeShort(4, 1), 0);
    EXPECT_EQ(Game::tables.s_upgradeTable->length, 5);
}

TEST_F(GameTablesTest, FlagListBitsBelow32Only) {
    Game::tables.s_counterA = 3;
    Game::initList40();
    EXPECT_EQ(Game::tables.s_counterA, 0);
    EXPECT_EQ(Game::tables.s_flagList->length, 40);
    Game::tables.s_flagList->elements()[7] = static_cast<int32_t>(0x80000001);
    EXPECT_TRUE(Game::testFlagListBit(7, 31));
    EXPECT_TRUE(Game::testFlagListBit(7, 0));
    EXPECT_FALSE(Game::testFlagListBit(7, 1));
    EXPECT_FALSE(Game::testFlagListBit(7, 40));
    EXPECT_FALSE(Game::testFlagListBit(7, 32));
    // Bit numbers 32 and up read false even when the word is set. However, 256 + 31 tests bit 31
    // because only the low byte of the bit number is used.
    EXPECT_TRUE(Game::testFlagListBit(7, 256 + 31));  // the low byte counts
}

TEST_F(GameTablesTest, LevelProgressClearsUpToTheFirstUnsetByte) {
    Game::clearByteTable();
    // clearByteTable fills all 1280 progress bytes with -1.
    EXPECT_EQ(progress(0, 1280), Ints(1280, -1));
    ByteArray* p = Game::flowStatics.s_levelProgress;
    for (int32_t i = 0; i < 1280; ++i) p->elements()[i] = static_cast<int8_t>(i % 100);
    p->elements()[67] = -1;
    // Level n starts at byte 64n. Level 1 clears bytes 64 through 67, stopping at byte 67, which
    // was already -1, so byte 68 keeps its value.
    Game::clearLevelProgress(1);
    EXPECT_EQ(progress(64, 68), Ints(4, -1));
    EXPECT_EQ(progress(68, 70), (Ints{68, 69}));
    EXPECT_EQ(progress(60, 64), (Ints{60, 61, 62, 63}));
    Game::clearLevelProgress(19);
    // Level 19 spans bytes 1216 to 1279 with no -1 among them, so all 64 bytes are cleared.
    EXPECT_EQ(progress(1216, 1280), Ints(64, -1));
    Game::clearLevelProgress(20);  // past the table: nothing
    EXPECT_EQ(progress(0, 1), Ints{0});
}

TEST_F(GameTablesTest, SceneEffectMapLocationsAndSmallTests) {
    GameTableStatics& t = Game::tables;
    IntArray* effect = Game::paintStatics.s_sceneEffect;
    effect->elements()[3] = 30 << 14;
    // With element 11 at zero, element 3 = 30 << 14 yields 140. Setting element 11 to 1 below
    // yields 30.
    EXPECT_EQ(Game::percentOfMax(), 140);
    effect->elements()[11] = 1;
    EXPECT_EQ(Game::percentOfMax(), 30);
    effect->elements()[9] = 8;
    // The copy moves element 9 into element 10 and zeroes element 9.
    Game::copyParam9To10();
    EXPECT_EQ((Ints{effect->elements()[9], effect->elements()[10]}), (Ints{0, 8}));

    Game::layouts.s_defExtraRecords = om()->newObjectArray(mrc::kClass_IntArray, 3);
    Game::layouts.s_defExtraRecords->elements()[2] = params(4, {{1, 120}, {2, -40}, {3, -1}});
    t.s_infoInstance = mrc::newConstructed<ASpriteInstance>(static_cast<ASprite*>(nullptr), 0, 0,
                                                            static_cast<ASpriteInstance*>(nullptr));
    Game::selectMapLocation(2);
    EXPECT_EQ(t.s_mapLocation, 2);
    // Selecting location 2 places the info instance at record 2's values 120 and -40, shifted left
    // by 14.
    EXPECT_EQ(t.s_infoInstance->x, 120 << 14);
    EXPECT_EQ(t.s_infoInstance->y, -40 << 14);

    t.s_hasSavedGame = 1;
    EXPECT_TRUE(Game::isModeOne());
    t.s_hasSavedGame = 2;
    EXPECT_FALSE(Game::isModeOne());
    EXPECT_FALSE(Game::isHeldObjectActive());  // no player
    Game::objects.s_player = object(0, ObjectType::kPlayer, {{14, 1}});
    // A player object whose entry 14 is 1 makes the held object count as active.
    EXPECT_TRUE(Game::isHeldObjectActive());

    t.s_rangeEntries = om()->newObjectArray(mrc::kClass_ShortArray, 1);
    ShortArray* range = om()->newShortArray(3);
    range->elements()[2] = -300;
    t.s_rangeEntries->elements()[0] = range;
    EXPECT_EQ(Game::getShortAt(0, 2), -300);

    Game::flowStatics.s_doneObjectBits->elements()[9] = 3;
    Game::flowStatics.s_type29Values->elements()[39] = 4;
    // One call zeroes both the done-object bits and the type-29 values.
    Game::clearSavedObjectBytes();
    EXPECT_EQ(Game::flowStatics.s_doneObjectBits->elements()[9], 0);
    EXPECT_EQ(Game::flowStatics.s_type29Values->elements()[39], 0);
}

}  // namespace
