// The promotion screen as the promo_pack and promo_properties harnesses drive it: installed over
// a MIDlet whose properties are a given app.jad text and a loose "promo.bar" in the data folder,
// then driven as the game drives it (set-up, loading, paging, touches, pause, leaving) without
// opening the browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class String;

namespace fuzz::promo {

// The bytes as Latin-1 text, one character per byte.
String* latin1(const uint8_t* data, std::size_t size);
// The bytes become the data folder's loose "promo.bar", which comes before the archive's.
void writePack(const uint8_t* data, std::size_t size);
// Fresh statics, a MIDlet with `jad` as its application properties, the screen set up on a canvas.
void install(String* jad);
// Loads, pages, scrolls and touches along a course that `seed` picks (a confirmed row's link is
// made, never followed), paints each frame, then leaves.
void drive(uint8_t seed);
// A small valid pack: two languages, both lists, texts and a glyph table.
const std::string& samplePack();
// Properties that name every catalogue, list and link the sample pack refers to.
const std::string& sampleProperties();

}  // namespace fuzz::promo
