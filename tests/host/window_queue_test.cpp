/*
 * Checks the headless window's message queue and its presenters. `peek` hands out queued messages
 * in posting order and `dispatch` passes them to the window procedure, while the `pumpAll` helper
 * stops at `Quit` without dispatching it. The `inject*` calls, `minimize`, `bringToFront` and
 * `postQuit` queue messages, some of them from other threads. Stretch and direct presenters, one
 * at a time per window, feed frames into the window's frame store. `resetSystemState` runs before
 * and after each test because orientation and similar state is process-wide.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "host/core/log_sinks.h"
#include "host/headless/headless_window.h"
#include "host/window/keys.h"
#include "host/window/window.h"

namespace {

using host::Message;
using host::MessageId;

// Records each dispatched message. The procedure captures `this`, so it must not run after the
// Recorder is gone.
struct Recorder {
    std::vector<Message> seen;
    host::WindowProcedure procedure() {
        return [this](host::Window&, const Message& m) { seen.push_back(m); };
    }
};

class WindowQueue : public ::testing::Test {
protected:
    void SetUp() override { host::resetSystemState(); }
    void TearDown() override { host::resetSystemState(); }

    // An unfocused window gets only `Create` when it opens.
    std::unique_ptr<host::HeadlessWindow> open(bool focused = true) {
        host::WindowConfig config;
        config.backend = host::Backend::Headless;
        config.startFocused = focused;
        return host::HeadlessWindow::open(config, recorder.procedure());
    }

    // Peeks and dispatches everything queued; returns the Quit code when one was peeked.
    std::optional<int> pumpAll(host::Window& w) {
        // Returns at the first `Quit`, leaving anything after it queued.
        Message m;
        while (w.peek(m)) {
            if (m.id == MessageId::Quit) return m.value;
            w.dispatch(m);
        }
        return std::nullopt;
    }

    std::vector<MessageId> ids() const {
        std::vector<MessageId> out;
        for (const auto& m : recorder.seen) out.push_back(m.id);
        return out;
    }

    Recorder recorder;
};

TEST_F(WindowQueue, OpeningSendsCreateThenActivationBeforeAnyPump) {
    auto w = open();
    // `Create`, `Activate` (value 1) and `SetFocus` go to the procedure during `open` itself, so
    // the queue is already empty.
    EXPECT_EQ(ids(), (std::vector{MessageId::Create, MessageId::Activate, MessageId::SetFocus}));
    EXPECT_EQ(recorder.seen[1].value, 1);
    EXPECT_EQ(w->pendingMessages(), 0u);
    EXPECT_TRUE(w->hasFocus());

    recorder.seen.clear();
    auto background = open(false);
    EXPECT_EQ(ids(), std::vector{MessageId::Create});
    EXPECT_FALSE(background->hasFocus());
}

TEST_F(WindowQueue, MessagesComeOutInPostingOrderAndQuitIsNotDispatched) {
    auto w = open();
    recorder.seen.clear();
    w->injectKey(host::vk::Return, true);
    w->injectPen(host::PenAction::Down, 10, 20);
    w->injectPen(host::PenAction::Move, 11, 21);
    w->injectKey(host::vk::Return, false);
    w->injectPen(host::PenAction::Up, 12, 22);
    // Posted before `injectClose`, so the close stays queued after the pump returns.
    w->postQuit(7);
    w->injectClose();

    EXPECT_EQ(pumpAll(*w), 7);
    EXPECT_EQ(ids(), (std::vector{MessageId::KeyDown, MessageId::PenDown, MessageId::PenMove, MessageId::KeyUp,
                                  MessageId::PenUp}));
    // `vk::Return` is 13.
    EXPECT_EQ(recorder.seen[0].key, 13u);
    EXPECT_EQ(recorder.seen[2].x, 11);
    EXPECT_EQ(recorder.seen[2].y, 21);
    // Whatever follows Quit stays queued for whoever pumps again.
    EXPECT_EQ(w->pendingMessages(), 1u);
}

TEST_F(WindowQueue, ProcedureMayPostWhileDispatching) {
    auto w = open();
    recorder.seen.clear();
    // A `Quit` posted from inside `dispatch` is picked up by the same pump loop.
    w->setProcedure([&](host::Window& win, const Message& m) {
        recorder.seen.push_back(m);
        if (m.id == MessageId::Close) win.postQuit(0);
    });
    w->injectClose();
    EXPECT_EQ(pumpAll(*w), 0);
    EXPECT_EQ(ids(), std::vector{MessageId::Close});
}

TEST_F(WindowQueue, FocusChangesArriveAsActivateThenFocusAndOnlyOnChange) {
    auto w = open();
    recorder.seen.clear();
    // A repeated focus state is dropped. Each real change gives `Activate` (value 0 or 1) followed
    // by `KillFocus` or `SetFocus`.
    w->injectFocus(false);
    w->injectFocus(false);
    w->injectFocus(true);
    w->injectFocus(true);
    pumpAll(*w);
    ASSERT_EQ(ids(), (std::vector{MessageId::Activate, MessageId::KillFocus, MessageId::Activate, MessageId::SetFocus}));
    EXPECT_EQ(recorder.seen[0].value, 0);
    EXPECT_EQ(recorder.seen[2].value, 1);
}

TEST_F(WindowQueue, MinimisingTakesTheFocusAndBringToFrontFromAnotherThreadGivesItBack) {
    auto w = open();
    recorder.seen.clear();
    // Minimising counts as losing focus.
    w->minimize();
    EXPECT_TRUE(w->isMinimized());
    pumpAll(*w);
    EXPECT_EQ(ids(), (std::vector{MessageId::Activate, MessageId::KillFocus}));

    recorder.seen.clear();
    // A call from another thread is counted at once, but the window is restored and refocused only
    // through the next pump.
    std::thread([&] { w->bringToFront(); }).join();
    EXPECT_EQ(w->frontRequests(), 1u);
    pumpAll(*w);
    EXPECT_EQ(ids(), (std::vector{MessageId::Activate, MessageId::SetFocus}));
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->hasFocus());
}

TEST_F(WindowQueue, PostingFromManyThreadsLosesNothing) {
    auto w = open();
    recorder.seen.clear();
    std::vector<std::thread> threads;
    // Four threads each post 500 moves, with the thread index in `x` and the sequence number in
    // `y`.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) w->injectPen(host::PenAction::Move, t, i);
        });
    for (auto& t : threads) t.join();
    pumpAll(*w);
    ASSERT_EQ(recorder.seen.size(), 2000u);
    std::vector<int> last(4, -1);
    for (const auto& m : recorder.seen) {
        // How the threads interleave is not fixed, but each thread's `y` must rise strictly.
        EXPECT_GT(m.y, last[m.x]);  // each thread's own order survives
        last[m.x] = m.y;
    }
}

TEST_F(WindowQueue, OrientationChangeIsAnnouncedToTheMainWindowOnlyWhenItChanges) {
    auto w = open();
    recorder.seen.clear();
    EXPECT_EQ(host::displayOrientation(), host::orientation::Default);
    EXPECT_TRUE(host::setDisplayOrientation(host::orientation::Rotated90));
    // Setting the orientation it already has returns true but posts nothing, so only one
    // `SettingChange` arrives.
    EXPECT_TRUE(host::setDisplayOrientation(host::orientation::Rotated90));
    {
        host::LogCapture log;
        // 3 is not a valid orientation, so it is refused with a trace and changes nothing.
        EXPECT_FALSE(host::setDisplayOrientation(3));
        EXPECT_TRUE(log.contains("unknown orientation 3"));
    }
    pumpAll(*w);
    EXPECT_EQ(ids(), std::vector{MessageId::SettingChange});
    // `Rotated90` has the value 1.
    EXPECT_EQ(host::displayOrientation(), 1u);

    w.reset();
    // With no window open, the change still succeeds.
    EXPECT_TRUE(host::setDisplayOrientation(host::orientation::Default));  // no window: nobody told
}

TEST_F(WindowQueue, DestroySendsDestroyOnce) {
    auto w = open();
    recorder.seen.clear();
    w->destroy();
    // A second `destroy` sends nothing.
    w->destroy();
    EXPECT_EQ(ids(), std::vector{MessageId::Destroy});
}

// Presenters of the headless window.

std::vector<uint16_t> pattern(uint16_t seed) {
    // Each pixel is `i * 31 + seed`, cut to 16 bits.
    std::vector<uint16_t> px(800 * 480);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>(i * 31 + seed);
    return px;
}

TEST_F(WindowQueue, StretchPresentsAreCountedKeptAndCarryTheirFilter) {
    auto w = open();
    auto presenter = w->createStretchPresenter();
    ASSERT_TRUE(presenter);
    EXPECT_EQ(presenter->targetWidth(), 800);
    EXPECT_EQ(presenter->targetHeight(), 480);

    // Rows may be padded: only 800 pixels of each count.
    std::vector<uint16_t> padded(820 * 480, 0xFFFF);
    auto frame = pattern(3);
    for (int y = 0; y < 480; ++y)
        std::copy_n(&frame[std::size_t(y) * 800], 800, &padded[std::size_t(y) * 820]);
    presenter->setFilter(host::ScaleFilter::Smooth);
    ASSERT_TRUE(presenter->present(padded.data(), 800, 480, 820 * 2));
    EXPECT_EQ(w->presentCount(), 1u);
    EXPECT_EQ(w->lastFilter(), host::ScaleFilter::Smooth);
    ASSERT_TRUE(w->frames().last());
    EXPECT_EQ(w->frames().last()->pixels, frame);

    host::LogCapture log;
    // A wrong size or null pixels are refused and not counted as presents.
    EXPECT_FALSE(presenter->present(frame.data(), 640, 480, 1280));
    EXPECT_FALSE(presenter->present(nullptr, 800, 480, 1600));
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_EQ(w->presentCount(), 1u);
}

TEST_F(WindowQueue, OnlyOnePresenterAtATime) {
    auto w = open();
    auto stretch = w->createStretchPresenter();
    ASSERT_TRUE(stretch);
    {
        host::LogCapture log;
        // While one presenter exists, neither kind can be created. Destroying it frees the slot.
        EXPECT_FALSE(w->createDirectPresenter());
        EXPECT_FALSE(w->createStretchPresenter());
        EXPECT_TRUE(log.contains("a presenter exists already"));
    }
    stretch.reset();
    EXPECT_TRUE(w->createDirectPresenter());
}

TEST_F(WindowQueue, LostDirectSurfacesFailPresentUntilRestored) {
    auto w = open();
    auto direct = w->createDirectPresenter();
    ASSERT_TRUE(direct);
    auto info = direct->backInfo();
    EXPECT_EQ(info.width, 800);
    // 1600 bytes is 800 × 2, so the back surface's rows are unpadded.
    EXPECT_EQ(info.pitch, 1600);
    EXPECT_EQ(direct->primaryInfo().bitsPerPixel, 16);

    uint16_t* back = direct->backPixels();
    auto frame = pattern(9);
    std::copy(frame.begin(), frame.end(), back);
    ASSERT_TRUE(direct->present());
    EXPECT_EQ(w->frames().last()->pixels, frame);

    // `present` fails while the back surface is locked, and a second `unlock` fails.
    ASSERT_TRUE(direct->lock());
    EXPECT_FALSE(direct->present());
    ASSERT_TRUE(direct->unlock());
    EXPECT_FALSE(direct->unlock());

    // After the primary surface is lost, presents fail until `restorePrimary`.
    w->losePrimarySurface();
    EXPECT_TRUE(direct->primaryLost());
    EXPECT_FALSE(direct->present());
    EXPECT_TRUE(direct->restorePrimary());
    EXPECT_FALSE(direct->primaryLost());
    EXPECT_TRUE(direct->present());

    w->loseBackSurface();
    EXPECT_TRUE(direct->backLost());
    EXPECT_FALSE(direct->present());
    EXPECT_TRUE(direct->restoreBack());
    // After restore the back surface keeps its address but its pixels are cleared to zero.
    EXPECT_EQ(direct->backPixels(), back);  // the frame buffer pointer the runtime keeps stays valid
    EXPECT_EQ(back[0], 0);                  // a lost surface's contents are gone
    EXPECT_TRUE(direct->present());
    // Three successful presents: the first, the one after the primary restore, and the one after
    // the back restore.
    EXPECT_EQ(w->presentCount(), 3u);
}

TEST_F(WindowQueue, PresenterThatOutlivesItsWindowFailsQuietly) {
    auto w = open();
    auto direct = w->createDirectPresenter();
    // The window is destroyed while the presenter lives on, so the presenter must fail every call.
    w.reset();
    EXPECT_FALSE(direct->present());
    EXPECT_TRUE(direct->primaryLost());
    EXPECT_FALSE(direct->restorePrimary());
    EXPECT_FALSE(direct->lock());
}

TEST_F(WindowQueue, PresentsFromTheGameThreadWhileTheUiThreadPumps) {
    auto w = open();
    auto presenter = w->createStretchPresenter();
    auto frame = pattern(1);
    // The game thread presents 50 times while the main thread peeks, so presents and peeks run at
    // the same time.
    std::thread game([&] {
        for (int i = 0; i < 50; ++i) presenter->present(frame.data(), 800, 480, 1600);
    });
    Message m;
    while (w->presentCount() < 50) w->peek(m);
    game.join();
    EXPECT_EQ(w->frames().count(), 50u);
}

}  // namespace
