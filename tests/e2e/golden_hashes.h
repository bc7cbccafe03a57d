// Golden frame hashes of the scripted play-throughs: what a fixed-step run presents at chosen
// frames, kept in tests/e2e/golden/NAME.txt as "FRAME HASH" lines beside the tests. A change that
// alters what one of those frames shows fails the comparison. When the change is meant (new
// sample data, a painter mended), regenerate the files and look at the run's screenshots before
// committing them:
//
//   VELTRANO_REBASELINE=1 ctest --test-dir build/release -R Golden
//
// A rebaselining run writes the file and passes; the comparison then holds from the next run on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// "N HASH" lines of a --frame-hashes file or a golden file, by frame number.
inline std::map<uint64_t, std::string> readFrameHashes(const std::filesystem::path& file) {
    std::map<uint64_t, std::string> hashes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        uint64_t frame = 0;
        std::string hash;
        if (fields >> frame >> hash) hashes[frame] = hash;
    }
    return hashes;
}

inline std::filesystem::path goldenFile(const std::string& name) {
    return std::filesystem::path(VELTRANO_SOURCE_DIR) / "tests" / "e2e" / "golden" / (name + ".txt");
}

inline bool rebaselining() {
    const char* v = std::getenv("VELTRANO_REBASELINE");
    return v && *v && std::string(v) != "0";
}

// The run's hashes at `frames` against the golden file `name` (or, while rebaselining, written to it).
inline ::testing::AssertionResult matchesGolden(const std::string& name, const std::filesystem::path& runHashes,
                                                const std::vector<uint64_t>& frames) {
    const std::map<uint64_t, std::string> run = readFrameHashes(runHashes);
    for (uint64_t f : frames)
        if (!run.count(f)) return ::testing::AssertionFailure() << "the run presented no frame " << f;
    const std::filesystem::path file = goldenFile(name);
    if (rebaselining()) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file);
        for (uint64_t f : frames) out << f << ' ' << run.at(f) << '\n';
        if (!out) return ::testing::AssertionFailure() << "cannot write " << file;
        return ::testing::AssertionSuccess() << "rebaselined " << file;
    }
    const std::map<uint64_t, std::string> golden = readFrameHashes(file);
    if (golden.empty())
        return ::testing::AssertionFailure() << "no golden hashes in " << file << " (VELTRANO_REBASELINE=1 writes them)";
    std::ostringstream differ;
    for (uint64_t f : frames) {
        auto g = golden.find(f);
        if (g == golden.end()) differ << "\n  frame " << f << ": not in the golden file";
        else if (g->second != run.at(f)) differ << "\n  frame " << f << ": " << run.at(f) << ", golden " << g->second;
    }
    if (!differ.str().empty())
        return ::testing::AssertionFailure() << "frames differ from " << file << ":" << differ.str()
                                             << "\n(a meant change: VELTRANO_REBASELINE=1 regenerates the file)";
    return ::testing::AssertionSuccess();
}

}  // namespace e2e
