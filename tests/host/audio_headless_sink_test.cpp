// The pumped headless sink paced by the clock (fixed-step runs) and its WAV recording.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <optional>
#include <vector>

#include "host/audio/audio.h"
#include "host/audio/wave_out.h"
#include "host/core/clock.h"
#include "host/core/log_sinks.h"
#include "tests/host/audio_test_support.h"
#include "tests/support/temp_folder.h"

using namespace host;
using audio_test::kRate;

namespace {

// A stream playing one constant stereo frame over and over, for as long as the test runs.
class Tone {
public:
    // Builds 64 frames of 4 bytes each (16-bit little-endian, left then right), so the buffer is
    // 256 bytes. Setting both loop flags on this one header with the largest loop count makes it
    // repeat. The header is a member, so the address given to waveOutWrite stays valid for as long
    // as the Tone exists.
    Tone(int16_t left, int16_t right) {
        WaveFormat f;
        f.channels = 2;
        f.samplesPerSec = kRate;
        f.bitsPerSample = 16;
        f.blockAlign = 4;
        f.avgBytesPerSec = kRate * 4;
        for (int i = 0; i < 64; ++i)
            for (int16_t v : {left, right}) {
                m_bytes.push_back(uint8_t(v & 0xFF));
                m_bytes.push_back(uint8_t((v >> 8) & 0xFF));
            }
        m_header.data = m_bytes.data();
        m_header.bufferLength = uint32_t(m_bytes.size());
        m_header.flags = kWaveHeaderBeginLoop | kWaveHeaderEndLoop;
        m_header.loops = 0xFFFFFFFFu;
        EXPECT_EQ(waveOutOpen(&m_handle, 0, f, nullptr, 0), WaveResult::Ok);
        EXPECT_EQ(waveOutPrepareHeader(m_handle, &m_header), WaveResult::Ok);
        EXPECT_EQ(waveOutWrite(m_handle, &m_header), WaveResult::Ok);
    }
    ~Tone() {
        // Reset comes first because waveOutClose answers StillPlaying while a buffer is still
        // queued, and this buffer never finishes by itself.
        waveOutReset(m_handle);
        waveOutClose(m_handle);
    }

private:
    std::vector<uint8_t> m_bytes;
    WaveHeader m_header;
    WaveOutHandle m_handle = 0;
};

// Assembles `bytes` little-endian bytes starting at `at`, from the highest byte down, shifting
// each earlier value left by 8. For example, {0x2C, 0x01} gives 0x012C = 300. Only widths up to 4
// fit the result.
uint32_t le(const std::vector<uint8_t>& b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + std::size_t(i)];
    return v;
}

class PacedSink : public ::testing::Test {
protected:
    // The clock stands before the sink starts: its time counts from there.
    void SetUp() override {
        // The clock starts at 5000 ms, and the paced sink counts from that reading. The second
        // init field is false here; the AudioPacing test passes true and then nothing is pumped by
        // the clock.
        m_clock.emplace(5000);
        ASSERT_EQ(audioInit(AudioBackend::Headless, {kRate, false, kRate * 30}), AudioBackend::Headless);
    }
    void TearDown() override {
        // Runs in the reverse order of SetUp, so the clock outlives the sink that reads it.
        audioShutdown();
        m_clock.reset();
    }

    // Held in an optional so it can be built in SetUp and destroyed only after audioShutdown in
    // TearDown, rather than when the fixture's members are destroyed.
    std::optional<ManualClock> m_clock;
    test_support::TempFolder m_dir{"veltrano-sink"};
};

TEST_F(PacedSink, MixesExactlyTheFramesOfTheClocksTimeWhateverTheSteps) {
    Tone tone(1200, -800);
    // Frames due at t ms: t × 44100 / 1000 rounded down, counted from the sink's start; a clock
    // set back mixes nothing until it passes what was mixed.
    const struct {
        uint32_t clock;
        uint64_t mixed;
    } steps[] = {{5000, 0},   {5033, 1455}, {5066, 1455}, {5099, 1455}, {5100, 45},
                 {5100, 0},   {5040, 0},    {5101, 44},   {6101, 44100}, {5000, 0}};
    // The expected counts follow the cumulative formula rather than per-step rounding. 5033 gives
    // 1455 frames, 5066 reaches 2910 and 5099 reaches 4365 (1455 each time), and 5100 reaches 4410
    // (+45). The step back to 5040 mixes nothing; 5101 adds 44, and 6101 reaches 48554 (+44100).
    // The total is therefore 48554 with no drift.
    uint64_t total = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.clock);
        m_clock->set(s.clock);
        EXPECT_EQ(audioPumpToClock(), s.mixed);
        total += s.mixed;
    }
    std::vector<int16_t> pcm = audioTakeRecording();
    // The recording is interleaved stereo, so there are two samples per frame mixed.
    ASSERT_EQ(pcm.size(), 2 * total);
    // The first sample is the left channel of the first frame, and the last sample is the right
    // channel of the last frame; both are the tone's constants.
    EXPECT_EQ(pcm[0], 1200);
    EXPECT_EQ(pcm[2 * total - 1], -800);
}

TEST_F(PacedSink, TheWavFileHoldsWhatWasMixedUnderACanonicalHeader) {
    const auto path = m_dir / "sound.wav";
    std::vector<int16_t> mixed;
    {
        LogCapture log;
        audioPump(100);  // before the recording: not in the file
        // Taking the recording empties it, so `mixed` below holds only what was mixed while the
        // file was being written.
        audioTakeRecording();
        ASSERT_TRUE(audioRecordToFile(path.string()));
        Tone tone(3000, -3000);
        // There are ten steps of 33 ms, and the last one lands at 5330, which is 330 ms after the
        // sink started. The 100 frames pumped by hand above do not count against the clock,
        // otherwise the paced pumps would mix 100 frames fewer than the size checked below.
        for (uint32_t t = 5033; t <= 5330; t += 33) {
            m_clock->set(t);
            audioPumpToClock();
        }
        mixed = audioTakeRecording();
        // Nothing is logged: the file takes every write while recording.
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_FALSE(audioRecordingComplete()) << "not known before the end";
    audioShutdown();
    // Completion is known only once shutdown has finished the file.
    EXPECT_TRUE(audioRecordingComplete());

    const std::vector<uint8_t> file = test_support::readBytes(path);
    // 330 ms at 44100 Hz is 14553 frames (rounded down), or 29106 samples.
    ASSERT_EQ(mixed.size(), 2u * (330 * kRate / 1000));
    // The file is a 44-byte header followed by 2 bytes per sample.
    ASSERT_EQ(file.size(), 44 + 2 * mixed.size());
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    // The RIFF size field counts everything after its own 8 bytes of tag and size.
    EXPECT_EQ(le(file, 4, 4), file.size() - 8);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
    // Each pair is an offset and a width in bytes. The expected values below are: fmt chunk size
    // 16, format 1 (PCM), 2 channels, the rate, the byte rate (rate × 4), block align 4, 16 bits,
    // and the data size.
    const uint32_t fmt[][2] = {{16, 4}, {20, 2}, {22, 2}, {24, 4}, {28, 4}, {32, 2}, {34, 2}, {40, 4}};
    const uint32_t expected[] = {16, 1, 2, kRate, kRate * 4, 4, 16, uint32_t(file.size() - 44)};
    for (std::size_t i = 0; i < std::size(fmt); ++i) EXPECT_EQ(le(file, fmt[i][0], int(fmt[i][1])), expected[i]) << i;
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
    for (std::size_t i = 0; i < mixed.size(); ++i)
        ASSERT_EQ(int16_t(le(file, 44 + 2 * i, 2)), mixed[i]) << "sample " << i;
}

TEST_F(PacedSink, ARecordingThatCannotBeWrittenIsReportedIncomplete) {
    {
        LogCapture log;
        // The folder does not exist, so the file cannot be created and the call fails at once with
        // a log line.
        EXPECT_FALSE(audioRecordToFile((m_dir / "no-folder" / "sound.wav").string()));
        EXPECT_TRUE(log.contains("cannot write the recording"));
    }
    audioShutdown();
    // With no file ever opened, shutdown cannot report a complete recording.
    EXPECT_FALSE(audioRecordingComplete()) << "no file";

    // A device that takes the header but no data: the frames mixed after are lost.
    ASSERT_EQ(audioInit(AudioBackend::Headless, {kRate, false, 0}), AudioBackend::Headless);
    LogCapture log;
    // Writes to /dev/full fail for lack of space, but opening it succeeds, so the call returns
    // true and the failure shows only when data is written.
    ASSERT_TRUE(audioRecordToFile("/dev/full"));
    Tone tone(100, 100);
    // 3000 ms after the clock's start is 132300 frames, enough to write and fail.
    m_clock->set(8000);
    audioPumpToClock();
    audioShutdown();
    EXPECT_FALSE(audioRecordingComplete());
    EXPECT_TRUE(log.contains("/dev/full"));
}

// A fixed-step frame must see the end of a sound its mix finished, however late the callback
// thread would run: the paced pump returns only once the done message has been delivered.
TEST_F(PacedSink, ASoundThatEndsInAPacedMixIsDoneWhenThePumpReturns) {
    struct Ended {
        std::atomic<bool> done{false};
        // The 50 ms sleep delays delivery of the done message. The pump is expected to wait for
        // it, so `done` is already true when audioPumpToClock returns.
        static void callback(WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t, uintptr_t) {
            if (message != kWaveOutDoneMessage) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a slow or descheduled thread
            reinterpret_cast<Ended*>(instance)->done = true;
        }
    } ended;
    WaveFormat f;
    f.channels = 1;
    f.samplesPerSec = kRate;
    f.bitsPerSample = 16;
    f.blockAlign = 2;
    f.avgBytesPerSec = kRate * 2;
    // 882 bytes of mono 16-bit audio is 441 frames, which is 10 ms at 44100 Hz.
    std::vector<uint8_t> bytes(2 * 441, 0x10);  // 10 ms
    WaveHeader header;
    header.data = bytes.data();
    header.bufferLength = uint32_t(bytes.size());
    WaveOutHandle handle = 0;
    ASSERT_EQ(waveOutOpen(&handle, 0, f, &Ended::callback, reinterpret_cast<uintptr_t>(&ended)), WaveResult::Ok);
    ASSERT_EQ(waveOutPrepareHeader(handle, &header), WaveResult::Ok);
    ASSERT_EQ(waveOutWrite(handle, &header), WaveResult::Ok);
    // 5 ms is 220 frames (220.5 rounded down), so only half of the 441 frames have been mixed and
    // the buffer is not finished.
    m_clock->set(5005);
    audioPumpToClock();
    EXPECT_FALSE(ended.done) << "half the sound mixed";
    // 33 ms reaches 1455 frames, which is past the buffer's 441 frames, so the sound ends inside
    // this pump.
    m_clock->set(5033);
    audioPumpToClock();
    // Checked straight away, with no waveOutWaitForCallbacks, despite the callback's sleep.
    EXPECT_TRUE(ended.done);
    EXPECT_TRUE(header.flags & kWaveHeaderDone);
    waveOutClose(handle);
}

TEST(AudioPacing, NothingIsPumpedByTheClockInRealTime) {
    // A clock is present and moved forward, so the zero below comes from real-time mode, not from
    // a missing clock.
    ManualClock clock(0);
    ASSERT_EQ(audioInit(AudioBackend::Headless, {kRate, true, 0}), AudioBackend::Headless);
    clock.set(1000);
    EXPECT_EQ(audioPumpToClock(), 0u);
    audioShutdown();
    EXPECT_EQ(audioPumpToClock(), 0u) << "nor without audio";
}

}  // namespace
