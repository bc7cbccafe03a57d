// The level placement over a real level pack: a fixture level with one record of most kinds,
// placed by both passes (lists sized by the first and filled exactly by the second, companions,
// children, the type-3 share, the key tables, the pools, the first loading script), the load
// modes, and streams that end inside a record or carry refused groups and unknown types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/core/game_timers.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/kind_paint_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/level_view_statics.h"
#include "host/core/log_sinks.h"
#include "platform/io/resource_archive.h"
#include "runtime/core/data_faults.h"
#include "tests/game/archive_game_fixture.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/world/level_data_stream.h"
#include "tests/runtime/io/captured_out.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/constants_file.h"
#include "tools/formats/pack_file.h"
#include "tools/sample_data/courtyard_data.h"
#include "tools/sample_data/level_data.h"
#include "tools/sample_data/level_records.h"
#include "tools/sample_data/prompt_data.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace mrc;
using test::LevelStream;

constexpr int kLevelPack = 9;

// An object record: type, id, x, y and its values (8-bit count).
LevelStream& object(LevelStream& s, ObjectType type, int id, int x, int y, std::vector<int> values) {
    s.u8(typeCode(type)).s16(id).pair(x, y).u8(int(values.size()));
    for (int v : values) s.s16(v);
    return s;
}

std::vector<int> zeros(int n) { return std::vector<int>(std::size_t(n), 0); }

// The player's record (its count 16-bit): id 1 at (100, 200), its 11 values 0.
LevelStream& player(LevelStream& s) {
    s.u8(0).s16(1).pair(100, 200).s16(11);
    for (int i = 0; i < 11; ++i) s.s16(0);
    return s;
}
std::vector<int> with(std::vector<int> v, std::initializer_list<std::pair<int, int>> set) {
    for (auto [i, value] : set) v[std::size_t(i)] = value;
    return v;
}

// How many of the lines hold `needle`.
long countWith(const std::vector<std::string>& lines, const char* needle) {
    return std::count_if(lines.begin(), lines.end(),
                         [needle](const std::string& l) { return l.find(needle) != std::string::npos; });
}

// Each line as it was first said (a repeat is a debug line), without the fixture's own null
// reports (it makes no HUD).
std::vector<std::string> saidLines(const host::LogCapture& log) {
    std::vector<std::string> said;
    for (const std::string& line : log.lines())
        if (line.rfind("NullPointer", 0) != 0 && line != "stacktrace:" &&
            std::find(said.begin(), said.end(), line) == said.end())
            said.push_back(line);
    return said;
}

// The sample archive with the courtyard's records (level 0's) replaced by `records`.
formats::ArchiveWriter sampleWithCourtyardRecords(const std::vector<uint8_t>& records) {
    formats::ArchiveWriter archive = sample_data::buildArchive();
    char name[16];
    std::snprintf(name, sizeof name, "pack%02d", sample_data::kLevelPack);
    formats::ArchiveEntry* pack = archive.find(name);
    if (pack == nullptr) {
        ADD_FAILURE() << "the sample has no " << name;
        return archive;
    }
    std::vector<std::vector<uint8_t>> entries = sample_data::packEntries(pack->data);
    if (entries.size() <= std::size_t(sample_data::kCourtyardEntry)) {
        ADD_FAILURE() << name << " has no courtyard records";
        return archive;
    }
    entries[std::size_t(sample_data::kCourtyardEntry)] = records;
    formats::PackWriter rebuilt;
    for (const auto& e : entries) rebuilt.add(e);
    pack->data = rebuilt.build();
    return archive;
}

// Level 0: a header, a flag record, the player, and one or more records of the kinds placement
// builds itself, a refused group, a room with its mover record, an unknown type, a type-27 object
// with its area record and a run of tagged records.
std::vector<uint8_t> fixtureLevel() {
    using enum ObjectType;
    LevelStream s;
    s.u8(200).u8(15);
    for (int b : {2, 3, 1, 0, 0, 0, 50, 100, -1, -1, 0, 0, 0, 0, 0}) s.u8(b);
    s.u8(201).values({1, 1, 1});
    s.u8(0).s16(1).pair(100, 200).s16(4).s16(6).s16(0).s16(0).s16(0);                      // the player
    object(s, kProp, 10, 64, 64, with(zeros(14), {{4, 7}}));                               // decor
    object(s, kPropCopy, 11, 96, 64, with(zeros(5), {{4, 0}}));                            // shares decor 0
    object(s, kActor, 20, 200, 96, with(zeros(13), {{3, 1}, {4, 2}, {12, 1}}));            // group 2, collectible
    object(s, kActor, 21, 240, 96, with(zeros(13), {{3, 1}, {4, 25}}));                    // a refused group
    object(s, kHitArea, 30, 300, 100, with(zeros(18), {{17, 9}}));                         // with a companion
    // A companion; reached in the data ([5]): the placement clears it.
    object(s, kCheckpoint, 31, 320, 100, with(zeros(8), {{0, 1}, {2, 40}, {3, 20}, {5, 1}, {6, 3}, {7, 5}}));
    object(s, kPartController, 40, 400, 100, with(zeros(5), {{0, 4}, {1, 1}}));            // three pistons follow
    object(s, kCirclingFlyer, 41, 420, 100, with(zeros(15), {{0, 4}, {1, 2}}));            // seven followers follow
    object(s, kTileLayer, 50, 0, 0, zeros(22));                                            // a room ...
    s.u8(52).u8(2).s16(11).s16(12);                                                        // ... and its mover record
    object(s, kRangePoint, 60, 32, 32, {61, 1, 2});                                        // leads to point 61
    object(s, kRangePoint, 61, 64, 32, {61, 1, 2});                                        // which ends the route
    object(s, kCameraZone, 70, 0, 0, {320, 240, 0, 0});                                    // a zone, no messages
    object(s, kCellStamp, 71, 128, 128, {1});
    object(s, kStampedRegion, 72, 160, 160, {64, 64});
    object(s, kPlayerClip, 0, 300, 200, {48});                                             // the region clip
    object(s, kPickup, 73, 180, 180, {0});
    object(s, kPickup, 74, 190, 180, {1});
    object(s, ObjectType(90), 75, 0, 0, {1, 2, 3});                                        // unknown: skipped
    object(s, kTouchTrigger, 76, 10, 10, with(zeros(13), {{7, 1}, {11, -1}}));
    object(s, kInteractZone, 77, 40, 40, zeros(15));                                       // its area record follows
    object(s, kZoneArea, 0, 0, 0, {0, 0, 64, 64});
    // Two actors from its list, sent into its 128 x 128 area while the player is near.
    object(s, kAmbushSquad, 78, 50, 50,
           with(zeros(16), {{0, 1}, {1, 1}, {2, 128}, {3, 128}, {4, 2}, {5, 2}, {7, 2}, {9, 1}}));
    s.u8(101).s16(7).u8(1).u8(0).u8(102).u8(0);                                            // a tagged run
    object(s, kExit, 79, 60, 60, zeros(13));
    return s.bytes;
}

// Level 1: one type-20 object, then a record that ends after its position.
std::vector<uint8_t> cutLevel() {
    LevelStream s;
    object(s, ObjectType::kSpikes, 5, 10, 10, {1, 2});
    s.u8(20).s16(6).s16(10);
    return s.bytes;
}

// Level 2: type-21 records of 0, 3, 19, 20 and 22 values.
constexpr int kHitAreaSizes[] = {0, 3, 19, 20, 22};
std::vector<uint8_t> hitAreaLevel() {
    LevelStream s;
    for (int n : kHitAreaSizes) {
        std::vector<int> values(std::size_t(n), 1);
        object(s, ObjectType::kHitArea, 100 + n, 64, 64, values);
    }
    return s.bytes;
}

class LevelPlacementTest : public test::ArchiveGameTest {
protected:
    LevelPlacementTest() : ArchiveGameTest("veltrano-level-placement") {}

    void saveData() override { saveArchive(LevelStream{}.u8(101).s16(5).u8(1).u8(0).bytes, cutLevel()); }
    // The level pack with the level's tables (entry 0; one event here) and level 1's records given.
    void saveArchive(const std::vector<uint8_t>& tables, const std::vector<uint8_t>& level1,
                     const std::vector<uint8_t>& speakers = {0, 0}) {
        std::vector<std::string> constants = packConstants();
        constants[422] = "/pk/p" + std::to_string(kLevelPack);
        constants[423] = "unknown object type ";
        constants[424] = "!";
        constants[431] = "group out of range";
        formats::ArchiveWriter archive;
        archive.add("constants.bin", formats::writeConstantsFile(constants));
        formats::PackWriter level;
        level.add(tables);
        level.add(speakers);
        for (int e = 2; e <= 6; ++e) level.add({});
        level.add(fixtureLevel());
        level.add(level1);
        level.add(hitAreaLevel());
        archive.add("pk/p" + std::to_string(kLevelPack), level.build());
        ASSERT_TRUE(archive.save(m_root / "data" / "data.bar"));
    }

    void SetUp() override {
        ArchiveGameTest::SetUp();
        captured.emplace();
    }
    void TearDown() override {
        captured.reset();
        ArchiveGameTest::TearDown();
    }

    void place(int32_t level, int32_t mode) {
        Game::levelSetup.s_levelSetupKind = mode;
        Game::placeLevelObjects(level);
    }

    static CObject* at(ObjectArray* list, int32_t i) { return static_cast<CObject*>(list->elements()[i]); }
    // The ids of a list, -2 for an empty place.
    static std::vector<int32_t> ids(ObjectArray* list) {
        std::vector<int32_t> out;
        for (int32_t i = 0; !isNull(list) && i < list->length; ++i)
            out.push_back(isNull(list->elements()[i]) ? -2 : at(list, i)->m_id);
        return out;
    }
    static std::vector<ObjectType> types(ObjectArray* list) {
        std::vector<ObjectType> out;
        for (int32_t i = 0; !isNull(list) && i < list->length; ++i)
            out.push_back(isNull(list->elements()[i]) ? ObjectType(-2) : at(list, i)->m_type);
        return out;
    }
    static std::vector<int32_t> ints(JArray* a) {
        std::vector<int32_t> out;
        for (int32_t i = 0; !isNull(a) && i < a->length; ++i) out.push_back(JArray::getInt(a, i));
        return out;
    }
    static std::vector<int32_t> row(ObjectArray* script, int32_t i) {
        return ints(static_cast<JArray*>(script->elements()[i]));
    }


    GameObjectStatics& g = Game::objects;
    std::optional<test::CapturedOut> captured;
};

TEST_F(LevelPlacementTest, EveryListIsSizedByTheCountAndFilledByTheRecords) {
    place(0, 0);
    ASSERT_FALSE(isNull(g.s_player));
    EXPECT_EQ(g.s_player->m_id, 1);
    EXPECT_EQ(g.s_player->m_params->length, 11 + 13) << "its four values completed to its eleven";
    EXPECT_EQ(ids(g.s_type1Objects), (std::vector<int32_t>{10, 11}));
    // The two type-5 records, then the two that the type-29 record's list adds (ids after the highest).
    EXPECT_EQ(ids(g.s_type5Objects), (std::vector<int32_t>{20, 21, 80, 81}));
    EXPECT_EQ(g.s_type5Count, 2);
    for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(isNull(at(g.s_type5Objects, i)->m_params)) << i;
    // Companions of 21 and 30 in the linked list, each told its place.
    EXPECT_EQ(types(g.s_attachedObjects), (std::vector<ObjectType>{ObjectType::kLinkedPart, ObjectType::kLinkedPart}));
    EXPECT_EQ(at(g.s_attachedObjects, 0)->param(9), 9);
    EXPECT_EQ(ints(at(g.s_type21Objects, 0)->m_params)[0], 0);
    EXPECT_EQ(at(g.s_scriptObjects, 0)->m_type, ObjectType::kCheckpoint);
    EXPECT_EQ(at(g.s_scriptObjects, 0)->param(4), 1);
    EXPECT_EQ(at(g.s_scriptObjects, 0)->param(CheckpointField::kReached), 0) << "not reached whatever the data says";
    // The 84 with its three 85s, the 86 with its seven 88s, each bound to its place.
    EXPECT_EQ(
        types(g.s_templates),
        (std::vector<ObjectType>{ObjectType::kPartController, ObjectType::kAnimatedPart, ObjectType::kAnimatedPart,
                                 ObjectType::kAnimatedPart, ObjectType::kCirclingFlyer, ObjectType::kSlotFlyer,
                                 ObjectType::kSlotFlyer, ObjectType::kSlotFlyer, ObjectType::kSlotFlyer,
                                 ObjectType::kSlotFlyer, ObjectType::kSlotFlyer, ObjectType::kSlotFlyer}));
    CObject* withSlots = at(g.s_templates, 0);
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(withSlots->param(11 + k), 1 + k);
        EXPECT_EQ(at(g.s_templates, 1 + k)->param(11), k);
    }
    CObject* withLimits = at(g.s_templates, 4);
    for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(withLimits->param(30 + k), 5 + k);
    EXPECT_NE(at(g.s_templates, 5)->m_params, at(g.s_templates, 6)->m_params) << "each 88 has its own values";
    // Generic objects: 30, 22, 27 (its area record read with it), 29, 24; the unknown type is skipped.
    EXPECT_EQ(ids(g.s_scriptObjects), (std::vector<int32_t>{31, 76, 77, 78, 79}));
    EXPECT_EQ(ids(g.s_layerObjects), (std::vector<int32_t>{50}));
    EXPECT_EQ(ids(g.s_type66Objects), (std::vector<int32_t>{71}));
    EXPECT_EQ(ids(g.s_type67Objects), (std::vector<int32_t>{72}));
    EXPECT_EQ(ids(g.s_type69Objects), (std::vector<int32_t>{73, 74}));
    EXPECT_EQ(at(g.s_type69Objects, 1)->param(3), 1);
    for (ObjectArray* empty : {g.s_type15Objects, g.s_type16Objects, g.s_type18Objects, g.s_type20Objects,
                               g.s_type61Objects, g.s_type62Objects, g.s_type70Objects})
        EXPECT_EQ(empty->length, 0);
    // The room read its mover record ("4": kind 52, its two values after the action fields) at its
    // place, and the stream went on after it.
    CObject* room = at(g.s_layerObjects, 0);
    EXPECT_EQ(room->param(15), 52);
    EXPECT_EQ(room->param(20), 0);
    const std::vector<int32_t> params(room->m_params->elements(), room->m_params->elements() + room->m_params->length);
    const std::vector<int32_t> values{11, 12};
    EXPECT_NE(std::search(params.begin(), params.end(), values.begin(), values.end()), params.end());
    // The region clip the player's painters narrow to: the record's point, its value both sides.
    const KindPaintStatics& clip = Game::kindPaint;
    EXPECT_TRUE(clip.s_playerClipOn);
    ASSERT_FALSE(isNull(clip.s_playerClipRect));
    EXPECT_EQ(std::vector<int32_t>(clip.s_playerClipRect->elements(), clip.s_playerClipRect->elements() + 4),
              (std::vector<int32_t>{300, 200, 48, 48}));
    // Tables: the header, the zone without messages, the two ranges and their keys.
    EXPECT_EQ(JArray::getByte(Game::levelView.s_levelHeader, 6), 50);
    EXPECT_EQ(Game::levelData.s_messages->length, 0);
    ASSERT_EQ(Game::objectActions.s_cameraZones->length, 6);
    EXPECT_EQ(JArray::getShort(Game::objectActions.s_cameraZones, 2), 320);
    ObjectArray* keys = Game::cinematics.s_levelKeyTables;
    ASSERT_EQ(keys->length, 3);
    auto key = [&](int32_t table, int32_t i) {
        return ints(mrc::elementOrNull<IntArray>(static_cast<ObjectArray*>(keys->elements()[table]), i));
    };
    EXPECT_EQ(key(0, 0), (std::vector<int32_t>{5, 0}));  // the level's own event: script 0
    EXPECT_EQ(key(1, 0), (std::vector<int32_t>{7, 1}));  // the records' event: script 1
    EXPECT_EQ(key(2, 1), (std::vector<int32_t>{61, 1}));
    // Each point keeps its first value, the next point's id, for the link pass: its own id is its key.
    auto point = [](int32_t n) {
        auto* row = mrc::elementOrNull<ShortArray>(Game::tables.s_rangeEntries, n);
        return row == nullptr ? std::vector<int32_t>{} : std::vector<int32_t>(row->elements(), row->elements() + row->length);
    };
    EXPECT_EQ(point(0), (std::vector<int32_t>{32, 32, 61, 1, 2, 0, -1}));
    EXPECT_EQ(point(1), (std::vector<int32_t>{64, 32, 61, 1, 2, 0, -1}));
    EXPECT_EQ(Game::findIndex(static_cast<ObjectArray*>(keys->elements()[1]), 7), 1);
    // Groups: the member of group 2 registered; group 25 refused by the count and not registered.
    EXPECT_EQ(Game::interaction.s_highestGroup, 2);
    EXPECT_EQ(ints(Game::interaction.s_groupCounts)[2], 1);
    EXPECT_EQ(JArray::getByte(static_cast<JArray*>(Game::interaction.s_groupMembers->elements()[2]), 0), 0);
    // The pools; the type-5 pool carries the highest id.
    EXPECT_EQ(g.s_projectiles->length, 20);
    EXPECT_EQ(g.s_directionalPool->length, 5);
    EXPECT_EQ(at(g.s_directionalPool, 0)->m_id, 81);
    EXPECT_EQ(g.s_tileObjects->length, 30);
    EXPECT_EQ(g.s_tableObjects->length, 10);
    EXPECT_EQ(g.s_effectPool->length, 15);
    EXPECT_EQ(g.s_emitterPool->length, 30);
    ASSERT_FALSE(isNull(g.s_slotRecords)) << "the emitter table beside pool 30";
    EXPECT_EQ(g.s_slotRecords->length, 30);
    EXPECT_EQ(g.s_slotOwners->length, 30);
    // The collectibles: one type-5 object and the type-29 record's two.
    EXPECT_EQ(JArray::getByte(st.savedCounters, 2), 3);
    const std::string out = captured->take();
    EXPECT_NE(out.find("unknown object type 90!"), std::string::npos) << out;
    EXPECT_NE(out.find("group out of range"), std::string::npos) << out;
}

TEST_F(LevelPlacementTest, ACheckpointSavesOnceAsThePlayerComesNearAndItsCompanionLoopsItsAnimation) {
    place(0, 0);
    CObject* checkpoint = at(g.s_scriptObjects, 0);
    ASSERT_EQ(checkpoint->m_type, ObjectType::kCheckpoint);
    CObject* companion = at(g.s_attachedObjects, checkpoint->param(CheckpointField::kCompanion));
    ASSERT_EQ(companion->m_type, ObjectType::kLinkedPart);
    EXPECT_EQ(companion->m_sprite->anim, 3) << "until it is reached, the animation of its record";
    auto playerAt = [&](int32_t x, int32_t y) {
        g.s_player->m_sprite->x = x << 14;
        g.s_player->m_sprite->y = y << 14;
    };
    auto savedX = [] {
        ByteArray* r = Game::saves.s_gameRecord;
        return isNull(r) ? -1 : (r->elements()[6] & 0xFF) | (r->elements()[7] & 0xFF) << 8;
    };
    Game::saves.s_gameRecord = nullptr;
    checkpoint->update();  // the player at its start, far away
    EXPECT_EQ(savedX(), -1) << "not reached";
    playerAt(330, 135);  // 15 px below its 40 x 20 rectangle at (320, 100)
    checkpoint->update();
    EXPECT_EQ(savedX(), 330) << "saved where it was reached";
    EXPECT_EQ(checkpoint->param(CheckpointField::kReached), 1);
    EXPECT_EQ(companion->m_sprite->anim, 5);
    EXPECT_EQ(companion->m_sprite->loops, -1);
    Game::saves.s_gameRecord = nullptr;
    playerAt(340, 110);
    for (int frame = 0; frame < 3; ++frame) checkpoint->update();
    EXPECT_EQ(savedX(), -1) << "saved once";
}

// The player inside a live squad's area: its members come in, and the game is not saved.
TEST_F(LevelPlacementTest, AnAmbushSquadWithThePlayerInsideSendsItsMembersInAndNeverSaves) {
    place(0, 0);
    test::CellGridTest::useLevel(test::CellGridTest::empty());
    CObject* squad = at(g.s_scriptObjects, 3);
    ASSERT_EQ(squad->m_type, ObjectType::kAmbushSquad);
    ASSERT_EQ(squad->param(AmbushSquadField::kFirstMember), 2);
    g.s_player->m_sprite->x = 60 << 14;
    g.s_player->m_sprite->y = 60 << 14;
    Game::saves.s_gameRecord = nullptr;
    for (int frame = 0; frame < 3; ++frame) squad->update();
    EXPECT_TRUE(isNull(Game::saves.s_gameRecord)) << "never saved";
    EXPECT_EQ(squad->param(AmbushSquadField::kMembers), 2) << "its member count kept";
    EXPECT_EQ((std::vector<int32_t>{squad->param(AmbushSquadField::kOut), squad->param(AmbushSquadField::kSent),
                                    squad->param(AmbushSquadField::kBudget)}),
              (std::vector<int32_t>{2, 2, 0}));
    for (int32_t i = 2; i < 4; ++i) {
        CObject* member = at(g.s_type5Objects, i);
        SCOPED_TRACE(member->m_id);
        EXPECT_EQ(member->param(CObject::PARAM_STATE), 8) << "renewed";
        const int32_t x = member->m_sprite->x >> 14, y = member->m_sprite->y >> 14;
        EXPECT_TRUE(x >= 50 && x < 50 + 128 && y >= 50 && y < 50 + 128) << "put in its area at " << x << ", " << y;
    }
}

TEST_F(LevelPlacementTest, ATypeThreeObjectSharesTheArrayOfTheObjectItNames) {
    place(0, 0);
    CObject* decor = at(g.s_type1Objects, 0);
    CObject* shared = at(g.s_type1Objects, 1);
    EXPECT_EQ(shared->m_type, ObjectType::kProp);
    EXPECT_EQ(shared->m_params, decor->m_params) << "one array, not a copy";
    decor->setParam(2, 123);
    EXPECT_EQ(shared->param(2), 123);
    // The decor's own links cleared.
    EXPECT_EQ(decor->param(16), -1);
    EXPECT_EQ(decor->param(17), 0);
}

TEST_F(LevelPlacementTest, TheFirstLoadingScriptCarriesTheLevelsLayersAndEntry) {
    place(0, 0);
    auto* script = static_cast<ObjectArray*>(ov.eventActions->elements()[6]);
    EXPECT_EQ(st.s_loadScript, script);
    EXPECT_EQ(st.s_loadProgressBase, 0);
    EXPECT_EQ(row(script, 1), (std::vector<int32_t>{11, 3, -1}));
    EXPECT_EQ(row(script, 2), (std::vector<int32_t>{12, 2, -1}));
    EXPECT_EQ(row(script, 3), (std::vector<int32_t>{13, 20, 0}));
    EXPECT_EQ(ov.s_gameState, Game::kStateLoading);
}

TEST_F(LevelPlacementTest, TheLetterboxIsResetWithSkippingAllowed) {
    Game::paintStatics.s_letterbox = 58;
    Game::paintStatics.s_letterboxActive = 1;
    Game::paintStatics.s_scriptSkipAllowed = 0;
    place(0, 0);
    EXPECT_EQ(Game::paintStatics.s_letterbox, 0);
    EXPECT_EQ(Game::paintStatics.s_letterboxActive, 0);
    EXPECT_EQ(Game::paintStatics.s_scriptSkipAllowed, 1);
}

TEST_F(LevelPlacementTest, LoadModesDecideFlagsSpriteTablesProgressAndScript) {
    struct Case {
        int32_t mode;
        int32_t savedState;
        bool flagsApplied;
        bool spritesKept;
        bool fresh;  // the level starts from its header, not from a saved game
        int32_t script;
    };
    const Case cases[] = {
        {0, 0, true, false, true, 6},
        {1, 15, false, false, true, 6},
        {1, 3, false, false, false, 6},
        {3, 0, false, false, true, 6},
        {4, 0, false, true, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g.s_playerFlags = 0x380 | 0x4;
        ByteArray* slots = om()->newByteArray(120);
        g.s_spriteSlots = slots;
        st.s_playMode = 7;
        Game::saves.s_savedState = c.savedState;
        place(0, c.mode);
        if (c.flagsApplied) {
            EXPECT_EQ(g.s_playerFlags, 0x4 | 0x2 | 0x2000);
            EXPECT_EQ(g.s_currentItem, 1);
            EXPECT_EQ(g.s_nextItem, -1);
        } else {
            EXPECT_EQ(g.s_playerFlags & 0x380, 0x380);
        }
        EXPECT_EQ(g.s_spriteSlots == slots, c.spritesKept);
        if (!c.spritesKept) {
            EXPECT_EQ(JArray::getByte(g.s_spriteSlots, 119), -1);
        }
        EXPECT_EQ(st.s_playMode, c.fresh ? 0 : 7);
        auto* script = static_cast<ObjectArray*>(ov.eventActions->elements()[c.script]);
        EXPECT_EQ(st.s_loadScript, script);
        if (c.script == 8) {
            EXPECT_EQ(row(script, 0), (std::vector<int32_t>{13, 20, 0}));
        }
    }
}

// The cut is said once, by the counting pass, naming the pack entry of the records.
TEST_F(LevelPlacementTest, ARecordRunningPastTheEntryEndsBothPasses) {
    host::LogCapture log;
    place(1, 0);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(countWith(lines, "runs past"), 1) << testing::PrintToString(lines);
    EXPECT_TRUE(log.contains("Game::placeLevelObjects: entry 8 of /pk/p9: record 20 at 12 runs past the 17 bytes of "
                             "the level's records; the rest is not read"));
    EXPECT_EQ(ids(g.s_type20Objects), (std::vector<int32_t>{5}));
    EXPECT_EQ(g.s_type5Objects->length, 0);
    ASSERT_FALSE(isNull(g.s_projectiles));
}

// The speaker table is rows of (columns + 1) 16-bit values: one that is not whole rows is said,
// naming its entry, and its whole rows are read.
TEST_F(LevelPlacementTest, ASpeakerTableThatIsNotWholeRowsIsSaid) {
    saveArchive(LevelStream{}.u8(101).s16(5).u8(1).u8(0).bytes, cutLevel(), {0, 2, 1, 0, 2, 0, 3, 0, 9});
    ResourceArchive::statics = {};
    host::LogCapture log;
    place(1, 0);
    EXPECT_TRUE(log.contains(
        "Game::buildGrid: entry 1 of /pk/p9: the speaker table's 9 bytes are not whole rows of 2 columns: its 1 whole "
        "rows are read"))
        << testing::PrintToString(log.lines());
    ASSERT_EQ(lengthOf(Game::objects.s_speakers), 1);
    EXPECT_EQ(ints(static_cast<JArray*>(Game::objects.s_speakers->elements()[0])), (std::vector<int32_t>{1, 2}));
}

// A level pack without a speaker table, its scene tables or the level's records is said once per
// run, each naming its entry: a level is placed again at every restart.
TEST_F(LevelPlacementTest, AMissingSpeakerTableOrRecordsEntryIsSaidOnceNamingIt) {
    saveArchive(LevelStream{}.u8(101).s16(5).u8(1).u8(0).bytes, {}, {});
    ResourceArchive::statics = {};
    mrc::forgetDataFaults();
    host::LogCapture log(/*echo=*/true);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) place(1, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    std::string faults;  // without the fixture's own (it makes no HUD and no saves)
    for (std::size_t at = 0, end; at < said.size(); at = end + 1) {
        end = said.find('\n', at);
        if (said.compare(at, 6, "Game::") == 0) faults += said.substr(at, end - at + 1);
    }
    EXPECT_EQ(faults,
              "Game::buildGrid: entry 1 of /pk/p9: no speaker table in it\n"
              "Game::parseSceneDataB: entry 3 of /pk/p9: holds no item's attack sequences: the player's attacks do "
              "nothing\n"
              "Game::parseSceneData: entry 4 of /pk/p9: holds no kind: the level's actors and the player have no boxes "
              "or actions\n")
        << said;
    // A level without its records cannot be played: the run stops, naming them, once.
    const std::string stop = "cannot be used: Game::placeLevelObjects: entry 8 of /pk/p9: level 1 has no object records\n";
    EXPECT_NE(said.find(stop), std::string::npos) << said;
    EXPECT_EQ(said.find(stop), said.rfind(stop)) << said;
    EXPECT_EQ(app()->getPendingException(), nullptr);
}

// The level's links are resolved once the pack is closed: an id its records name that the level
// lacks (the exit's script 0) is said naming the records' entry.
TEST_F(LevelPlacementTest, ALinkTheRecordsLackIsSaidNamingTheirEntry) {
    place(0, 0);
    EXPECT_EQ(Game::levelRecordsEntry(), "entry 7 of /pk/p9");
    host::LogCapture log;
    Game::resolveObjectLinks();
    EXPECT_TRUE(log.contains("Game::linkObjectKeys: entry 7 of /pk/p9: object 79 (type 24): script id 0 of parameter"))
        << testing::PrintToString(log.lines());
}

// The typed records are read after the level pack is closed: a cut one is said naming the entry
// it came from, the level's tables (entry 0) or the level's records.
TEST_F(LevelPlacementTest, ACutTypedRecordIsSaidNamingItsEntry) {
    const struct {
        std::vector<uint8_t> tables, level1;
        const char* line;
    } cases[] = {
        {LevelStream{}.u8(101).s16(5).u8(4).u8(1).bytes, cutLevel(),
         "Game::readTypedRecords: entry 0 of /pk/p9: record 101 at 0 needs 4 payload bytes, 1 present"},
        {LevelStream{}.u8(101).s16(5).u8(1).u8(0).bytes,
         object(LevelStream{}.u8(101).s16(6).u8(0), ObjectType::kSpikes, 5, 10, 10, {1, 2}).u8(120).u8(3).u8(1).bytes,
         "Game::readTypedRecords: entry 8 of /pk/p9: record 120 at 16 needs 6 payload bytes, 1 present"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        saveArchive(c.tables, c.level1);
        ResourceArchive::statics = {};
        host::LogCapture log;
        place(1, 0);
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << testing::PrintToString(lines);
        EXPECT_EQ(countWith(lines, "readTypedRecords"), 1);
    }
}

// A type-21 record shorter than its 20 values is filled with 0; its readers (the draw order key
// reads element 19) find every value. The short records are traced once for their type on each
// load of the level, not once for each record.
TEST_F(LevelPlacementTest, AShortHitAreaRecordIsFilledAndTraced) {
    host::LogCapture log;
    auto reports = [&log] { return countWith(log.lines(), "type-21 object"); };
    place(2, 0);
    ASSERT_FALSE(isNull(g.s_type21Objects));
    ASSERT_EQ(g.s_type21Objects->length, 5);
    for (int32_t i = 0; i < 5; ++i) {
        const int n = kHitAreaSizes[i];
        SCOPED_TRACE(n);
        CObject* o = at(g.s_type21Objects, i);
        const std::vector<int32_t> values = ints(o->m_params);
        ASSERT_EQ(int(values.size()), std::max(n, 20));
        for (int v = 2; v < int(values.size()); ++v) EXPECT_EQ(values[std::size_t(v)], v < n ? 1 : 0) << v;
        EXPECT_EQ(Game::objectAnchorY(o, false), 256 * 64 + 64);
    }
    EXPECT_EQ(reports(), 1) << "the first of the three short records, for all three";
    EXPECT_TRUE(log.contains("type-21 object 100 holds 0 of its 20 values"));
    place(2, 0);
    EXPECT_EQ(reports(), 2) << "once more for the level loaded again";
}

TEST_F(LevelPlacementTest, StateFivePlacesTheCurrentLevelAndClearsTheHighlight) {
    st.s_currentLevel = 0;
    InteractionStatics& h = Game::interaction;
    h.s_indicatorTarget = newObject<CObject>();
    h.s_indicatorPointX = h.s_indicatorPointY = 3;
    Game::levelSetup.s_levelSetupKind = 0;
    Game::updateLevelLoad();
    EXPECT_EQ(ids(g.s_type69Objects), (std::vector<int32_t>{73, 74}));
    EXPECT_TRUE(isNull(h.s_indicatorTarget));
    EXPECT_EQ(h.s_indicatorPointX, -1);
    EXPECT_EQ(h.s_indicatorPointY, -1);
}

TEST_F(LevelPlacementTest, StateFiveMakesTheItemEffectInstancesOfTheLevel) {
    // Left over from the level before: no effect instances, the scale and mask spent.
    JArray::setRef(st.hudInstances, 25, nullptr);
    JArray::setRef(st.hudInstances, 26, nullptr);
    Game::playerStatics.s_itemEffectScale = 0;
    Game::playerStatics.s_itemEffectMask = 0;
    st.s_currentLevel = 0;
    Game::levelSetup.s_levelSetupKind = 0;
    Game::updateLevelLoad();
    EXPECT_FALSE(isNull(JArray::getRef(st.hudInstances, 25)));
    EXPECT_FALSE(isNull(JArray::getRef(st.hudInstances, 26)));
    EXPECT_FALSE(isNull(Game::playerStatics.s_itemEffectSprites));
    EXPECT_EQ(Game::playerStatics.s_itemEffectScale, 32768);
    EXPECT_EQ(Game::playerStatics.s_itemEffectMask, 31);
}

}  // namespace

namespace {

// A game over an archive whose placed objects a test walks.
class PlacedObjectsTest : public test::ArchiveGameTest {
protected:
    using ArchiveGameTest::ArchiveGameTest;
    // Every object the level's placement made, the player first; kept, also where an update takes
    // one out of its list.
    std::vector<CObject*> placedObjects() {
        std::vector<CObject*> placed = {keep(Game::objects.s_player)};
        for (ObjectArray* list : Game::levelObjectLists())
            for (int32_t i = 0; !isNull(list) && i < list->length; ++i)
                if (auto* o = static_cast<CObject*>(list->elements()[i]); !isNull(o)) placed.push_back(keep(o));
        return placed;
    }
};

// The sample data's first level, placed from the archive the game ships.
class CourtyardPlacementTest : public PlacedObjectsTest {
protected:
    CourtyardPlacementTest() : PlacedObjectsTest("veltrano-courtyard") {}
    void saveData() override {
        ASSERT_TRUE(sample_data::buildArchive().save(m_root / "data" / formats::kArchiveFileName));
    }
    // The sample with level 0's records replaced, read afresh, its faults to be said anew.
    void useCourtyardRecords(const std::vector<uint8_t>& records) {
        ASSERT_TRUE(sampleWithCourtyardRecords(records).save(m_root / "data" / formats::kArchiveFileName));
        ResourceArchive::statics = {};
        mrc::forgetDataFaults();
    }
    // Level 0 placed from `records`: the stop's line, "" for none (a run stops once: one a test).
    std::string stopPlacing(const std::vector<uint8_t>& records) {
        useCourtyardRecords(records);
        ::testing::internal::CaptureStderr();
        Game::levelSetup.s_levelSetupKind = 0;
        Game::placeLevelObjects(0);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(app()->getPendingException(), nullptr);
        return mrc::ApplicationImpl::getInstance()->dataStop();
    }
};

// The sample's records are whole, and what the game makes itself (the serpent's scales, rooms of
// 32 values) is no damaged record: placing and updating each level reports no short record.
TEST_F(CourtyardPlacementTest, NoSampleLevelHoldsAShortRecord) {
    Game::stateStatics.s_frameTime = 33;
    for (int32_t level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        host::LogCapture log;
        Game::levelSetup.s_levelSetupKind = 0;
        Game::placeLevelObjects(level);
        for (CObject* o : placedObjects()) o->update();
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find("values"), std::string::npos) << line;
    }
    EXPECT_FALSE(mrc::dataStopped());
}

// A level cannot be played without its player: records that place none, or none at all (the
// entry empty, named all the same), stop the run with the line naming the records' entry; the
// placement itself goes on, leaving nothing pending.
TEST_F(CourtyardPlacementTest, RecordsWithoutThePlayerStopTheRunNamingTheirEntry) {
    LevelStream s;
    object(s, ObjectType::kActor, 20, 200, 96, zeros(13));
    EXPECT_EQ(stopPlacing(s.bytes), "Game::placeLevelObjects: entry 7 of /pack09: level 0 has no player record");
}

TEST_F(CourtyardPlacementTest, ALevelWithoutRecordsStopsTheRunNamingTheirEntry) {
    EXPECT_EQ(stopPlacing({}), "Game::placeLevelObjects: entry 7 of /pack09: level 0 has no object records");
}

// An actor's kind indexes the kind tables of the level's scene data: the last of the sample's nine
// is kept; two actors of a kind past them (the first past, or far past) are made of the first
// kind, said once, naming the records' entry; nothing is left pending for the readers after them.
TEST_F(CourtyardPlacementTest, AnActorOfAKindTheLevelLacksIsMadeOfTheFirstKind) {
    struct Case {
        int kind;
        int madeOf;
        const char* line;
    } cases[] = {
        {8, 8, nullptr},
        {9, 0, "Game::placeLevelObjects: entry 7 of /pack09: type-5 object 20 is of kind 9 of the 9 of entry 4 of "
               "/pack09: it is made of kind 0"},
        {40, 0, "Game::placeLevelObjects: entry 7 of /pack09: type-5 object 20 is of kind 40 of the 9 of entry 4 of "
                "/pack09: it is made of kind 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LevelStream s;
        s.u8(0).s16(1).pair(100, 200).s16(0);  // the player
        object(s, ObjectType::kActor, 20, 200, 96, with(zeros(13), {{3, c.kind}}));
        object(s, ObjectType::kActor, 21, 240, 96, with(zeros(13), {{3, c.kind}}));
        ASSERT_TRUE(sampleWithCourtyardRecords(s.bytes).save(m_root / "data" / formats::kArchiveFileName));
        ResourceArchive::statics = {};

        host::LogCapture log;
        Game::levelSetup.s_levelSetupKind = 0;
        Game::placeLevelObjects(0);
        EXPECT_EQ(app()->getPendingException(), nullptr);
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(countWith(lines, "of kind"), c.line ? 1 : 0) << testing::PrintToString(lines);
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line)) << testing::PrintToString(lines);
        }
        ObjectArray* actors = Game::objects.s_type5Objects;
        ASSERT_EQ(lengthOf(actors), 2);
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(static_cast<CObject*>(actors->elements()[i])->param(CObject::PARAM_KIND), c.madeOf) << i;
    }
}

// The player indexes the kind tables by its kind row (the level's kinds: the sample's nine) and its
// subkind (the tables' rows: one). The last of each is played; one past either, or a subkind below
// the first, stops the run naming the records' entry, the player left out and nothing pending (the
// readers after it indexed the tables with it: every attack of the player, its riders).
struct PlayerKindCase {
    const char* name;
    int kindRow, subkind;
    const char* stop;  // "" when the level is played
};

void PrintTo(const PlayerKindCase& c, std::ostream* os) { *os << c.name; }

class PlayerKindTest : public CourtyardPlacementTest, public ::testing::WithParamInterface<PlayerKindCase> {};

TEST_P(PlayerKindTest, APlayerOfAKindTheTablesLackStopsTheRunNamingTheRecords) {
    const PlayerKindCase& c = GetParam();
    LevelStream s;
    s.u8(0).s16(1).pair(100, 200).s16(13);  // the player
    for (int v : with(zeros(13), {{4, c.kindRow}, {12, c.subkind}})) s.s16(v);
    EXPECT_EQ(stopPlacing(s.bytes), c.stop);
    CObject* player = Game::objects.s_player;
    EXPECT_EQ(isNull(player), *c.stop != '\0');
    if (!isNull(player)) {
        EXPECT_EQ(player->param(PlayerField::kKindRow), c.kindRow);
        EXPECT_EQ(player->param(CObject::PARAM_SUBKIND), c.subkind);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, PlayerKindTest,
    ::testing::Values(PlayerKindCase{"LastKindAndSubkind", 8, 0, ""},
                      PlayerKindCase{"KindPastTheKinds", 9, 0,
                                     "Game::placeLevelObjects: entry 7 of /pack09: the player, object 1, is of kind 9 "
                                     "of the 9 of entry 4 of /pack09 and subkind 0 of 1: level 0 cannot be played"},
                      PlayerKindCase{"SubkindPastTheRows", 8, 1,
                                     "Game::placeLevelObjects: entry 7 of /pack09: the player, object 1, is of kind 8 "
                                     "of the 9 of entry 4 of /pack09 and subkind 1 of 1: level 0 cannot be played"},
                      PlayerKindCase{"SubkindBelowTheRows", 0, -1,
                                     "Game::placeLevelObjects: entry 7 of /pack09: the player, object 1, is of kind 0 "
                                     "of the 9 of entry 4 of /pack09 and subkind -1 of 1: level 0 cannot be played"}),
    [](const ::testing::TestParamInfo<PlayerKindCase>& info) { return std::string(info.param.name); });

// A sprite a level's object shows is named by the level's records: one its pack lacks (the sample's
// player pack holds two) is said naming both entries, since either may be at fault; the pack's
// last entry loads without a word.
TEST_F(CourtyardPlacementTest, ASpriteThePackLacksIsSaidNamingTheRecordsThatShowIt) {
    for (int entry : {1, 2}) {
        SCOPED_TRACE(entry);
        LevelStream s;
        player(s);
        object(s, ObjectType::kSpikes, 10, 64, 64, with(zeros(17), {{0, 6}, {1, entry}}));
        useCourtyardRecords(s.bytes);

        host::LogCapture log;
        Game::levelSetup.s_levelSetupKind = 0;
        Game::placeLevelObjects(0);
        Game::buildLevelLoadList();
        for (int i = 0; i < 1000 && (Game::loadStep() & Game::kLoadFinished) == 0; ++i) {
        }
        EXPECT_EQ(app()->getPendingException(), nullptr);
        std::vector<std::string> expected;
        if (entry == 2)
            expected.push_back("Game::loadSprite: entry 7 of /pack09 (its sprite: entry 2 of /pack06): pack 6 has no "
                               "entry 2");
        EXPECT_EQ(saidLines(log), expected);
    }
}

// The sprites the level's records name are those its plan gave a slot to: ids 0-119 of groups 4-7,
// which are packs 4-7, 30 entries each. Another slot, or an entry or pack outside them (which would
// read another group's id), names no records.
TEST_F(CourtyardPlacementTest, TheRecordsNameTheSpritesThePlanGaveTheirSlots) {
    Game::levelSetup.s_levelSetupKind = 0;
    Game::placeLevelObjects(0);
    ByteArray* slots = Game::objects.s_spriteSlots;
    ASSERT_EQ(lengthOf(slots), 120);
    std::fill_n(slots->elements(), 120, int8_t(-1));
    for (auto [id, slot] : {std::pair{0, 40}, {29, 43}, {30, 42}, {119, 41}}) slots->elements()[id] = int8_t(slot);
    const std::string records = "entry 7 of /pack09";
    const struct {
        int pack, entry, slot;
        std::string named;
    } cases[] = {
        {4, 0, 40, records}, {4, 29, 43, records}, {5, 0, 42, records}, {7, 29, 41, records},
        {4, 0, 41, ""},      {4, 30, 42, ""},      {5, -1, 43, ""},     {3, 30, 40, ""},
        {8, 0, 40, ""},      {4, 1, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Game::levelSpriteNamingEntry(c.pack, c.entry, c.slot), c.named)
            << c.pack << " " << c.entry << " " << c.slot;
}

// A serpent's record names the sprite its scales' path points are laid out by, their tile group
// and their templates. Damaged, each is said once, naming the records' entry: a sprite the game
// has not counts no points (nothing is opened or read for it), and the scales that follow from
// it (19 of them, sharing the damaged keys and starting on points the level has not) are said
// for the first of them.
TEST_F(CourtyardPlacementTest, ADamagedSerpentIsSaidOnceNamingItsEntry) {
    const struct {
        int pack, entry;
        const char* line;
    } cases[] = {
        {30000, 5,
         "Game::placeLevelObjects: entry 7 of /pack09: type-83 object 90 names sprite 5 of pack 30000, which the game "
         "has not: its scales do not move"},
        {sample_data::kObjectGroup, -2,
         "Game::placeLevelObjects: entry 7 of /pack09: type-83 object 90 names sprite -2 of pack 5, which the game "
         "has not: its scales do not move"},
        {sample_data::kObjectGroup, 999,
         "Game::loadSprite: entry 7 of /pack09 (its sprite: entry 999 of /pack05): pack 5 has no entry 999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LevelStream s;
        player(s);
        std::vector<int> serpent = zeros(50);
        for (int k = 0; k < 19; ++k) serpent[std::size_t(8 + 2 * k)] = 500 + k;
        object(s, ObjectType::kScriptedCharacter, 90, 300, 100,
               with(serpent, {{0, c.pack}, {1, c.entry}, {6, -1}, {7, -5}}));
        useCourtyardRecords(s.bytes);

        host::LogCapture log;
        Game::levelSetup.s_levelSetupKind = 0;
        Game::placeLevelObjects(0);
        GameObjectStatics& g = Game::objects;
        ASSERT_EQ(lengthOf(g.s_layerObjects), 19);
        CObject::assignKindSlots(g.s_layerObjects);
        for (int32_t i = 0; i < 2; ++i) {
            auto* scale = static_cast<CObject*>(g.s_layerObjects->elements()[i]);
            scale->setParam(TileLayerField::kStartPoint, 40);
            CObject::updateMovementScript(scale);
        }
        EXPECT_EQ(app()->getPendingException(), nullptr);
        EXPECT_EQ(saidLines(log),
                  (std::vector<std::string>{
                      c.line,
                      "CObject::assignKindSlots: entry 7 of /pack09: object 16384: template key 500 is outside 0-109; "
                      "no slot (said for the first such object)",
                      "CObject::assignKindSlots: entry 7 of /pack09: object 16384: group key -5 is outside 0-19; no "
                      "group (said for the first such object)",
                      "CObject::updateMovementScript: entry 7 of /pack09: a mover starts on point 40, which the level "
                      "has not: it does not move",
                  }));
    }
}

TEST_F(CourtyardPlacementTest, TheCourtyardPlacesItsObjects) {
    GameObjectStatics& g = Game::objects;
    Game::levelSetup.s_levelSetupKind = 0;
    Game::placeLevelObjects(0);
    EXPECT_TRUE(isNull(ApplicationImpl::getApplication()->getPendingException())) << "no exception raised while placing";
    ASSERT_FALSE(isNull(g.s_player));
    auto count = [](ObjectArray* list) { return isNull(list) ? -1 : list->length; };
    EXPECT_EQ(count(g.s_type1Objects), 8);  // the wells, signpost, keeper, fountain, plate, crate and chest
    EXPECT_EQ(count(g.s_type15Objects), 2);  // the east door and the corner door
    EXPECT_EQ(count(g.s_type5Objects), 2);
    EXPECT_EQ(count(g.s_type66Objects), 1);
    EXPECT_EQ(count(g.s_type67Objects), 1);
    EXPECT_EQ(count(g.s_type69Objects), 2);
    // Touch, enter/leave, plate, checkpoint, exit, the intro's timer, the garden's way out, the
    // two goal areas below the start.
    EXPECT_EQ(count(g.s_scriptObjects), 9);
    // The checkpoint's banner is its companion, made by its placement.
    CObject* checkpoint = nullptr;
    for (int32_t i = 0; i < count(g.s_scriptObjects); ++i)
        if (auto* o = static_cast<CObject*>(g.s_scriptObjects->elements()[i]); o->m_type == ObjectType::kCheckpoint)
            checkpoint = o;
    ASSERT_NE(checkpoint, nullptr);
    auto* banner =
        static_cast<CObject*>(g.s_attachedObjects->elements()[checkpoint->param(CheckpointField::kCompanion)]);
    EXPECT_EQ(banner->m_sprite->anim, sample_data::kBannerAnim);
    EXPECT_EQ(checkpoint->param(CheckpointField::kReachedAnim), sample_data::kBannerWavingAnim);
    // Scripts 1-7 after the typed tables' script 0: the intro (its recorded first call first), the
    // signpost (bars, notice, question, bars), the fountain's enter and leave, the plate, the way
    // out, the signpost's second line; 8 and 9 the goal areas'; 10 the intro's first call (the
    // sentries' ring, the intro's timer off).
    std::vector<int> commands;
    for (int n = 1; n <= 10; ++n) commands.push_back(JArray::getByte(Game::layouts.s_scriptCommandCounts, n));
    EXPECT_EQ(commands, (std::vector<int>{8, 4, 1, 1, 2, 3, 1, 2, 1, 4}));
    // The scripts the level's saved progress keeps, none saving of itself: the plate's and the
    // intro's first call.
    std::vector<int> recorded, saving;
    for (int32_t i = 0; !isNull(Game::layouts.s_eventScriptOfId) && i < Game::layouts.s_eventScriptOfId->length; ++i) {
        recorded.push_back(JArray::getShort(Game::layouts.s_eventScriptOfId, i));
        saving.push_back(JArray::getByte(Game::layouts.s_eventSaveFlags, i));
    }
    EXPECT_EQ(recorded, (std::vector<int>{sample_data::kPlateScript, sample_data::kIntroBegunScript}));
    EXPECT_EQ(saving, (std::vector<int>{0, 0}));
    EXPECT_EQ(Game::levelData.s_messages->length, 2 * 6);
    EXPECT_EQ(Game::objectActions.s_cameraZones->length, 6);
    EXPECT_EQ(Game::stateStatics.s_playMode, PlayMode::kTopView);
}

// The barracks' groups are live from the start and wait for the scripts that call them: the
// player standing in one's area neither saves the game nor brings its members in.
TEST_F(CourtyardPlacementTest, TheBarracksGroupsAreLiveAndWaitForTheirScripts) {
    GameObjectStatics& g = Game::objects;
    Game::levelSetup.s_levelSetupKind = 0;
    Game::placeLevelObjects(2);
    ASSERT_FALSE(isNull(g.s_player));
    // An open floor over the whole level: a member sent would find its place.
    test::CellGridTest::useLevel(std::vector<std::string>(30, std::string(60, '.')));
    int32_t groups = 0;
    for (int32_t i = 0; i < g.s_scriptObjects->length; ++i) {
        auto* squad = static_cast<CObject*>(g.s_scriptObjects->elements()[i]);
        if (isNull(squad) || squad->m_type != ObjectType::kAmbushSquad) continue;
        SCOPED_TRACE(squad->m_id);
        ++groups;
        EXPECT_EQ(squad->param(CObject::PARAM_ENABLED), 1);
        g.s_player->m_sprite->x = squad->m_sprite->x + (8 << 14);
        g.s_player->m_sprite->y = squad->m_sprite->y + (8 << 14);
        Game::saves.s_gameRecord = nullptr;
        squad->update();
        EXPECT_TRUE(isNull(Game::saves.s_gameRecord)) << "not saved";
        EXPECT_EQ(squad->param(AmbushSquadField::kSent), 0) << "none sent";
        // Called by its script, it sends wherever the player is (here out of the members' way).
        g.s_player->m_sprite->x = squad->m_sprite->x + (1000 << 14);
        squad->setParam(AmbushSquadField::kForced, 1);
        squad->update();
        EXPECT_GT(squad->param(AmbushSquadField::kSent), 0) << "sent when called";
    }
    EXPECT_EQ(groups, 4) << "the recruits, two archers and the crossbow";
}

}  // namespace

namespace {

// One record of every type the placement accepts, each holding one value (1): a damaged or foreign
// pack's shortest records; the type-27 object with its area record.
constexpr ObjectType kOneValueTypes[] = {
    ObjectType::kPlayer, ObjectType::kProp, ObjectType::kPropCopy, ObjectType::kActor, ObjectType::kLinkedPart,
    ObjectType::kMeter, ObjectType::kParallaxStrip, ObjectType::kPushBlock, ObjectType::kDoor, ObjectType::kGaugePickup,
    ObjectType::kHook, ObjectType::kEmitter, ObjectType::kSpikes, ObjectType::kHitArea, ObjectType::kTouchTrigger,
    ObjectType::kTimerTrigger, ObjectType::kExit, ObjectType::kMoverCountTrigger, ObjectType::kConditionTrigger,
    ObjectType::kInteractZone, ObjectType::kAmbushSquad, ObjectType::kCheckpoint, ObjectType::kEnterLeaveTrigger,
    ObjectType::kSquadTrigger, ObjectType::kPlateGroup, ObjectType::kArea, ObjectType::kFollowerCountTrigger,
    ObjectType::kTileLayer, ObjectType::kRangePoint, ObjectType::kDelayedTrigger, ObjectType::kLever,
    ObjectType::kPressurePlate, ObjectType::kMessage, ObjectType::kCameraZone, ObjectType::kCellStamp,
    ObjectType::kStampedRegion, ObjectType::kPlayerClip, ObjectType::kPickup, ObjectType::kNoLootArea,
    ObjectType::kBoss, ObjectType::kPlatformPart, ObjectType::kRoost, ObjectType::kScriptedCharacter,
    ObjectType::kPartController, ObjectType::kCirclingFlyer, ObjectType::kBarrier};
std::vector<uint8_t> oneValueLevel() {
    LevelStream s;
    for (ObjectType type : kOneValueTypes) {
        if (type == ObjectType::kPlayer) {
            s.u8(0).s16(1).pair(100, 200).s16(1).s16(1);  // the player's count is 16-bit
            continue;
        }
        object(s, type, 500 + typeCode(type), 64, 64, {1});
        if (type == ObjectType::kInteractZone) object(s, ObjectType::kZoneArea, 0, 0, 0, {1});
    }
    return s.bytes;
}

// The sample data with the courtyard's records replaced by one record of each type holding one value.
class OneValueRecordsTest : public PlacedObjectsTest {
protected:
    OneValueRecordsTest() : PlacedObjectsTest("veltrano-one-value") {}
    void saveData() override {
        ASSERT_TRUE(sampleWithCourtyardRecords(oneValueLevel()).save(m_root / "data" / formats::kArchiveFileName));
    }
};

// A damaged or foreign pack never ends the game: a record of any type the placement accepts that
// holds one value is placed, and each object made from it updates, with the values it lacks read
// as absent.
TEST_F(OneValueRecordsTest, EveryTypeOfRecordWithOneValueIsPlacedAndUpdates) {
    // The save code takes and logs an exception left pending by the placement before it.
    host::LogCapture log;
    Game::levelSetup.s_levelSetupKind = 0;
    Game::placeLevelObjects(0);
    EXPECT_TRUE(isNull(app()->getPendingException())) << "placed without an exception";
    // An exception one record leaves pending is taken by whatever catches next: the save code logs
    // it, the pack reader fails its next read with it. So the log holds nothing but the notes of the
    // short records (each naming its type) and the reports of a null met (the game's with a trace,
    // the runtime's checks naming their caller), after the note of the type that met it: two each
    // from types 16 and 87.
    std::map<int32_t, int32_t> nullsByType;
    int32_t type = -1;
    bool traceDue = false;
    for (const std::string& line : log.lines()) {
        int32_t noted = -1;
        if (traceDue) {
            EXPECT_EQ(line.rfind("stacktrace:", 0), 0u) << "a null report's trace: " << line;
            traceDue = false;
        } else if (line.rfind("NullPointer", 0) == 0) {
            ++nullsByType[type];
            traceDue = line == "NullPointer";  // the runtime's own checks name their caller instead
        } else if (line.find(" holds 1 of its ") != std::string::npos &&
                   std::sscanf(line.c_str(), "Game::placeLevelObjects: entry 7 of /pack09: type-%d", &noted) == 1) {
            type = noted;
        } else {
            ADD_FAILURE() << "placed without an exception: " << line;
        }
    }
    EXPECT_FALSE(traceDue) << "the last null report's trace";
    EXPECT_EQ(nullsByType, (std::map<int32_t, int32_t>{{16, 2}, {87, 2}}));
    app()->clearPendingException();
    st.s_frameTime = 33;
    ov.s_gameState = Game::kStateGameplay;
    // Records placed as they are, completed to their full length with absent values.
    const std::map<ObjectType, int32_t> kCompleteLengths = {
        {ObjectType::kConditionTrigger, 7}, {ObjectType::kExit, 15}, {ObjectType::kDoor, 18}};
    std::set<ObjectType> completed;
    for (CObject* o : placedObjects()) {
        auto length = kCompleteLengths.find(o->m_type);
        if (length == kCompleteLengths.end()) continue;
        SCOPED_TRACE("type " + std::to_string(typeCode(o->m_type)));
        completed.insert(o->m_type);
        ASSERT_GE(o->m_params->length, length->second);
        for (int32_t i = 1; i < length->second; ++i) EXPECT_EQ(o->param(i), -1) << "value " << i;
    }
    EXPECT_EQ(completed.size(), kCompleteLengths.size());
    // Each record is as long as its readers: the fields read beyond a short record's values.
    const std::map<ObjectType, std::vector<int32_t>> kReadFields = {
        {ObjectType::kTouchTrigger, {TouchTriggerField::kSettleRuns}},
        {ObjectType::kRoost, {CharacterField::kDrawLayer, RoostField::kMark}},
        {ObjectType::kPropCopy, {PropField::kCopyPalette, PropField::kPriority}}};
    for (CObject* o : placedObjects()) {
        auto fields = kReadFields.find(o->m_type);
        if (fields == kReadFields.end()) continue;
        for (int32_t field : fields->second) {
            o->param(field);
            EXPECT_TRUE(isNull(app()->getPendingException())) << "type " << typeCode(o->m_type) << " field " << field;
            app()->clearPendingException();
        }
    }
    std::set<ObjectType> updated;
    for (CObject* o : placedObjects()) {
        SCOPED_TRACE("object " + std::to_string(o->m_id) + " of type " + std::to_string(typeCode(o->m_type)));
        updated.insert(o->m_type);
        o->update();
        EXPECT_TRUE(isNull(app()->getPendingException()));
        app()->clearPendingException();
    }
    // Every object type among them (3 names no decor to become; 28 is its 27's area, the others make
    // table entries).
    for (ObjectType type : kOneValueTypes) {
        if (type != ObjectType::kRangePoint && type != ObjectType::kMessage && type != ObjectType::kCameraZone &&
            type != ObjectType::kPlayerClip && type != ObjectType::kNoLootArea) {
            EXPECT_EQ(updated.count(type), 1u) << type;
        }
    }
    for (ObjectType type : {ObjectType::kAnimatedPart, ObjectType::kSlotFlyer})
        EXPECT_EQ(updated.count(type), 1u) << type;
    // The frame's display lists take the movers by their footprints: one without a slot (its
    // template absent, as the loading finds) covers nothing, nor carries the player.
    CObject::assignKindSlots(Game::objects.s_layerObjects);
    app()->clearPendingException();
    Game::buildDisplayLists();
    EXPECT_TRUE(isNull(app()->getPendingException())) << "display lists built";
    app()->clearPendingException();
    for (CObject* o : placedObjects()) {
        if (o->m_type != ObjectType::kTileLayer) continue;
        o->setParam(TileLayerField::kMode, 1);
        EXPECT_FALSE(o->updatePlayerAttachment());
        EXPECT_TRUE(isNull(app()->getPendingException())) << "a mover without a footprint carries nobody";
        app()->clearPendingException();
    }
}

}  // namespace
