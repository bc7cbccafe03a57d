// veltrano's record store on the sample data end to end: the first start creates the game's five
// records in the save folder, a second start reads them back without a failure, and a start that
// finds its saves damaged says so in one line, loses nothing it can read, and never stops the game.
#include <unistd.h>

#include <functional>
#include <map>

#include "tests/e2e/veltrano_run.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace e2e;

class VeltranoSaves : public VeltranoRun {
protected:
    void SetUp() override {
        VeltranoRun::SetUp();
        ASSERT_TRUE(sample_data::buildArchive().save(m_dir / "data" / formats::kArchiveFileName));
    }
    std::filesystem::path save() const { return m_dir / "save"; }
    static std::string recordName(int id) { return "rms_veltrano.dat_" + std::to_string(id) + ".dat"; }
    // The lines of the saves.
    static Lines said(const RunResult& r) {
        Lines out;
        for (const std::string& l : r.lines)
            if (l.find("Saves: ") != std::string::npos) out.push_back(l);
        return out;
    }
    RunResult veltrano() { return run(VELTRANO_EXECUTABLE, args("", {"--headless", "--fixed-step", "33", "--frames", "3"}), env()); }

    // The game's run, as another user (`nobody`, through setpriv) when `asAnother`: root opens a
    // file of mode 000, which the user who owns the folder cannot. That user may read the data and
    // the script and write the folders the run writes; the record files keep their modes.
    RunResult veltranoAs(bool asAnother, const std::string& script, std::vector<std::string> more) {
        std::vector<std::string> a = args(script, std::move(more));
        if (!asAnother) return run(VELTRANO_EXECUTABLE, a, env());
        using P = std::filesystem::perms;
        const P readable = P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec;
        for (std::filesystem::path up = m_dir.path().parent_path(); up != up.root_path(); up = up.parent_path())
            EXPECT_NE(std::filesystem::status(up).permissions() & P::others_exec, P::none)
                << up << " is closed to other users: the run as another user cannot reach its folder";
        std::filesystem::permissions(m_dir.path(), readable);
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_dir.path())) {
            if (e.is_directory()) std::filesystem::permissions(e.path(), P::all);
            else if (e.path().parent_path() != save()) std::filesystem::permissions(e.path(), readable);
        }
        a.insert(a.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--", VELTRANO_EXECUTABLE});
        return run("/usr/bin/setpriv", a, env());
    }
};

TEST_F(VeltranoSaves, FirstStartCreatesTheRecordsAndTheSecondReadsThem) {
    RunResult first = veltrano();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::pair<const char*, std::uintmax_t> files[] = {
        {"rms_veltrano.dat_1.dat", 29}, {"rms_veltrano.dat_2.dat", 1}, {"rms_veltrano.dat_3.dat", 1},
        {"rms_veltrano.dat_4.dat", 1280}, {"rms_veltrano.dat_5.dat", 1}};
    EXPECT_TRUE(std::filesystem::exists(save() / "rms_veltrano.dat")) << first.output;
    for (const auto& [name, size] : files) {
        ASSERT_TRUE(std::filesystem::exists(save() / name)) << name << "\n" << first.output;
        EXPECT_EQ(std::filesystem::file_size(save() / name), size) << name;
    }
    // Nothing is missing from a folder that never held a game: not even the verbose log says so.
    EXPECT_EQ(first.count("Saves: "), 0u) << first.output;

    RunResult second = veltrano();
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.count("Saves: "), 0u) << second.output;
    EXPECT_EQ(std::filesystem::file_size(save() / "rms_veltrano.dat_1.dat"), 29u);
}

// A record file removed by hand, its index still listing it: the next start names it in one line
// and gives it a new record's byte, and leaves every other file as it was.
TEST_F(VeltranoSaves, ARecordFileRemovedIsToldOnceAndTheOthersAreKept) {
    ASSERT_EQ(veltrano().exitCode, 0);
    // Records the start does not rewrite, with bytes of their own the game can use (record 2 a
    // game on level 2, the barracks, in its top view: play mode 0).
    for (const auto& [id, size] : {std::pair{2, 118}, std::pair{3, 43}, std::pair{5, 151}}) {
        std::vector<uint8_t> bytes(size, static_cast<uint8_t>(id));
        if (id == 2) bytes[2] = 0;
        test_support::writeBytes(save() / recordName(id), bytes);
    }
    std::map<int, std::vector<uint8_t>> records;
    for (int id = 1; id <= 5; ++id) records[id] = test_support::readBytes(save() / recordName(id));
    const std::vector<uint8_t> index = test_support::readBytes(save() / "rms_veltrano.dat");

    // What each start does: a new record's byte, or the record written whole by its writer (the
    // settings kept in step with the whole saved game that record 2 holds).
    const char* const done[] = {"", "the settings written anew, the saved game in record 2 kept", "written anew",
                                "written anew", "the level progress written anew", "written anew"};
    for (int removed = 1; removed <= 5; ++removed) {
        SCOPED_TRACE(recordName(removed));
        for (const auto& [id, bytes] : records) test_support::writeBytes(save() / recordName(id), bytes);
        std::filesystem::remove(save() / recordName(removed));

        RunResult r = veltrano();
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.count("Saves: "), 1u) << r.output;
        EXPECT_EQ(said(r), Lines{"Saves: record " + std::to_string(removed) + ": no file, " + done[removed]}) << r.output;
        EXPECT_EQ(test_support::readBytes(save() / "rms_veltrano.dat"), index);
        for (const auto& [id, bytes] : records) {
            if (id == removed) EXPECT_TRUE(std::filesystem::exists(save() / recordName(id)));
            else EXPECT_EQ(test_support::readBytes(save() / recordName(id)), bytes) << recordName(id);
        }
        RunResult next = veltrano();
        ASSERT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(next.count("Saves: "), 0u) << next.output;
    }
}

// The courtyard saved at its checkpoint by a real run, then damaged as a user might: each start
// says what it found in one line and keeps what it can read; Continue goes on from the saved game
// where the records allow it, and a saved game out of range or unreadable never stops the game.
TEST_F(VeltranoSaves, ADamagedSaveIsOneLineAndNeverStopsTheGame) {
    // A new game, the intro skipped, the walk east past the checkpoint, which saves at about 327.
    const RunResult saved = run(VELTRANO_EXECUTABLE,
                                args("50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n190 key tap F2\n"
                                     "290 key down RIGHT\n380 key up RIGHT\n",
                                     {"--headless", "--fixed-step", "33", "--frames", "345"}),
                                 env());
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    std::map<std::string, std::vector<uint8_t>> checkpoint;
    for (const auto& e : std::filesystem::directory_iterator(save()))
        checkpoint[e.path().filename().string()] = test_support::readBytes(e.path());
    ASSERT_EQ(checkpoint.at(recordName(2)).size(), 118u);
    ASSERT_GE(checkpoint.at(recordName(2))[6] | checkpoint.at(recordName(2))[7] << 8, 704 - 16) << "saved at the checkpoint";

    // Root reads a file of mode 000: those rows run the game as another user.
    const bool root = ::geteuid() == 0;
    auto mode000 = [](int id) {
        return [id](const std::filesystem::path& dir) {
            std::filesystem::permissions(dir / recordName(id), std::filesystem::perms::none);
        };
    };
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
        std::string line;
        bool continues;
        int unreadable = 0;  // the record of mode 000: never written over
    } cases[] = {
        {"the index removed", [](const std::filesystem::path& dir) { std::filesystem::remove(dir / "rms_veltrano.dat"); },
         "the index was missing: records 1 2 3 4 5 found in their files and kept, the index written anew", true},
        {"record 2's level 127",
         [](const std::filesystem::path& dir) {
             std::vector<uint8_t> r = test_support::readBytes(dir / recordName(2));
             r[0] = 0x7F;
             test_support::writeBytes(dir / recordName(2), r);
         },
         "record 2: out of range (level 127), the saved game is lost, Continue is off", false},
        {"a folder in place of record 2",
         [](const std::filesystem::path& dir) {
             std::filesystem::remove(dir / recordName(2));
             std::filesystem::create_directory(dir / recordName(2));
         },
         "record 2: not a file, left alone, Continue is off", false},
        {"record 2 of mode 000", mode000(2), "record 2: cannot be read (Permission denied), left alone, Continue is off",
         false, 2},
        {"record 4 of mode 000", mode000(4), "record 4: cannot be read (Permission denied), left alone", true, 4},
        // Bytes a crash appended: read up to the layout, written back at its size, said once.
        {"record 2 with 10 MB appended",
         [](const std::filesystem::path& dir) {
             std::vector<uint8_t> r = test_support::readBytes(dir / recordName(2));
             r.resize(r.size() + (10 << 20), 0x5A);
             test_support::writeBytes(dir / recordName(2), r);
         },
         "record 2: longer than its layout (10485878 of 118 bytes), read up to its layout and written back at its size",
         true},
        // Said once a run: the Continue's check does not say it again.
        {"a folder in place of record 3, the index removed",
         [](const std::filesystem::path& dir) {
             std::filesystem::remove(dir / "rms_veltrano.dat");
             std::filesystem::remove(dir / recordName(3));
             std::filesystem::create_directory(dir / recordName(3));
         },
         "the index was missing: records 1 2 4 5 found in their files and kept, the index written anew; record 3: not "
         "listed, not a file, listed again, left alone",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(save());
        std::filesystem::create_directories(save());
        for (const auto& [name, bytes] : checkpoint) test_support::writeBytes(save() / name, bytes);
        c.damage(save());
        // "Continue" chosen in the main menu, the loading confirmed.
        RunResult r = veltranoAs(root && c.unreadable != 0,
                                 "50 key tap RETURN\n53 key tap DOWN\n56 key tap RETURN\n460 key tap RETURN\n",
                                 {"--headless", "--fixed-step", "33", "--trace-states", "--frames", "560"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(said(r), Lines{"Saves: " + c.line}) << r.output;
        EXPECT_EQ(r.count("uncaught"), 0u) << r.output;
        EXPECT_EQ(r.count("totalFragmentSizeNeeded"), 0u) << r.output;
        if (std::filesystem::is_regular_file(save() / recordName(2))) {
            EXPECT_LE(std::filesystem::file_size(save() / recordName(2)), 118u) << "no more than its layout";
        }
        EXPECT_EQ(r.inOrder({"level set-up, reason 1", "level 0 placed", "state 14.1 -> 7.0 (gameplay)"}), c.continues)
            << r.output;
        if (c.unreadable != 0) {
            const std::filesystem::path record = save() / recordName(c.unreadable);
            EXPECT_EQ(std::filesystem::status(record).permissions(), std::filesystem::perms::none);
            std::filesystem::permissions(record, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            EXPECT_EQ(test_support::readBytes(record), checkpoint.at(recordName(c.unreadable))) << "written over";
        }
        if (c.continues) {
            for (int id = 1; id <= 5; ++id) EXPECT_TRUE(std::filesystem::exists(save() / recordName(id)));
        } else {
            EXPECT_EQ(r.count("level set-up, reason 1"), 0u) << r.output;
        }
    }
}

// A record file of mode 000 beside the courtyard's save, the game run by another user (or by
// root as another user): every start says it in one line and nothing else, and no save writes
// over it. Record 4: Continue, and the checkpoint reached again, saves records 1, 2 and 5 as one
// group (record 2 is moved away from the checkpoint first, so that its save shows). Record 2: New
// game asks its question first; its checkpoint saves records 1, 4 and 5 and offers no Continue.
TEST_F(VeltranoSaves, ARecordThatCannotBeReadIsToldAtEveryStartAndNoSaveWritesOverIt) {
    using Folder = std::map<std::string, std::vector<uint8_t>>;
    const std::string toTheCheckpoint = "290 key down RIGHT\n380 key up RIGHT\n";
    const RunResult first = run(VELTRANO_EXECUTABLE,
                                args("50 key tap RETURN\n55 key tap RETURN\n120 key tap RETURN\n190 key tap F2\n" + toTheCheckpoint,
                                     {"--headless", "--fixed-step", "33", "--frames", "345"}),
                                env());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    Folder checkpoint;
    for (const auto& e : std::filesystem::directory_iterator(save()))
        checkpoint[e.path().filename().string()] = test_support::readBytes(e.path());
    ASSERT_EQ(checkpoint.at(recordName(2)).size(), 118u);
    const bool root = ::geteuid() == 0;
    const std::string cannotRead = ": cannot be read (Permission denied), left alone";
    const std::string continueChosen = "50 key tap RETURN\n53 key tap DOWN\n56 key tap RETURN\n";
    const struct {
        int unreadable;
        std::string script;  // from the main menu to the checkpoint's save
        int frames;
        std::string line, nextLine;
    } cases[] = {
        {4, continueChosen + "460 key tap RETURN\n530 key tap F2\n540 key down RIGHT\n650 key up RIGHT\n", 680,
         "record 4" + cannotRead, "record 4" + cannotRead},
        // New game, its question answered "Yes", then the new game's walk to the checkpoint.
        {2, "50 key tap RETURN\n56 key tap RETURN\n100 key tap UP\n110 key tap RETURN\n175 key tap RETURN\n245 key tap F2\n"
            "345 key down RIGHT\n435 key up RIGHT\n",
         420, "record 2" + cannotRead + ", Continue is off", "record 2" + cannotRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(recordName(c.unreadable));
        std::filesystem::remove_all(save());
        std::filesystem::create_directories(save());
        Folder before = checkpoint;
        if (c.unreadable == 4) {
            // Record 2's place 200 px west of the checkpoint, which the save then moves back.
            std::vector<uint8_t>& game = before.at(recordName(2));
            const int x = (game[6] | game[7] << 8) - 200;
            game[6] = static_cast<uint8_t>(x);
            game[7] = static_cast<uint8_t>(x >> 8);
        }
        for (const auto& [name, bytes] : before) test_support::writeBytes(save() / name, bytes);
        const std::filesystem::path unread = save() / recordName(c.unreadable);
        std::filesystem::permissions(unread, std::filesystem::perms::none);

        const RunResult r = veltranoAs(root, c.script, {"--headless", "--fixed-step", "33", "--trace-states", "--frames",
                                                        std::to_string(c.frames)});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(said(r), Lines{"Saves: " + c.line}) << r.output;
        if (c.unreadable == 2) {
            EXPECT_TRUE(r.inOrder({"menu 0 -> 14 (new-game question)", "level set-up, reason 0", "level 0 placed"})) << r.output;
        } else {
            EXPECT_TRUE(r.inOrder({"level set-up, reason 1", "level 0 placed", "state 14.1 -> 7.0 (gameplay)"})) << r.output;
        }
        // The save's group written: the records as the first run's checkpoint saved them (but that
        // the new game's settings offer no saved game), the unread file as it was.
        EXPECT_EQ(std::filesystem::status(unread).permissions(), std::filesystem::perms::none);
        EXPECT_FALSE(std::filesystem::exists(save() / "rms_veltrano.dat_group.dat"));
        Folder expected = checkpoint;
        if (c.unreadable == 2) {
            expected.at(recordName(1))[0] = 0;
            expected.at(recordName(2)) = before.at(recordName(2));
        }
        std::filesystem::permissions(unread, std::filesystem::perms::owner_read);
        for (const auto& [name, bytes] : expected) EXPECT_EQ(test_support::readBytes(save() / name), bytes) << name;
        std::filesystem::permissions(unread, std::filesystem::perms::none);

        // The next start says the same, and nothing else; Continue chosen goes on only from a
        // saved game it could read.
        const RunResult next = veltranoAs(root, continueChosen, {"--headless", "--fixed-step", "33", "--trace-states",
                                                                 "--frames", "120"});
        ASSERT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(said(next), Lines{"Saves: " + c.nextLine}) << next.output;
        EXPECT_EQ(next.count("level set-up, reason 1"), c.unreadable == 2 ? 0u : 1u) << next.output;
        std::filesystem::permissions(unread, std::filesystem::perms::owner_read);
        EXPECT_EQ(test_support::readBytes(unread), expected.at(recordName(c.unreadable))) << "written over";
    }
}

}  // namespace
