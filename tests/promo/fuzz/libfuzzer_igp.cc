// The libFuzzer driver of the promotion screen's harness (kept out of the test program, which globs
// *.cpp only, and replays the corpus through the same entry points). FUZZ_TARGET picks the entry
// point: 0 the data pack, 1 the application properties. How to build and run it: README, "Fuzzing".
#include <cstdlib>
#include <filesystem>

#include "host/core/log.h"
#include "platform/io/files.h"
#include "promo/igp.h"
#include "runtime/core/application.h"
#include "runtime/core/static_class.h"
#include "tests/promo/fuzz/igp_fuzz.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/constants_file.h"
#include "tools/sample_data/promo_data.h"

#ifndef FUZZ_TARGET
#define FUZZ_TARGET 0
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The runtime's traces would drown the fuzzer's own lines (and slow it down).
    host::setLogEcho(false);
    // A data folder of its own: the archive with the constants, the pack as a loose file.
    char pattern[] = "/tmp/veltrano-fuzz-promo.XXXXXX";
    const char* root = ::mkdtemp(pattern);
    if (!root) std::abort();
    const std::filesystem::path data = std::filesystem::path(root) / "data";
    std::filesystem::create_directories(data);
    std::vector<std::string> constants(600);
    sample_data::addPromoConstants(constants);
    formats::ArchiveWriter archive;
    archive.add("constants.bin", formats::writeConstantsFile(constants));
    if (!archive.save(data / formats::kArchiveFileName)) std::abort();
    mrc::platform::initFiles(data, std::filesystem::path(root) / "save");
    IGP::registerStatics();
    if (!mrc::ApplicationImpl::getInstance()->initRuntime(false, 2u << 20, 16u << 20)) std::abort();
    mrc::ApplicationImpl::getApplication()->staticClass->loadConstants();
    promo_fuzz::setUp(data);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FUZZ_TARGET == 0 ? promo_fuzz::fuzzIgpPack(data, size) : promo_fuzz::fuzzIgpProperties(data, size);
}
