// The promotion screen's application properties: the input is the text of "app.jad", over a valid
// pack. The screen is set up from it and driven (its first byte picks the course); its first three
// lines are also the property parser's text, key and fallback, and its second byte the check's
// flags.
#include "promo/igp.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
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
    // The lines in a String[] held by a local, as the game keeps strings: the collector scans the
    // stack, not a C++ container's buffer, and a substring may collect.
    ObjectArray* lines = mrc::newObjectArray(mrc::kClass_String, 3);
    for (int32_t n = 0, from = 0; n < 3 && !isNull(jad) && from <= jad->count(); ++n) {
        int32_t end = jad->indexOf(u'\n', from);
        if (end < 0) end = jad->count();
        JArray::setRef(lines, n, jad->substring(from, end));
        from = end + 1;
    }
    auto line = [&](int32_t n) { return static_cast<String*>(JArray::getRef(lines, n)); };
    String* value = IGP::parseProperty(line(0), line(1), line(2));
    IGP::checkProperty(value, size > 1 ? data[1] & 7 : 7);
    IGP::substituteLanguage(line(0));
    fuzz::settle();
}

std::vector<fuzz::Bytes> seeds_promo_properties() {
    const std::string& jad = fuzz::promo::sampleProperties();
    return {fuzz::Bytes(jad.begin(), jad.end()), fuzz::Bytes{}};
}
