// Level data read from a written archive: the loader's cinematic command (its pack rule, the
// actor list gathered before the block is read, a missing entry) and the speaker table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/world/cinematic_statics.h"
#include "host/core/log_sinks.h"
#include "tests/game/archive_game_fixture.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/cinematic_block.h"
#include "tools/formats/constants_file.h"
#include "tools/formats/pack_file.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;

std::vector<uint8_t> speakerTable() {
    // Three columns; each row a 2-byte header, then the values.
    std::vector<uint8_t> b;
    for (int16_t row : {0, 1}) {
        b.push_back(0x55);
        b.push_back(3);
        for (int16_t v : {int16_t(row * 10 + 1), int16_t(-2), int16_t(300)}) {
            b.push_back(uint8_t(v & 0xFF));
            b.push_back(uint8_t((v >> 8) & 0xFF));
        }
    }
    b.push_back(9);  // a partial row is not read
    return b;
}

class CinematicLoadingTest : public test::ArchiveGameTest {
protected:
    CinematicLoadingTest() : ArchiveGameTest("veltrano-cinematics") {}

    // Pack 0 ("/pk/p0"): entry 0 filler, entry 1 the speaker table, entry 2 a cinematic block.
    void saveData() override {
        std::vector<std::string> constants = packConstants();
        formats::ArchiveWriter archive;
        archive.add("constants.bin", formats::writeConstantsFile(constants));
        formats::PackWriter pack;
        pack.add({1, 2, 3});
        pack.add(speakerTable());
        pack.add(formats::cinematicBlock({{70, {{2, 1, 5, {{0, {formats::cineCommand(21, {8, 9})}}}}}}}));
        pack.add({1, 70, 0, 1, 2});  // group 70's one track cut inside its header
        archive.add("pk/p0", pack.build());
        ASSERT_TRUE(archive.save(m_root / "data" / "data.bar"));
    }
    void SetUp() override {
        ArchiveGameTest::SetUp();
        Game::cinematics = CinematicStatics{};
        Game::cinematics.s_cineActors = om()->newObjectArray(kClass_CObject, 4);
    }
    static CObject* newObjectWithId(int32_t id, ObjectType type) {
        return CObject::create(id, type, 0, 0, om()->newIntArray(20));
    }
};

TEST_F(CinematicLoadingTest, TheLoaderGathersTheActorsAndReadsTheBlock) {
    CinematicStatics& c = Game::cinematics;
    c.s_cineActors->elements()[0] = newObjectWithId(77, ObjectType::kProp);  // an actor of the previous level
    c.s_cineActorCount = 1;
    CObject* player = newObjectWithId(5, ObjectType::kPlayer);
    Game::objects.s_player = player;
    Game::startSequence(script({{13, 0, 7}, {13, 0, 2}}), false, 0, 100);
    Game::loadStep();  // entry 7 is missing: nothing changes
    EXPECT_EQ(c.s_cineActorCount, 1);
    EXPECT_EQ(c.s_cineData, nullptr);
    Game::startSequence(script({{13, 0, 2}}), false, 0, 100);
    Game::loadStep();
    ASSERT_EQ(c.s_cineActorCount, 1);
    EXPECT_EQ(c.s_cineActors->elements()[0], player) << "the list was cleared, then gathered";
    EXPECT_EQ(c.s_cineGroupCount, 1);
    EXPECT_EQ(c.s_cineTrackCount, 1);
    EXPECT_EQ(Game::findCinematicGroup(70), 0);
    ASSERT_TRUE(Game::startCinematicGroup(0));
    EXPECT_EQ(player->m_sprite->x, 8 << 14);
    EXPECT_EQ(player->m_sprite->y, 9 << 14);
}

// The loader has the block's entry open: a block cut short is said naming it.
TEST_F(CinematicLoadingTest, ABlockCutShortIsSaidNamingItsEntry) {
    Game::startSequence(script({{13, 0, 3}}), false, 0, 100);
    host::LogCapture log;
    Game::loadStep();
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Game::loadCinematicTracks: entry 3 of /pk/p0: track 0 of 1 runs past the 5 bytes: 0 tracks "
                         "loaded"),
              1)
        << testing::PrintToString(lines);
    EXPECT_EQ(Game::cinematics.s_cineTrackCount, 0);
}

TEST_F(CinematicLoadingTest, TheSpeakerTableHoldsTheRowsOfEntryOne) {
    Game::openLoaderPack(0);
    Game::buildGrid();
    auto* rows = Game::objects.s_speakers;
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->length, 2);
    for (int32_t r = 0; r < 2; ++r) {
        auto* row = static_cast<IntArray*>(rows->elements()[r]);
        ASSERT_EQ(row->length, 3);
        EXPECT_EQ(std::vector<int32_t>(row->elements(), row->elements() + 3), (std::vector<int32_t>{r * 10 + 1, -2, 300}));
    }
    Game::closePack();
    Game::buildGrid();  // no pack open: no table
    EXPECT_EQ(Game::objects.s_speakers, nullptr);
}

// A portrait is frame 95 + [0] of the interface sprite (slot 3): speaker 1's is frame 106. The
// sprite's last frame shows; one past its frames is said once for the table, naming the table's
// entry and the sprite's (a sprite read from the wrong bytes has too few frames).
TEST_F(CinematicLoadingTest, ASpeakersPortraitTheInterfaceSpriteLacksIsSaid) {
    for (const auto& [frames, line] :
         {std::pair<int, std::string>{107, ""},
          {106, "Game::buildGrid: entry 1 of /pk/p0 (its sprite: entry 1 of /pk/p21): speaker 1's portrait is frame "
                "106 of the interface sprite, which has 106: it shows none"},
          {100, "Game::buildGrid: entry 1 of /pk/p0 (its sprite: entry 1 of /pk/p21): speaker 1's portrait is frame "
                "106 of the interface sprite, which has 100: it shows none"}}) {
        SCOPED_TRACE(frames);
        formats::SpriteData face;
        face.modules.push_back({formats::ModuleKind::Filled, 2, 2, 0, 0, 0xFF0000FFu, {}, {}});
        face.frames.assign(std::size_t(frames), formats::SpriteFrame{{{0, 0, 0, 0}}, {}, {}});
        face.palettes = {{0xFF0000FFu}};
        ASprite* sprite = newSprite(face);
        sprite->setDataEntry("entry 1 of /pk/p21");
        st.s_sprites->elements()[3] = sprite;
        Game::openLoaderPack(0);
        host::LogCapture log;
        Game::buildGrid();
        Game::closePack();
        std::vector<std::string> portraits;
        for (const std::string& l : log.lines())
            if (l.find("portrait") != std::string::npos) portraits.push_back(l);
        EXPECT_EQ(portraits, line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
        EXPECT_EQ(lengthOf(Game::objects.s_speakers), 2) << "the table is kept";
    }
}

}  // namespace
