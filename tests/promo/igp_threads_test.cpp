// Touches on the UI thread while the frame's thread runs the screen: the canvas's pointer handlers
// and its hide and show notifications only queue their events, and the frame takes them in order.
// Run under the thread sanitizer too (label tsan).
#include <atomic>
#include <thread>

#include "framework/core/game_input.h"
#include "tests/promo/promo_fixture.h"

namespace {

using namespace mrc::test;

class IgpThreadsTest : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        GameInput::inputHooks = GameInput::Hooks{};
        GameInput::inputHooks.gameState = [] { return int32_t(GameInput::kStatePromotion); };
        GameInput::inputHooks.promotionHighlight = [](int32_t x, int32_t y) { IGP::post(IGP::EventKind::Highlight, x, y); };
        GameInput::inputHooks.promotionActivate = [](int32_t x, int32_t y) { IGP::post(IGP::EventKind::Activate, x, y); };
        GameInput::inputHooks.promotionDrag = [](int32_t x, int32_t y) { IGP::post(IGP::EventKind::Drag, x, y); };
    }
    void TearDown() override {
        GameInput::inputHooks = GameInput::Hooks{};
        PromoTest::TearDown();
    }
};

TEST_F(IgpThreadsTest, TouchesOnTheUiThreadDuringFrames) {
    installSmall();
    ASSERT_TRUE(enterAndLoad());
    std::atomic<bool> done{false};
    std::thread ui([&] {
        // Taps on the page arrows, a drag across the screen, a pause and a resume: never the open
        // button or the back key, so the screen stays on its pages.
        for (int i = 0; i < 200; ++i) {
            const int32_t x = i % 2 ? 790 : 10;
            GameInput::onPointerPressed(x, 240);
            GameInput::onPointerDragged(nullptr, x, 250);
            GameInput::onPointerReleased(nullptr, x, 250);
            if (i % 10 == 0) {
                IGP::post(IGP::EventKind::Pause);
                IGP::post(IGP::EventKind::Resume);
            }
            std::this_thread::yield();
        }
        done = true;
    });
    int frames = 0;
    while (!done || frames < 10) {
        EXPECT_FALSE(frame(0));
        ++frames;
    }
    ui.join();
    frame(0);
    const auto& s = igp();
    EXPECT_EQ(s.s_state, IGP::kStateBrowsing) << "a pause while browsing keeps browsing";
    ASSERT_GE(s.s_page, 0);
    EXPECT_TRUE(s.s_pageEnabled->elements()[s.s_page]);
    EXPECT_EQ(s.s_pendingLink, nullptr);
    EXPECT_TRUE(host::urlRequests().empty());
    EXPECT_EQ(app()->getPendingException(), nullptr);
}

}  // namespace
