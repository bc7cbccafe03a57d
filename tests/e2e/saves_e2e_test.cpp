// veltrano's record store on the sample data end to end: the first start creates the game's five
// records in the save folder, a second start reads them back without a failure, and a start that
// finds a record file gone says so.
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
    RunResult veltrano() { return run(VELTRANO_EXECUTABLE, args("", {"--headless", "--fixed-step", "33", "--frames", "3"}), env()); }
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
    // Records the start does not rewrite, with bytes of their own.
    for (int id : {2, 3, 5})
        test_support::writeBytes(save() / recordName(id), std::vector<uint8_t>(40 + id, static_cast<uint8_t>(id)));
    std::map<int, std::vector<uint8_t>> records;
    for (int id = 1; id <= 5; ++id) records[id] = test_support::readBytes(save() / recordName(id));
    const std::vector<uint8_t> index = test_support::readBytes(save() / "rms_veltrano.dat");

    for (int removed = 1; removed <= 5; ++removed) {
        SCOPED_TRACE(recordName(removed));
        for (const auto& [id, bytes] : records) test_support::writeBytes(save() / recordName(id), bytes);
        std::filesystem::remove(save() / recordName(removed));

        RunResult r = veltrano();
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.count("Saves: "), 1u) << r.output;
        EXPECT_EQ(r.count("Saves: the store listed records 1 2 3 4 5 of 5 (last id 5): no file for records " +
                          std::to_string(removed) + ", new ones written"),
                  1u)
            << r.output;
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

}  // namespace
