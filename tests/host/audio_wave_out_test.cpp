/*
 * Tests wave-out streams mixed into the output that AudioTest pumps by hand with play. Stream
 * opens a handle whose callback goes to Callbacks, which records every message with its thread
 * under a mutex and can react inside the callback. Buffer fills a header with one constant frame
 * in the stream's format. Done messages arrive on a separate callback thread, so tests call
 * waveOutWaitForCallbacks before they read messages or header flags. The tests cover play order,
 * loop flags, reset, position, silent tails, playback rate, the shared volume word, clipping,
 * pause, closing while or inside a callback, misuse, shutdown and the real-time backends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "host/audio/wave_out.h"
#include "host/core/sync.h"
#include "tests/host/audio_test_support.h"

using namespace host;
using audio_test::AudioTest;
using audio_test::kRate;

namespace {

// Derives the frame size and byte rate from the layout. For example, stereo 16-bit at 44100 Hz
// gives blockAlign 4 and 176400 bytes a second.
WaveFormat pcm(uint32_t rate, uint16_t channels, uint16_t bits) {
    WaveFormat f;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    f.blockAlign = uint16_t(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

// A buffer of one constant frame; 8-bit formats take the high byte of the value.
struct Buffer {
    std::vector<uint8_t> bytes;
    WaveHeader header;

    Buffer(const WaveFormat& f, uint32_t frames, int16_t left, int16_t right = 0,
           uint32_t flags = 0, uint32_t loops = 0) {
        for (uint32_t i = 0; i < frames; ++i) {
            for (int c = 0; c < f.channels; ++c) {
                int16_t v = c == 0 ? left : right;
                if (f.bitsPerSample == 8) {
                    // 8-bit PCM is unsigned and centred on 128. For example, 16384 gives 64 + 128
                    // = 192, and -16384 gives 64. Values whose low byte is 0 therefore round-trip
                    // exactly.
                    bytes.push_back(uint8_t((v >> 8) + 128));
                } else {
                    // 16-bit samples are little-endian, low byte first.
                    bytes.push_back(uint8_t(v & 0xFF));
                    bytes.push_back(uint8_t((v >> 8) & 0xFF));
                }
            }
        }
        // The header points into `bytes`, so the vector must not grow afterwards, and the Buffer
        // must outlive the stream's use of it.
        header.data = bytes.data();
        header.bufferLength = uint32_t(bytes.size());
        header.flags = flags;
        header.loops = loops;
    }
};

struct Message {
    uint32_t message;
    WaveHeader* header;
    std::thread::id thread;
    // Whether the audio library reported its callback thread at the moment the callback ran.
    bool onCallbackThread;
};

// Records every message of a stream; `react` runs inside the callback.
struct Callbacks {
    std::mutex mutex;
    std::vector<Message> messages;
    std::function<void(WaveOutHandle, const Message&)> react;

    // Returns a copy taken under the lock, because the callback thread may still be appending.
    std::vector<Message> taken() {
        std::lock_guard lock(mutex);
        return messages;
    }
    // Lists the headers returned by done messages, in the order they arrived.
    std::vector<WaveHeader*> done() {
        std::vector<WaveHeader*> headers;
        for (const Message& m : taken())
            if (m.message == kWaveOutDoneMessage) headers.push_back(m.header);
        return headers;
    }

    static void callback(WaveOutHandle stream, uint32_t message, uintptr_t instance,
                         uintptr_t param1, uintptr_t) {
        // `instance` is the Callbacks pointer given to waveOutOpen, and `param1` carries the
        // header for done messages.
        auto* self = reinterpret_cast<Callbacks*>(instance);
        Message m{message, reinterpret_cast<WaveHeader*>(param1), std::this_thread::get_id(),
                  onAudioCallbackThread()};
        {
            std::lock_guard lock(self->mutex);
            self->messages.push_back(m);
        }
        // The mutex is released before the reaction runs, so a reaction that leads to a nested
        // callback on this thread does not block on it.
        if (self->react) self->react(stream, m);
    }
};

// Declared after the buffers it plays: closing returns them.
struct Stream {
    WaveOutHandle handle = 0;
    Callbacks callbacks;

    using React = std::function<void(WaveOutHandle, const Message&)>;

    // The reaction is in place before the open message can arrive.
    explicit Stream(const WaveFormat& f, React react = {}) {
        callbacks.react = std::move(react);
        EXPECT_EQ(waveOutOpen(&handle, 0, f, &Callbacks::callback,
                              reinterpret_cast<uintptr_t>(&callbacks)),
                  WaveResult::Ok);
    }
    ~Stream() {
        // A zero handle means the test has already closed the stream itself.
        if (!handle) return;
        // Resetting first returns the queued buffers, because close answers StillPlaying while any
        // buffer is queued.
        waveOutReset(handle);
        waveOutClose(handle);
    }
    void write(Buffer& b) {
        // ASSERT in a void helper only leaves this helper; the calling test continues.
        ASSERT_EQ(waveOutPrepareHeader(handle, &b.header), WaveResult::Ok);
        ASSERT_EQ(waveOutWrite(handle, &b.header), WaveResult::Ok);
    }
    uint32_t position(WaveTimeFormat format) {
        WaveTime t{format, 0};
        EXPECT_EQ(waveOutPosition(handle, &t), WaveResult::Ok);
        return t.value;
    }
};

const WaveFormat kStereo16 = pcm(kRate, 2, 16);

int16_t left(const std::vector<int16_t>& pcm, std::size_t frame) { return pcm[2 * frame]; }
int16_t right(const std::vector<int16_t>& pcm, std::size_t frame) { return pcm[2 * frame + 1]; }

}  // namespace

class WaveOutTest : public AudioTest {};

TEST_F(WaveOutTest, BuffersPlayInOrderAndReturnOnTheCallbackThread) {
    Stream s(kStereo16);
    Buffer a(kStereo16, 100, 1000, -1000), b(kStereo16, 100, 2000, -2000),
        c(kStereo16, 100, 3000, -3000);
    s.write(a);
    s.write(b);
    s.write(c);
    // 300 buffered frames followed by 100 frames of silence.
    auto out = play(400);
    // Makes sure the last done message has been delivered before it is checked.
    waveOutWaitForCallbacks();

    for (std::size_t i = 0; i < 400; ++i) {
        // Frames 0 to 299 step through the three buffers. For example, frame 150 is in b, giving
        // 1000 × 2 = 2000; frames from 300 on are silent.
        int16_t expected = i < 300 ? int16_t(1000 * (i / 100 + 1)) : 0;
        ASSERT_EQ(left(out, i), expected) << "frame " << i;
        ASSERT_EQ(right(out, i), -expected) << "frame " << i;
    }
    auto messages = s.callbacks.taken();
    // The open message plus one done message per buffer; there is no close yet because the stream
    // is still open.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].message, kWaveOutOpenMessage);
    EXPECT_EQ(s.callbacks.done(), (std::vector<WaveHeader*>{&a.header, &b.header, &c.header}));
    for (const Message& m : messages) {
        // Every message comes on one thread, and it is not the test's thread.
        EXPECT_NE(m.thread, std::this_thread::get_id());
        EXPECT_EQ(m.thread, messages[0].thread);
        EXPECT_TRUE(m.onCallbackThread);
    }
    for (Buffer* buf : {&a, &b, &c}) {
        EXPECT_TRUE(buf->header.flags & kWaveHeaderDone);
        EXPECT_FALSE(buf->header.flags & kWaveHeaderInQueue);
    }
    EXPECT_FALSE(onAudioCallbackThread());
}

// Were messages sent with the mixer locked, the write inside the callback would never return.
TEST_F(WaveOutTest, CallbackWritingAgainKeepsTheStreamPlaying) {
    Buffer a(kStereo16, 100, 1234, 1234);
    std::atomic<int> rounds{0};
    Stream s(kStereo16, [&](WaveOutHandle h, const Message& m) {
        // The first write and two rewrites play the buffer three times. The third done message
        // raises `rounds` to 3 without writing again.
        if (m.message == kWaveOutDoneMessage && ++rounds < 3) {
            EXPECT_EQ(waveOutWrite(h, m.header), WaveResult::Ok);
        }
    });
    s.write(a);
    std::vector<int16_t> out;
    for (int i = 0; i < 4; ++i) {
        auto part = play(100);
        out.insert(out.end(), part.begin(), part.end());
        // Waiting after each 100-frame part lets the rewrite land before the next pump, so no gap
        // of silence appears.
        waveOutWaitForCallbacks();
    }
    EXPECT_EQ(rounds.load(), 3);
    for (std::size_t i = 0; i < 400; ++i)
        ASSERT_EQ(left(out, i), i < 300 ? 1234 : 0) << "frame " << i;
}

struct LoopCase {
    const char* name;
    std::vector<std::array<uint32_t, 3>> buffers;  // flags, loops, frames
    std::vector<int> order;                         // buffers as heard
};

TEST_F(WaveOutTest, LoopFlagsRepeatTheMarkedBuffers) {
    constexpr uint32_t B = kWaveHeaderBeginLoop, E = kWaveHeaderEndLoop;
    const LoopCase cases[] = {
        {"one buffer three times", {{B | E, 3, 50}}, {0, 0, 0}},
        {"loop count 0 plays once", {{B | E, 0, 50}}, {0}},
        {"loop over two buffers", {{B, 2, 50}, {E, 0, 30}}, {0, 1, 0, 1}},
        {"loop between plain buffers", {{0, 0, 40}, {B | E, 2, 20}, {0, 0, 30}}, {0, 1, 1, 2}},
        {"end mark without a begin", {{E, 0, 20}, {0, 0, 20}}, {0, 1}},
        {"endless loop of nothing ends", {{B | E, 0x7FFFFFFF, 0}, {0, 0, 20}}, {1}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stream s(kStereo16);
        std::vector<std::unique_ptr<Buffer>> buffers;
        for (std::size_t i = 0; i < c.buffers.size(); ++i) {
            auto [flags, loops, frames] = c.buffers[i];
            // Buffer i holds the value 1000 × (i + 1), so the output shows which buffer played.
            int16_t v = int16_t(1000 * (i + 1));
            buffers.push_back(std::make_unique<Buffer>(kStereo16, frames, v, v, flags, loops));
        }
        for (auto& b : buffers) s.write(*b);
        std::vector<int16_t> expected;
        for (int i : c.order)
            expected.insert(expected.end(), c.buffers[i][2], int16_t(1000 * (i + 1)));
        // 50 extra frames check that nothing plays after the expected order.
        expected.resize(expected.size() + 50, 0);
        auto out = play(uint32_t(expected.size()));
        waveOutWaitForCallbacks();
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(left(out, i), expected[i]) << "frame " << i;
        std::vector<WaveHeader*> headers;
        for (auto& b : buffers) headers.push_back(&b->header);
        // Each header comes back exactly once, in write order, however many times it was repeated.
        EXPECT_EQ(s.callbacks.done(), headers);
    }
}

TEST_F(WaveOutTest, ResetReturnsUnplayedBuffersBeforeItReturns) {
    Buffer a(kStereo16, 100, 500, 500), b(kStereo16, 100, 600, 600), c(kStereo16, 100, 700, 700);
    Stream s(kStereo16);
    s.write(a);
    s.write(b);
    s.write(c);
    play(50);
    // Buffer a is halfway played when the reset comes.
    EXPECT_EQ(s.position(WaveTimeFormat::Samples), 50u);
    ASSERT_EQ(waveOutReset(s.handle), WaveResult::Ok);

    // No waveOutWaitForCallbacks is needed here: the reset returns every buffer, the partly played
    // one included, before it returns.
    EXPECT_EQ(s.callbacks.done(), (std::vector<WaveHeader*>{&a.header, &b.header, &c.header}));
    for (Buffer* buf : {&a, &b, &c}) EXPECT_TRUE(buf->header.flags & kWaveHeaderDone);
    // Reset also brings the position back to zero, and nothing plays afterwards.
    EXPECT_EQ(s.position(WaveTimeFormat::Samples), 0u);
    auto out = play(100);
    EXPECT_EQ(audio_test::rms(out), 0.0);
    // A returned header can be unprepared, which clears its prepared flag.
    EXPECT_EQ(waveOutUnprepareHeader(s.handle, &a.header), WaveResult::Ok);
    EXPECT_FALSE(a.header.flags & kWaveHeaderPrepared);
}

struct PositionCase {
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
};

TEST_F(WaveOutTest, PositionCountsSourceDataAcrossRatesAndLayouts) {
    const PositionCase cases[] = {
        {8000, 1, 8}, {11025, 1, 16}, {16000, 1, 16}, {22050, 2, 16}, {44100, 2, 8}, {44100, 1, 16},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.bits);
        WaveFormat f = pcm(c.rate, c.channels, c.bits);
        // One second of source frames at the case's rate, of which half a second of output is then
        // played.
        Buffer b(f, c.rate, 16384, -16384);  // one second
        Stream s(f);
        s.write(b);
        auto out = play(kRate / 2);
        uint32_t samples = s.position(WaveTimeFormat::Samples);
        // Position counts source frames, so it tracks the case's rate and not the output's. The
        // tolerance of one allows for rate conversion.
        EXPECT_NEAR(double(samples), c.rate / 2.0, 1.0);
        EXPECT_EQ(s.position(WaveTimeFormat::Bytes), samples * f.blockAlign);
        EXPECT_NEAR(double(s.position(WaveTimeFormat::Milliseconds)), 500.0, 1.0);
        // Frame 1000 is inside the buffer. A mono stream plays its one channel on both sides, and
        // the 8-bit value 16384 round-trips exactly.
        EXPECT_EQ(left(out, 1000), 16384);
        EXPECT_EQ(right(out, 1000), c.channels == 2 ? -16384 : 16384);
    }
}

// A buffer's silent tail plays as the zeros it stands for, frame for frame and to the same end, and
// is never read: the held bytes end at a page no read may touch. A tail of four gigabytes, which no
// memory holds, plays on too.
TEST_F(WaveOutTest, ASilentTailPlaysAsZerosWithoutBeingRead) {
    const long page = ::sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<uint8_t*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    // The second page cannot be read, and the held bytes end right at its start, so any read past
    // them would fault.
    ASSERT_EQ(::mprotect(pages + page, page, PROT_NONE), 0);
    struct Case {
        uint32_t rate;
        uint16_t channels, bits;
        uint32_t speed;
    } cases[] = {{kRate, 2, 16, 0x10000}, {22050, 1, 16, 0x10000}, {8000, 1, 8, 0x8000}, {11025, 2, 8, 0x20000},
                 {48000, 1, 16, 0x18000}};
    constexpr uint32_t kHeld = 100, kSilent = 900;  // frames; the held ones end in a zero frame
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bits, speed "
                                        << c.speed);
        const WaveFormat f = pcm(c.rate, c.channels, c.bits);
        // The reference buffer: all 1000 frames are held in memory, with the tone copied over the
        // start.
        Buffer zeros(f, kHeld + kSilent, 0);
        // 99 tone frames leave frame 99 of the held part at zero.
        Buffer tone(f, kHeld - 1, 12000, -9000);
        std::copy(tone.bytes.begin(), tone.bytes.end(), zeros.bytes.begin());
        // The last kHeld frames before the guard page.
        uint8_t* held = pages + page - kHeld * f.blockAlign;
        std::copy_n(zeros.bytes.begin(), kHeld * f.blockAlign, held);
        WaveHeader tailed;
        tailed.data = held;
        // The length counts held and silent frames together; silentLength marks the trailing part
        // that has no memory behind it.
        tailed.bufferLength = (kHeld + kSilent) * f.blockAlign;
        tailed.silentLength = kSilent * f.blockAlign;
        // Each played alone, by the same steps: the same output, position and end.
        auto playInSteps = [&](WaveHeader& h, std::vector<uint32_t>& positions, std::size_t& endedAt) {
            Stream s(f);
            EXPECT_EQ(waveOutSetPlaybackRate(s.handle, c.speed), WaveResult::Ok);
            EXPECT_EQ(waveOutPrepareHeader(s.handle, &h), WaveResult::Ok);
            EXPECT_EQ(waveOutWrite(s.handle, &h), WaveResult::Ok);
            std::vector<int16_t> out;
            // Steps of 97 frames for up to 200 steps, stopping once the buffer has come back.
            for (std::size_t step = 0; step < 200 && endedAt == 0; ++step) {
                std::vector<int16_t> part = play(97);
                out.insert(out.end(), part.begin(), part.end());
                positions.push_back(s.position(WaveTimeFormat::Samples));
                waveOutWaitForCallbacks();
                // The step count plus one is stored, so 0 means the buffer never ended.
                if (!s.callbacks.done().empty()) endedAt = step + 1;
            }
            return out;
        };
        std::vector<uint32_t> tailedAt, zerosAt;
        std::size_t tailedEnd = 0, zerosEnd = 0;
        const std::vector<int16_t> fromTail = playInSteps(tailed, tailedAt, tailedEnd);
        // The same steps again over the fully held buffer, which is the reference.
        const std::vector<int16_t> fromZeros = playInSteps(zeros.header, zerosAt, zerosEnd);
        ASSERT_EQ(fromTail.size(), fromZeros.size());
        EXPECT_TRUE(fromTail == fromZeros)
            << "first difference at sample " << (std::mismatch(fromTail.begin(), fromTail.end(), fromZeros.begin()).first - fromTail.begin());
        EXPECT_EQ(tailedAt, zerosAt);
        EXPECT_EQ(tailedEnd, zerosEnd);
        EXPECT_GT(zerosEnd, 0u);
        EXPECT_GT(rms(fromTail, 0, 10), 9000.0);
    }
    // Two held frames and a tail as long as a header can say: a second plays, its first frames the
    // held ones, then silence, and the position runs on.
    const WaveFormat f = pcm(kRate, 2, 16);
    Buffer two(f, 2, 8000, 8000);
    uint8_t* held = pages + page - two.bytes.size();
    std::copy(two.bytes.begin(), two.bytes.end(), held);
    WaveHeader vast;
    vast.data = held;
    // 2^32 - 4, the largest length a 32-bit field holds that is a whole number of 4-byte frames.
    vast.bufferLength = 0xFFFFFFFCu;
    // Everything except the two held frames is silent tail.
    vast.silentLength = vast.bufferLength - uint32_t(two.bytes.size());
    Stream s(f);
    ASSERT_EQ(waveOutPrepareHeader(s.handle, &vast), WaveResult::Ok);
    ASSERT_EQ(waveOutWrite(s.handle, &vast), WaveResult::Ok);
    const std::vector<int16_t> out = play(kRate);
    EXPECT_EQ(left(out, 0), 8000);
    EXPECT_EQ(left(out, 1), 8000);
    EXPECT_EQ(rms(out, 2, kRate), 0.0);
    EXPECT_EQ(s.position(WaveTimeFormat::Samples), kRate);
    waveOutWaitForCallbacks();
    // The tail is over a billion frames, about 6.8 hours at 44100 Hz, so one second does not
    // finish it.
    EXPECT_TRUE(s.callbacks.done().empty());
    // The header is returned while the mapped pages still exist; the Stream's own reset would come
    // only after munmap, when the function ends.
    waveOutReset(s.handle);
    ::munmap(pages, 2 * page);
}

// Each case pairs a rate with the source frames expected after 1000 output frames: 1000 × rate /
// 0x10000.
TEST_F(WaveOutTest, PlaybackRateScalesSpeedAndEndsTheBufferSooner) {
    const std::pair<uint32_t, uint32_t> cases[] = {{0x20000, 2000}, {0x8000, 500}, {0x18000, 1500}};
    WaveFormat f = pcm(kRate, 1, 16);
    for (auto [rate, expected] : cases) {
        SCOPED_TRACE(rate);
        Buffer b(f, 4410, 100);
        Stream s(f);
        ASSERT_EQ(waveOutSetPlaybackRate(s.handle, rate), WaveResult::Ok);
        uint32_t readBack = 0;
        EXPECT_EQ(waveOutGetPlaybackRate(s.handle, &readBack), WaveResult::Ok);
        EXPECT_EQ(readBack, rate);
        s.write(b);
        play(1000);
        EXPECT_EQ(s.position(WaveTimeFormat::Samples), expected);
    }
    Buffer b(f, 4410, 100);
    Stream s(f);
    ASSERT_EQ(waveOutSetPlaybackRate(s.handle, 0x20000), WaveResult::Ok);
    s.write(b);
    // At double speed, 4410 source frames take 2205 output frames, so after 2204 one frame is
    // still to play.
    play(2204);
    waveOutWaitForCallbacks();
    EXPECT_TRUE(s.callbacks.done().empty());
    play(2);
    waveOutWaitForCallbacks();
    EXPECT_EQ(s.callbacks.done().size(), 1u);
    // A rate of zero is refused.
    EXPECT_EQ(waveOutSetPlaybackRate(s.handle, 0), WaveResult::InvalidParam);
}

TEST_F(WaveOutTest, VolumeIsOneDeviceWordWhoseLowHalfSetsBothChannels) {
    // Each case pairs a volume word with the output level expected from 20000. Only the low 16
    // bits count: 0xFFFF is full, 0x8000 about half, and 0xFFFF0000 silent.
    const std::pair<uint32_t, int16_t> cases[] = {
        {0xFFFFFFFF, 20000}, {0x0000FFFF, 20000}, {0x00008000, 10000}, {0xFFFF0000, 0}, {0, 0}};
    Stream a(kStereo16), b(kStereo16);
    for (auto [word, expected] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << word);
        ASSERT_EQ(waveOutSetVolume(a.handle, word), WaveResult::Ok);
        uint32_t viaDevice = 0, viaOther = 0;
        EXPECT_EQ(waveOutGetVolume(kWaveOutDevice0, &viaDevice), WaveResult::Ok);
        // The word set through stream a is read back unchanged through the device and through
        // stream b, so there is only one word.
        EXPECT_EQ(waveOutGetVolume(b.handle, &viaOther), WaveResult::Ok);
        EXPECT_EQ(viaDevice, word);
        EXPECT_EQ(viaOther, word);
        Buffer buf(kStereo16, 100, 20000, -20000);
        // The buffer plays on b, so the volume set through a applies to every stream.
        b.write(buf);
        auto out = play(100);
        EXPECT_EQ(left(out, 50), expected);
        EXPECT_EQ(right(out, 50), -expected);
        waveOutWaitForCallbacks();  // the buffer is back before it goes
    }
    WaveOutCaps caps;
    ASSERT_EQ(waveOutCaps(0, &caps), WaveResult::Ok);
    EXPECT_TRUE(caps.support & kWaveCapsVolume);
    // One word for both channels: separate left and right volume is not offered, while the
    // playback rate is.
    EXPECT_FALSE(caps.support & kWaveCapsLrVolume);
    EXPECT_TRUE(caps.support & kWaveCapsPlaybackRate);
}

TEST_F(WaveOutTest, StreamsMixAndTheSumIsClipped) {
    const std::array<int16_t, 3> cases[] = {{10000, 5000, 15000}, {30000, 30000, 32767},
                                            {-30000, -30000, -32768}};
    // 100 frames at 22050 Hz span the same 200 output frames as a's buffer, so frame 100 hears
    // both.
    Stream a(kStereo16), b(pcm(22050, 1, 16));
    // The sums are clamped to the 16-bit range. For example, 30000 + 30000 gives 32767, and the
    // negative case gives -32768.
    for (auto [x, y, sum] : cases) {
        Buffer bx(kStereo16, 200, x, x), by(pcm(22050, 1, 16), 100, y);
        a.write(bx);
        b.write(by);
        auto out = play(200);
        EXPECT_EQ(left(out, 100), sum);
        EXPECT_EQ(right(out, 100), sum);
        waveOutWaitForCallbacks();
    }
}

TEST_F(WaveOutTest, PauseHoldsThePositionUntilRestart) {
    Buffer b(kStereo16, 1000, 300, 300);
    Stream s(kStereo16);
    s.write(b);
    play(100);
    ASSERT_EQ(waveOutPause(s.handle), WaveResult::Ok);
    auto paused = play(200);
    // A paused stream mixes silence, and its position stays at the 100 frames played.
    EXPECT_EQ(audio_test::rms(paused), 0.0);
    EXPECT_EQ(s.position(WaveTimeFormat::Samples), 100u);
    ASSERT_EQ(waveOutRestart(s.handle), WaveResult::Ok);
    auto resumed = play(100);
    // Restarting continues from the held frame, and 100 more frames bring the position to 200.
    EXPECT_EQ(left(resumed, 0), 300);
    EXPECT_EQ(s.position(WaveTimeFormat::Samples), 200u);
}

TEST_F(WaveOutTest, CloseWaitsForTheCallbackInFlightAndSendsCloseLast) {
    Event entered, release;
    std::atomic<bool> callbackFinished{false};
    Buffer b(kStereo16, 10, 1, 1);
    // Blocks inside the done callback until released, so close can be caught while the callback is
    // still running.
    auto s = std::make_unique<Stream>(kStereo16, [&](WaveOutHandle, const Message& m) {
        if (m.message != kWaveOutDoneMessage) return;
        entered.set();
        release.wait();
        callbackFinished = true;
    });
    s->write(b);
    play(20);
    ASSERT_TRUE(entered.wait(60000));

    std::atomic<bool> closed{false};
    bool finishedBeforeClose = false;
    std::thread closer([&] {
        EXPECT_EQ(waveOutClose(s->handle), WaveResult::Ok);
        // Reads the flag at the moment close returns, to show that close waited for the callback.
        finishedBeforeClose = callbackFinished;
        closed = true;
    });
    // A negative can only be watched for a while: close must not get past the running callback.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(closed.load());
    release.set();
    closer.join();
    EXPECT_TRUE(finishedBeforeClose);
    auto messages = s->callbacks.taken();
    ASSERT_FALSE(messages.empty());
    // The close message comes after every other message, including the done message of the blocked
    // callback.
    EXPECT_EQ(messages.back().message, kWaveOutCloseMessage);
    Buffer again(kStereo16, 10, 1, 1);
    EXPECT_EQ(waveOutPrepareHeader(s->handle, &again.header), WaveResult::InvalidHandle);
    // Zeroed so the Stream's destructor does not reset or close a handle that is gone.
    s->handle = 0;
}

TEST_F(WaveOutTest, CloseFromInsideTheCallbackDoesNotDeadlock) {
    Buffer b(kStereo16, 10, 1, 1);
    Stream s(kStereo16, [](WaveOutHandle h, const Message& m) {
        if (m.message == kWaveOutDoneMessage) {
            EXPECT_EQ(waveOutClose(h), WaveResult::Ok);
        }
    });
    s.write(b);
    play(20);
    waveOutWaitForCallbacks();
    auto messages = s.callbacks.taken();
    // Open, done, then the close sent from inside the callback.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].message, kWaveOutCloseMessage);
    // The handle closed from the callback is invalid afterwards.
    EXPECT_EQ(waveOutWrite(s.handle, &b.header), WaveResult::InvalidHandle);
    s.handle = 0;
}

TEST_F(WaveOutTest, MisuseIsAnsweredNotObeyed) {
    Buffer b(kStereo16, 100, 1, 1);
    Stream s(kStereo16);
    EXPECT_EQ(waveOutWrite(s.handle, &b.header), WaveResult::Unprepared);
    s.write(b);
    EXPECT_EQ(waveOutWrite(s.handle, &b.header), WaveResult::StillPlaying);
    EXPECT_EQ(waveOutUnprepareHeader(s.handle, &b.header), WaveResult::StillPlaying);
    // A stream with a queued buffer cannot be closed.
    EXPECT_EQ(waveOutClose(s.handle), WaveResult::StillPlaying);
    EXPECT_EQ(waveOutWrite(s.handle, nullptr), WaveResult::InvalidParam);
    EXPECT_EQ(waveOutWrite(12345, &b.header), WaveResult::InvalidHandle);
    EXPECT_EQ(waveOutReset(0), WaveResult::InvalidHandle);

    LogCapture log;
    // Refused formats: 3 channels, 24 bits, a rate of 500 Hz, a format tag other than 1, and a
    // block align of 3 where 4 follows from the layout.
    WaveFormat bad[] = {pcm(kRate, 3, 16), pcm(kRate, 2, 24), pcm(500, 1, 8), kStereo16, kStereo16};
    bad[3].formatTag = 2;
    bad[4].blockAlign = 3;
    for (const WaveFormat& f : bad) {
        WaveOutHandle h = 99;
        EXPECT_EQ(waveOutOpen(&h, 0, f, nullptr, 0), WaveResult::BadFormat);
        // The handle starts at 99 to show that a failed open writes 0.
        EXPECT_EQ(h, 0u);
    }
    EXPECT_TRUE(log.contains("waveOutOpen: unsupported format"));
    WaveOutHandle h = 0;
    // Device 1 answers BadDevice.
    EXPECT_EQ(waveOutOpen(&h, 1, kStereo16, nullptr, 0), WaveResult::BadDevice);
}

TEST_F(WaveOutTest, NoDeviceWhileAudioIsDown) {
    audioShutdown();
    EXPECT_EQ(waveOutDeviceCount(), 0u);
    WaveOutHandle h = 0;
    EXPECT_EQ(waveOutOpen(&h, 0, kStereo16, nullptr, 0), WaveResult::BadDevice);
    uint32_t volume = 0;
    EXPECT_EQ(waveOutGetVolume(kWaveOutDevice0, &volume), WaveResult::BadDevice);
}

TEST_F(WaveOutTest, ShutdownClosesStreamsLeftOpen) {
    Callbacks callbacks;
    WaveOutHandle h = 0;
    // Opened without a Stream, so nothing closes this handle except the shutdown.
    ASSERT_EQ(waveOutOpen(&h, 0, kStereo16, &Callbacks::callback,
                          reinterpret_cast<uintptr_t>(&callbacks)),
              WaveResult::Ok);
    Buffer b(kStereo16, 100, 1, 1);
    ASSERT_EQ(waveOutPrepareHeader(h, &b.header), WaveResult::Ok);
    ASSERT_EQ(waveOutWrite(h, &b.header), WaveResult::Ok);
    LogCapture log;
    audioShutdown();
    EXPECT_TRUE(log.contains("closing 1 wave-out stream"));
    auto messages = callbacks.taken();
    // Open, the queued buffer coming back, then close: shutdown returns the buffer before it
    // closes the stream.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].header, &b.header);
    EXPECT_EQ(messages[2].message, kWaveOutCloseMessage);
}

// Real-time outputs: SDL's dummy driver, and the headless sink SDL falls back to.
TEST(AudioBackends, BuffersEndInRealTimeOnSdlAndOnTheFallback) {
    struct Case {
        const char* driver;
        AudioBackend expected;
    };
    for (Case c : {Case{"dummy", AudioBackend::Sdl}, Case{"no-such-driver", AudioBackend::Headless}}) {
        SCOPED_TRACE(c.driver);
        // SDL reads SDL_AUDIODRIVER to pick its driver. An unknown name makes SDL fail, so init
        // falls back to the headless sink.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        LogCapture log;
        AudioBackend backend = audioInit(AudioBackend::Sdl, {kRate, false, kRate});
        // Unset right after init so later tests do not inherit the driver choice.
        unsetenv("SDL_AUDIODRIVER");
        EXPECT_EQ(backend, c.expected);
        EXPECT_EQ(log.contains("using the headless sink"), c.expected == AudioBackend::Headless);
        EXPECT_EQ(audioPump(100), 0u);  // nothing to pump by hand in real time

        Event done;
        WaveOutHandle h = 0;
        // The lambda captures nothing, so it converts to the plain function pointer the callback
        // needs.
        ASSERT_EQ(waveOutOpen(&h, 0, kStereo16,
                              [](WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t,
                                 uintptr_t) {
                                  if (message == kWaveOutDoneMessage)
                                      reinterpret_cast<Event*>(instance)->set();
                              },
                              reinterpret_cast<uintptr_t>(&done)),
                  WaveResult::Ok);
        Buffer b(kStereo16, kRate / 20, 1000, 1000);  // 50 ms
        ASSERT_EQ(waveOutPrepareHeader(h, &b.header), WaveResult::Ok);
        ASSERT_EQ(waveOutWrite(h, &b.header), WaveResult::Ok);
        // No pumping happens here: in real time the 50 ms buffer ends by itself.
        EXPECT_TRUE(done.wait(60000));
        EXPECT_EQ(waveOutClose(h), WaveResult::Ok);
        // This test has no fixture, so each case shuts audio down itself before the next init.
        audioShutdown();
    }
}
