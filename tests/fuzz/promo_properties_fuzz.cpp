// The promotion screen's application properties: the input is the text of "app.jad", over a valid
// pack. The screen is set up from it and driven (its first byte picks the course); its first three
// lines are also the property parser's text, key and fallback, and its second byte the check's
// flags.
#include "promo/igp.h"
#include "runtime/core/application.h"
#include "runtime/lang/string.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/promo_screen.h"

VELTRANO_FUZZ_TARGET(promo_properties) {
    fuzz::startGame();
    const std::string& pack = fuzz::promo::samplePack();
    fuzz::promo::writePack(reinterpret_cast<const uint8_t*>(pack.data()), pack.size());
    String* jad = fuzz::promo::latin1(data, size);
    fuzz::promo::install(jad);
    IGP::anyEntryMatches();
    fuzz::promo::drive(size > 0 ? data[0] : 0);
    std::vector<String*> lines;
    for (int32_t from = 0; lines.size() < 3 && !isNull(jad) && from <= jad->count();) {
        int32_t end = jad->indexOf(u'\n', from);
        if (end < 0) end = jad->count();
        lines.push_back(jad->substring(from, end));
        from = end + 1;
    }
    while (lines.size() < 3) lines.push_back(nullptr);
    String* value = IGP::parseProperty(lines[0], lines[1], lines[2]);
    IGP::checkProperty(value, size > 1 ? data[1] & 7 : 7);
    IGP::substituteLanguage(lines[0]);
    fuzz::settle();
}

std::vector<fuzz::Bytes> seeds_promo_properties() {
    const std::string& jad = fuzz::promo::sampleProperties();
    return {fuzz::Bytes(jad.begin(), jad.end()), fuzz::Bytes{}};
}
