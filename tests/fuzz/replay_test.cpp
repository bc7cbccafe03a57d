// The corpus replay of every fuzzing harness, in the ordinary build: each file of the family's
// regression corpus (tests/fuzz/corpus/<family>/: the minimised inputs of past findings, named
// for the fault they reproduce) and each of its generated seeds goes through the entry the
// fuzzer runs. A broken check or a crash ends the test's process, after it named its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/fuzz.h"

namespace {

fuzz::Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return fuzz::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void run(const fuzz::Target& target, const std::string& name, const fuzz::Bytes& input) {
    std::fprintf(stderr, "replaying %s/%s (%zu bytes)\n", target.name.c_str(), name.c_str(), input.size());
    fuzz::setInputName(target.name + "/" + name);
    target.entry(input.data(), input.size());
}

class FuzzReplay : public testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, CorpusAndSeedsRunClean) {
    const fuzz::Target* target = fuzz::findTarget(GetParam());
    ASSERT_NE(target, nullptr);
    fuzz::startGame();
    std::vector<std::filesystem::path> files;
    const std::filesystem::path corpus = std::filesystem::path(VELTRANO_FUZZ_CORPUS) / target->name;
    if (std::filesystem::is_directory(corpus))
        for (const auto& e : std::filesystem::directory_iterator(corpus))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) run(*target, file.filename().string(), readFile(file));
    const std::vector<fuzz::Bytes> seeds = target->seeds();
    EXPECT_FALSE(seeds.empty());
    for (std::size_t i = 0; i < seeds.size(); ++i) run(*target, "seed-" + std::to_string(i), seeds[i]);
}

std::vector<std::string> families() {
    std::vector<std::string> names;
    for (const fuzz::Target& t : fuzz::targets()) names.push_back(t.name);
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Harness, FuzzReplay, testing::ValuesIn(families()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
