// The libFuzzer driver of one harness: each fuzz_<family> program links one <family>_fuzz.cpp,
// whose entry is the only one registered. With VELTRANO_FUZZ_SEEDS naming a folder, the
// family's seeds are written there before the corpus is read (scripts/fuzz passes that folder as
// one of the corpus folders).
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::targets().size() != 1) {
        std::fprintf(stderr, "veltrano fuzz: %zu harnesses in one fuzzer\n", fuzz::targets().size());
        std::abort();
    }
    const fuzz::Target& target = fuzz::targets().front();
    if (const char* folder = std::getenv("VELTRANO_FUZZ_SEEDS")) {
        std::filesystem::create_directories(folder);
        const std::vector<fuzz::Bytes> seeds = target.seeds();
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "seed-%03zu", i);
            fuzz::writeFile(std::filesystem::path(folder) / name, seeds[i]);
        }
    }
    fuzz::startGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::targets().front().entry(data, size);
    return 0;
}
