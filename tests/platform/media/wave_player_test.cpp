/*
 * Drives SoundPlayerWAVE through the Manager and the headless mixer. It covers the state steps and
 * the IllegalStateExceptions of unrealized and closed players, playing to the end and looping,
 * mute, and the clamping of level and rate together with their effect on the wave-out device word.
 * It also covers malformed data, headers that claim more PCM than they hold, media time over long
 * runs, and closing by the collector. framesUntilEnd measures how long a start plays by pumping 10
 * ms at a time until getState leaves 400. deviceVolume reads the device word that levels write.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/media/sound_player_wave.h"
#include "tests/platform/media/media_fixture.h"

namespace mrc::test {
namespace {

// The WAVE sound lasts 0.1 s: 4410 output frames.
constexpr uint32_t kSoundFrames = kOutputRate / 10;

class WavePlayerTest : public MediaTest {
protected:
    // The cast holds because the audio/x-wav type alone decides the family, whatever the bytes
    // are.
    SoundPlayerWAVE* newPlayer(const std::vector<uint8_t>& bytes = waveSound()) {
        return static_cast<SoundPlayerWAVE*>(createPlayer(bytes, "audio/x-wav"));
    }
    // Pumps in 10 ms steps while the player stays started; the frames pumped until it stopped
    // (0 when it still plays after `limit`), and the mix.
    static uint32_t framesUntilEnd(javax_microedition_media_Player* p, uint32_t limit,
                                   std::vector<int16_t>* mixed = nullptr) {
        // Time is measured in steps of 441 frames, and a stop anywhere inside a step reports that
        // step's end, which is why callers allow a tolerance of kTenMs.
        for (uint32_t pumped = 0; pumped < limit;) {
            std::vector<int16_t> part = pump(kTenMs);
            if (mixed) mixed->insert(mixed->end(), part.begin(), part.end());
            pumped += kTenMs;
            // pump waits for the callbacks of the mixed frames, so an end-of-sound message has
            // arrived before the state is read.
            if (p->getState() != 400) return pumped;
        }
        return 0;
    }
    static uint32_t deviceVolume() {
        uint32_t word = 0;
        host::waveOutGetVolume(host::kWaveOutDevice0, &word);
        return word;
    }
};

}  // namespace

// As these checks assert, the states are 100 unrealized, 200 realized, 300 prefetched, 400 started
// and 0 closed.
TEST_F(WavePlayerTest, StatesFromNewToClosedWithTheirExceptions) {
    SoundPlayerWAVE* w = newPlayer();
    javax_microedition_media_Player* p = player(w);
    EXPECT_EQ(p->getState(), 100);
    // Before realize, getContentType returns null and leaves an IllegalStateException pending;
    // takePending clears it, so the next check starts with none.
    EXPECT_EQ(p->getContentType(), nullptr);
    EXPECT_EQ(takePending(), kClass_java_lang_IllegalStateException);
    EXPECT_EQ(p->getDuration(), 0);  // allowed before realize
    EXPECT_EQ(takePending(), 0);

    p->realize();
    EXPECT_EQ(p->getState(), 200);
    EXPECT_EQ(p->getContentType()->toStdString(), "audio/x-wav");
    // 4454 bytes at (22050 / 1000) × 16 / 8 = 44 bytes a millisecond.
    EXPECT_EQ(p->getDuration(), 101000);
    EXPECT_EQ(w->waveFormat().samplesPerSec, 22050u);
    // 2205 samples of 16 bits make 4410 bytes of PCM.
    EXPECT_EQ(w->pcmDataLength(), 4410u);
    p->prefetch();
    EXPECT_EQ(p->getState(), 300);
    p->deallocate();
    EXPECT_EQ(p->getState(), 200);
    p->start();  // prefetches on the way
    EXPECT_EQ(p->getState(), 400);
    p->stop();
    // stop falls back to prefetched, not to realized.
    EXPECT_EQ(p->getState(), 300);

    p->close();
    EXPECT_EQ(p->getState(), 0);
    // close gives up the wave-out device, which leaves the handle at 0.
    EXPECT_EQ(w->device(), 0u);
    // The second pass shows that a repeated close or a start changes nothing, and the same
    // exceptions come again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p->getDuration(), 0);
        EXPECT_EQ(takePending(), kClass_java_lang_IllegalStateException);
        EXPECT_EQ(p->getMediaTime(), 0);
        EXPECT_EQ(takePending(), kClass_java_lang_IllegalStateException);
        p->close();  // a closed player stays as it is
        p->start();
        EXPECT_EQ(p->getState(), 0);
    }
}

// At its end the player falls back to 300, and the next start plays it again from the beginning.
TEST_F(WavePlayerTest, PlaysToItsEndThenBackTo300AndAgainOnTheNextStart) {
    javax_microedition_media_Player* p = player(newPlayer());
    p->start();
    for (int round = 0; round < 2; ++round) {
        std::vector<int16_t> mixed;
        uint32_t frames = framesUntilEnd(p, kSoundFrames * 4, &mixed);
        // Each round should last 4410 frames, give or take one 441-frame step.
        EXPECT_NEAR(double(frames), double(kSoundFrames), double(kTenMs)) << round;
        EXPECT_EQ(p->getState(), 300);
        // The tone is checked up to one step before its end, and silence from one step after it.
        EXPECT_GT(rms(mixed, 0, kSoundFrames - kTenMs), 5000.0) << round;
        EXPECT_EQ(rms(mixed, kSoundFrames + kTenMs, mixed.size() / 2), 0.0) << round;
        p->start();
    }
}

// A loop count takes effect only when it is set before the first realize: 0 and 1 play once, 3
// plays three times, -1 never ends, and 3 set after realize plays once.
TEST_F(WavePlayerTest, LoopCountsSetBeforeTheFirstRealize) {
    struct Case {
        int32_t count;
        bool realizeFirst;
        uint32_t plays;  // 0: still playing after twenty
    } cases[] = {{0, false, 1}, {1, false, 1}, {3, false, 3}, {-1, false, 0}, {3, true, 1}};
    for (const Case& c : cases) {
        javax_microedition_media_Player* p = player(newPlayer());
        if (c.realizeFirst) p->realize();
        p->setLoopCount(c.count);
        p->start();
        uint32_t frames = framesUntilEnd(p, kSoundFrames * 20);
        // An endless loop stays at 400; stop brings it to 300, and the mixer then gives silence.
        if (c.plays == 0) {
            EXPECT_EQ(frames, 0u) << c.count;
            EXPECT_EQ(p->getState(), 400);
            p->stop();
            EXPECT_EQ(p->getState(), 300);
            EXPECT_EQ(rms(pump(kTenMs)), 0.0);
        } else {
            // For example, a count of 3 should give 3 × 4410 = 13230 frames, plus or minus 441.
            EXPECT_NEAR(double(frames), double(c.plays * kSoundFrames), double(kTenMs))
                << c.count << (c.realizeFirst ? " after realize" : "");
        }
        p->close();
    }
}

TEST_F(WavePlayerTest, AMutedStartPlaysNothingAndStaysAt300) {
    SoundPlayerWAVE* w = newPlayer();
    javax_microedition_media_Player* p = player(w);
    w->setMute(true);
    EXPECT_TRUE(w->isMuted());
    p->start();
    // A muted start never reaches 400.
    EXPECT_EQ(p->getState(), 300);
    EXPECT_EQ(rms(pump(kSoundFrames)), 0.0);
    w->setMute(false);
    p->start();
    EXPECT_EQ(p->getState(), 400);
    EXPECT_GT(rms(pump(kSoundFrames / 2)), 5000.0);
}

TEST_F(WavePlayerTest, LevelsAreClampedAndSetTheDeviceVolume) {
    SoundPlayerWAVE* w = newPlayer();
    // setLevel returns the previous level, 100 at first. With no device open, 70 is only stored
    // and the device word stays as it was.
    EXPECT_EQ(w->setLevel(70), 100);  // no device yet: only stored
    EXPECT_EQ(deviceVolume(), 0xFFFFFFFFu);
    host::waveOutSetVolume(host::kWaveOutDevice0, 0x8000);
    // Prefetch reads the device word: 0x8000 × 100 / 65535 truncates to 50.
    player(w)->prefetch();  // takes the level from the device
    EXPECT_EQ(w->getLevel(), 50);
    struct Case {
        int32_t level, stored;
    } cases[] = {{150, 100}, {-5, 0}, {40, 40}, {100, 100}, {0, 0}};
    // Each setLevel returns the level stored before it, starting from the 50 read at prefetch.
    int32_t previous = 50;
    for (const Case& c : cases) {
        EXPECT_EQ(w->setLevel(c.level), previous) << c.level;
        EXPECT_EQ(w->getLevel(), c.stored);
        // The low half of the word is stored × 65535 / 100; for example, 40 gives 26214.
        EXPECT_EQ(deviceVolume(), uint32_t(c.stored) * 65535 / 100) << c.level;  // high half 0
        previous = c.stored;
    }
}

// Prefetch saves the device word and close restores it. A player that was only realized saved
// nothing, so close leaves 10 × 65535 / 100 = 6553.
TEST_F(WavePlayerTest, CloseGivesBackOnlyAVolumeItSaved) {
    host::waveOutSetVolume(host::kWaveOutDevice0, 0xC000C000u);
    SoundPlayerWAVE* prefetched = newPlayer();
    player(prefetched)->prefetch();
    prefetched->setLevel(10);
    player(prefetched)->close();
    EXPECT_EQ(deviceVolume(), 0xC000C000u);

    SoundPlayerWAVE* realized = newPlayer();
    player(realized)->realize();  // saves nothing
    realized->setLevel(10);
    player(realized)->close();
    EXPECT_EQ(deviceVolume(), 6553u);  // left as set, not a volume of 0
}

// Rates are clamped to the range 50000 to 200000, with 100000 as normal speed. A negative rate
// gives -1, and the getRate check is skipped for it.
TEST_F(WavePlayerTest, RatesAreClampedToHalfAndDoubleSpeed) {
    SoundPlayerWAVE* w = newPlayer();
    EXPECT_EQ(w->setRate(100000), -1);  // no device before realize
    EXPECT_EQ(w->getRate(), -1);
    player(w)->realize();
    EXPECT_EQ(w->getMinRate(), 50000);
    EXPECT_EQ(w->getMaxRate(), 200000);
    struct Case {
        int32_t asked, set;
    } cases[] = {{10000, 50000}, {300000, 200000}, {150000, 150000}, {100000, 100000}, {-1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(w->setRate(c.asked), c.set) << c.asked;
        if (c.set > 0) {
            EXPECT_EQ(w->getRate(), c.set);
        }
    }
    // After this tempo the sound should end in about 2205 frames, plus or minus one step.
    EXPECT_EQ(w->setTempo(200000), 200000);
    EXPECT_EQ(w->getTempo(), 200000);
    player(w)->start();  // twice the speed: half the time
    EXPECT_NEAR(double(framesUntilEnd(player(w), kSoundFrames * 2)), double(kSoundFrames / 2), double(kTenMs));
}

// Each malformed case still yields a player object, but neither start nor prefetch moves it past
// 100; only the no-PCM case logs a message.
TEST_F(WavePlayerTest, DataThatIsNoWaveSoundStaysUnrealized) {
    std::vector<uint8_t> good = waveSound();
    std::vector<uint8_t> noPcm = formats::waveFile({}, 1, 22050);
    std::vector<uint8_t> riffx = good;
    // Changes the last letter of the RIFF tag.
    riffx[3] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    } cases[] = {
        {"shorter than a header", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, nullptr},
        {"header cut by one byte", std::vector<uint8_t>(good.begin(), good.begin() + 43), nullptr},
        {"not RIFF", riffx, nullptr},
        {"no PCM", noPcm, "SoundPlayerWAVE::realize(): readSoundFilePcmData returned -1.\n"},
    };
    // The log is cleared for each case, so a message is only found if this case wrote it.
    for (const Case& c : cases) {
        log.clear();
        javax_microedition_media_Player* p = player(createPlayer(c.bytes, "audio/x-wav"));
        ASSERT_NE(p, nullptr) << c.name;
        p->start();
        EXPECT_EQ(p->getState(), 100) << c.name;
        p->prefetch();
        EXPECT_EQ(p->getState(), 100) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
        }
        p->close();
    }
}

// A header claiming more PCM than the data holds keeps its length: the rest plays as silence.
TEST_F(WavePlayerTest, AClaimedLengthPastTheDataPlaysASilentTail) {
    // A header alone that claims 100 bytes still realizes, and it keeps the claimed length.
    SoundPlayerWAVE* bare = newPlayer(formats::waveFile({}, 1, 22050, 100));
    player(bare)->realize();
    EXPECT_EQ(player(bare)->getState(), 200) << "a header alone, claiming 100 bytes";
    EXPECT_EQ(bare->pcmDataLength(), 100u);

    // The 0.1 s tone claiming twice its bytes, three times: each round the tone, then as long a silence.
    SoundPlayerWAVE* w = newPlayer(formats::waveFile(formats::monoTone(440, 22050, 2205, 12000), 1, 22050, 8820));
    javax_microedition_media_Player* p = player(w);
    p->setLoopCount(3);
    p->start();
    // 8820 bytes are claimed but only 4410 bytes of tone are stored, so silentLength holds the
    // other 4410.
    EXPECT_EQ(w->pcmDataLength(), 8820u);
    EXPECT_EQ(w->waveHeader().bufferLength, 8820u);
    EXPECT_EQ(w->waveHeader().silentLength, 4410u) << "the silence takes no memory";
    std::vector<int16_t> mixed;
    // Each round is 4410 tone samples plus 2205 silent ones at 22050 Hz, which is 8820 output
    // frames; three rounds make 26460 frames, that is 6 × kSoundFrames.
    EXPECT_NEAR(double(framesUntilEnd(p, kSoundFrames * 10, &mixed)), double(6 * kSoundFrames), double(kTenMs));
    for (uint32_t round = 0; round < 3; ++round) {
        // Round r starts at r × 8820 frames. Both the tone and the silence are checked one step
        // inside their edges.
        const uint32_t at = round * 2 * kSoundFrames;
        EXPECT_GT(rms(mixed, at + kTenMs, at + kSoundFrames - kTenMs), 5000.0) << round;
        EXPECT_EQ(rms(mixed, at + kSoundFrames + kTenMs, at + 2 * kSoundFrames - kTenMs), 0.0) << round;
    }

    // A length no byte count can carry is memory the player cannot have.
    SoundPlayerWAVE* huge = newPlayer(formats::waveFile({}, 1, 22050, 0xFFFFFFFFu));
    player(huge)->realize();
    EXPECT_EQ(player(huge)->getState(), 100);
    // The failed allocation is logged and the player stays unrealized.
    EXPECT_TRUE(log.contains("tried to calloc 4294967295 bytes"));
}

// A hostile file: 60 bytes whose header claims 1,594,163,452 bytes of PCM. Under a 512 MB limit of
// address space the player realizes, its buffer the file's 16 bytes, and plays them, then the
// silence it claims; the duration is the data's. (A buffer of the claimed length failed under the
// limit, and without one every page of it became resident as it played.)
TEST_F(WavePlayerTest, AFileClaimingGigabytesPlaysItsDataThenSilenceInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the limit";
#endif
    static constexpr uint32_t kClaim = 1594163452;
    // Runs in the child process. It returns 3 when the limit cannot be read or set, 1 after any
    // failed check, and 0 otherwise.
    const auto playsUnderTheLimit = [this] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_AS, &limit) != 0) return 3;
        // Only the soft limit is lowered, to 512 MiB; the hard limit stays as it was.
        limit.rlim_cur = rlim_t{512} << 20;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return 3;
        // 8 samples of 16 bits are 16 bytes of PCM, which after the 44-byte header makes the 60
        // that are checked.
        const std::vector<uint8_t> file = formats::waveFile(std::vector<int16_t>(8, 12000), 1, 22050, kClaim);
        EXPECT_EQ(file.size(), 60u);
        SoundPlayerWAVE* w = newPlayer(file);
        javax_microedition_media_Player* p = player(w);
        p->realize();
        EXPECT_EQ(p->getState(), 200);
        EXPECT_EQ(w->pcmDataLength(), kClaim);
        EXPECT_EQ(w->waveHeader().bufferLength, kClaim);
        EXPECT_EQ(w->waveHeader().silentLength, kClaim - 16);
        EXPECT_EQ(p->getDuration(), 1000) << "60 bytes at 44 a millisecond";
        p->start();
        EXPECT_EQ(p->getState(), 400);
        const std::vector<int16_t> mixed = pump(kSoundFrames);
        // 8 samples at 22050 Hz become about 16 output frames, so the checks stop at 14 and resume
        // at 17 to keep clear of the edge.
        EXPECT_GT(rms(mixed, 0, 14), 11000.0) << "its 8 samples, at twice their rate";
        EXPECT_EQ(rms(mixed, 17, kSoundFrames), 0.0) << "then silence";
        // The claimed length is about 36000 seconds at 44100 bytes a second, so the player is
        // still playing.
        EXPECT_EQ(p->getState(), 400) << "the silence goes on";
        // Media time follows the device position (4410 frames, that is 100000 µs), not the 1000 µs
        // duration.
        EXPECT_NEAR(double(p->getMediaTime()), 100000.0, 1000.0);
        p->close();
        // The parent shows what the child says on its standard error.
        const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
        for (int i = 0; i < result->total_part_count(); ++i)
            if (result->GetTestPartResult(i).failed())
                std::fprintf(stderr, "%s:%d: %s\n", result->GetTestPartResult(i).file_name(),
                             result->GetTestPartResult(i).line_number(), result->GetTestPartResult(i).message());
        return testing::Test::HasFailure() ? 1 : 0;
    };
    // In a child started afresh, where the limit stays.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit skips destructors and atexit handlers, so the child's exit code is the lambda's
    // result; the fflush before it sends any printed failures to the parent.
    EXPECT_EXIT(
        {
            const int failed = playsUnderTheLimit();
            std::fflush(nullptr);
            std::_Exit(failed);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(WavePlayerTest, MediaTimeFollowsTheDeviceAndSetMediaTimeOnlyRestarts) {
    javax_microedition_media_Player* p = player(newPlayer());
    p->start();
    pump(kSoundFrames / 2);
    // Half the sound at 44100 Hz is about 50000 µs.
    EXPECT_NEAR(double(p->getMediaTime()), 50000.0, 1000.0);
    // Both calls return the time asked for, yet the reported time still follows the device, near
    // 50000 µs.
    EXPECT_EQ(p->setMediaTime(0), 0);
    EXPECT_EQ(p->setMediaTime(20000), 20000);
    EXPECT_TRUE(log.contains("WARNING: setMediaTime(long64 now) not implemented for now > 0\n"));
    EXPECT_NEAR(double(p->getMediaTime()), 50000.0, 1000.0);
}

// Past 2^31 microseconds (36 minutes of looping) the media time keeps counting.
TEST_F(WavePlayerTest, MediaTimeIsNotCutToThirtyTwoBits) {
    // The mixer is restarted at 8000 Hz so that 40 minutes of sound take fewer pumped frames.
    host::audioShutdown();
    ASSERT_EQ(host::audioInit(host::AudioBackend::Headless, {8000, false, 0}), host::AudioBackend::Headless);
    SoundPlayerWAVE* w = static_cast<SoundPlayerWAVE*>(
        createPlayer(formats::waveFile(formats::monoTone(440, 8000, 8000, 12000), 1, 8000), "audio/x-wav"));
    javax_microedition_media_Player* p = player(w);
    p->setLoopCount(-1);
    p->realize();
    w->setRate(200000);
    p->start();
    // Each pump is 480000 frames, one minute at 8000 Hz; twenty pumps at double rate give 40
    // minutes, 2.4e9 µs, which is past 2^31.
    for (int minute = 0; minute < 20; ++minute) host::audioPump(8000 * 60);  // 40 minutes of sound
    EXPECT_NEAR(double(p->getMediaTime()), 40.0 * 60 * 1000000, 1000000.0);
}

TEST_F(WavePlayerTest, PlayersAreClosedWhenTheCollectorFreesThem) {
    std::vector<host::WaveOutHandle> devices;
    // Players are made on a thread whose stack is not scanned, and their handles are kept as plain
    // values to probe after collection.
    runOnThreadWithoutSlot([&] {  // made off the scanned stacks: nothing refers to them afterwards
        for (int i = 0; i < 8; ++i) {
            SoundPlayerWAVE* w = newPlayer();
            player(w)->start();
            devices.push_back(w->device());
        }
    });
    scrubStack();
    om()->gc(kGcForced);
    int closed = 0;
    for (host::WaveOutHandle device : devices) {
        host::WaveTime time;
        // A player freed by the collector has closed its device, so the device's handle is
        // reported as invalid.
        if (host::waveOutPosition(device, &time) == host::WaveResult::InvalidHandle) ++closed;
    }
    EXPECT_GE(closed, 6);  // a stale word on the scanned stack may keep one or two
}

}  // namespace mrc::test
