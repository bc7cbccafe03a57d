// The save folder holds saves only. One that cannot be written (made here under a regular file:
// the tests may run as root, whom a folder's permissions do not stop) leaves the music as it is
// and says each kind of failure once on standard error, every one in the --log file; a full one
// (a real full file system: a tmpfs) is said in one line and keeps the saves it holds. The sounds'
// temporary files live in a folder of the run's own under $TMPDIR, gone at the end of every run,
// a failed one or one ended by SIGTERM too; the folders of runs that ended without their exit
// sequence are removed by the next run, those of live runs kept. Two runs side by side on one
// save folder play the same sound.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <set>

#include "tests/e2e/veltrano_run.h"
#include "tests/support/full_disk.h"

namespace {

using namespace e2e;

// New game, the intro skipped, a walk east past the checkpoint (a save).
constexpr const char* kCourtyardScript =
    "50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n200 key tap F2\n290 key down RIGHT\n380 key up RIGHT\n";

class VeltranoFolders : public VeltranoSampleRun {
protected:
    std::filesystem::path tmp() const { return m_dir / "tmp"; }
    std::set<std::string> tmpEntries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tmp())) names.insert(entry.path().filename());
        return names;
    }
    // The courtyard's first 420 frames, standard error apart, the sound recorded into `sound`.
    RunResult courtyard(const std::filesystem::path& saveDir, const std::filesystem::path& sound,
                        std::vector<std::string> more = {}) {
        more.insert(more.begin(), {"--headless", "--fixed-step", "62", "--frames", "420", "--save-dir", saveDir.string(),
                                   "--record-audio", sound.string()});
        return runSplit(VELTRANO_EXECUTABLE, args(kCourtyardScript, more));
    }
    // The loudest sample of a recording (16-bit PCM after its 44-byte header).
    static int peak(const std::filesystem::path& sound) {
        const std::vector<uint8_t> bytes = test_support::readBytes(sound);
        int loudest = 0;
        for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
            loudest = std::max(loudest, std::abs(int(int16_t(bytes[i] | bytes[i + 1] << 8))));
        return loudest;
    }
};

TEST_F(VeltranoFolders, AnUnwritableSaveFolderKeepsTheMusicAndSaysEachFailureOnce) {
    m_verbose = false;
    test_support::writeText(m_dir / "blocker", "");
    const std::string blocked = (m_dir / "blocker" / "save").string();

    RunResult saved = courtyard(m_dir / "save", m_dir / "saved.wav");
    ASSERT_EQ(saved.exitCode, 0) << saved.errors;
    EXPECT_EQ(saved.errors, "");
    std::set<std::string> saveFiles;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "save")) saveFiles.insert(entry.path().filename());
    EXPECT_EQ(saveFiles, (std::set<std::string>{"rms_veltrano.dat", "rms_veltrano.dat_1.dat", "rms_veltrano.dat_2.dat",
                                                "rms_veltrano.dat_3.dat", "rms_veltrano.dat_4.dat", "rms_veltrano.dat_5.dat"}))
        << "the save folder holds the saves only";

    RunResult r = courtyard(m_dir / "blocker" / "save", m_dir / "blocked.wav");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors, "veltrano: the save folder " + blocked +
                            " cannot be created: Not a directory; nothing will be saved\n")
        << "one line says it all: each layer's failure that follows from it is a debug line";
    EXPECT_GT(peak(m_dir / "blocked.wav"), 500) << "the music plays";
    EXPECT_EQ(test_support::readBytes(m_dir / "blocked.wav"), test_support::readBytes(m_dir / "saved.wav"));

    // The log file keeps the repeats.
    const std::filesystem::path log = m_dir / "run.log";
    RunResult logged = courtyard(m_dir / "blocker" / "save", m_dir / "logged.wav", {"--log", log.string()});
    ASSERT_EQ(logged.exitCode, 0) << logged.errors;
    EXPECT_EQ(logged.errors,
              "veltrano: the save folder " + blocked + " cannot be created: Not a directory; nothing will be saved\n");
    std::size_t said = 0, repeats = 0, folder = 0, written = 0;
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        said += line == "veltrano: the save folder " + blocked + " cannot be created: Not a directory; nothing will be saved";
        repeats += line.rfind("record store: cannot write ", 0) == 0;
        folder += line == "fs: cannot create the save folder " + blocked;
        written += line.rfind("Saves: record ", 0) == 0 && line.ends_with(": could not be written");
    }
    EXPECT_EQ(said, 1u) << "the log file says it too";
    EXPECT_GE(repeats, 10u);
    EXPECT_GE(folder, 1u);
    EXPECT_GE(written, 1u);
}

// The writable check writes: a full file system passes every permission. What each layer then
// fails in its own words is kept by the log file only, and so it is when the disk fills later.
TEST_F(VeltranoFolders, AFullSaveFolderIsOneLineAndKeepsItsSaves) {
    m_verbose = false;
    RunResult saved = courtyard(m_dir / "save", m_dir / "saved.wav");
    ASSERT_EQ(saved.exitCode, 0) << saved.errors;
    test_support::MountedTmpfs disk(m_dir / "disk", "64k");
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    const std::filesystem::path fresh = m_dir / "disk" / "fresh", kept = m_dir / "disk" / "kept";
    std::filesystem::create_directories(fresh);
    std::filesystem::copy(m_dir / "save", kept);
    ASSERT_GT(test_support::fillUp(m_dir / "disk" / "filler"), 0u);
    ASSERT_EQ(test_support::fillUp(m_dir / "disk" / "filler"), 0u) << "the disk is full";

    for (const std::filesystem::path& folder : {fresh, kept}) {
        SCOPED_TRACE(folder.filename().string());
        std::map<std::string, std::vector<uint8_t>> before;
        for (const std::string& name : test_support::folderEntries(folder)) before[name] = test_support::readBytes(folder / name);
        const std::string line = "veltrano: the save folder " + folder.string() + " is full; nothing will be saved";

        RunResult r = courtyard(folder, m_dir / "full.wav");
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        EXPECT_EQ(r.errors, line + "\n");

        const std::filesystem::path log = m_dir / (folder.filename().string() + ".log");
        RunResult logged = courtyard(folder, m_dir / "logged.wav", {"--log", log.string()});
        ASSERT_EQ(logged.exitCode, 0) << logged.errors;
        EXPECT_EQ(logged.errors, line + "\n");
        std::size_t said = 0, unwritten = 0;
        std::ifstream lines(log);
        for (std::string l; std::getline(lines, l);) {
            said += l == line;
            unwritten += l.rfind("fs: cannot write " + folder.string() + "/", 0) == 0 &&
                         l.ends_with(": No space left on device");
        }
        EXPECT_EQ(said, 1u);
        if (folder == fresh) {
            EXPECT_GE(unwritten, 2u) << "the log file keeps the repeats";
        } else {
            EXPECT_EQ(unwritten, 0u) << "a start over whole saves writes nothing";
        }

        std::map<std::string, std::vector<uint8_t>> after;
        for (const std::string& name : test_support::folderEntries(folder)) after[name] = test_support::readBytes(folder / name);
        EXPECT_EQ(after, before) << "the saves are kept, and the check leaves nothing";
    }

    // Room for the check's byte but not for a store: the first save that finds the disk full says
    // the same line, once, and the layers' failures after it go to the log file.
    const std::filesystem::path roomy = m_dir / "disk" / "roomy", filler = m_dir / "disk" / "filler";
    std::filesystem::resize_file(filler, std::filesystem::file_size(filler) - 8 * 1024);
    const std::filesystem::path log = m_dir / "roomy.log";
    RunResult r = courtyard(roomy, m_dir / "roomy.wav", {"--log", log.string()});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const std::string line = "veltrano: the save folder " + roomy.string() + " is full; nothing will be saved";
    EXPECT_EQ(r.errors, line + "\n");
    std::size_t said = 0, unwritten = 0;
    std::ifstream lines(log);
    for (std::string l; std::getline(lines, l);) {
        said += l == line;
        unwritten += l.ends_with(": No space left on device");
    }
    EXPECT_EQ(said, 1u);
    EXPECT_GE(unwritten, 1u) << "the log file keeps the failures";
}

// Each run's folder is gone at its end, however the run ends; at its start a run removes the
// folders of runs that ended without their exit sequence (their lock no longer held) and keeps
// those of live runs and those still being made (no lock yet).
TEST_F(VeltranoFolders, TheSoundsTemporaryFolderGoesWithItsRun) {
    for (const char* planted : {"veltrano-sounds-1-ended", "veltrano-sounds-2-alive", "veltrano-sounds-3-new"})
        std::filesystem::create_directories(tmp() / planted);
    test_support::writeText(tmp() / "veltrano-sounds-1-ended" / "lock", "");
    test_support::writeText(tmp() / "veltrano-sounds-1-ended" / "sound1.mid", "MThd");
    test_support::writeText(tmp() / "veltrano-sounds-2-alive" / "lock", "");
    const int alive = ::open((tmp() / "veltrano-sounds-2-alive" / "lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(alive, 0);
    ASSERT_EQ(::flock(alive, LOCK_EX | LOCK_NB), 0);
    const std::set<std::string> kept = {"veltrano-sounds-2-alive", "veltrano-sounds-3-new"};

    const struct {
        const char* end;
        const char* script;
        std::vector<std::string> options;
        int exitCode;
    } cases[] = {
        {"normal", "", {"--frames", "150"}, 0},
        {"failed: the script stalled", "120 focus lost\n", {}, 1},
        {"SIGTERM", "", {"--frames", "1000000"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        std::vector<std::string> more = {"--headless", "--fixed-step", "33"};
        more.insert(more.end(), c.options.begin(), c.options.end());
        e2e::ChildProcess child(VELTRANO_EXECUTABLE, args(c.script, more), env(), output());
        const std::string made = "media: temporary files in " + (tmp() / "veltrano-sounds-").string();
        ASSERT_TRUE(child.waitForLine(made, kRunLimits)) << child.output();
        if (std::string(c.end) == "SIGTERM") child.signal(SIGTERM);
        EXPECT_EQ(child.wait(kRunLimits), c.exitCode) << child.output();
        EXPECT_EQ(tmpEntries(), kept);
    }
    ::close(alive);
}

// The ended run's folder goes at the start, not when the next run first makes a sound: a run that
// ends before its start-up load leaves none behind either.
TEST_F(VeltranoFolders, AnEndedRunsFolderGoesAtTheNextStart) {
    std::filesystem::create_directories(tmp() / "veltrano-sounds-1-ended");
    test_support::writeText(tmp() / "veltrano-sounds-1-ended" / "lock", "");
    RunResult r = run(VELTRANO_EXECUTABLE, args("", {"--headless", "--fixed-step", "62", "--frames", "2"}), env());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.count("media: temporary files in"), 0u) << "the run made no sound";
    EXPECT_EQ(tmpEntries(), std::set<std::string>{});
}

TEST_F(VeltranoFolders, TwoRunsSideBySideOnOneSaveFolderPlayTheSameSound) {
    std::vector<std::unique_ptr<e2e::ChildProcess>> runs;
    for (const char* sound : {"first.wav", "second.wav"})
        runs.push_back(std::make_unique<e2e::ChildProcess>(
            VELTRANO_EXECUTABLE,
            args("", {"--headless", "--fixed-step", "33", "--frames", "100", "--record-audio", (m_dir / sound).string()}),
            env(), output()));
    // Each run has a folder of its own, whether or not the two overlap in time.
    std::set<std::string> folders;
    for (auto& run : runs) {
        EXPECT_EQ(run->wait(kRunLimits), 0) << run->output();
        EXPECT_THAT(run->output(), Not(HasSubstr("cannot write the temporary file")));
        EXPECT_THAT(run->output(), Not(HasSubstr("MediaGraph: cannot read")));
        const std::string out = run->output(), made = "media: temporary files in ";
        const std::size_t at = out.find(made);
        ASSERT_NE(at, std::string::npos) << out;
        folders.insert(out.substr(at + made.size(), out.find('\n', at) - at - made.size()));
    }
    EXPECT_EQ(folders.size(), 2u);
    EXPECT_GT(peak(m_dir / "first.wav"), 500);
    EXPECT_EQ(test_support::readBytes(m_dir / "first.wav"), test_support::readBytes(m_dir / "second.wav"));
    EXPECT_EQ(tmpEntries(), std::set<std::string>{});
}

}  // namespace
