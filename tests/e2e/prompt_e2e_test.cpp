// The prompt boxes end to end, on veltrano in the courtyard (level 0) of the sample data: the
// keeper's words in the bottom panel with his portrait and name, over two pages turned by the
// confirm key; the signpost's notice in a framed box, closed by a tap; its question, whose two
// answers are chosen by keys, the first calling the script of the notice's second line.
#include <string>
#include <vector>

#include "tests/e2e/veltrano_run.h"

namespace {

using namespace e2e;

// The prompt art's colours (the sample data's).
constexpr uint32_t kGold = 0xE0A526, kFrameGold = 0xF7DC46, kChosen = 0x1200FF;
constexpr uint32_t kWhiteInk = 0xF0F0F0, kGoldInk = 0xFFD27A;
constexpr uint32_t kOldFace = 0x3B8A5B;  // the ground of the third portrait, the old speakers'
// The bottom panel: the portrait (96 px square in its gold frame) above its left end, the name
// right of it (y 365-390), the text from y 400; the answers' rows from y 403 and 425.
constexpr int kNameTop = 365, kTextTop = 400, kFirstAnswer = 403, kSecondAnswer = 425;

// New game to the courtyard; the intro starts at 184 and the keeper's words are up from 301.
const std::string kNewGame = "50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n";
// The intro skipped (186), the player walks to the signpost: left, then up into its touch area at
// 213. The notice is whole by 244; a tap closes it and the question opens at 252, its answers
// there by 290. Its end (a second of blinking) at 326.
const std::string kToTheSign = kNewGame +
                               "186 key tap F2\n200 key down LEFT\n205 key up LEFT\n206 key down UP\n220 key up UP\n";
const std::string kTap = "245 pen down 400 240\n247 pen up 400 240\n";

class VeltranoPrompt : public VeltranoSampleRun {
protected:
    struct Level {
        RunResult run;
        Screenshot shot;
    };
    Level level(const std::string& input, int closeAt) {
        std::filesystem::remove_all(m_dir / "save");
        const std::filesystem::path shot = m_dir / ("shot" + std::to_string(++m_shots) + ".png");
        RunResult r = game(input + std::to_string(closeAt) + " close\n", {"--screenshot", shot.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return {std::move(r), Screenshot(shot)};
    }
    // The chosen answer's fill (blue, perhaps shaded) in the answer row from y.
    static int blueIn(const Screenshot& s, int y) {
        int n = 0;
        for (int j = y; j < y + 20; ++j)
            for (int i = 30; i < 770; ++i) {
                const uint32_t p = s.at(i, j);
                n += (p & 0xFF) > 0x80 && (p >> 16) < 0x30 && ((p >> 8) & 0xFF) < 0x30 ? 1 : 0;
            }
        return n;
    }
    // The text area's pixels, row by row.
    static std::vector<uint32_t> textArea(const Screenshot& s) {
        std::vector<uint32_t> out;
        for (int y = kTextTop; y < 460; ++y)
            for (int x = 0; x < 740; ++x) out.push_back(s.at(x, y));
        return out;
    }

    int m_shots = 0;
};

TEST_F(VeltranoPrompt, ASpeechShowsPortraitNameAndTextAndPagesByTheConfirmKey) {
    // The keeper (speaker 4, "Old Tomas"): the third portrait in the gold frame, the name in the
    // font's gold, the first page of his words whole by frame 318 with the page marker up.
    Level opened = level(kNewGame, 318);
    ASSERT_EQ(opened.shot.width, 800);
    const Screenshot& s = opened.shot;
    EXPECT_GT(count(s, kGold, 0, 270, 112, 112), 800) << "the portrait's frame";
    EXPECT_GT(count(s, kOldFace, 8, 276, 96, 96), 2000) << "the portrait";
    EXPECT_GT(count(s, kGoldInk, 118, kNameTop, 200, 25), 100) << "the name";
    EXPECT_GT(count(s, kWhiteInk, 0, kTextTop, 740, 22), 300) << "the words' first line";
    EXPECT_GT(count(s, kWhiteInk, 0, kTextTop + 22, 740, 22), 100) << "their second";
    EXPECT_GT(count(s, kGold, 770, 370, 30, 20), 20) << "the page marker";
    EXPECT_TRUE(opened.run.inOrder({"state 7.1 -> 7.1 (gameplay) at frame 301"})) << opened.run.output;
    EXPECT_EQ(opened.run.count("at frame 331"), 0u) << "still waiting";

    // A confirm turns to the second page, the last.
    Level turned = level(kNewGame + "320 key tap RETURN\n", 326);
    ASSERT_EQ(turned.shot.width, 800);
    EXPECT_GT(count(turned.shot, kWhiteInk, 0, kTextTop, 740, 22), 300);
    EXPECT_NE(textArea(opened.shot), textArea(turned.shot)) << "the second page";
    EXPECT_GT(count(turned.shot, kGoldInk, 118, kNameTop, 200, 25), 100) << "the same speaker";

    // A confirm on the last page ends the words: the player's answer follows at once.
    Level done = level(kNewGame + "320 key tap RETURN\n330 key tap RETURN\n", 338);
    ASSERT_EQ(done.shot.width, 800);
    EXPECT_TRUE(done.run.inOrder({"state 7.1 -> 7.1 (gameplay) at frame 301", "state 7.1 -> 7.1 (gameplay) at frame 331"}))
        << done.run.output;
    EXPECT_EQ(count(done.shot, kOldFace, 8, 276, 96, 96), 0) << "the player's own portrait now";
    EXPECT_NE(textArea(turned.shot), textArea(done.shot));
}

TEST_F(VeltranoPrompt, TheSignpostsNoticeShowsInAFramedBoxUntilATap) {
    Level opened = level(kToTheSign, 244);
    ASSERT_EQ(opened.shot.width, 800);
    const Screenshot& s = opened.shot;
    EXPECT_TRUE(opened.run.inOrder({"state 7.0 -> 7.1 (gameplay) at frame 213"})) << opened.run.output;
    // The box: 600 wide from the screen's left edge, 5 px down, a gold frame round a black inside
    // with the notice's two lines.
    EXPECT_GT(count(s, kFrameGold, 0, 0, 600, 80), 500) << "the frame";
    EXPECT_GT(count(s, 0x000000u, 10, 12, 580, 50), 15000) << "the black inside";
    EXPECT_GT(count(s, kWhiteInk, 10, 14, 590, 28), 300) << "the notice's first line, 10 px inside the frame";
    EXPECT_GT(count(s, kWhiteInk, 10, 40, 590, 22), 200) << "its second";
    EXPECT_EQ(count(s, kWhiteInk, 0, 0, 10, 80), 0) << "clear of the left frame";
    EXPECT_EQ(count(s, kFrameGold, 610, 0, 120, 80), 0) << "nothing right of it";

    // A key does not close it; a tap does, and the question opens.
    Level keyed = level(kToTheSign + "245 key tap RETURN\n", 260);
    EXPECT_EQ(keyed.run.count("at frame 252"), 0u) << keyed.run.output;
    Level tapped = level(kToTheSign + kTap, 260);
    ASSERT_EQ(tapped.shot.width, 800);
    EXPECT_TRUE(tapped.run.inOrder({"state 7.0 -> 7.1 (gameplay) at frame 213", "state 7.1 -> 7.1 (gameplay) at frame 252"}))
        << tapped.run.output;
    EXPECT_EQ(count(tapped.shot, kFrameGold, 0, 0, 600, 80), 0) << "the box is gone";
}

// The question opens in 1 s (its answers appear one after the other); up and down then change the
// answer, the confirm key takes it, and after 1 s of blinking the prompt ends with it.
TEST_F(VeltranoPrompt, ATwoAnswerQuestionTakesTheAnswerChosenByKeys) {
    Level open = level(kToTheSign + kTap, 298);
    ASSERT_EQ(open.shot.width, 800);
    EXPECT_GT(blueIn(open.shot, kFirstAnswer), 5000) << "the first, chosen";
    EXPECT_EQ(blueIn(open.shot, kSecondAnswer), 0);
    EXPECT_GT(count(open.shot, kGoldInk, 118, kNameTop, 400, 25), 200) << "the question in the name's place";

    Level chosen = level(kToTheSign + kTap + "292 key tap DOWN\n", 298);
    ASSERT_EQ(chosen.shot.width, 800);
    const Screenshot& s = chosen.shot;
    EXPECT_GT(count(s, kGoldInk, 20, kFirstAnswer, 300, 20), 50) << "the first answer";
    EXPECT_EQ(blueIn(s, kFirstAnswer), 0);
    EXPECT_GT(blueIn(s, kSecondAnswer), 5000) << "the second, chosen";
    EXPECT_GT(count(s, kGold, 0, kSecondAnswer, 20, 22), 40) << "the cursor beside it";

    // The first answer calls the script of the notice's second line: the player reads it out.
    Level first = level(kToTheSign + kTap + "295 key tap RETURN\n", 345);
    EXPECT_TRUE(first.run.inOrder({"at frame 252", "state 7.1 -> 7.1 (gameplay) at frame 326"})) << first.run.output;
    EXPECT_EQ(first.run.count("state 7.1 -> 7.0"), 1u) << "only the intro's skip has ended\n" << first.run.output;
    EXPECT_GT(count(first.shot, kWhiteInk, 0, kTextTop, 740, 44), 300) << "the second line";
    // The second calls none: the scene ends (its bars out).
    Level second = level(kToTheSign + kTap + "292 key tap DOWN\n295 key tap RETURN\n", 345);
    EXPECT_TRUE(second.run.inOrder({"at frame 252", "state 7.1 -> 7.0 (gameplay) at frame 335"})) << second.run.output;
    EXPECT_EQ(count(second.shot, kWhiteInk, 0, kTextTop, 740, 44), 0) << "the prompt is over";
}

}  // namespace
