// Gameplay's touch controls and the screens around a level end to end. On veltrano in level 0 of
// the sample data (New game, the loading's confirm, the title card): the pad and buttons over the
// world, a pad cell lit while pressed, the pause button opening the pause menu over the darkened
// game, the death in the courtyard's pit, the courtyard's exit with its summary and the map page
// leading to the next level, the level's title card, the story text of the garden's way out and
// the signpost's notice. In the lair, finished: the game's end with the promotion offer.
#include <algorithm>
#include <climits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/lair_run.h"

namespace {

using namespace e2e;

constexpr uint32_t kPadLit = 0xFFD27A;     // sprite 36: a pressed cell's ring
constexpr uint32_t kPadLines = 0x8090A0;   // sprite 36: the grid over the pad
constexpr uint32_t kPauseButton = 0x1E3A8A, kPauseLit = 0xE0A526;
constexpr uint32_t kSymbol = 0xE7E7E7;     // the controls' symbols at rest
constexpr uint32_t kWhite = 0xF0F0F0;      // the texts
constexpr uint32_t kInfoColour = 0x57E0F5; // the information page's ground
constexpr uint32_t kCourtyard = 0x18386B;  // level 0's paving around the player's start
constexpr uint32_t kMarker = 0xE0A526;     // the map page's location squares

// The width of what is drawn brighter than the floor (red above 0x60) in rows y to y + h.
int brightWidth(const Screenshot& s, int y, int h) {
    int left = s.width, right = -1;
    for (int j = y; j < y + h; ++j)
        for (int i = 0; i < s.width; ++i)
            if ((s.at(i, j) >> 16) > 0x60) left = std::min(left, i), right = std::max(right, i);
    return right < left ? 0 : right - left + 1;
}
int brightness(uint32_t p) { return int(p >> 16) + int((p >> 8) & 0xFF) + int(p & 0xFF); }
// The width of the texts' white in the w x h box at (x, y).
int whiteWidth(const Screenshot& s, int x, int y, int w, int h) {
    int left = x + w, right = -1;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (near(s.at(i, j), 0xF0F0F0u)) left = std::min(left, i), right = std::max(right, i);
    return right < left ? 0 : right - left + 1;
}

// A run's log and its last frame.
struct Played {
    RunResult result;
    Screenshot shot;
};

// Level 0 on veltrano: New game at frames 50 and 55, the loading's confirm at 120; the title card
// from frame 121, play from frame 183; the back key at 186 skips the intro, which starts at 184.
class VeltranoLevelScreens : public VeltranoSampleRun {
protected:
    // The run of `input` closed at `closeAt`, and its last frame; `earlier` takes more of its frames.
    Played play(const std::string& input, int closeAt, const char* name, const FrameShots* earlier = nullptr) {
        // A new game each time: a summary saves the progress, after which "New game" would ask.
        std::filesystem::remove_all(m_dir / "save");
        const std::filesystem::path shot = m_dir / name;
        const std::string skipIntro = closeAt > 186 ? "186 key tap F2\n" : "";
        std::vector<std::string> more = {"--screenshot", shot.string()};
        if (earlier) more = earlier->options(std::move(more));
        RunResult r = game("50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n" + skipIntro + input +
                               std::to_string(closeAt) + " close\n",
                           more);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(r.inOrder({"state 2.0 -> 7.0 (gameplay) at frame 121"})) << r.output;
        EXPECT_EQ(r.count("uncaught"), 0u) << r.output;
        return {std::move(r), Screenshot(shot)};
    }
};

// The pad at (0, 260), its cells 70 px square from y 268 (the controls are told by the attack
// button, the pad being see-through); the attack button's disc centred at
// (660, 430), the jump button's arrow at (749, 359); the pause button in the top right corner.
TEST_F(VeltranoLevelScreens, ThePadAndButtonsStandOverTheWorldAndAPressedPadCellLights) {
    Played rest = play("", 200, "rest.png");
    ASSERT_EQ(rest.shot.width, 800);
    const Screenshot& s = rest.shot;
    EXPECT_TRUE(near(s.at(400, 150), kCourtyard)) << "the world under the controls";
    // The pad lets the world show through: a faint left arrow at its rim, and its grid only marked
    // at the inner corners (70, 338).
    EXPECT_GT(brightness(s.at(20, 366)), brightness(s.at(45, 366)) + 60) << "the pad's left arrow";
    EXPECT_TRUE(near(s.at(70, 338), kPadLines)) << "the grid's corner mark";
    EXPECT_FALSE(near(s.at(70, 300), kPadLines)) << "no line across the pad";
    EXPECT_TRUE(near(s.at(660, 430), kSymbol)) << "the attack button";
    EXPECT_TRUE(near(s.at(749, 359), kSymbol)) << "the jump button";
    EXPECT_TRUE(near(s.at(790, 20), kPauseButton)) << "the pause button";
    EXPECT_EQ(count(s, kPadLit, 0, 268, 210, 212), 0) << "no cell lit";

    // The left cell (key '4': x 0-70, y 338-408) while the pen rests on it: its ring lit, no
    // other; the action buttons dimmed while the pad is held; the player walks.
    Played held = play("200 pen down 35 373\n", 205, "held.png");
    ASSERT_EQ(held.shot.width, 800);
    EXPECT_TRUE(near(held.shot.at(6, 373), kPadLit)) << "the left cell's ring";
    EXPECT_TRUE(near(held.shot.at(64, 373), kPadLit));
    EXPECT_EQ(count(held.shot, kPadLit, 70, 268, 140, 212), 0) << "only the left cell";
    EXPECT_EQ(count(held.shot, kPadLit, 0, 268, 70, 70), 0);
    EXPECT_FALSE(near(held.shot.at(660, 430), kSymbol)) << "the attack button dimmed";
    EXPECT_TRUE(held.result.inOrder({"state 14.1 -> 7.0 (gameplay)", "player state 0.-1 -> 1.0"}))
        << held.result.output;

    // Released, the cell goes out and the buttons come back.
    Played tapped = play("200 pen down 35 373\n203 pen up 35 373\n", 210, "tapped.png");
    ASSERT_EQ(tapped.shot.width, 800);
    EXPECT_EQ(count(tapped.shot, kPadLit, 0, 268, 210, 212), 0);
    EXPECT_TRUE(near(tapped.shot.at(660, 430), kSymbol));
}

// The pause corner (x 741-799, y 1-59) tapped: the pause menu over the game darkened to near
// black; "Resume" returns to gameplay, whose updates go on (the player walks on a held key).
TEST_F(VeltranoLevelScreens, ATapOnThePauseCornerOpensThePauseMenuAndResumeReturns) {
    const std::string tap = "200 pen down 770 30\n202 pen up 770 30\n";
    // Lit while the pen rests in the corner.
    Played pressed = play("200 pen down 770 30\n", 205, "pressed.png");
    ASSERT_EQ(pressed.shot.width, 800);
    EXPECT_TRUE(near(pressed.shot.at(790, 20), kPauseLit));
    EXPECT_TRUE(near(pressed.shot.at(660, 430), kSymbol)) << "still in gameplay";

    // One run: the screen a run closed at 250 ends on (before the confirm at 260), then the last.
    const int pausedFrame = lastFrameBeforeClose(250);
    const FrameShots shots(m_dir.path(), {pausedFrame});
    Played resumed = play(tap + "260 key tap RETURN\n270 key down RIGHT\n", 275, "resumed.png", &shots);
    const Screenshot paused = shots.at(pausedFrame);
    ASSERT_EQ(paused.width, 800);
    EXPECT_TRUE(resumed.result.inOrder({"state 14.1 -> 7.0 (gameplay)", "menu 0 -> 1 (pause menu)"}))
        << resumed.result.output;
    // The game left of the menu's panel, where the paving was.
    EXPECT_LT(brightness(paused.at(50, 200)), brightness(kCourtyard) / 2) << "darkened";
    EXPECT_GT(count(paused, 0xF0F0F0u, 300, 100, 200, 300), 100) << "the menu's items";

    ASSERT_EQ(resumed.shot.width, 800);
    EXPECT_TRUE(resumed.result.inOrder({"menu 0 -> 1 (pause menu)", "state 4.1 -> 7.0 (gameplay) at frame 261",
                                        "player state 0.-1 -> 1.0 at frame 270"}))
        << resumed.result.output;
    EXPECT_TRUE(near(resumed.shot.at(50, 200), kCourtyard)) << "the game again";
    EXPECT_TRUE(near(resumed.shot.at(660, 430), kSymbol)) << "with its controls";
}

// The player's death in the courtyard's pit (the run of the player-death test: the climb's
// landing kills at frame 317): the world's picture without the touch controls while the death
// plays, then black before the death menu opens.
TEST_F(VeltranoLevelScreens, TheDeathInThePitShowsTheWorldThenGoesBlack) {
    // The player-death test's keys: held on the pad's down cell, the pen stands the player at each
    // frame's new press instead of walking it down into the square.
    const std::string toThePit = "200 key down RIGHT\n211 key up RIGHT\n220 key down DOWN\n245 key up DOWN\n"
                                 "262 key down UP\n300 key up UP\n";
    // One run: the screen a run closed at 325 ends on, and the last one, at 363.
    const int dyingFrame = lastFrameBeforeClose(325);
    const FrameShots shots(m_dir.path(), {dyingFrame});
    Played dark = play(toThePit, 363, "dark.png", &shots);
    const Screenshot dying = shots.at(dyingFrame);
    ASSERT_EQ(dying.width, 800);
    EXPECT_TRUE(dark.result.inOrder({"player state 9.5 -> 6.0 at frame 317", "state 7.0 -> 12.0 (death) at frame 317"}))
        << dark.result.output;
    EXPECT_TRUE(near(dying.at(300, 150), kCourtyard)) << std::hex << dying.at(300, 150);
    EXPECT_FALSE(near(dying.at(660, 430), kSymbol)) << "no touch controls";

    ASSERT_EQ(dark.shot.width, 800);
    EXPECT_EQ(dark.shot.at(300, 150), 0u) << "black";
    EXPECT_EQ(dark.result.count("(death choice)"), 0u) << "before the death menu\n" << dark.result.output;
}

// Held east, the player leaves the courtyard by its exit: its summary (state 15) over the level; a
// confirm there loads the map page, whose confirm sets up the next level.
TEST_F(VeltranoLevelScreens, TheCourtyardsExitLeadsToTheSummaryAndOnConfirmToTheNextLevel) {
    // The exit's way-out scene waits on its words in the bottom box: the back key skips it.
    const std::string toTheExit = "200 key down RIGHT\n290 key tap F2\n420 key up RIGHT\n";
    // One run: the screen a run closed at 330 ends on (before the confirm at 450), then on.
    const int summaryFrame = lastFrameBeforeClose(330);
    const FrameShots shots(m_dir.path(), {summaryFrame});
    Played next = play(toTheExit + "450 key tap RETURN\n550 key tap RETURN\n", 560, "next.png", &shots);
    const Screenshot summary = shots.at(summaryFrame);
    ASSERT_EQ(summary.width, 800);
    EXPECT_TRUE(next.result.inOrder({"state 14.1 -> 7.0 (gameplay)", "state 7.0 -> 13.0 (level end)", "state 13.0 -> 15.0 (level summary)"}))
        << next.result.output;
    EXPECT_GT(count(summary, 0xF0F0F0u, 300, 50, 200, 30), 40) << "the summary's title";
    EXPECT_GT(count(summary, 0xF0F0F0u, 250, 270, 300, 30), 40) << "the completion";
    EXPECT_FALSE(near(summary.at(50, 200), 0x212429u)) << "the level around the summary";
    EXPECT_FALSE(near(summary.at(660, 430), kSymbol)) << "no touch controls";
    // The blinking prompt (shown at this frame) asks to go on: a line wider than a menu's label.
    EXPECT_GT(whiteWidth(summary, 100, 390, 600, 40), 200) << "the prompt to go on";

    EXPECT_TRUE(next.result.inOrder({"state 13.0 -> 15.0", "state 15.0 -> 2.0", "state 2.0 -> 18.0 (map page)",
                                     "state 18.0 -> 5.0 (level set-up) at frame 550", "state 5.0 -> 2.0 (loading)"}))
        << next.result.output;
}

// The map page after the courtyard's summary: the location's title, the page's question, the
// location squares with the current one lit; back leaves for the main menu.
TEST_F(VeltranoLevelScreens, TheMapPageShowsTheLocationsAndBackLeavesForTheMainMenu) {
    const std::string toTheMap = "200 key down RIGHT\n290 key tap F2\n420 key up RIGHT\n450 key tap RETURN\n";
    Played page = play(toTheMap, 480, "info.png");
    ASSERT_EQ(page.shot.width, 800);
    EXPECT_TRUE(page.result.inOrder({"state 13.0 -> 15.0", "state 2.0 -> 18.0 (map page)"})) << page.result.output;
    EXPECT_TRUE(near(page.shot.at(400, 160), kInfoColour));
    EXPECT_GT(count(page.shot, kWhite, 200, 40, 400, 40), 20) << "the location's title";
    EXPECT_GT(count(page.shot, kWhite, 100, 100, 600, 30), 20) << "the page's question";
    EXPECT_GT(count(page.shot, kMarker, 140, 200, 640, 100), 200) << "the locations";
    EXPECT_FALSE(near(page.shot.at(660, 430), kSymbol)) << "no touch controls";

    Played back = play(toTheMap + "460 key tap F2\n", 490, "info_back.png");
    ASSERT_EQ(back.shot.width, 800);
    EXPECT_TRUE(back.result.inOrder({"state 2.0 -> 18.0", "state 18.0 -> 2.0", "menu 0 -> 0"})) << back.result.output;
    EXPECT_FALSE(near(back.shot.at(400, 160), kInfoColour)) << "the page gone";
}

// The courtyard's intro (not skipped): the "Skip" label in the lower right corner over the bars,
// its descender whole, clear of the screen's last rows.
TEST_F(VeltranoLevelScreens, TheIntrosSkipLabelStandsWholeAboveTheScreensEdge) {
    std::filesystem::remove_all(m_dir / "save");
    const std::filesystem::path shot = m_dir / "skip.png";
    RunResult r = game("50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n215 close\n", {"--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Screenshot s(shot);
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, kWhite, 740, 455, 60, 23), 60) << "the label";
    EXPECT_GT(count(s, kWhite, 786, 476, 6, 2), 0) << "the p's descender";
    EXPECT_EQ(count(s, kWhite, 700, 478, 100, 2), 0) << "the screen's last rows";
}

// The level's title card: a second fading the world in with the title at its size, a second of
// gameplay's picture (without the touch controls) with the title growing, then gameplay again.
TEST_F(VeltranoLevelScreens, TheTitleCardFadesInThenGrowsItsTitleAndReturnsToGameplay) {
    // One run: the screens runs closed at 130 and 170 would end on, and the last one, at 200 (the
    // intro's skip at 186 comes after them).
    const int fadingFrame = lastFrameBeforeClose(130), growingFrame = lastFrameBeforeClose(170);
    const FrameShots shots(m_dir.path(), {fadingFrame, growingFrame});
    Played after = play("", 200, "card_after.png", &shots);
    const Screenshot fading = shots.at(fadingFrame), growing = shots.at(growingFrame);
    ASSERT_EQ(fading.width, 800);
    // Each state change the screens show came before their frames.
    const auto frameOf = [&after](const std::string& change) {
        std::smatch m;
        return std::regex_search(after.result.output, m, std::regex(change + R"(.* at frame ([0-9]+))")) ? std::stoi(m[1])
                                                                                                       : INT_MAX;
    };
    EXPECT_TRUE(after.result.inOrder({"state 2.0 -> 7.0 (gameplay)", "state 7.0 -> 14.0 (level title card)"}))
        << after.result.output;
    EXPECT_LE(frameOf(R"(state 7\.0 -> 14\.0)"), fadingFrame) << after.result.output;
    EXPECT_LT(brightness(fading.at(400, 150)), brightness(kCourtyard)) << "the world still fading in";
    const int titleAtFirst = brightWidth(fading, 370, 40);
    EXPECT_GT(titleAtFirst, 40) << "the level's title";

    ASSERT_EQ(growing.width, 800);
    EXPECT_TRUE(after.result.inOrder({"state 7.0 -> 14.0", "state 7.0 -> 14.1"})) << after.result.output;
    EXPECT_LE(frameOf(R"(state 7\.0 -> 14\.1)"), growingFrame) << after.result.output;
    EXPECT_TRUE(near(growing.at(400, 150), kCourtyard)) << "the gameplay picture";
    EXPECT_FALSE(near(growing.at(660, 430), kSymbol)) << "no touch controls on the card";
    EXPECT_GT(brightWidth(growing, 370, 40), titleAtFirst * 3 / 2) << "the title grown";

    ASSERT_EQ(after.shot.width, 800);
    EXPECT_TRUE(near(after.shot.at(660, 430), kSymbol)) << "gameplay with its controls";
    EXPECT_EQ(count(after.shot, kWhite, 280, 370, 240, 40), 0) << "the title gone";
}

// The courtyard's garden: a step left and the walk down into its way out (at frame 236), whose
// story page then fades to black in a second (sub-state 1 at 267).
const std::string kToTheGarden = "200 key down LEFT\n210 key up LEFT\n211 key down DOWN\n237 key up DOWN\n";

// The story between levels over black: a confirm in its first second is ignored, a later one
// leads to the summary.
TEST_F(VeltranoLevelScreens, TheStoryTextTakesAConfirmOnlyAfterItsFirstSecond) {
    Played early = play(kToTheGarden + "250 key tap RETURN\n", 290, "story.png");
    ASSERT_EQ(early.shot.width, 800);
    EXPECT_TRUE(early.result.inOrder({"state 7.0 -> 16.0 (story text) at frame 236", "state 16.0 -> 16.1 (story text) at frame 267"}))
        << early.result.output;
    EXPECT_EQ(early.result.count("(level summary)"), 0u) << "the early confirm is ignored";
    EXPECT_GT(brightWidth(early.shot, 200, 45), 600) << "the story's lines";
    EXPECT_EQ(early.shot.at(400, 100), 0u) << "over black";
    EXPECT_FALSE(near(early.shot.at(660, 430), kSymbol)) << "no touch controls";

    Played later = play(kToTheGarden + "250 key tap RETURN\n290 key tap RETURN\n", 300, "story_later.png");
    EXPECT_TRUE(later.result.inOrder({"state 16.0 -> 16.1", "state 16.1 -> 15.0 (level summary) at frame 290"}))
        << later.result.output;
}

// The signpost's notice (the courtyard's script, as the prompt runs reach it: its box whole by
// frame 244) over the world's picture: it stays, the script holding play, until a tap; the
// question after it answered "No, leave it", the game goes on with its controls.
TEST_F(VeltranoLevelScreens, ANoticeStaysOverTheWorldUntilATapAndPlayGoesOnAfterIt) {
    const std::string toTheSign = "200 key down LEFT\n205 key up LEFT\n206 key down UP\n220 key up UP\n";
    Played shown = play(toTheSign, 400, "notice.png");
    ASSERT_EQ(shown.shot.width, 800);
    EXPECT_TRUE(shown.result.inOrder({"state 7.0 -> 7.1 (gameplay) at frame 213"})) << shown.result.output;
    EXPECT_FALSE(shown.result.inOrder({"state 7.0 -> 7.1 (gameplay) at frame 213", "state 7.1 -> 7.0"}))
        << "still held 6 s on\n" << shown.result.output;
    EXPECT_GT(count(shown.shot, kWhite, 5, 10, 590, 28), 300) << "the message";
    EXPECT_TRUE(near(shown.shot.at(400, 150), kCourtyard)) << "the world's picture";
    EXPECT_FALSE(near(shown.shot.at(660, 430), kSymbol)) << "no touch controls";

    Played after = play(toTheSign + "245 pen down 400 240\n247 pen up 400 240\n292 key tap DOWN\n295 key tap RETURN\n", 345,
                     "notice_done.png");
    ASSERT_EQ(after.shot.width, 800);
    EXPECT_TRUE(after.result.inOrder({"state 7.0 -> 7.1 (gameplay) at frame 213", "state 7.1 -> 7.1 (gameplay) at frame 252",
                                      "state 7.1 -> 7.0 (gameplay) at frame 335"}))
        << after.result.output;
    EXPECT_TRUE(near(after.shot.at(660, 430), kSymbol)) << "gameplay with its controls";
    EXPECT_EQ(count(after.shot, kWhite, 5, 10, 590, 28), 0) << "the message gone";
}

// The lair's boss fight to the story's last page (confirmed at frame 1330): the game's end, whose
// box has opened 15 frames later. A data folder whose application properties enable no promotion page
// stands for a promotion without pages.
class VeltranoGameEnd : public LairRun {
protected:
    static constexpr int kEnd = kLairLoaded + kLairStoryConfirmed;
    const Moves kTap = {{kEnd + 15, "pen down 400 240"}, {kEnd + 16, "pen up 400 240"}};

    void withoutPromotionPages() {
        formats::ArchiveWriter archive = sample_data::buildArchive();
        formats::ArchiveEntry* jad = archive.find("app.jad");
        ASSERT_NE(jad, nullptr);
        std::string kept;
        std::istringstream in(std::string(jad->data.begin(), jad->data.end()));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Promo-", 0) != 0) kept += line + "\n";
        jad->data.assign(kept.begin(), kept.end());
        ASSERT_TRUE(archive.save(m_dir / "data" / formats::kArchiveFileName));
    }
    Played play(const Moves& more, int closeAt, const char* name) { return play(fight(17, closeAt, more), name); }
    Played play(const std::string& script, const char* name) {
        saveAtTheBarracks();
        const std::filesystem::path shot = m_dir / name;
        RunResult r = game(script, {"--screenshot", shot.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(r.inOrder({"state 7.0 -> 16.0 (story text)", "state 16.1 -> 17.0 (game end) at frame " + std::to_string(kEnd)})) << r.output;
        EXPECT_EQ(r.count("uncaught"), 0u) << r.output;
        return {std::move(r), Screenshot(shot)};
    }
    // The game's state changes (not the objects' or the player's) traced from `from`.
    static std::size_t gameStateLines(const RunResult& r, const std::string& from) {
        return std::count_if(r.lines.begin(), r.lines.end(), [&](const std::string& l) { return l.rfind("state " + from, 0) == 0; });
    }
    // The frame of the game's first state change from `from` ("state 17.0 -> ... at frame F"); -1 for none.
    static int gameStateFrame(const RunResult& r, const std::string& from) {
        const std::regex at("^state " + from + " -> .* at frame ([0-9]+)$");
        for (const std::string& l : r.lines)
            if (std::smatch m; std::regex_match(l, m, at)) return std::stoi(m[1]);
        return -1;
    }
    // The pixels of the box's text row.
    static std::vector<uint32_t> message(const Screenshot& s) {
        std::vector<uint32_t> out;
        for (int y = 212; y < 238; ++y)
            for (int x = 100; x < 700; ++x) out.push_back(s.at(x, y));
        return out;
    }
};

// The game's end closes on a tap once its box has opened: with the promotion screen's pages loaded
// its offer follows (state 20, its message in the box) and closes on a tap too; each ends in the
// game's reset. A key does not close them.
TEST_F(VeltranoGameEnd, TheGameEndsWithItsMessageThenTheOfferWhenThePromotionHasPages) {
    Played keyed = play({{kEnd + 10, "key tap RETURN"}}, kEnd + 30, "end_keyed.png");
    ASSERT_EQ(keyed.shot.width, 800);
    EXPECT_EQ(gameStateLines(keyed.result, "17.0 ->"), 0u) << keyed.result.output;
    EXPECT_EQ(brightWidth(keyed.shot, 0, 200), 0) << "the story's picture gone";
    EXPECT_EQ(brightWidth(keyed.shot, 280, 200), 0);
    EXPECT_GT(count(keyed.shot, kEndMessageText, 100, 212, 600, 26), 40) << "the end's message";

    Played offer = play(kTap, kEnd + 40, "offer.png");
    ASSERT_EQ(offer.shot.width, 800);
    EXPECT_TRUE(offer.result.inOrder({"state 16.1 -> 17.0", "state 17.0 -> 20.0 (promotion offer)"})) << offer.result.output;
    EXPECT_EQ(gameStateLines(offer.result, "20.0 ->"), 0u) << "the offer waits\n" << offer.result.output;
    EXPECT_GT(count(offer.shot, kEndMessageText, 100, 212, 600, 26), 40) << "the offer's message";
    EXPECT_NE(message(offer.shot), message(keyed.shot)) << "not the end's";
    EXPECT_EQ(brightWidth(offer.shot, 0, 200), 0) << "over black";

    Moves twice = kTap;
    twice.insert(twice.end(), {{kEnd + 45, "pen down 400 240"}, {kEnd + 46, "pen up 400 240"}});
    Played taken = play(twice, kEnd + 70, "offer_done.png");
    EXPECT_TRUE(taken.result.inOrder({"state 17.0 -> 20.0", "state 20.0 -> 2.0 (loading)"})) << taken.result.output;

    withoutPromotionPages();
    Played plain = play(kTap, kEnd + 40, "end_plain.png");
    EXPECT_TRUE(plain.result.inOrder({"state 16.1 -> 17.0", "state 17.0 -> 2.0 (loading)"})) << plain.result.output;
    EXPECT_EQ(plain.result.count("(promotion offer)"), 0u) << "no offer without pages\n" << plain.result.output;
}

// Escape while the end is up steps aside; the focus comes back a while later. The first tap after
// that passes the end alone, and the offer waits for a tap of its own: the focus loss swallows the
// release only of a press from before it, never of this tap, whose press would otherwise be held
// for good and pass the offer as soon as its box has opened.
TEST_F(VeltranoGameEnd, AfterAStepAsideEachScreenTakesATapOfItsOwn) {
    constexpr int kAside = kEnd + 20, kFirstTap = kEnd + 60, kSecondTap = kEnd + 100;
    const Moves moves = {{kAside, "key tap ESCAPE"},
                         {kFirstTap, "pen down 400 240"}, {kFirstTap + 2, "pen up 400 240"},
                         {kSecondTap, "pen down 400 240"}, {kSecondTap + 2, "pen up 400 240"}};
    // The focus back by the clock (no frame runs while the game stands aside), 3 s after the Escape.
    std::string script = fight(17, kSecondTap + 40, moves);
    const std::string escape = std::to_string(kAside) + " key tap ESCAPE\n";
    script.insert(script.find(escape) + escape.size(), std::to_string((kAside + 1) * 33 + 3000) + "ms focus gained\n");

    Played run = play(script, "aside.png");
    const int offered = gameStateFrame(run.result, "17.0"), taken = gameStateFrame(run.result, "20.0");
    EXPECT_TRUE(run.result.inOrder({"state 17.0 -> 20.0 (promotion offer)", "state 20.0 -> 2.0 (loading)"})) << run.result.output;
    EXPECT_GE(offered, kFirstTap) << run.result.output;
    EXPECT_LT(offered, kSecondTap) << "the first tap passes the end\n" << run.result.output;
    EXPECT_GE(taken, kSecondTap) << "the offer waits for the second\n" << run.result.output;
}

}  // namespace
