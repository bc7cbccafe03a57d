// The lair's stone serpent: a scripted character (type 83) whose 19 movers are its scales, one-cell
// tile layers that travel frame by frame between the places its layout sprite gives them (each
// frame's modules, one per scale), so that waves run down its body as it crawls along the cave's
// roof left of the crusher. Our own procedural art.
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/lair_data.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

using formats::SpriteAnimFrame;
using formats::SpriteData;
using formats::SpriteFrame;

constexpr int kScales = 19;
constexpr int kFrameTime = 3;
// Two waves' time forward, two back, kCrawlStep pixels a frame.
constexpr int kCrawlFrames = 2 * kSerpentFrames, kCrawlStep = 4;
// The rise of a scale above the serpent's line by its phase (an eighth of a wave each).
constexpr int kWave[kSerpentFrames] = {0, kSerpentWave * 5 / 7, kSerpentWave, kSerpentWave * 5 / 7,
                                       0, -kSerpentWave * 5 / 7, -kSerpentWave, -kSerpentWave * 5 / 7};
constexpr uint32_t kBelly = 0xFF2A5A28u, kSheen = 0xFF6AB060u, kEye = 0xFFFFF0A0u, kTongue = 0xFFD04A6Au;
enum Tile { kScaleTile, kHeadTile, kTileCount };

}  // namespace

SpriteData serpentSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    // Frame f: scale j's top-left corner, relative to the serpent's place, as module j; the wave runs
    // from the head (scale 0) down to the tail while the serpent crawls forward and back again.
    std::vector<SpriteAnimFrame> crawl;
    for (int f = 0; f < kCrawlFrames; ++f) {
        SpriteFrame frame;
        const int drift = kCrawlStep * (f < kCrawlFrames / 2 ? f : kCrawlFrames - f);
        for (int j = 0; j < kScales; ++j) {
            const int phase = ((j - f) % kSerpentFrames + kSerpentFrames) % kSerpentFrames;
            addBar(s, frame, drift + kSerpentStep * j, kWave[phase], 4, 4, kSerpentScaleColour);
        }
        crawl.push_back({int(s.frames.size()), uint8_t(kFrameTime), 0, 0, 0});
        s.frames.push_back(frame);
    }
    s.animations.push_back(crawl);
    return s;
}

SpriteData serpentTiles() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    SpriteFrame scale;
    addBar(s, scale, 2, 4, 28, 24, kSerpentScaleColour);
    addBar(s, scale, 2, 22, 28, 6, kBelly);
    addBar(s, scale, 8, 8, 10, 4, kSheen);
    SpriteFrame head;
    addBar(s, head, 0, 2, 30, 28, kSerpentHeadColour);
    addBar(s, head, 4, 8, 6, 6, kEye);
    addBar(s, head, 0, 20, 4, 3, kTongue);
    addBar(s, head, 10, 24, 20, 4, kBelly);
    s.frames = {scale, head};
    for (int t = 0; t < kTileCount; ++t) s.animations.push_back({{t, 1, 0, 0, 0}});
    return s;
}

// Both tiles let everything through: the serpent crawls over the cave's back.
std::vector<uint8_t> serpentTileTypes() { return std::vector<uint8_t>(kTileCount, 0); }

std::vector<SerpentTemplate> serpentTemplates() {
    auto one = [](int key, int tile) { return SerpentTemplate{key, {uint8_t(tile), 0}, {1, 1}}; };
    return {one(kSerpentHeadKey, kHeadTile), one(kSerpentBodyKey, kScaleTile)};
}

void addLairSerpent(LevelRecords& r) {
    // The serpent (type 83): its layout sprite ([0], [1]) on animation 0 ([4]), no script ([6]), its
    // scales' tile set ([7]) and each scale's template ([8 + 2k], the head first; [9 + 2k] 0); no
    // type-15 objects ([46]-[49]).
    constexpr int kHead = kSerpentHeadKey, kBody = kSerpentBodyKey;
    static_assert(kScales == 19, "a template for each scale below");
    r.object(83, kSerpentId, kSerpentX, kSerpentY, 50,
             {{0, kObjectGroup}, {1, kSerpentSpriteEntry}, {4, 0}, {6, -1}, {7, kSerpentTiles}, {8, kHead},
              {10, kBody}, {12, kBody}, {14, kBody}, {16, kBody}, {18, kBody}, {20, kBody}, {22, kBody}, {24, kBody},
              {26, kBody}, {28, kBody}, {30, kBody}, {32, kBody}, {34, kBody}, {36, kBody}, {38, kBody}, {40, kBody},
              {42, kBody}, {44, kBody},
              {46, -1}, {47, -1}, {48, -1}, {49, -1}});
}

}  // namespace sample_data
