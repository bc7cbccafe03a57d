// The fuzz harness's regression corpus, replayed through the same entry points: every input a
// fuzzing run found, and the seeds it started from, must go through without a fault.
#include <fstream>

#include "tests/promo/fuzz/igp_fuzz.h"
#include "tests/promo/promo_fixture.h"

namespace {

using namespace mrc::test;

class IgpFuzzReplay : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        promo_fuzz::setUp(m_root.path() / "data");
    }
    // Each file of the corpus folder through the entry point; how many there were.
    static int replay(const char* folder, int (*entry)(const uint8_t*, size_t)) {
        int files = 0;
        const std::filesystem::path dir = std::filesystem::path(VELTRANO_SOURCE_DIR) / "tests/promo/fuzz/corpus" / folder;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            const std::vector<uint8_t> bytes = test_support::readBytes(e.path());
            SCOPED_TRACE(e.path().filename().string());
            EXPECT_EQ(entry(bytes.data(), bytes.size()), 0);
            ++files;
        }
        return files;
    }
};

TEST_F(IgpFuzzReplay, PackCorpus) { EXPECT_GT(replay("pack", &promo_fuzz::fuzzIgpPack), 0); }

TEST_F(IgpFuzzReplay, PropertiesCorpus) { EXPECT_GT(replay("properties", &promo_fuzz::fuzzIgpProperties), 0); }

}  // namespace
