// The cliffs (level 1) played end to end on the sample data: from the courtyard's exit the player
// jumps onto the step, jumps up the cliff's face and catches its rock edge, hangs, pulls up, grabs
// the block on the cliff and pushes it twice, into the gap in the cliff's top, where it drops,
// crushes the sentry standing in the gap, and the grab ends; the player runs over the filled gap
// and jumps off the cliff onto the slab's edge, pulls up, drops to hang under the slab, traverses
// to its end and pulls up there; drops to hang again, traverses back a little and lets go,
// falling off sideways, and dies in the pit. A second run takes the interaction zone at the
// start: a jump up into it carries the player into the top view, where it walks off the zone's
// strip, and up carries it back to the side view, hanging, whence it drops to the floor.
// The player's state changes carry the moves; two runs take them at the same frames and show the
// same pictures at the chosen frames, which match the recorded baseline. Set
// VELTRANO_REBASELINE=1 to record the baselines anew after an intended change of the picture.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string_view>

#include "tests/e2e/level_input.h"
#include "tests/e2e/veltrano_run.h"
#include "tools/sample_data/object_paint_data.h"

namespace {

using namespace e2e;

const std::filesystem::path kBaselines = std::filesystem::path(__FILE__).parent_path() / "baselines";

// A new game, the courtyard's intro and its exit's way-out scene skipped with the back key, the
// exit through the summary and the map into the cliffs (play from frame 651, the player settled on
// the start floor by 728), then the moves.
constexpr const char* kIntoTheCliffs =
    "50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n186 key tap F2\n"
    "200 key down RIGHT\n290 key tap F2\n420 key up RIGHT\n450 key tap RETURN\n550 key tap RETURN\n650 key tap RETURN\n";
constexpr const char* kScript =
    "740 key tap 3\n"                               // a jump to the right, onto the step
    "790 key down RIGHT\n812 key up RIGHT\n"        // to the cliff's face
    "820 key tap UP\n"                              // up the face: the rock edge is caught
    "845 key tap UP\n"                              // the pull-up
    "870 key down RIGHT\n880 key up RIGHT\n"        // to the block
    "890 key tap RETURN\n"                          // grabbed
    "905 key down RIGHT\n935 key up RIGHT\n"        // two pushes: over the gap, where it drops
    "950 key down RIGHT\n975 key up RIGHT\n"        // over the filled gap, a run and its jump
    "1080 key tap UP\n"                             // the slab's edge caught: up onto it
    "1100 key tap DOWN\n"                           // down to hang under it
    "1130 key down RIGHT\n1160 key up RIGHT\n"      // a traverse to its end
    "1175 key tap UP\n"                             // the pull-up
    "1190 key tap DOWN\n"                           // to hang again
    "1210 key down LEFT\n1220 key up LEFT\n"        // a short traverse back
    "1235 key tap DOWN\n"                           // let go: a fall off sideways
    "1275 key down RIGHT\n1284 key up RIGHT\n1290 key down RIGHT\n1299 key up RIGHT\n"
    "1305 key down RIGHT\n1314 key up RIGHT\n"      // walks to the pit, which kills
    "1320 close\n";

// The frames whose pictures are kept: the hang on the cliff's face, on the cliff, the block
// pushed, the block in the gap on the crushed sentry, hanging under the slab, traversing, on the slab after the
// traverse's pull-up, the fall off sideways, the death.
const int kChosenFrames[] = {830, 865, 920, 945, 1120, 1150, 1185, 1245, 1310};

// The interaction zone: a step left under it (by the wall's foot, off its strip while standing),
// a jump straight up into the strip, the top view; a walk right there, off the strip, then up.
constexpr const char* kZoneScript =
    "740 key down LEFT\n743 key up LEFT\n"  // under the zone
    "752 key tap UP\n"                       // a jump up into its strip: into the top view
    "775 key down RIGHT\n780 key up RIGHT\n"  // a walk in the top view, off the strip
    "830 key tap UP\n"                       // back to the side view, hanging
    "860 key tap DOWN\n"                     // let go: down to the floor
    "900 close\n";
// Rising into the top view, in the top view, after its walk, on the way back, hanging in the side
// view, on the floor again.
const int kZoneFrames[] = {762, 770, 800, 833, 845, 890};

class VeltranoCliffs : public VeltranoSampleRun {
protected:
    RunResult play(const std::filesystem::path& hashes, const char* moves = kScript) {
        return game(std::string(kIntoTheCliffs) + moves, {"--frame-hashes", hashes.string()});
    }
    // A second run of the moves (hashes in b.txt) takes them at the same frames as the first (a.txt)
    // and shows the same pictures at the chosen frames, which match the recorded baseline.
    template <std::size_t N>
    void expectASecondRunAlike(const RunResult& first, const char* moves, const int (&frames)[N], const char* baseline) {
        std::filesystem::remove_all(m_dir / "save");  // the first run's save would ask before the new game
        RunResult second = play(m_dir / "b.txt", moves);
        ASSERT_EQ(second.exitCode, 0) << second.output;
        EXPECT_EQ(traced(first), traced(second));
        const Lines pictures = chosen(m_dir / "a.txt", frames);
        ASSERT_EQ(pictures.size(), N);
        EXPECT_EQ(pictures, chosen(m_dir / "b.txt", frames)) << "two runs show the same pictures";
        expectBaseline(kBaselines / baseline, pictures, "the chosen frames");
    }
    // The hashes of the chosen frames, "N HASH" each.
    template <std::size_t N>
    static Lines chosen(const std::filesystem::path& file, const int (&frames)[N]) {
        std::map<int, std::string> byFrame;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) byFrame[std::atoi(line.c_str())] = line;
        Lines out;
        for (int f : frames)
            if (auto it = byFrame.find(f); it != byFrame.end()) out.push_back(it->second);
        return out;
    }
};

TEST_F(VeltranoCliffs, JumpHangPushABlockIntoAGapTraversePullUpAndDieInAPitTwiceAlike) {
    RunResult first = play(m_dir / "a.txt");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.inOrder({
        "state 2.0 -> 7.0 (gameplay)", "player state 25.4 -> 0.0",  // settled on the start floor
        "player state 0.0 -> 25.5 at frame 740",                     // the moving jump
        "player state 25.4 -> 0.0",                                  // landed on the step
        "player state 0.0 -> 25.0 at frame 820",                     // straight up
        "player state 25.1 -> 10.4",                                 // rising, the edge caught: hanging
        "player state 10.6 -> 0.0",                                  // pulled up onto the cliff
        "player state 0.0 -> 21.0 at frame 890",                     // the block grabbed
        "object 20 state 0.1 -> 5.0 (event 4) at frame 941",         // dropped into the gap: the sentry crushed
        "player state 21.3 -> 0.3 at frame 941",                     // the grab ends
        "player state 0.3 -> 1.0 at frame 950",                      // over the filled gap
        "player state 1.0 -> 2.0 at frame 961", "player state 2.0 -> 25.5 at frame 961",  // off the cliff
        "player state 25.8 -> 10.4",                                 // the slab's edge caught
        "player state 10.6 -> 0.0 at frame 1090",                    // up onto the slab
        "player state 0.0 -> 16.0 at frame 1100", "player state 16.0 -> 10.1",  // hanging under it
        "player state 10.8 -> 0.0 at frame 1177",                    // traversed, pulled up at its end
        "player state 0.0 -> 16.0 at frame 1190", "player state 16.0 -> 10.1",
        "player state 10.1 -> 25.0 at frame 1235",                   // let go after the traverse back
        "player state 25.4 -> 0.0",                                  // landed on the lower floor
        "player state 25.3 -> 6.0",                                  // the pit's rim kills
        "state 7.0 -> 12.0 (death)",
    })) << first.output;
    EXPECT_EQ(first.count("player state 25.4 -> 0.0"), 3u) << "three landings, none in the gap or the pit\n"
                                                          << first.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "no resource", "runs past"})
        EXPECT_EQ(first.count(fault), 0u) << fault << "\n" << first.output;
    EXPECT_EQ(first.count("Exception"), 0u) << first.output;

    expectASecondRunAlike(first, kScript, kChosenFrames, "cliffs.hashes");
}

TEST_F(VeltranoCliffs, AJumpIntoTheZoneTurnsToTheTopViewAndUpThereTurnsBackTwiceAlike) {
    RunResult first = play(m_dir / "a.txt", kZoneScript);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.inOrder({
        "player state 25.4 -> 0.0 at frame 728",                                 // settled on the start floor
        "player state 0.0 -> 25.0 at frame 752",                                 // the jump up
        "state 7.0 -> 7.4 (gameplay) at frame 759",                              // into the strip: the transfer
        "player state 25.1 -> 0.1 at frame 766", "state 7.4 -> 7.0 (gameplay) at frame 766",  // the top view
        "player state 0.1 -> 1.0 at frame 775", "player state 1.0 -> 0.0 at frame 780",  // its walk
        "state 7.0 -> 7.4 (gameplay) at frame 830",                              // up: the way back
        "player state 0.0 -> 10.0 at frame 837", "state 7.4 -> 7.0 (gameplay) at frame 837",  // hanging, side view
        "player state 10.1 -> 25.0 at frame 860", "player state 25.4 -> 0.0",   // let go, landed
    })) << first.output;
    EXPECT_EQ(first.count("state 7.0 -> 7.4"), 2u) << "two transfers, no more\n" << first.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "no resource", "runs past", "(death)"})
        EXPECT_EQ(first.count(fault), 0u) << fault << "\n" << first.output;
    expectASecondRunAlike(first, kZoneScript, kZoneFrames, "cliffs_zone.hashes");
}

// A keyboard player's Enter is held for a tenth of a second, not tapped within a frame, and comes
// a second after the last key was let go: it grabs the block all the same.
TEST_F(VeltranoCliffs, ATenthOfASecondsEnterAfterAPauseGrabsTheBlock) {
    const std::string route(kScript, std::string_view(kScript).find("890 key tap RETURN"));
    RunResult r = play(m_dir / "a.txt", (route + "910 key down RETURN\n913 key up RETURN\n925 close\n").c_str());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"player state 10.6 -> 0.0", "player state 0.0 -> 21.0 at frame 91"})) << r.output;
    EXPECT_EQ(r.count("player state 0.0 -> 11.0"), 0u) << "no special instead\n" << r.output;
}

// The block grabbed and pulled back (LEFT) twice before it is pushed (RIGHT): each pull takes it
// a whole cell, from 480-511 on the screen to 448-479 and then 416-447, and four pushes take it
// back and on over the gap, where it drops and crushes the sentry, and the grab ends.
TEST_F(VeltranoCliffs, ABlockPulledBackTwiceIsPushedOnIntoTheGap) {
    const std::string route(kScript, std::string_view(kScript).find("905 key down RIGHT"));
    const FrameShots shots(m_dir.path(), {900, 924, 945});
    RunResult r = game(std::string(kIntoTheCliffs) + route +
                           "905 key down LEFT\n910 key up LEFT\n925 key down LEFT\n930 key up LEFT\n"
                           "950 key down RIGHT\n1015 key up RIGHT\n1030 close\n",
                       shots.options());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({
        "player state 0.0 -> 21.0 at frame 890",     // grabbed
        "object 20 state 0.1 -> 5.0 (event 4)",      // dropped into the gap: the sentry crushed
        "player state 21.3 -> 0.3",                  // the grab ends
    })) << r.output;
    EXPECT_EQ(r.count("player state 21."), 1u) << "held from the first pull to the drop\n" << r.output;
    const uint32_t crate = sample_data::kCrateColour & 0xFFFFFF;
    const struct {
        int frame, cellX;
    } steps[] = {{900, 480}, {924, 448}, {945, 416}};
    for (const auto& step : steps) {
        const Screenshot s = shots.at(step.frame);
        ASSERT_EQ(s.width, 800) << step.frame;
        for (int x = 384; x < 544; x += 32) {
            const int pixels = count(s, crate, x, 208, 32, 32);
            if (x == step.cellX) EXPECT_GT(pixels, 400) << step.frame << ": the block in the cell at " << x;
            else EXPECT_EQ(pixels, 0) << step.frame << ": none in the cell at " << x;
        }
    }
}

// The top-left corner of the crate's pixels on the screen; (-1, -1) without any.
std::pair<int, int> crateCorner(const Screenshot& s) {
    const uint32_t crate = sample_data::kCrateColour & 0xFFFFFF;
    int left = -1, top = -1;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (near(s.at(x, y), crate)) {
                if (top < 0) top = y;
                if (left < 0 || x < left) left = x;
            }
    return {left, top};
}

// The block pulled at the sentry's gap. Over the block from its left, the player lands between it
// and the gap, turns to it and grabs it: the pulls to the right, which would walk the player out
// over the gap onto the sentry's head, are refused, and the block stays where it was with the
// sentry alive. Pushed once instead, let go and jumped over, the block stands at the gap's rim
// with the player on the sentry's head: a pull to the right takes the block onto the gap, where it
// drops a cell, as a pushed one does, crushes the sentry and ends the grab. The camera holds
// still over each pull: the block's move on the screen is its move in the world. The pictures
// before and after match the recorded baseline.
TEST_F(VeltranoCliffs, APullNeverCrossesTheSentrysGapAndOneOntoItDropsTheBlockAndCrushes) {
    const std::string route(kScript, std::string_view(kScript).find("890 key tap RETURN"));
    const struct {
        const char* what;
        const char* moves;
        int before, after;  // the frames of the pictures
        std::pair<int, int> move;  // of the block on the screen
        bool crushes;
    } runs[] = {
        {"beside the gap",
         "890 key tap 3\n903 key tap LEFT\n945 key tap LEFT\n955 key tap RETURN\n"  // over it, turned, grabbed
         "970 key down RIGHT\n976 key up RIGHT\n1000 key down RIGHT\n1006 key up RIGHT\n1040 close\n",
         965, 1035, {0, 0}, false},
        {"on the sentry's head",
         "890 key tap RETURN\n905 key down RIGHT\n910 key up RIGHT\n925 key tap RETURN\n"  // one push, let go
         "945 key tap 3\n956 key tap LEFT\n1000 key tap LEFT\n1010 key tap RETURN\n"       // over it, turned, grabbed
         "1025 key down RIGHT\n1031 key up RIGHT\n1070 close\n",
         1020, 1065, {32, 32}, true},
    };
    Lines pictures;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        std::filesystem::remove_all(m_dir / "save");
        const FrameShots shots(m_dir.path(), {run.before, run.after});
        RunResult r = game(std::string(kIntoTheCliffs) + route + run.moves,
                           shots.options({"--frame-hashes", (m_dir / "gap.txt").string()}));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(r.inOrder({"player state 0.0 -> 21.0 at frame " + std::to_string(run.crushes ? 1010 : 955)}))
            << "grabbed\n" << r.output;
        EXPECT_EQ(r.count("-> 5.0 (event 4)"), run.crushes ? 1u : 0u) << "the sentry crushed\n" << r.output;
        EXPECT_EQ(r.count("player state 21.3 -> 0.3"), run.crushes ? 1u : 0u) << "the grab ends\n" << r.output;
        EXPECT_EQ(r.count("(death)"), 0u) << r.output;
        const std::pair<int, int> from = crateCorner(shots.at(run.before)), to = crateCorner(shots.at(run.after));
        ASSERT_GE(from.first, 0) << "the block on the screen";
        EXPECT_EQ(std::make_pair(to.first - from.first, to.second - from.second), run.move);
        const Lines chosenHere = chosen(m_dir / "gap.txt", {run.before, run.after});
        pictures.insert(pictures.end(), chosenHere.begin(), chosenHere.end());
    }
    expectBaseline(kBaselines / "cliffs_gap.hashes", pictures, "the pictures before and after the pulls");
}

// In the zone's top view the player's box is one cell: LEFT held for 280 frames walks it up to
// the stone wall of column 0 and no further. It stays in the world, by the wall on the screen's
// left, and never asks for a cell outside the map.
TEST_F(VeltranoCliffs, LeftHeldInTheTopViewStopsAtTheWall) {
    const std::filesystem::path shot = m_dir / "wall.png";
    RunResult r = game(std::string(kIntoTheCliffs) +
                           "740 key down LEFT\n743 key up LEFT\n752 key tap UP\n"  // into the top view
                           "775 key down LEFT\n1055 key up LEFT\n1070 close\n",
                       {"--screenshot-at", "1060", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({"player state 25.1 -> 0.1 at frame 766", "state 7.4 -> 7.0 (gameplay) at frame 766",
                           "player state 0.1 -> 1.0 at frame 775", "player state 1.0 -> 0.0 at frame 1055"}))
        << r.output;
    EXPECT_EQ(r.count("state 7.0 -> 7.4"), 1u) << "still in the top view\n" << r.output;
    EXPECT_EQ(r.count("tile map:"), 0u) << "no cell outside the grid\n" << r.output;
    Screenshot s(shot);
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, 0x2F6FB0u, 32, 150, 48, 120), 200) << "the player's clothes, by the wall";
    EXPECT_EQ(count(s, 0x2F6FB0u, 80, 0, 720, 480), 0) << "nowhere else";
}

// Hostile input from the save the game leaves at the cliffs' start: a pen pressed on the pad and
// never lifted, keys held over one another. Walking left into the wall, the player jumps straight
// up beside it and catches the wall as an edge in the frame its rise enters the zone's strip: the
// side hang holds the wall with its box over the wall's column, and the zone carries it so into the
// top view. There it walks out of the wall, a cell to the right, and goes on over the map on the
// pad's direction, never off it: it stays on the screen, and no cell outside the map is asked for.
TEST_F(VeltranoCliffs, HangingOnTheWallIntoTheTopViewTheHostilePadKeepsThePlayerInTheMap) {
    RunResult saved = game(kIntoTheCliffs, {"--frames", "740"});  // the save at the cliffs' start
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    ASSERT_TRUE(saved.inOrder({"player state 25.4 -> 0.0 at frame 728"})) << saved.output;
    constexpr const char* kHostile =
        "50 key tap RETURN\n100 key tap DOWN\n110 key tap RETURN\n214 key tap RETURN\n"  // Continue, the loading
        "240 key tap NUMPAD1\n241 key tap NUMPAD1\n"
        "249 pen down 731 386\n250 key down F6\n255 pen move 780 384\n256 key down SPACE\n257 key up SPACE\n"
        "264 key tap LEFT\n277 pen move 181 308\n278 key up F6\n281 key tap RIGHT\n283 key tap RETURN\n"
        "373 key tap 9\n393 pen move 631 351\n398 pen move 656 322\n488 key down RETURN\n521 pen move 795 381\n"
        "534 key up RETURN\n547 key tap LEFT\n552 key tap DOWN\n554 key down RETURN\n555 key down LEFT\n"
        "557 key tap UP\n560 key up LEFT\n580 key up RETURN\n585 key tap LEFT\n";
    const FrameShots shots(m_dir.path(), {600, 700});
    RunResult r = game(kHostile, shots.options({"--frames", "1000"}));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.inOrder({
        "player state 1.0 -> 25.0 at frame 557",                                   // up, against the wall
        "player state 25.1 -> 10.4 at frame 563", "state 7.0 -> 7.4 (gameplay) at frame 563",  // hung on it
        "player state 10.4 -> 0.4 at frame 570",                                   // in the top view
        "player state 0.4 -> 14.32 at frame 570", "player state 14.32 -> 0.0",     // out of the wall
    })) << r.output;
    EXPECT_EQ(r.count("tile map:"), 0u) << "no cell outside the grid\n" << r.output;
    for (const char* fault : {"NullPointer", "stacktrace", "uncaught", "runs past", "(death)"})
        EXPECT_EQ(r.count(fault), 0u) << fault << "\n" << r.output;
    const Screenshot walking = shots.at(600);
    ASSERT_EQ(walking.width, 800);
    EXPECT_GT(count(walking, 0x2F6FB0u, 0, 0, 800, 480), 200) << "the player's clothes, on the screen";
    const Screenshot corner = shots.at(700);
    ASSERT_EQ(corner.width, 800);
    EXPECT_GT(count(corner, 0x2F6FB0u, 0, 0, 800, 480), 20) << "the player, at the map's top";
}

}  // namespace
