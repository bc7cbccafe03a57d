// A sprite whose animations are clocks: each of `animations` animations has `frames` one-module
// frames, each shown for `steps` logic steps, so a test reads how often an instance was animated
// from its frame and clock.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/formats/sprite_file.h"

namespace mrc::test {

inline formats::SpriteData steppedFrames(int32_t animations, int32_t frames, int32_t steps) {
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Image, 1, 1, 0, 0, 0, {0}, {}});
    for (int32_t f = 0; f < frames; ++f) s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    for (int32_t a = 0; a < animations; ++a) {
        std::vector<formats::SpriteAnimFrame> shown;
        for (int32_t f = 0; f < frames; ++f) shown.push_back({f, static_cast<uint8_t>(steps), 0, 0, 0});
        s.animations.push_back(shown);
    }
    s.palettes = {{0xFF00FF00u}};
    return s;
}

}  // namespace mrc::test
