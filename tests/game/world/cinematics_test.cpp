// The cinematic player over blocks written by the format writer: loading (and its damaged
// blocks), starting, stepping by frames, looping, the actor list and the release of a waiting track.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/cinematic_statics.h"
#include "host/core/log_sinks.h"
#include "tests/game/world/script_tables.h"
#include "tests/game/world_fixture.h"
#include "tests/runtime/io/captured_out.h"
#include "tools/formats/cinematic_block.h"

namespace {

using namespace formats;

constexpr int32_t kLogDepth = 20;
// The event scripts run, in order.
std::vector<int32_t> ran() { return mrc::test::scriptLog(); }

class CinematicsTest : public mrc::test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto texts = mrc::test::saveConstants();
        texts[455] = "cinematic actors full";
        texts[456] = "no actor <";
        texts[457] = ">";
        mrc::test::installConstants(texts);
        Game::cinematics = CinematicStatics{};
        Game::cinematics.s_cineActors = om()->newObjectArray(mrc::kClass_CObject, 8);
        Game::stateStatics.s_frameTime = 100;
        captured.emplace();
        // Script ids 0-39 map to themselves.
        ObjectArray* tables = om()->newObjectArray(mrc::kClass_ObjectArray, 3);
        c.s_levelKeyTables = tables;
        ObjectArray* ids = om()->newObjectArray(mrc::kClass_IntArray, 40);
        JArray::setRef(tables, 1, ids);
        for (int32_t i = 0; i < 40; ++i) JArray::setRef(ids, i, JArray::fillInts(om()->newIntArray(2), {i, i}));
        Game::overlayStatics.s_gameState = 7;
        Game::overlayStatics.s_gameSubState = 0;
        // Scripts 0-39 log their runs on the player.
        mrc::test::installScripts(mrc::test::loggingScripts(40, kLogDepth));
        mrc::test::logPlayer(kLogDepth);
    }

    static void load(const std::vector<CinematicGroup>& groups) { Game::loadCinematicTracks(bytes(cinematicBlock(groups))); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Game::updateCinematics();
    }
    // A type-1 object with the id, listed as an actor.
    static CObject* actor(int32_t id, int32_t x = 0, int32_t y = 0) {
        CObject* o = object(id, ObjectType::kProp, {}, 50, x, y);
        Game::addCinematicActor(o);
        return o;
    }
    int32_t le16(int32_t at) const {
        return int16_t((JArray::getByte(c.s_cineData, at) & 0xFF) | JArray::getByte(c.s_cineData, at + 1) << 8);
    }
    static int32_t track(IntArray* table, int32_t t) { return JArray::getInt(table, t); }
    CinematicStatics& c = Game::cinematics;
    std::optional<mrc::test::CapturedOut> captured;
};

CinematicCommand place(int16_t x, int16_t y) { return cineCommand(21, {x, y}); }
CinematicCommand script(int16_t n) { return cineCommand(37, {n}); }

TEST_F(CinematicsTest, LoadsGroupsAndTheirTracks) {
    CinematicTrack a{0, 1, 0, {{0, {script(1)}}}};
    CinematicTrack b{2, 0x3, 7, {{0, {place(1, 2), {13, {1, 2, 3, 4, 5}}, {42, {6}}}}, {4, {}}}};
    load({{40, {a, b}}, {-3, {a}}, {12, {}}});
    EXPECT_EQ(c.s_cineGroupCount, 3);
    EXPECT_EQ(c.s_cineTrackCount, 3);
    EXPECT_EQ(Game::findCinematicGroup(-3), 1);
    EXPECT_EQ(Game::findCinematicGroup(12), 2);
    EXPECT_EQ(Game::findCinematicGroup(5), -1);
    EXPECT_EQ(Game::getFirstTrackOfGroup(0), 0);
    EXPECT_EQ(Game::getFirstTrackOfGroup(1), 2);
    EXPECT_EQ(Game::getFirstTrackOfGroup(2), 3);
    EXPECT_EQ(Game::getFirstTrackOfGroup(3), -1);
    EXPECT_EQ(Game::getFirstTrackOfGroup(-1), -1);
    // After the 10-byte group table: track a (header 4, one key of 3 + 3) and track b (header 6,
    // keys of 3 + 5 + 6 + 2 and 3 bytes), then group 1's copy of a.
    const std::vector<std::pair<int32_t, int32_t>> spans = {{10, 10}, {20, 25}, {45, 10}};
    for (int32_t t = 0; t < 3; ++t) {
        EXPECT_EQ(JArray::getShort(c.s_cineTrackStart, t), spans[t].first) << t;
        EXPECT_EQ(JArray::getShort(c.s_cineTrackLength, t), spans[t].second) << t;
    }
    EXPECT_EQ(JArray::getByte(c.s_cineTrackKind, 1), 2);
    EXPECT_EQ(track(c.s_cineTrackFlags, 1), 0x3);
    EXPECT_EQ(track(c.s_cineTrackPos, 2), -1);
}

TEST_F(CinematicsTest, DamagedBlocksLoadWhatIsWhole) {
    host::LogCapture log;
    Game::loadCinematicTracks(nullptr);
    EXPECT_EQ(c.s_cineData, nullptr);

    // The group count is a signed byte: 0x80 loads no group.
    std::vector<uint8_t> negative = cinematicBlock({{1, {{0, 0, 0, {}}}}});
    negative[0] = 0x80;
    Game::loadCinematicTracks(bytes(negative));
    EXPECT_EQ(c.s_cineGroupCount, 0);
    EXPECT_EQ(c.s_cineTrackCount, 0);
    EXPECT_FALSE(Game::startCinematicGroup(0));
    EXPECT_TRUE(log.contains("a group count of -128"));

    // The second track's last command runs past the block: only the first can start.
    std::vector<uint8_t> cut = cinematicBlock({{1, {{0, 0, 0, {{0, {}}}}, {0, 0, 0, {{0, {place(1, 1)}}}}}}});
    cut.pop_back();
    Game::loadCinematicTracks(bytes(cut));
    EXPECT_EQ(c.s_cineGroupCount, 1);
    EXPECT_EQ(c.s_cineTrackCount, 1);
    EXPECT_TRUE(log.contains("track 1 of 2 runs past"));
    actor(1);
    EXPECT_TRUE(Game::startCinematicGroup(0));
    EXPECT_FALSE(JArray::getByte(c.s_cineTrackActive, 1));

    // A key count beyond the data, and a group table beyond it.
    Game::loadCinematicTracks(bytes({1, 1, 0, 1, 0, 0, 9, 0}));
    EXPECT_EQ(c.s_cineTrackCount, 0);
    Game::loadCinematicTracks(bytes({3, 1, 0, 1}));
    EXPECT_EQ(c.s_cineGroupCount, 0);
}

// One group of two tracks, the first with no key frame: its end is the second track's header,
// which read as a key frame would place actor 7 at (0, 5) (time 2, one command 21). It is
// finished at once instead, looping or not.
TEST_F(CinematicsTest, AnEmptyTrackIsFinishedAtOnce) {
    const std::vector<uint8_t> block = {1, 5, 0, 2,                 // group 5 of two tracks
                                        2, 1, 7, 0, 0, 0,           // kind 2 on object 7, no key
                                        2, 0, 0x01, 0x15, 0, 0, 5};  // kind 2 on object 0x1501
    ASSERT_EQ(block.size(), 17u);
    CObject* o = actor(7, 40, 30);
    for (int32_t flags : {1, 1 | 2}) {
        SCOPED_TRACE(flags);
        Game::loadCinematicTracks(bytes(block));
        ASSERT_EQ(c.s_cineTrackCount, 2);
        JArray::setInt(c.s_cineTrackFlags, 0, flags);
        ASSERT_TRUE(Game::startCinematicGroup(0));
        EXPECT_EQ(track(c.s_cineTrackPos, 0), -1);
        EXPECT_TRUE(Game::isCinematicGroupDone(0));
        frames(5);
        EXPECT_EQ(o->m_sprite->x, 40 << 14);
        EXPECT_EQ(o->m_sprite->y, 30 << 14);
        EXPECT_EQ(track(c.s_cineTrackPos, 0), -1);
    }
}

// Track starts and lengths are 16-bit: a track starting past 65,535 bytes, or longer than that,
// is not loaded, nor any after it; the ones before it play.
TEST_F(CinematicsTest, TracksBeyondSixteenBitOffsetsAreRefused) {
    auto keyTrack = [](int keys) {
        CinematicTrack t{0, 1, 0, {}};
        for (int k = 0; k < keys; ++k) t.keys.push_back({static_cast<uint16_t>(k), {cineCommand(36, {0, 0, 0, 0})}});
        return t;
    };
    const struct {
        const char* what;
        std::vector<CinematicTrack> tracks;
        int32_t loaded;
        const char* line;
    } cases[] = {
        // Each key 12 bytes: 5,000 make a track of 60,004 bytes, 5,500 one of 66,004.
        {"the third track starts at byte 120,012", {keyTrack(5000), keyTrack(5000), keyTrack(1)}, 2,
         "track 2 of 3 (16 bytes from byte 120012)"},
        {"a track of 66,004 bytes", {keyTrack(5500), keyTrack(1)}, 0, "track 0 of 2 (66004 bytes from byte 4)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        host::LogCapture log;
        load({{1, k.tracks}});
        EXPECT_EQ(c.s_cineTrackCount, k.loaded);
        EXPECT_TRUE(log.contains(k.line)) << testing::PrintToString(log.lines());
    }
    // The second track of the first case ends past 65,535 and plays: its start and length fit.
    load({{1, {keyTrack(5000), keyTrack(5000), keyTrack(1)}}});
    EXPECT_EQ(JArray::getShort(c.s_cineTrackStart, 1) & 0xFFFF, 4 + 60004);
    EXPECT_EQ(JArray::getShort(c.s_cineTrackLength, 1) & 0xFFFF, 60004);
    actor(1);
    ASSERT_TRUE(Game::startCinematicGroup(0));
    EXPECT_EQ(track(c.s_cineTrackPos, 1), 4 + 60004 + 4 + 2 * 12);  // keys at 0 and 76 ms ran
    EXPECT_FALSE(JArray::getByte(c.s_cineTrackActive, 2));
}

TEST_F(CinematicsTest, ScriptIdsAreRemappedInPlaceThroughTheLevelIdTable) {
    // Element 1 of the id tables: {id, index} rows.
    ObjectArray* tables = om()->newObjectArray(mrc::kClass_ObjectArray, 3);
    c.s_levelKeyTables = tables;
    ObjectArray* ids = om()->newObjectArray(mrc::kClass_IntArray, 2);
    JArray::setRef(tables, 1, ids);
    JArray::setRef(ids, 0, JArray::fillInts(om()->newIntArray(2), {500, 3}));
    JArray::setRef(ids, 1, JArray::fillInts(om()->newIntArray(2), {600, 9}));
    load({{1, {{0, 1, 0, {{0, {script(600), script(500), script(77)}}}}}}});
    const int32_t args = 1 + 3 + 2 + 2 + 3 + 1;  // header, track header, key header, opcode
    EXPECT_EQ(le16(args), 9);
    EXPECT_EQ(le16(args + 3), 3);
    EXPECT_EQ(le16(args + 6), -1);  // unknown id
    actor(1);
    Game::startCinematicGroup(0);
    EXPECT_EQ(ran(), (std::vector<int32_t>{9, 3})) << "the unknown id runs nothing";
}

TEST_F(CinematicsTest, KeyFramesRunWhenDueAndInOrder) {
    actor(1);
    // Track 0: a key at 0 runs within the start; track 1: two keys due in the same frame.
    load({{1, {{0, 1, 0, {{0, {script(10)}}, {5, {script(11)}}}}, {0, 1, 0, {{2, {script(20)}}, {2, {script(21)}}}}}}});
    ASSERT_TRUE(Game::startCinematicGroup(0));
    EXPECT_EQ(ran(), (std::vector<int32_t>{10}));
    EXPECT_FALSE(Game::isCinematicGroupDone(0));
    frames(1);  // 200 ms: track 1's two keys at 152 ms
    EXPECT_EQ(ran(), (std::vector<int32_t>{10, 20, 21}));
    EXPECT_EQ(track(c.s_cineTrackPos, 1), -1);
    frames(2);  // 400 ms: track 0's key at 380 ms
    EXPECT_EQ(ran(), (std::vector<int32_t>{10, 20, 21, 11}));
    EXPECT_TRUE(Game::isCinematicGroupDone(0));
    EXPECT_TRUE(Game::isCinematicGroupDone(-1));
    EXPECT_TRUE(Game::isCinematicGroupDone(4));
}

// The block's 16-bit values are signed, key times and counts too: a time of 0xFFFF or 0x8000 is
// before the track's start and runs with it; a key count of 0xFFFF is no key, and the next track
// follows the header.
TEST_F(CinematicsTest, KeyTimesAndCountsAreSigned) {
    actor(1);
    load({{1, {{0, 1, 0, {{0xFFFF, {script(10)}}, {0x8000, {script(11)}}, {3, {script(12)}}}}}}});
    ASSERT_TRUE(Game::startCinematicGroup(0));
    EXPECT_EQ(ran(), (std::vector<int32_t>{10, 11}));
    frames(2);  // 300 ms: the key at 228 ms
    EXPECT_EQ(ran(), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_TRUE(Game::isCinematicGroupDone(0));

    const std::vector<uint8_t> block = {1, 5, 0, 2,              // group 5 of two tracks
                                        0, 1, 0xFF, 0xFF,        // kind 0, 0xFFFF keys
                                        0, 1, 1, 0, 0, 0, 1, 37, 7, 0};  // one key at 0: script 7
    Game::loadCinematicTracks(bytes(block));
    ASSERT_EQ(c.s_cineTrackCount, 2);
    EXPECT_EQ(JArray::getShort(c.s_cineTrackLength, 0), 4);
    ASSERT_TRUE(Game::startCinematicGroup(0));
    EXPECT_EQ(track(c.s_cineTrackPos, 0), -1) << "no key: finished at once";
    EXPECT_EQ(ran(), (std::vector<int32_t>{10, 11, 12, 7}));
}

TEST_F(CinematicsTest, AKindTwoActorMovedByPlacementsLandsOnThePixel) {
    CObject* o = actor(7, 3, 4);
    load({{1, {{2, 1, 7, {{0, {place(10, 20)}}, {10, {place(86, 58)}}}}}}});
    Game::startCinematicGroup(0);
    EXPECT_EQ(o->param(16), 0) << "the track is recorded on its object";
    int32_t lastX = o->m_sprite->x;
    for (int frame = 1; frame <= 7; ++frame) {  // up to 700 ms of 760
        EXPECT_GT(o->m_sprite->x, 10 << 14);
        EXPECT_LT(o->m_sprite->x, 86 << 14);
        EXPECT_LT(o->m_sprite->y, 58 << 14);
        frames(1);
        EXPECT_GT(o->m_sprite->x, lastX);
        lastX = o->m_sprite->x;
    }
    frames(1);
    EXPECT_EQ(o->m_sprite->x, 86 << 14);
    EXPECT_EQ(o->m_sprite->y, 58 << 14);
    EXPECT_TRUE(Game::isCinematicGroupDone(0));
}

TEST_F(CinematicsTest, WithoutTheRunningClockOnlyKeysWithinAFrameOfTheLastKeyRun) {
    CObject* o = actor(7);
    load({{1, {{2, 0, 7, {{0, {place(10, 20)}}, {1, {place(30, 30)}}, {2, {place(50, 50)}}, {5, {place(70, 70)}}}}}}});
    Game::startCinematicGroup(0);  // 100 ms: the keys at 0 and 76 ms
    EXPECT_EQ(o->m_sprite->x, 30 << 14);
    frames(1);  // from 76 ms: the key at 152 ms
    EXPECT_EQ(o->m_sprite->x, 50 << 14);
    frames(3);  // the clock stays at 152 ms, so the key at 380 ms is never due
    EXPECT_EQ(o->m_sprite->x, 50 << 14);
    EXPECT_EQ(track(c.s_cineTrackClock, 0), 152);
    EXPECT_FALSE(Game::isCinematicGroupDone(0));
}

TEST_F(CinematicsTest, ALoopingTrackRestartsAndRunsItsFirstKeyAtTheNextStep) {
    actor(1);
    // Every key at time 0: as written it would restart for ever within one step.
    load({{1, {{0, 0x3, 0, {{0, {script(1)}}, {0, {script(2)}}}}}}, {2, {{0, 1, 0, {{0, {cineCommand(50)}}}}}}});
    Game::startCinematicGroup(0);
    EXPECT_EQ(ran(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(Game::isCinematicGroupDone(0)) << "a looping track holds no group back";
    EXPECT_TRUE(JArray::getByte(c.s_cineTrackActive, 0));
    frames(1);
    EXPECT_EQ(ran(), (std::vector<int32_t>{1, 2, 1, 2}));
    // Opcode 50 makes its track loop; started without the flag, the group is done once it runs.
    Game::startCinematicGroup(1);
    EXPECT_NE(track(c.s_cineTrackFlags, 1) & 0x2, 0);
    EXPECT_TRUE(Game::isCinematicGroupDone(1));
    Game::stopCinematicGroup(0);
    EXPECT_FALSE(JArray::getByte(c.s_cineTrackActive, 0));
    frames(1);
    EXPECT_EQ(ran().size(), 4u);
}

TEST_F(CinematicsTest, ActorsAreFoundByIdOrMadeAndAFullListLeavesTheTrackWithout) {
    host::LogCapture log;
    c.s_cineActors = om()->newObjectArray(mrc::kClass_CObject, 2);
    c.s_cineSprites = om()->newObjectArray(mrc::kClass_ObjectArray, 1);
    actor(4);
    load({{1, {{3, 1, 0, {{0, {cineCommand(41, {30, 40})}}}}, {3, 1, 0, {{0, {cineCommand(41, {1, 1})}}}},
               {2, 1, 99, {{0, {script(3)}}}}}}});
    Game::startCinematicGroup(0);
    EXPECT_EQ(c.s_cineActorCount, 2);
    EXPECT_EQ(track(c.s_cineTrackActor, 0), 1);
    auto* made = static_cast<CObject*>(c.s_cineActors->elements()[1]);
    EXPECT_EQ(made->m_id, -1);
    EXPECT_EQ(made->m_type, ObjectType::kNone);
    EXPECT_EQ(made->m_sprite->x, 30 << 14);
    EXPECT_EQ(track(c.s_cineTrackActor, 1), -1) << "dropped from the full list";
    EXPECT_NE(captured->text().find("cinematic actors full"), std::string::npos);
    EXPECT_EQ(track(c.s_cineTrackActor, 2), -1);
    EXPECT_NE(captured->text().find("no actor <99>"), std::string::npos);
    EXPECT_TRUE(ran().empty()) << "a track without actor is not stepped";
    frames(2);
    EXPECT_TRUE(ran().empty());
}

// A looping track that makes its actor keeps that actor at every restart: the list does not
// fill up (trace 455) and the track goes on running.
TEST_F(CinematicsTest, ALoopingMadeActorIsTheSameAtEveryRestart) {
    c.s_cineSprites = om()->newObjectArray(mrc::kClass_ObjectArray, 1);
    load({{1, {{3, 0x3, 0, {{0, {cineCommand(41, {10, 20})}}, {1, {script(5)}}}}}}});
    Game::startCinematicGroup(0);
    ASSERT_EQ(c.s_cineActorCount, 1);
    auto* made = static_cast<CObject*>(c.s_cineActors->elements()[0]);
    made->m_sprite->x = 0;
    frames(40);  // two key frames 76 ms apart at 100 ms a frame: a restart every other frame or so
    EXPECT_EQ(c.s_cineActorCount, 1);
    EXPECT_EQ(track(c.s_cineTrackActor, 0), 0);
    EXPECT_EQ(made->m_sprite->x, 10 << 14) << "the restarts place the same actor";
    EXPECT_EQ(captured->text().find("cinematic actors full"), std::string::npos);
    EXPECT_GE(ran().size(), 15u) << "the track keeps running";
    // A start of its group, not a restart, makes a new actor as before.
    Game::startCinematicGroup(0);
    EXPECT_EQ(c.s_cineActorCount, 2);
}

TEST_F(CinematicsTest, GatheringOrderFixesTheActorIndices) {
    GameObjectStatics& g = Game::objects;
    g.s_type1Objects = list({object(1, ObjectType::kProp), nullptr});
    g.s_templates = list({object(2, ObjectType::kBoss)});
    g.s_attachedObjects = list({object(3, ObjectType::kLinkedPart, {{6, 1}}), object(30, ObjectType::kLinkedPart)});
    g.s_type15Objects = list({object(4, ObjectType::kDoor, {{13, 1}}), object(40, ObjectType::kDoor)});
    g.s_type5Objects = list({object(5, ObjectType::kActor, {{10, 1}}), object(50, ObjectType::kActor)});
    g.s_player = object(6, ObjectType::kPlayer);
    Game::gatherCinematicActors();
    ASSERT_EQ(c.s_cineActorCount, 6);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(static_cast<CObject*>(c.s_cineActors->elements()[i])->m_id, i + 1);
    Game::clearCinematicActors();
    EXPECT_EQ(c.s_cineActorCount, 0);
    EXPECT_EQ(c.s_cineActors->elements()[0], nullptr);
}

// A level starts without an actor list: gathering makes one large enough for its objects and a
// made actor per track, and the tracks then find their objects.
TEST_F(CinematicsTest, GatheringMakesTheActorListALevelLacks) {
    c.s_cineActors = nullptr;
    CinematicTrack walk{2, 1, 11, {{0, {place(10, 20)}}, {1, {place(86, 58)}}}};
    CinematicTrack made{3, 0, 0, {{0, {}}}};
    load({{1, {walk, made}}});
    GameObjectStatics& g = Game::objects;
    g.s_type1Objects = list({object(11, ObjectType::kProp, {}, 50, 0, 0), object(12, ObjectType::kProp)});
    g.s_player = object(1, ObjectType::kPlayer);
    Game::gatherCinematicActors();
    ASSERT_FALSE(isNull(c.s_cineActors));
    EXPECT_EQ(c.s_cineActorCount, 3);
    EXPECT_GE(c.s_cineActors->length, 3 + 2) << "room for a made actor per track";
    Game::startCinematicGroup(0);
    frames(1);
    auto* walker = static_cast<CObject*>(c.s_cineActors->elements()[0]);
    EXPECT_EQ(walker->m_sprite->x, 86 << 14) << "the track found object 11 and moved it";
    EXPECT_EQ(captured->text().find("no actor"), std::string::npos);
}

TEST_F(CinematicsTest, AWaitingTrackRunsOnceReleased) {
    CObject* o = actor(7);
    load({{1, {{2, 0x4 | 0x1, 7, {{0, {script(1)}}, {2, {script(2)}}}}}}});
    JArray::setInt(c.s_cineTrackFlags, 0, track(c.s_cineTrackFlags, 0) | 5 << 16);
    Game::startCinematicGroup(0);  // the start steps it once
    EXPECT_EQ(ran(), (std::vector<int32_t>{1}));
    frames(3);
    EXPECT_EQ(ran().size(), 1u) << "skipped while waiting";
    Game::activateMarkedEntry(0);
    EXPECT_EQ(track(c.s_cineTrackFlags, 0) & 0x4, 0);
    EXPECT_EQ(o->m_sprite->anim, 5);
    frames(2);
    EXPECT_EQ(ran(), (std::vector<int32_t>{1, 2}));
    Game::activateMarkedEntry(-1);
    Game::activateMarkedEntry(9);
}

TEST_F(CinematicsTest, ScriptsOfACinematicKeepTheRunningScriptAndReturnToTheScene) {
    LayoutStatics& l = Game::layouts;
    l.s_scriptIndex = 4;
    l.s_scriptPos = 40;
    l.s_scriptLeft = 2;
    // A type-23 object whose timer the cinematic paused stays paused: the script ends in
    // sub-state 0, not in one (2 or 5) that the scene's return resumes the timers from.
    CObject* timed = object(1, ObjectType::kTimerTrigger);
    Game::objects.s_scriptObjects = list({timed});
    const int32_t timer = Game::timerAlloc();
    timed->m_params->elements()[7] = timer;
    timed->m_params->elements()[9] = -1;
    Game::updateGameTime();
    Game::restartTimer(timer);
    clock.advance(10);
    Game::updateGameTime();
    Game::pauseTimer(timer);
    Game::overlayStatics.s_gameSubState = 1;
    Game::runCinematicScript(8);
    EXPECT_EQ(ran(), (std::vector<int32_t>{8}));
    EXPECT_EQ(l.s_scriptIndex, 4);
    EXPECT_EQ(l.s_scriptPos, 40);
    EXPECT_EQ(l.s_scriptLeft, 2);
    EXPECT_EQ(Game::overlayStatics.s_gameState, 7);
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 1);
    clock.advance(5);
    Game::updateGameTime();
    EXPECT_EQ(Game::getTimerElapsed(timer), 10);

    Game::overlayStatics.s_gameSubState = 0;  // outside a cinematic: the script just runs
    Game::runCinematicScript(9);
    EXPECT_EQ(ran(), (std::vector<int32_t>{8, 9}));
    EXPECT_EQ(Game::overlayStatics.s_gameSubState, 0);
}

}  // namespace

namespace {

TEST_F(CinematicsTest, KeyFramesSetActorAnimationsAndAPlayerOverlayIsPaintedOnce) {
    CObject* o = actor(7);
    CObject* player = object(9, ObjectType::kPlayer);
    Game::addCinematicActor(player);
    load({{1, {{2, 1, 7, {{0, {cineCommand(22, {3})}}, {2, {{42, {2}}}}}}, {2, 1, 9, {{0, {cineCommand(50)}}}}}}});
    Game::stateStatics.overlayOnce = 0;
    CObject::statics.s_cinematicAnim = -1;
    Game::startCinematicGroup(0);
    EXPECT_EQ(o->m_sprite->anim, 3);
    EXPECT_EQ(Game::stateStatics.overlayOnce, 0) << "no player overlay pending";
    frames(1);
    EXPECT_EQ(o->m_sprite->anim, 2);
    CObject::statics.s_cinematicAnim = 4;
    Game::updateCinematicTrack(1);
    EXPECT_EQ(Game::stateStatics.overlayOnce, 1);
}

}  // namespace

// The sprites of made actors are the level's loaded sprites by sprite id (as the level's objects
// name theirs): a made actor's track names one; ids without a loaded sprite give none, and the
// level reset's clearing empties the table.
TEST_F(CinematicsTest, MadeActorsTakeTheLevelsSpritesBySpriteId) {
    auto& g = Game::objects;
    g.s_spriteSlots = om()->newByteArray(8);
    std::fill_n(g.s_spriteSlots->elements(), 8, int8_t(-1));
    g.s_spriteSlots->elements()[5] = 2;
    auto* sprite = mrc::newObject<ASprite>();
    ASSERT_NE(sprite, nullptr);
    Game::stateStatics.s_sprites = om()->newObjectArray(mrc::kClass_ASprite, 4);
    JArray::setRef(Game::stateStatics.s_sprites, 2, sprite);
    Game::gatherCinematicSprites();
    EXPECT_EQ(c.s_cineSpriteCount, 8);
    EXPECT_EQ(Game::getCinematicSprite(5), sprite);
    EXPECT_EQ(Game::getCinematicSprite(4), nullptr);
    c.s_cineActors = om()->newObjectArray(mrc::kClass_CObject, 2);
    load({{1, {{3, 1, 5, {{0, {cineCommand(41, {30, 40})}}}}}}});
    Game::startCinematicGroup(0);
    ASSERT_EQ(c.s_cineActorCount, 1);
    EXPECT_EQ(static_cast<CObject*>(c.s_cineActors->elements()[0])->m_sprite->sprite, sprite);
    Game::clearCinematicSprites();
    EXPECT_EQ(c.s_cineSpriteCount, 0);
    EXPECT_EQ(Game::getCinematicSprite(5), nullptr);
}
