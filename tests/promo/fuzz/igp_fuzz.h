// The promotion screen's fuzz entry points: the data pack (the input is the whole "promo.bar") and
// the application properties (the input is the text of "app.jad", its first three lines also fed
// to the property parser). Each drives the screen as the game would (set-up, loading, paging,
// touches, leaving) without opening the browser, and returns 0 as libFuzzer wants.
//
// They need a started runtime whose constants hold the promotion screen's, reading loose files
// from `dataDir`: the replay test's fixture has one, libfuzzer_igp.cc starts one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace promo_fuzz {

void setUp(const std::filesystem::path& dataDir);
int fuzzIgpPack(const uint8_t* data, size_t size);
int fuzzIgpProperties(const uint8_t* data, size_t size);

}  // namespace promo_fuzz
