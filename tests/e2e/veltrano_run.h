// The fixture of the end-to-end runs: each run is a child process of veltrano or one of its
// stand-ins, with its own data, save and runtime folders, a built data.bar and scripted input; its
// exit code and log lines are kept.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/constants_file.h"
#include "tools/sample_data/sample_data.h"
#include "tests/support/temp_folder.h"

namespace e2e {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Lines = std::vector<std::string>;

// A run hangs when it has written nothing (no frame presented, no line) for two minutes, or once it
// has run for twenty. Its longest silence lasted 2 s under the address sanitizer on two cores that
// 35 other busy processes shared: the limit leaves room many times over for the thread sanitizer
// and a more crowded machine, and a hang still ends in minutes, whatever processor time it uses.
constexpr HangLimits kRunLimits{120s, 1200s};

struct RunResult {
    std::optional<int> exitCode;
    Lines lines;
    std::string output;
    std::string errors;  // standard error, when it was kept apart

    std::size_t count(const std::string& needle) const {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(needle) != std::string::npos; });
    }
    // The stand-in's lines without the prefix, those starting with `prefix` only.
    Lines standIn(const std::string& prefix = "") const {
        Lines out;
        for (const std::string& l : lines)
            if (l.rfind("StandIn " + prefix, 0) == 0) out.push_back(l.substr(8));
        return out;
    }
    // Whether `wanted` appear in this order (other lines between them).
    bool inOrder(const Lines& wanted) const {
        auto at = lines.begin();
        for (const std::string& w : wanted) {
            at = std::find_if(at, lines.end(), [&](const std::string& l) { return l.find(w) != std::string::npos; });
            if (at == lines.end()) return false;
            ++at;
        }
        return true;
    }
};

// The state changes a run traced (--trace-states), each with its frame.
inline Lines traced(const RunResult& r) {
    Lines out;
    for (const std::string& l : r.lines)
        if (l.find(" at frame ") != std::string::npos) out.push_back(l);
    return out;
}

// Frames compared with their recorded baseline; with VELTRANO_REBASELINE=1 the baseline is
// recorded anew from them instead and the test is skipped.
class VeltranoRun : public ::testing::Test {
protected:
    void SetUp() override {
        formats::ArchiveWriter archive;
        archive.addText("app.jad", "MIDlet-Name: Stand In\r\nMIDlet-Vendor: Tests\n");
        std::vector<std::string> constants;
        for (int i = 0; i < 600; ++i) constants.push_back("constant " + std::to_string(i));
        archive.add("constants.bin", formats::writeConstantsFile(constants));
        std::filesystem::create_directories(m_dir / "data");
        ASSERT_TRUE(archive.save(m_dir / "data" / formats::kArchiveFileName));
        std::filesystem::create_directories(m_dir / "runtime");
        std::filesystem::create_directories(m_dir / "tmp");
    }

    // The runs' own runtime and temporary folders; no display.
    e2e::EnvChanges env() const {
        return {{"XDG_RUNTIME_DIR", (m_dir / "runtime").string()},
                {"TMPDIR", (m_dir / "tmp").string()},
                {"DISPLAY", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt}};
    }

    // The runs' options: the fixture's folders, the script, `more`; and --verbose while m_verbose, so
    // that the log holds the system's own lines too. The frames presented go to a file of the run's
    // own unless `more` names one: the wait sees the run's progress there (HangLimits).
    std::vector<std::string> args(const std::string& script, std::vector<std::string> more = {}) {
        std::vector<std::string> a = {"--data", (m_dir / "data").string(), "--save-dir", (m_dir / "save").string()};
        if (std::none_of(more.begin(), more.end(),
                         [](const std::string& m) { return m.rfind("--frame-hashes", 0) == 0; })) {
            std::filesystem::create_directories(m_dir / "frames");
            m_framesFile = m_dir / "frames" / (std::to_string(++m_frameFiles) + ".txt");
            a.insert(a.end(), {"--frame-hashes", m_framesFile.string()});
        }
        if (m_verbose) a.push_back("--verbose");
        if (!script.empty()) {
            std::filesystem::path path = m_dir / ("script" + std::to_string(++m_scripts) + ".txt");
            test_support::writeText(path, script);
            a.insert(a.end(), {"--input", path.string()});
        }
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }

    std::filesystem::path output() { return m_dir / ("out" + std::to_string(++m_outputs) + ".txt"); }

    RunResult run(const char* executable, const std::vector<std::string>& arguments, const e2e::EnvChanges& changes) {
        return finish(e2e::ChildProcess(executable, arguments, changes, output()));
    }
    // A run with standard error apart (in `errors`), started in `workingDir` ("" for the test's own).
    RunResult runSplit(const char* executable, const std::vector<std::string>& arguments,
                       const std::filesystem::path& workingDir = {}) {
        return finish(e2e::ChildProcess(executable, arguments, env(), output(), output(), workingDir));
    }
    static RunResult finish(e2e::ChildProcess&& child) {
        EXPECT_TRUE(child.started());
        RunResult r;
        r.exitCode = child.wait(kRunLimits);
        if (child.hang())
            ADD_FAILURE() << "the run hung (" << *child.hang() << "): nothing written for "
                          << kRunLimits.stalled.count() / 1000 << " s, or running for "
                          << kRunLimits.overall.count() / 1000 << " s";
        r.output = child.output();
        r.errors = child.errors();
        r.lines = child.lines();
        return r;
    }

    // A fixed step by default: each frame starts only once the script's lines due before it have
    // acted, so that lines some frames apart (power off, then on, then close) are never taken in
    // one pump by a window thread the frames have outrun.
    RunResult standIn(const std::string& script, std::vector<std::string> more = {"--headless", "--fixed-step", "20"}) {
        return run(VELTRANO_STAND_IN, args(script, std::move(more)), env());
    }

    test_support::TempFolder m_dir{"veltrano-e2e"};
    bool m_verbose = true;
    int m_scripts = 0;
    int m_outputs = 0;
    int m_frameFiles = 0;
    std::filesystem::path m_framesFile;  // the last one args() gave a run
};

// Runs over the sample data, headless at a fixed step (so that a run repeats exactly), with the
// state changes traced.
class VeltranoSampleRun : public VeltranoRun {
protected:
    void SetUp() override {
        VeltranoRun::SetUp();
        ASSERT_TRUE(sample_data::buildArchive().save(m_dir / "data" / formats::kArchiveFileName));
    }
    RunResult game(const std::string& script, std::vector<std::string> more = {}) {
        more.insert(more.begin(), {"--headless", "--fixed-step", "33", "--trace-states"});
        return run(VELTRANO_EXECUTABLE, args(script, std::move(more)), env());
    }
};

// A PNG screenshot read back; 0 by 0 when it cannot be read.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 8-bit RGB, row by row

    explicit Screenshot(const std::filesystem::path& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return;
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return;
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
    }
    // The pixel as 0xRRGGBB.
    uint32_t at(int x, int y) const {
        const uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// The frame a run that its script closes at `closeAt` ends on, as --frames and --screenshot-at
// count: the script's frames count the start-up message's present too.
constexpr int lastFrameBeforeClose(int closeAt) { return closeAt - 1; }

// Screenshots of chosen frames, all taken in one run (--screenshot-at): its command line gets
// `options()`, then `at(frame)` reads each back. Each set has a folder of its own under `dir`.
class FrameShots {
public:
    FrameShots(const std::filesystem::path& dir, std::vector<int> frames)
        : m_dir(dir / ("shots" + std::to_string(++s_sets))), m_frames(std::move(frames)) {
        std::filesystem::create_directories(m_dir);
    }
    // `more`, then the options that take the shots.
    std::vector<std::string> options(std::vector<std::string> more = {}) const {
        for (int f : m_frames) more.insert(more.end(), {"--screenshot-at", std::to_string(f), path(f).string()});
        return more;
    }
    Screenshot at(int frame) const { return Screenshot(path(frame)); }
    int last() const { return m_frames.empty() ? 0 : *std::max_element(m_frames.begin(), m_frames.end()); }

private:
    std::filesystem::path path(int frame) const { return m_dir / ("frame" + std::to_string(frame) + ".png"); }

    static inline int s_sets = 0;
    std::filesystem::path m_dir;
    std::vector<int> m_frames;
};

// Equal within the 5-6-5 bits of the picture.
inline bool near(uint32_t p, uint32_t want) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((p >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8) return false;
    return true;
}
// Pixels near the colour in the w x h box at (x, y).
inline int count(const Screenshot& s, uint32_t colour, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) n += near(s.at(i, j), colour) ? 1 : 0;
    return n;
}

// Expects `lines` to be the recorded baseline `file`; with VELTRANO_REBASELINE=1 records them as the
// baseline instead and skips the rest of the test. `what` names them in the messages.
inline void expectBaseline(const std::filesystem::path& file, const Lines& lines, const std::string& what) {
    if (const char* rebase = std::getenv("VELTRANO_REBASELINE"); rebase != nullptr && *rebase == '1') {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file);
        for (const std::string& line : lines) out << line << '\n';
        ASSERT_TRUE(out.good()) << file;
        GTEST_SKIP() << "baseline recorded: " << file;
    }
    ASSERT_TRUE(std::filesystem::exists(file)) << file << ": record it with VELTRANO_REBASELINE=1";
    std::ifstream in(file);
    Lines recorded;
    for (std::string line; std::getline(in, line);) recorded.push_back(line);
    EXPECT_EQ(lines, recorded) << what << " differ from the baseline; if the change is intended, run again with "
                                          "VELTRANO_REBASELINE=1";
}

}  // namespace e2e
