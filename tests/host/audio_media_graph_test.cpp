/*
 * Tests MediaGraph as it renders MIDI through a SoundFont and AMR files into the shared audio
 * output, pumped by hand from AudioTest. playToCompletion advances the output in 10 ms steps and
 * polls the graph's event queue without waiting, so durations are checked to within one step.
 * audioTakeRecording empties the recording before each stretch so that the samples compared belong
 * only to that stretch. The tests cover duration and position, seeking, pause, stop and rewind,
 * volume in hundredths of a decibel, mixing with wave-out streams, sharing one loaded font,
 * aborting event waits, and refusing files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "host/audio/media_graph.h"
#include "host/audio/wave_out.h"
#include "host/core/log_sinks.h"
#include "host/core/sync.h"
#include "tools/formats/byte_writer.h"
#include "tools/formats/sound_files.h"
#include "tests/host/audio_test_support.h"
#include "tests/support/temp_folder.h"

using namespace host;
using audio_test::AudioTest;
using audio_test::kRate;
using audio_test::rms;

namespace {

// One second expressed in the graph's position units.
constexpr int64_t kSecond = kMediaUnitsPerSecond;
// 441 frames at 44100 Hz.
constexpr uint32_t kStep = kRate / 100;  // 10 ms

class MediaGraphTest : public AudioTest {
protected:
    // Writes the bytes under the temp folder and returns the path. A failed write is recorded as a
    // test failure, but the path is still returned.
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (m_dir / name).string();
        EXPECT_TRUE(formats::writeFile(path, bytes));
        return path;
    }

    // One second of a 440 Hz tone, 8000 Hz mono AMR.
    std::string tone() { return file("tone.amr", formats::amrFile(formats::sineTone(440, 8000, 12000))); }
    // Four eighth notes at 120 beats a minute: one second.
    std::string melody() { return file("melody.mid", formats::midiMelody({60, 64, 67, 72}, 240)); }

    // Pumps in 10 ms steps until the graph announces completion; returns the frames pumped
    // (0 when it never did within `limit`) and keeps what was mixed.
    uint32_t playToCompletion(MediaGraph& g, uint32_t limit, std::vector<int16_t>* mixed = nullptr) {
        // Discards whatever was mixed before, so `mixed` holds only this playback.
        audioTakeRecording();
        // `limit` and the returned count are in output frames. Because each pump adds kStep, the
        // count is a multiple of 441, which is why callers allow one step of tolerance.
        for (uint32_t pumped = 0; pumped < limit;) {
            audioPump(kStep);
            pumped += kStep;
            GraphEvent e;
            // A timeout of 0 polls: the graph announces completion after the pump that reached the
            // end.
            if (g.waitEvent(e, 0) == GraphWait::Event) {
                EXPECT_EQ(e.code, kGraphEventComplete);
                if (mixed) *mixed = audioTakeRecording();
                return pumped;
            }
        }
        return 0;
    }

    // If currentPosition fails, the EXPECT records the failure and -1 is returned.
    static int64_t position(const MediaGraph& g) {
        int64_t units = -1;
        EXPECT_TRUE(g.currentPosition(units));
        return units;
    }

    test_support::TempFolder m_dir{"media_graph"};
};

// Frequency of a mono signal (left channel) from its rising zero crossings.
double frequency(const std::vector<int16_t>& pcm, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (pcm[2 * (i - 1)] < 0 && pcm[2 * i] >= 0) ++crossings;
    // Crossings per frame times the frame rate gives cycles per second. For example, 110 crossings
    // over 11025 frames gives 440 Hz.
    return crossings * double(kRate) / double(to - from);
}

}  // namespace

TEST_F(MediaGraphTest, MidiPlaysThroughTheSoundFontAndCompletesAtItsEnd) {
    MediaGraph g;
    ASSERT_TRUE(g.renderFile(melody()));
    int64_t duration = 0;
    ASSERT_TRUE(g.duration(duration));
    // Four eighth notes at 120 beats a minute last 4 × 0.25 s, which is one second.
    EXPECT_EQ(duration, kSecond);
    ASSERT_TRUE(g.run());
    std::vector<int16_t> mixed;
    uint32_t frames = playToCompletion(g, 2 * kRate, &mixed);
    EXPECT_NEAR(double(frames), double(kRate), double(kStep));
    for (int note = 0; note < 4; ++note) {  // every eighth note sounds
        // Note n starts at n × kRate / 4 frames, and only the first half of each note is measured.
        std::size_t start = std::size_t(note) * kRate / 4;
        EXPECT_GT(rms(mixed, start, start + kRate / 8), 300.0) << "note " << note;
    }
    EXPECT_EQ(position(g), duration);
    // Completion is only announced: the graph stays Running after it.
    EXPECT_EQ(g.state(), GraphState::Running);
    // The last notes ring on and die away within a few seconds; no second event comes.
    auto tail = play(3 * kRate);
    EXPECT_GT(rms(tail, 0, kRate / 10), 10.0);
    EXPECT_EQ(rms(tail, 2 * kRate, 3 * kRate), 0.0);
    GraphEvent e;
    // A zero-timeout wait finds no further event.
    EXPECT_EQ(g.waitEvent(e, 0), GraphWait::Timeout);
}

TEST_F(MediaGraphTest, MidiGraphsShareOneLoadOfTheSoundFontAndSoundAlike) {
    // The installed font under a name of this run's own: this process has not loaded it yet.
    const std::string installed = MediaGraph::soundFontPath();
    ASSERT_FALSE(installed.empty());
    // Counts runs of this test in the process, so a repeated run links a name not yet loaded and
    // the load is logged again.
    static int runs = 0;
    const std::string font = (m_dir / ("gm" + std::to_string(++runs) + ".sf2")).string();
    std::filesystem::create_symlink(installed, font);
    struct FontChoice {
        // Clears the chosen path again on every way out of the test, including failed ASSERTs.
        explicit FontChoice(const std::string& path) { MediaGraph::setSoundFontPath(path); }
        ~FontChoice() { MediaGraph::setSoundFontPath(""); }
    } choice(font);
    LogCapture log;
    // Counts the log lines that report loading this run's font.
    auto loads = [&] {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("SoundFont \"" + font + "\" loaded") != std::string::npos;
        });
    };

    std::vector<int16_t> first;
    {
        MediaGraph g;
        ASSERT_TRUE(g.renderFile(melody()));
        ASSERT_TRUE(g.run());
        ASSERT_NE(playToCompletion(g, 2 * kRate, &first), 0u);
    }
    // One load for the whole graph's life, and its destruction logs nothing from the synthesizer
    // library.
    EXPECT_EQ(loads(), 1);
    EXPECT_FALSE(log.contains("fluidsynth")) << "a graph gone leaves the font quietly";
    ASSERT_GT(rms(first), 300.0);

    // Later graphs, the first one gone, take the loaded font, and play the same samples.
    MediaGraph a, b;
    ASSERT_TRUE(a.renderFile(melody()));
    ASSERT_TRUE(b.renderFile(melody()));
    // Rendering two more graphs after the first is gone does not load the font again.
    EXPECT_EQ(loads(), 1) << "no second load";
    ASSERT_TRUE(a.run());
    std::vector<int16_t> again;
    ASSERT_NE(playToCompletion(a, 2 * kRate, &again), 0u);
    // The same song over the same font produces identical samples.
    EXPECT_EQ(again, first);

    // Two synthesizers over the one font at once (the last one's ringing cut): each plays as it
    // would alone.
    ASSERT_TRUE(a.stop());
    MediaGraph c;
    ASSERT_TRUE(c.renderFile(melody()));
    ASSERT_TRUE(b.run());
    ASSERT_TRUE(c.run());
    std::vector<int16_t> both;
    ASSERT_NE(playToCompletion(b, 2 * kRate, &both), 0u);
    ASSERT_EQ(both.size(), first.size());
    // b and c start in the same pump with the same song, so every mixed sample is exactly twice
    // the lone one; no sum here reaches the clipping limits.
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(both[i], 2 * first[i]) << "sample " << i;
    EXPECT_EQ(loads(), 1);
}

TEST_F(MediaGraphTest, MidiSeekPlaysTheRestOfTheSong) {
    MediaGraph g;
    ASSERT_TRUE(g.renderFile(melody()));
    // Starts at half a second and stops at the end.
    ASSERT_TRUE(g.setPositions(kSecond / 2, kSecond));
    EXPECT_EQ(position(g), kSecond / 2);
    ASSERT_TRUE(g.run());
    std::vector<int16_t> mixed;
    uint32_t frames = playToCompletion(g, 2 * kRate, &mixed);
    // Only the remaining half second plays before completion.
    EXPECT_NEAR(double(frames), double(kRate / 2), double(kStep));
    EXPECT_GT(rms(mixed), 300.0);
}

TEST_F(MediaGraphTest, AmrDecodesToTheToneWithItsDuration) {
    MediaGraph g;
    ASSERT_TRUE(g.renderFile(tone()));
    int64_t duration = 0;
    ASSERT_TRUE(g.duration(duration));
    EXPECT_EQ(duration, kSecond);  // 50 frames of 20 ms
    ASSERT_TRUE(g.run());
    std::vector<int16_t> mixed;
    uint32_t frames = playToCompletion(g, 2 * kRate, &mixed);
    EXPECT_NEAR(double(frames), double(kRate), double(kStep));
    // The middle half of the second avoids the edges of the decoded tone.
    EXPECT_GT(rms(mixed, kRate / 4, 3 * kRate / 4), 3000.0);
    EXPECT_NEAR(frequency(mixed, kRate / 4, 3 * kRate / 4), 440.0, 10.0);
}

TEST_F(MediaGraphTest, SeekPauseRunAndStopMoveThePositionAsAsked) {
    MediaGraph g;
    ASSERT_TRUE(g.renderFile(tone()));
    ASSERT_TRUE(g.setPositions(kSecond / 2, kSecond));
    ASSERT_TRUE(g.run());
    audioPump(kRate / 4);
    // The tolerance is one sample of the 8000 Hz tone. Half a second plus a quarter second pumped
    // gives 0.75 s.
    EXPECT_NEAR(double(position(g)), 0.75 * kSecond, kSecond / 8000.0);

    ASSERT_TRUE(g.pause());
    EXPECT_EQ(g.state(), GraphState::Paused);
    int64_t held = position(g);
    // While paused, the output is silent and the position does not move.
    EXPECT_EQ(rms(play(kRate / 10)), 0.0);
    EXPECT_EQ(position(g), held);

    ASSERT_TRUE(g.stop());
    EXPECT_EQ(g.state(), GraphState::Stopped);
    EXPECT_EQ(position(g), held);  // stopping does not rewind
    ASSERT_TRUE(g.run());
    // Running again continues from the held position, so the tone is heard.
    EXPECT_GT(rms(play(kRate / 10)), 1000.0);

    EXPECT_NE(playToCompletion(g, kRate), 0u);
    EXPECT_EQ(position(g), kSecond);
    // Like a loop: pause, rewind, run again, and the end comes round once more.
    ASSERT_TRUE(g.pause());
    int64_t stop = 0;
    ASSERT_TRUE(g.stopPosition(stop));
    // Rewinding to 0 while keeping the read-back stop position makes the full second play again
    // before the next completion.
    ASSERT_TRUE(g.setPositions(0, stop));
    ASSERT_TRUE(g.run());
    EXPECT_NEAR(double(playToCompletion(g, 2 * kRate)), double(kRate), double(kStep));

    // Refused: a negative start, an end past the one-second duration, and an end before the start.
    for (auto [current, end] : {std::pair<int64_t, int64_t>{-1, kSecond}, {0, kSecond + 1},
                                {kSecond / 2, kSecond / 4}}) {
        EXPECT_FALSE(g.setPositions(current, end)) << current << ".." << end;
    }
}

TEST_F(MediaGraphTest, AnEarlierStopPositionEndsTheStreamThere) {
    MediaGraph g;
    ASSERT_TRUE(g.renderFile(tone()));
    ASSERT_TRUE(g.setPositions(0, kSecond / 4));
    ASSERT_TRUE(g.run());
    EXPECT_NEAR(double(playToCompletion(g, kRate)), double(kRate / 4), double(kStep));
    EXPECT_EQ(position(g), kSecond / 4);
}

TEST_F(MediaGraphTest, VolumeIsInHundredthsOfADecibel) {
    MediaGraph g;
    ASSERT_TRUE(g.renderFile(tone()));
    ASSERT_TRUE(g.run());
    // Each level is measured over the same stretch: the volume is set, playback rewinds to a
    // quarter second in, and a quarter second is played.
    auto levelAt = [&](int32_t volume) {
        EXPECT_TRUE(g.setVolume(volume));
        EXPECT_TRUE(g.setPositions(kSecond / 4, kSecond));
        return rms(play(kRate / 4));
    };
    double full = levelAt(kMediaVolumeFull);
    // Hundredths of a decibel map to amplitude as 10^(v / 2000). -2000 gives 0.1, and -600 gives
    // 10^(-0.3), about 0.501.
    EXPECT_NEAR(levelAt(-2000) / full, 0.1, 0.002);   // -20 dB
    EXPECT_NEAR(levelAt(-600) / full, 0.501, 0.005);  // -6 dB
    EXPECT_EQ(levelAt(kMediaVolumeSilent), 0.0);
    // Starts at 1 so the check below proves that volume() writes its result.
    int32_t volume = 1;
    EXPECT_TRUE(g.volume(volume));
    EXPECT_EQ(volume, kMediaVolumeSilent);
    // Both values are refused, and the stored volume stays at silent.
    EXPECT_FALSE(g.setVolume(100));
    EXPECT_FALSE(g.setVolume(-10001));
    EXPECT_TRUE(g.volume(volume));
    EXPECT_EQ(volume, kMediaVolumeSilent);
}

TEST_F(MediaGraphTest, GraphsAndWaveStreamsMixIntoOneOutput) {
    MediaGraph g;
    ASSERT_TRUE(g.renderFile(tone()));
    ASSERT_TRUE(g.run());
    std::vector<int16_t> alone = play(kRate / 10);

    WaveFormat f;
    f.channels = 1;
    f.samplesPerSec = kRate;
    f.bitsPerSample = 16;
    f.blockAlign = 2;
    f.avgBytesPerSec = 2 * kRate;
    WaveOutHandle h = 0;
    ASSERT_EQ(waveOutOpen(&h, 0, f, nullptr, 0), WaveResult::Ok);
    std::vector<uint8_t> constant(2 * kRate / 10);
    // Every little-endian sample of this tenth of a second is 1000, the amount the sum below
    // expects to be added.
    for (std::size_t i = 0; i < constant.size(); i += 2) constant[i] = 0xE8, constant[i + 1] = 0x03;
    WaveHeader header;
    header.data = constant.data();
    header.bufferLength = uint32_t(constant.size());
    ASSERT_EQ(waveOutPrepareHeader(h, &header), WaveResult::Ok);
    ASSERT_EQ(waveOutWrite(h, &header), WaveResult::Ok);
    // Rewinds the graph so `together` covers the same stretch of the tone as `alone`.
    ASSERT_TRUE(g.setPositions(0, kSecond));
    std::vector<int16_t> together = play(kRate / 10);
    ASSERT_EQ(together.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
        ASSERT_EQ(together[i], alone[i] + 1000) << "sample " << i;
    // The buffer has fully played by now; waiting lets its done message arrive before close, which
    // refuses streams with queued buffers.
    waveOutWaitForCallbacks();
    EXPECT_EQ(waveOutClose(h), WaveResult::Ok);
}

TEST_F(MediaGraphTest, EventWaitsCanBeAborted) {
    MediaGraph g;
    ASSERT_TRUE(g.renderFile(tone()));
    GraphWait result = GraphWait::Event;
    // Whether the waiter starts waiting before or after the abort, it returns Aborted, because the
    // abort stays in force until it is cleared.
    std::thread waiter([&] {
        GraphEvent e;
        result = g.waitEvent(e, kInfinite);
    });
    g.abortEventWaits(true);
    waiter.join();
    EXPECT_EQ(result, GraphWait::Aborted);
    GraphEvent e;
    EXPECT_EQ(g.waitEvent(e, kInfinite), GraphWait::Aborted);
    g.abortEventWaits(false);
    // Once the abort is cleared, waits block again; the graph is not running, so no event comes
    // and 10 ms times out.
    EXPECT_EQ(g.waitEvent(e, 10), GraphWait::Timeout);
}

TEST_F(MediaGraphTest, FilesWithoutARendererAreRefused) {
    std::vector<uint8_t> amr = formats::amrFile(formats::sineTone(440, 800, 8000));
    std::vector<uint8_t> wideband{'#', '!', 'A', 'M', 'R', '-', 'W', 'B', '\n', 0x04};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // The file name's extension picks the renderer: AMR content under .mp3, .wav or no extension
    // is refused. Content is checked only once a renderer is chosen.
    const Case cases[] = {
        {"tone.mp3", amr, "no renderer"},
        {"tone.wav", amr, "no renderer"},
        {"tone", amr, "no renderer"},
        {"noise.mid", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "not a MIDI file"},
        {"wide.amr", wideband, "not an AMR-NB file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        MediaGraph g;
        EXPECT_FALSE(g.renderFile(file(c.name, c.bytes)));
        EXPECT_TRUE(log.contains(c.logged));
        // After a refused file, the graph can neither run nor report a duration.
        EXPECT_FALSE(g.run());
        int64_t units;
        EXPECT_FALSE(g.duration(units));
    }
    LogCapture log;
    MediaGraph missing;
    EXPECT_FALSE(missing.renderFile((m_dir / "missing.amr").string()));
    EXPECT_TRUE(log.contains("cannot read"));

    MediaGraph upper;
    // The extension is matched regardless of case.
    EXPECT_TRUE(upper.renderFile(file("TONE.AMR", amr)));
    // A graph that has already rendered a file refuses a second one.
    EXPECT_FALSE(upper.renderFile(file("again.amr", amr)));
}
