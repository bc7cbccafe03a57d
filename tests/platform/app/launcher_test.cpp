// The command line of the executable and the localized start-up texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/fs/paths.h"
#include "host/window/instance_lock.h"
#include "platform/app/launcher.h"
#include "tools/formats/archive_file.h"
#include "tests/support/temp_folder.h"

namespace mrc::test {
namespace {

// Wraps parseCommandLine for the tests: the result is empty when the line is refused, and the
// reason is handed back only when errorOut is given.
std::optional<LaunchOptions> parse(std::vector<std::string> args, std::string* errorOut = nullptr) {
    std::string error;
    auto o = parseCommandLine(args, error);
    if (errorOut) *errorOut = error;
    return o;
}

TEST(LauncherTest, OptionsFillTheStartUpOptions) {
    // Either form of a value, mixed.
    auto o = parse({"--data", "d", "--save-dir=s", "--headless", "--display", "ddraw", "--frames=25",
                    "--screenshot", "shot.png", "--input=in.txt", "--log", "log.txt", "--fixed-step=40",
                    "--frame-hashes", "h.txt", "--trace-states", "--trace-reads", "--quiet"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(o->saveDir, "s");
    EXPECT_EQ(o->shell.backend, host::Backend::Headless);
    // Giving --headless picks the backend but leaves backendChosen false. With no option at all,
    // backendChosen is true and the backend follows displayAvailable.
    EXPECT_FALSE(o->shell.backendChosen);
    // --display values come back upper-cased as UTF-16 text, so ddraw gives DDRAW.
    EXPECT_EQ(o->shell.displayType, u"DDRAW");
    EXPECT_EQ(o->shell.frameLimit, 25u);
    EXPECT_EQ(o->shell.screenshotPath, "shot.png");
    EXPECT_EQ(o->inputFile, "in.txt");
    EXPECT_FALSE(o->shell.script) << "read by veltranoMain, once the log is set";
    EXPECT_EQ(o->logFile, "log.txt");
    EXPECT_EQ(o->fixedStepMs, 40u);
    EXPECT_EQ(o->frameHashesFile, "h.txt");
    EXPECT_TRUE(o->traceStates);
    EXPECT_TRUE(o->traceReads);
    EXPECT_TRUE(o->quiet);
    EXPECT_EQ(parse({"--data=a=b"})->dataDir, "a=b") << "the first '=' ends the name";
    // Leading zeros are accepted, and UINT64_MAX itself still parses; one more than it is refused
    // in BadCommandLinesSayWhy.
    for (auto [frames, n] : {std::pair{"0000000000000000005", uint64_t{5}}, {"18446744073709551615", UINT64_MAX}})
        EXPECT_EQ(parse({"--frames", frames})->shell.frameLimit, n) << frames;
    // A fixed step paces the sound by the frames, recorded or not.
    EXPECT_TRUE(o->shell.audioPacedByFrames);
    EXPECT_EQ(o->shell.audioRecordPath, "");
    // --record-audio is accepted once --fixed-step is present; given alone it is an error.
    EXPECT_EQ(parse({"--fixed-step", "33", "--record-audio", "a.wav"})->shell.audioRecordPath, "a.wav");
}

TEST(LauncherTest, ScreenshotsOfChosenFramesAreGivenOneByOneInEitherForm) {
    // Each --screenshot-at takes a frame number and a path, either as two words or with the number
    // after '='. The path is the next word even when it holds '='. Repeats of a frame stay
    // separate entries in the order given. A frame equal to the --frames limit, 300 here, is
    // accepted.
    auto o = parse({"--screenshot-at", "120", "a.png", "--frames", "300", "--screenshot-at=300", "b=c.png",
                    "--screenshot-at", "120", "again.png"});
    ASSERT_TRUE(o);
    ASSERT_EQ(o->shell.frameShots.size(), 3u);
    const std::pair<uint64_t, std::string> want[] = {{120, "a.png"}, {300, "b=c.png"}, {120, "again.png"}};
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(o->shell.frameShots[i].frame, want[i].first) << i;
        EXPECT_EQ(o->shell.frameShots[i].path, want[i].second) << i;
    }
    EXPECT_TRUE(parse({})->shell.frameShots.empty());
}

// Each frame's line is in the file as soon as it is written, while the run still holds the file.
TEST(LauncherTest, FrameHashLinesReachTheFileOneByOne) {
    test_support::TempFolder dir;
    const std::string path = (dir.path() / "hashes.txt").string();
    // The deleter closes the file when its last owner lets go. The reads below happen while the
    // file is still open, so each line must already be flushed.
    std::shared_ptr<FILE> file(std::fopen(path.c_str(), "w"), [](FILE* f) { std::fclose(f); });
    ASSERT_TRUE(file);
    auto sink = frameHashWriter(file);
    auto text = [&] {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Each line is the frame number, a space, and the hash as 16 lower-case hex digits padded with
    // zeros.
    sink(1, 0x1234);
    EXPECT_EQ(text(), "1 0000000000001234\n");
    sink(2, 0xabcdef0123456789ull);
    EXPECT_EQ(text(), "1 0000000000001234\n2 abcdef0123456789\n");
}

TEST(LauncherTest, DefaultsAndDisplayTypes) {
    auto o = parse({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->dataDir, "data");
    EXPECT_EQ(o->shell.displayType, u"GDI");
    EXPECT_EQ(o->shell.frameLimit, 0u);
    EXPECT_EQ(o->fixedStepMs, 0u);
    EXPECT_FALSE(o->shell.audioPacedByFrames) << "the sound plays in real time";
    EXPECT_FALSE(o->quiet);
    EXPECT_TRUE(o->shell.backendChosen);
    // With no option the backend follows displayAvailable, so this holds on machines with and
    // without a display.
    EXPECT_EQ(o->shell.backend, displayAvailable() ? host::Backend::Sdl : host::Backend::Headless);
    // --display matches without regard to case: gdi, AUTO and DDraw all pass.
    for (auto [mode, type] : {std::pair{"gdi", u"GDI"}, {"AUTO", u"AUTO"}, {"DDraw", u"DDRAW"}})
        EXPECT_EQ(parse({"--display", mode})->shell.displayType, type) << mode;
}

TEST(LauncherTest, BadCommandLinesSayWhy) {
    // The cases cover both forms of the options. A missing value and an empty one after '=' give
    // different messages, out-of-range numbers (0, 2^64, 60001) are refused, and a bare word is
    // reported as an unknown option.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value (N)"},
        {{"--frames", "0"}, "--frames takes a positive number, not \"0\""},
        {{"--frames", "-3"}, "--frames takes a positive number"},
        {{"--frames", "12x"}, "--frames takes a positive number"},
        {{"--frames", "18446744073709551616"}, "--frames takes a positive number"},
        {{"--frames="}, "--frames needs a value (N), not an empty one"},
        {{"--display", "opengl"}, "--display takes gdi, ddraw or auto"},
        {{"--fixed-step", "0"}, "--fixed-step takes milliseconds from 1 to 60000, not \"0\""},
        {{"--fixed-step=60001"}, "--fixed-step takes milliseconds"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--record-audio", "a.wav"}, "--record-audio needs --fixed-step"},
        {{"--screenshot-at"}, "--screenshot-at needs 2 values (N FILE)"},
        {{"--screenshot-at", "5"}, "--screenshot-at needs 2 values (N FILE)"},
        {{"--screenshot-at=5"}, "--screenshot-at needs 2 values (N FILE)"},
        {{"--screenshot-at", "0", "a.png"}, "--screenshot-at takes a positive frame number, not \"0\""},
        {{"--screenshot-at", "a.png", "5"}, "--screenshot-at takes a positive frame number, not \"a.png\""},
        {{"--screenshot-at", "5", ""}, "--screenshot-at needs a value (N FILE), not an empty one"},
        {{"--frames", "40", "--screenshot-at", "41", "a.png"},
         "--screenshot-at 41 is after the run's last frame (--frames 40)"},
        {{"--fast"}, "unknown option --fast (try --help)"},
        {{"--fast=1"}, "unknown option --fast"},
        {{"data"}, "unknown option data"},
    };
    // Each error is matched as a substring, so a case may give only the start of a longer message.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(LauncherTest, HelpGivesEveryOptionTheDefaultsTheKeysAndTheExitCodes) {
    std::string help = usageText();
    for (const char* needle : {"--data DIR", "--save-dir DIR", "--fixed-step MS", "--frame-hashes FILE", "--quiet",
                               "--trace-states", "--trace-reads", "--log FILE", "--record-audio FILE", "--screenshot-at N FILE", "--opt=VALUE", "default: ./data", "Keys:", "F1, F2",
                               "Exit codes:"})
        EXPECT_NE(help.find(needle), std::string::npos) << needle;
    // The usage text must hold this machine's default save folder and runtime folder, so what it
    // must contain depends on where it runs.
    EXPECT_NE(help.find(host::fs::defaultSaveFolder().string()), std::string::npos);
    EXPECT_NE(help.find(host::defaultRuntimeDir()), std::string::npos) << "the lock's folder";
}

// Each cause of a failed run (exit 1) that the README lists, in its words.
TEST(LauncherTest, HelpNamesEveryCauseOfAFailedRun) {
    std::string help = usageText();
    // Newlines become spaces so that a cause the text wraps across lines still matches as one
    // phrase.
    std::replace(help.begin(), help.end(), '\n', ' ');
    for (const char* cause : {"window, display or runtime could not start", "an exception it did not handle",
                              "a screenshot or the sound recording could not be written",
                              "a frame of --screenshot-at never came", "the input script stalled",
                              "an entry of data.bar could no longer be read"})
        EXPECT_NE(help.find(cause), std::string::npos) << cause << "\n" << help;
}

// An archive whose index reads whole passes; each way of failing names the archive as given.
TEST(LauncherTest, DataArchiveChecks) {
    test_support::TempFolder dir;
    formats::ArchiveWriter writer;
    writer.addText("app.jad", "MIDlet-Name: x\n");
    writer.addText("constants.bin", "");
    // The archive has two entries, so the index declares 2 and the errors below count entries as
    // "of 2".
    std::vector<uint8_t> good = writer.build();
    std::filesystem::create_directories(dir / "empty");
    const std::string data = (dir / "data").string();
    std::filesystem::create_directories(data);
    auto archiveWith = [&](std::vector<uint8_t> bytes) {
        test_support::writeBytes(dir / "data" / "data.bar", bytes);
        return checkDataArchive(data);
    };
    EXPECT_EQ(archiveWith(good), "");
    EXPECT_EQ(archiveWith({0, 0}), "") << "no entries is an index too";
    const std::string index = "the index of " + data + "/data.bar cannot be read: ";
    EXPECT_EQ(archiveWith({}), index + "the file is too short");
    // Read as a signed big-endian count, 0xFF 0xFE gives -2.
    EXPECT_EQ(archiveWith({0xFF, 0xFE}), index + "it declares -2 entries");
    // After the 2-byte count, the 2-byte name length and the 7-byte name, byte 12 falls inside the
    // first entry's offset, so the index runs out within entry 1.
    EXPECT_EQ(archiveWith(std::vector<uint8_t>(good.begin(), good.begin() + 12)), index + "it ends in entry 1 of 2");
    std::vector<uint8_t> badName = good;
    badName[4] = 0xFF;  // the first byte of the first name
    EXPECT_EQ(archiveWith(badName), index + "the name of entry 1 is malformed");
    // The index whole, the entries' bytes cut: refused at the first entry that runs past the end.
    const std::string archive = data + "/data.bar";
    // The 15 bytes of app.jad's text are the last in the file, from size minus 15 to size, so
    // cutting 3 bytes makes that entry overrun.
    std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    EXPECT_EQ(archiveWith(cut), archive + " is cut short: entry 1 of 2 (app.jad) runs past its end (bytes " +
                                    std::to_string(good.size() - 15) + " to " + std::to_string(good.size()) +
                                    " of a file of " + std::to_string(cut.size()) + ")");
    std::vector<uint8_t> negative = good;
    negative[4 + 7] = 0xFF;  // the first entry's offset, after its 2-byte length and 7-byte name
    // Only the start of the message is compared, through rfind at position 0, so the exact number
    // printed after the minus sign is left open.
    EXPECT_EQ(archiveWith(negative).rfind("the index of " + archive + " is damaged: entry 1 of 2 (app.jad) has offset -", 0),
              0u)
        << archiveWith(negative);

    // A missing data.bar, a missing folder and a folder named data.bar each give their own
    // message, naming the path as given.
    EXPECT_EQ(checkDataArchive((dir / "empty").string()),
              "no data.bar in the data folder " + (dir / "empty").string() + " (give it with --data DIR)");
    EXPECT_EQ(checkDataArchive((dir / "none").string()),
              "the data folder " + (dir / "none").string() + " does not exist (give it with --data DIR)");
    std::filesystem::create_directories(dir / "folder" / "data.bar");
    EXPECT_EQ(checkDataArchive((dir / "folder").string()),
              (dir / "folder" / "data.bar").string() + " is a folder, not the data file")
        << "said as what is there";
}

// The texts come from the language last passed to setLocalizedMessages, a state kept between
// calls, so each case sets it before reading.
TEST(LocalizedMessages, ChosenByThePrimaryLanguage) {
    const struct {
        uint32_t language;
        uint32_t index;
        const char16_t* text;
    } cases[] = {
        {9, 6, u"Please wait"},
        {5, 2, u"Poznámka"},
        {5, 6, u"Please wait"},
        {7, 6, u"Bitte warten"},
        {7, 3, u"Wirklich beenden?"},
        {10, 0, u"Juego instalado.\n¿Quieres ejecutarlo ahora?"},
        {12, 6, u"Merci de patienter"},
        {22, 2, u"Aviso"},
        {0x3FF, 6, u"Please wait"},
        {12, 7, u"Cannot install the game. You need at least %.2f of free storage space."},
    };
    // A language lacking a text (5 at index 6, 12 at index 7) and an unknown one (0x3FF) both get
    // the same English text as language 9.
    for (const auto& c : cases) {
        setLocalizedMessages(c.language);
        EXPECT_EQ(std::u16string(localizedMessage(c.index)), c.text) << c.language << "/" << c.index;
    }
    // Indexes past the table, such as 8 or uint32_t(-1), give the text NULL; language 12 is still
    // selected here from the last case.
    EXPECT_EQ(std::u16string(localizedMessage(8)), u"NULL");
    EXPECT_EQ(std::u16string(localizedMessage(uint32_t(-1))), u"NULL");
    // Language 9 is set again so that later tests do not read the texts of the last case.
    setLocalizedMessages(9);
}

}  // namespace
}  // namespace mrc::test
