// The promotion screen's data pack: the input is the whole "promo.bar", under properties that name
// every catalogue, list and link. The screen sets itself up from it, loads, pages, is touched and
// painted, and leaves; its last byte picks the course.
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/promo_screen.h"

VELTRANO_FUZZ_TARGET(promo_pack) {
    fuzz::startGame();
    fuzz::promo::writePack(data, size);
    const std::string& jad = fuzz::promo::sampleProperties();
    fuzz::promo::install(fuzz::promo::latin1(reinterpret_cast<const uint8_t*>(jad.data()), jad.size()));
    fuzz::promo::drive(size > 0 ? data[size - 1] : 0);
}

std::vector<fuzz::Bytes> seeds_promo_pack() {
    const std::string& pack = fuzz::promo::samplePack();
    return {fuzz::Bytes(pack.begin(), pack.end())};
}
