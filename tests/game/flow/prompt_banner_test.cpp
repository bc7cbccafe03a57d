// The two-choice prompt on a stepped clock (opening, answer, confirm, blink, end) and the
// banner's slide in, hold and slide out.
#include <gtest/gtest.h>

#include "game/flow/layout_statics.h"
#include "game/flow/state_statics.h"
#include "tests/game/game_fixture.h"

namespace {

using namespace mrc;

// Timers start at a game time of 10000 ms; step advances that clock, sets the keys pressed for one
// update and records whether the sequence reports it has finished.
class PromptBannerTest : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Game::initTimers(0);
        Game::timerStatics.gameTime = 10000;
    }
    void step(int32_t ms, int32_t keys = 0) {
        Game::timerStatics.gameTime += ms;
        in.s_keysPressed = keys;
        done = Game::updateTimedEffectSequence();
    }
    // The prompt packs its chosen answer in the low byte and the blink phase in the top byte.
    static int32_t answer() { return Game::layouts.s_promptPacked & 0xFF; }
    static int32_t blink() { return (Game::layouts.s_promptPacked >> 24) & 0xFF; }
    bool done = false;
};

// State 3 becomes 4 at once, 5 after 500 ms and 6 after another 500; the confirm moves it to 7,
// and the end comes 200 + 799 + 1 = 1000 ms after the confirm.
TEST_F(PromptBannerTest, TheChoiceOpensTakesItsAnswerAndEndsASecondAfterTheConfirm) {
    Game::layouts.s_promptState = 3;
    Game::layouts.s_promptValueA = 9;
    step(0);
    EXPECT_EQ(Game::layouts.s_promptState, 4);
    step(400, 0x820);  // a confirm while opening is ignored
    EXPECT_EQ(Game::layouts.s_promptState, 4);
    step(100, 0x820);
    EXPECT_EQ(Game::layouts.s_promptState, 5);
    step(499, 0x102);
    EXPECT_EQ(Game::layouts.s_promptState, 5);
    EXPECT_EQ(answer(), 0) << "keys are not read while opening";
    step(1);
    EXPECT_EQ(Game::layouts.s_promptState, 6);
    step(10, 0x102);
    EXPECT_EQ(answer(), 1);
    step(10, 0x102);
    EXPECT_EQ(answer(), 0) << "up twice comes back to the first answer";
    step(10, 0x4004);
    EXPECT_EQ(answer(), 1);
    step(10, 0x800);
    EXPECT_EQ(Game::layouts.s_promptState, 7);
    std::vector<int32_t> phases;
    for (int i = 0; i < 4; ++i) {
        step(50);
        phases.push_back(blink());
    }
    EXPECT_EQ(phases, (std::vector<int32_t>{1, 0, 1, 0})) << "the chosen answer blinks every 50 ms";
    EXPECT_FALSE(done);
    step(799);
    EXPECT_FALSE(done);
    step(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(Game::layouts.s_promptValueA, 0);
    EXPECT_EQ(answer(), 1);
}

TEST_F(PromptBannerTest, TheBannerSlides15PixelsPer100MsAndHoldsASecond) {
    int32_t* b = Game::layouts.s_slidingBanner->elements();
    b[0] = 1;
    b[1] = 300;
    // Position in 14-bit fixed point: at 100 ms a frame the banner moves 15 pixels, from −300 to
    // −285.
    b[2] = -300 << 14;
    b[3] = -1;
    st.s_frameTime = 100;
    Game::updateSlidingBanner();
    EXPECT_EQ(b[2], -285 << 14);
    int frames = 1;
    while (b[0] == 1 && frames < 100) {
        Game::updateSlidingBanner();
        ++frames;
    }
    // 300 pixels at 15 per frame is 20 frames.
    EXPECT_EQ(frames, 20) << "2 s from -300";
    EXPECT_EQ(b[2], 0);
    ASSERT_NE(b[3], -1);
    // The hold lasts 1000 ms from reaching 0: at 999 ms state 2 remains, at 1000 it turns to 3 and
    // b[3] goes back to −1.
    Game::timerStatics.gameTime += 999;
    Game::updateSlidingBanner();
    EXPECT_EQ(b[0], 2);
    Game::timerStatics.gameTime += 1;
    Game::updateSlidingBanner();
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[3], -1);
    // At 1000 ms a frame each update moves 150 pixels, so two updates bring it all the way back.
    st.s_frameTime = 1000;
    Game::updateSlidingBanner();
    Game::updateSlidingBanner();
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[2], -300 << 14) << "it stops at its width";
}

}  // namespace
