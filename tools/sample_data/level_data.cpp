#include "tools/sample_data/level_data.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "tools/formats/byte_writer.h"
#include "tools/formats/cinematic_block.h"
#include "tools/formats/pack_file.h"
#include "tools/formats/sprite_file.h"
#include "tools/sample_data/barracks_data.h"
#include "tools/sample_data/barracks_guards.h"
#include "tools/sample_data/barracks_shots.h"
#include "tools/sample_data/cliffs_data.h"
#include "tools/sample_data/courtyard_data.h"
#include "tools/sample_data/interface_data.h"
#include "tools/sample_data/lair_data.h"
#include "tools/sample_data/object_paint_data.h"
#include "tools/sample_data/player_data.h"
#include "tools/sample_data/prompt_data.h"

namespace sample_data {

namespace {

using formats::SpriteData;
using formats::SpriteFrame;

constexpr int kLevelPackText = 422;
constexpr int kLocationPack = 26, kMapSpriteEntry = 8, kMarkerEntry = 9;

// ---- tagged streams ----

class Stream {
public:
    Stream& tag(char t) {
        m_w.writeU8(uint8_t(t));
        return *this;
    }
    Stream& pair(int a, int b) {
        m_w.writeI16LE(int16_t(a)).writeI16LE(int16_t(b));
        return *this;
    }
    Stream& values(std::initializer_list<int> vs) {
        m_w.writeU8(uint8_t(vs.size()));
        for (int v : vs) m_w.writeI16LE(int16_t(v));
        return *this;
    }
    Stream& u8(int v) {
        m_w.writeU8(uint8_t(v));
        return *this;
    }
    Stream& s16(int v) {
        m_w.writeI16LE(int16_t(v));
        return *this;
    }
    std::vector<uint8_t> bytes() const { return m_w.bytes(); }

private:
    formats::ByteWriter m_w;
};

// Stream A: per actor kind (0 the player, 1-4 the guards, 5 the sentries, 6 the archers, 7 the crossbow,
// 8 the boss) its record of kind values (the packed kind table the objects read by column, below), its hit
// offset, two collision boxes (x, y, w, h; the second for side view), its action records and its hit effect.
enum KindColumn {
    kSpeedColumn = 0,
    kSpriteGroupColumn = 1,   // an actor's sprite: group and entry
    kSpriteEntryColumn = 2,
    kHealthColumn = 3,        // the player's health maximum before the statistics (an actor's drop item)
    kPowerColumn = 5,         // the player's power maximum, the energy drain's base
    kStrengthColumn = 10,     // percent of the record's strength
    kAuxColumn = 12,          // aux records: none
    kAiSpeedColumn = 20,
    kRestColumn = 21,         // ms between attacks
    kAttackColumn = 22,       // ms an attack lasts
    kHitPointsColumn = 25,
    kHoldAuxColumn = 29,
    kBoxYColumn = 30,         // footprint: vertical offset, then width and height in both modes
    kFootprintColumn = 31,
    kKindColumns = 37
};

std::vector<int> kindRecord(int speed, int health, int w, int h) {
    std::vector<int> v(kKindColumns, 0);
    v[kSpeedColumn] = speed;
    v[kSpriteGroupColumn] = 5;
    v[kSpriteEntryColumn] = 5;
    v[kHealthColumn] = health;
    v[kPowerColumn] = 100;
    v[kStrengthColumn] = 100;
    v[kAuxColumn] = -1;
    v[kAiSpeedColumn] = speed;
    v[kRestColumn] = 1500;
    v[kAttackColumn] = 600;
    v[kHitPointsColumn] = health;
    v[kHoldAuxColumn] = -1;
    v[kBoxYColumn] = -h / 2;
    for (int mode = 0; mode < 2; ++mode) {
        v[std::size_t(kFootprintColumn + 2 * mode)] = w;
        v[std::size_t(kFootprintColumn + 2 * mode + 1)] = h;
    }
    return v;
}

// The guards (kinds 1-4): speed, health, rest between attacks and the attack's time in ms,
// stagger limit (percent of health), the finishing threshold (percent) and prompt kind of the
// heavy guard, the recoil divisor.
struct GuardKind {
    int speed, health, rest, attack, stagger, finish, prompt, recoil;
};
constexpr GuardKind kGuards[5] = {{},
                                  {70, 30, 1400, 300, 40, 0, -1, 1},
                                  {60, 45, 1600, 400, 40, 0, -1, 1},
                                  {45, 90, 1800, 500, 30, 35, 0, 3},
                                  {80, 16, 1500, 300, 0, 0, -1, 1}};
enum GuardColumn {
    kDropColumn = 3, kFinishColumn = 11, kPromptColumn = 12, kStaggerColumn = 14,
    kStaggerWindowColumn = 15, kRecoilColumn = 25, kDeathColumn = 27
};
constexpr int kGuardBoxW = 24, kGuardBoxH = 48, kGuardFootW = 24, kGuardFootH = 16;

std::vector<int> guardRecord(int kind) {
    const GuardKind& g = kGuards[kind];
    std::vector<int> v = kindRecord(g.speed, g.health, kGuardFootW, kGuardFootH);
    v[kSpriteEntryColumn] = kGuardSpriteEntry + kind - kSwordsman;
    v[kPowerColumn] = 0;  // an actor's first animation
    v[kDropColumn] = 0;  // also the figure's palette
    v[kStrengthColumn] = g.health;  // an actor's health at 100 percent
    v[kFinishColumn] = g.finish;
    v[kPromptColumn] = g.prompt;
    v[kStaggerColumn] = g.stagger;
    v[kStaggerWindowColumn] = 1500;
    v[kRestColumn] = g.rest;
    v[kAttackColumn] = g.attack;
    v[kRecoilColumn] = g.recoil;
    v[kDeathColumn] = 1;  // drops its item
    return v;
}

// An action record: its rectangle in front (reach offset, y offset, length, breadth), code 0 a
// strike (11 a push, 12 a hold), the damage and how the player takes it (1 recoils, 2 knocked
// back, 3 stunned), the hold time, the weight of the choice; element 11 marks a record whose
// animation follows four after the previous record's (-1 none), element 17 -1.
void actionEntry(Stream& s, int reach, int length, int code, int damage, int mode, int hold, int weight,
                 int phase1) {
    s.tag('*').pair(reach, -44).values({length, 40, code, damage, mode, hold, weight, 0, 0, phase1, -1, -1, 0, 0, 0, -1});
}

void guardEntries(Stream& s, int kind) {
    const std::vector<int> record = guardRecord(kind);
    s.u8(int(record.size()));
    for (int v : record) s.s16(v);
    s.tag('+').pair(0, -20);
    s.tag(')').pair(-kGuardBoxW / 2, -kGuardBoxH).values({kGuardBoxW, kGuardBoxH});
    s.tag(')').pair(-kGuardBoxW / 2, -kGuardBoxH + 8).values({kGuardBoxW, kGuardBoxH - 8});
    // Every guard slashes (animations 58-61); the halberdier also shoves (62-65) and grabs (66-69).
    const int damage = kind == kHeavyGuard ? 14 : kind == kRecruit ? 5 : 8;
    actionEntry(s, 4, 36, 0, damage, 1, 0, 2, -1);
    if (kind == kHalberdier) {
        actionEntry(s, 4, 30, 11, 4, 2, 0, 1, 0);
        actionEntry(s, 4, 30, 12, 4, 3, 600, 1, 0);
    }
    s.tag('-').pair(0, -24).values({-8, 3});
}

// A guard that stands (speed 0): the record, its boxes, a shot (code 9) at the player within 280
// px ahead, for 6, when it shoots, and its hit effect.
void standingEntries(Stream& s, std::vector<int> record, bool shoots) {
    record[kSpeedColumn] = record[kAiSpeedColumn] = 0;
    s.u8(int(record.size()));
    for (int v : record) s.s16(v);
    s.tag('+').pair(0, -20);
    s.tag(')').pair(-kGuardBoxW / 2, -kGuardBoxH).values({kGuardBoxW, kGuardBoxH});
    s.tag(')').pair(-kGuardBoxW / 2, -kGuardBoxH + 8).values({kGuardBoxW, kGuardBoxH - 8});
    if (shoots) actionEntry(s, 4, 280, 9, 6, 1, 0, 1, -1);
    s.tag('-').pair(0, -24).values({-8, 3});
}

void sentryEntries(Stream& s) { standingEntries(s, guardRecord(kSwordsman), false); }

// Kind 6, the yard's archers (barracks_shots.h), in a figure of their own; slain, they leave a pot.
void archerEntries(Stream& s) {
    std::vector<int> record = guardRecord(kSwordsman);
    record[kSpriteEntryColumn] = kYardEntry;
    record[kDeathColumn] = 2;
    standingEntries(s, record, true);
}

// Kind 7, the hall's mounted crossbow: an actor that never walks nor strikes, too sturdy to break,
// grabbed to aim through stream C's record 1 (column 29).
void crossbowEntries(Stream& s) {
    std::vector<int> record = guardRecord(kSwordsman);
    record[kSpeedColumn] = record[kAiSpeedColumn] = 0;
    record[kSpriteEntryColumn] = kAltarEntry;
    record[kStrengthColumn] = record[kHitPointsColumn] = 999;
    record[kDeathColumn] = 0;
    record[kHoldAuxColumn] = kCrossbowRecord;
    s.u8(int(record.size()));
    for (int v : record) s.s16(v);
    s.tag('+').pair(0, -12);
    s.tag(')').pair(-16, -32).values({32, 32});
    s.tag(')').pair(-16, -24).values({32, 24});
    s.tag('-').pair(0, -12).values({-8, 3});
}

std::vector<uint8_t> actorKinds() {
    Stream s;
    struct Kind {
        int speed, health, w, h;
    };
    const Kind kinds[9] = {{120, 100, 24, 44}, {}, {}, {}, {}, {}, {}, {}, {50, 400, 80, 96}};
    for (int k = 0; k < 9; ++k) {
        const Kind& d = kinds[k];
        s.tag(k == 0 ? '%' : k == 8 ? '\'' : '&');
        if (k >= kSwordsman && k <= kRecruit) {
            guardEntries(s, k);
            continue;
        }
        if (k == kSentry) {
            sentryEntries(s);
            continue;
        }
        if (k == kArcher) {
            archerEntries(s);
            continue;
        }
        if (k == kCrossbowKind) {
            crossbowEntries(s);
            continue;
        }
        if (d.w == 0) {
            s.values({});
            continue;
        }
        const std::vector<int> record = kindRecord(d.speed, d.health, d.w, d.h);
        s.u8(int(record.size()));
        for (int v : record) s.s16(v);
        s.tag('+').pair(0, -d.h / 2);
        s.tag(')').pair(-d.w / 2, -d.h).values({d.w, d.h});
        s.tag(')').pair(-d.w / 2, -d.h + 8).values({d.w, d.h - 8});
        s.tag('*').pair(1, 300).values({d.w, 10, 5});  // action 1: reach, damage, frames
        s.tag('*').pair(2, 600).values({d.w * 2, 20, 8});
        s.tag('-').pair(4, 2).values({-6 - k, 3});
    }
    return s.bytes();
}

// Stream B: items 0-4, each with the last levels of its two upgrades (3 and 2), its weapon's hand
// point and its attack records (player_data.h).
std::vector<uint8_t> items() {
    Stream s;
    for (int i = 0; i < 5; ++i) {
        s.tag(',').pair(3, 2);
        s.tag('+').pair(0, -30);
        for (int kind = 0; kind < playerAttackKinds(i); ++kind) {
            const std::vector<int> r = playerAttackRecord(i, kind);
            s.tag('*').pair(r[0], r[1]).u8(int(r.size()) - 2);
            for (std::size_t k = 2; k < r.size(); ++k) s.s16(r[k]);
        }
    }
    return s.bytes();
}

// Stream C: prompt 0, the heavy guard's finish: three single presses (mode 0) of right, up and
// fire, 1.5 s each and 300 ms apart. The header: the guard staggers meanwhile (animation 20 on),
// a success kills it (action 3) falling (animation 30 on), a miss lets it strike (58 on) for 10,
// the player stays where it is ([9], [11] 0), its own animation [12]; a success plays it once more
// ([13]) before the player stands, a miss keeps the animation it shows ([14] -1).
std::vector<uint8_t> prompts() {
    Stream s;
    s.tag('.').values({0, 20, 30, 58, 3, 0, 0, 10, 1, 0, 0, 0, 0, 0, -1});
    // The steps' key masks are game keys: right 0x1010, up 0x102, fire 0x820.
    for (int keys : {0x1010, 0x102, 0x820}) s.tag('/').values({1500, 0, keys, 300, 0, 0, 1});
    // Record 1, the crossbow's (no steps): it turns to aim (animation [1] + d, then the sweep at
    // [1] + 4), shoots bolts ([3]), is carried facing ([9]); the player mounts it ([10]), aims
    // ([12], its sweep [12] + 4) and looses ([13]).
    s.tag('.').values({0, kCrossbowAimAnim, 0, kBoltAnim, 0, 0, 0, 0, 0, kCrossbowAimAnim, kPlayerMountAnim, 0,
                       kPlayerAimAnim, kPlayerLooseAnim});
    return s.bytes();
}

// Stream D: two emitter kinds (dust, sparks) with their particle types: life, speed, count,
// count spread percent, size, size spread percent.
std::vector<uint8_t> particles() {
    Stream s;
    // Kind 0 also gives a struck actor's hit spark its picture (graphic 0, animations 1-4) and its
    // 6 ms wait; it emits no particles (none per emission), so it draws no random numbers.
    s.tag('0').values({0, 4, 200});
    s.tag('1').values({0, 30, 6, 50, 4, 25});
    s.tag('0').values({1, 8, 100});
    s.tag('1').values({250, 90, 10, 30, 2, 50});
    // Kind 2, the glow a dropped pick-up carries until it is collected (the pick-up ends with its
    // emitter): values 7 and 9 are the interval and the life in ms, -1 for ever.
    s.tag('0').values({0, 0, 0, 0, 0, 0, 0, 120, 0, -1});
    s.tag('1').values({300, 12, 2, 0, 3, 0});
    // Kind 3, the armoury's torch flames: rising sparks. Kind: base angle (0 right, 90 down, 270
    // up), angle range, gravity, drag, speed, unused, per emission, interval ms, live slots, life (-1
    // for ever); type: graphic 0, animation 0, life ms, life spread percent, acceleration and its
    // spread. Sparks rise about 40 px (speed 70 over a life of 700-1050 ms) and drift up to 15
    // degrees aside.
    s.tag('0').values({255, 30, 0, 0, 70, 0, 2, 90, 24, -1});
    s.tag('1').values({0, 0, 700, 50, 0, 0});
    return s.bytes();
}

// Paint entries: three background bands of 14 values (y, height, colour halves, scroll percent, ...).
std::vector<uint8_t> paintEntries() {
    Stream s;
    const int bands[3][3] = {{0, 200, 30}, {200, 160, 60}, {360, 120, 100}};
    for (const auto& b : bands) s.values({b[0], b[1], 0x20, 0x3050, -1, b[2], 0, -1, 0, 0, 0, 0, 0, 0});
    return s.bytes();
}

// Entry 1: the speakers of the prompt boxes, a row each: [0] portrait (frame 95 + [0] of the
// interface sprite), [1] the name's text id in group 5 (names 0-4). The first row's two leading
// bytes give the column count; each row after it leads with two unread bytes. Three portraits
// exist: the last speakers share the third (an old face), frames after it are the HUD's.
std::vector<uint8_t> speakers() {
    constexpr int kLastPortrait = 2;
    Stream s;
    s.u8(0).u8(2);
    for (int k = 0; k < 5; ++k) {
        if (k > 0) s.s16(0);
        s.s16(std::min(k, kLastPortrait)).s16(k);
    }
    return s.bytes();
}

// Entry 0: the level's typed tables, one flag record (id 1, not set).
std::vector<uint8_t> typedTables() { return Stream{}.u8(101).s16(1).u8(1).u8(0).bytes(); }

// ---- the map ----

// Layer 0 animations: 0 high sky, 1 ground, 2 pit floor, 3 grass, 4 middle sky, 5 low sky,
// 6 cloud, 7 hill, 8 hill top; types 0, 12, 7, 12, then 0 for the scenery.
// Layer 1 animations: 0 wall, 1 pit rim; types 14, 6. Level 0 (top view) has a corridor south of
// the player's start to run along, its walls in the air of the side-view levels.
constexpr int kSky = 0, kGround = 1, kPit = 2, kGrass = 3, kWall = 0, kRim = 1, kEmpty = -1;
constexpr int kSkyMiddle = 4, kSkyLow = 5, kCloud = 6, kHill = 7, kHillTop = 8;
const std::vector<uint8_t> kGroundTypes = {0, 12, 7, 12, 0, 0, 0, 0, 0}, kWallTypes = {14, 6};
constexpr uint32_t kSkyColours[3] = {0xFF1E3A6Eu, 0xFF3A64A0u, 0xFF78A8D0u};

bool inPit(int x) { return x >= 30 && x < 34; }

// The backdrop behind the level, different all along the map so that a moving camera shows it:
// three bands of sky, clouds in two rows, and rolling hills before the grass.
int skyCell(int x, int y) {
    const int hill = (x % 14 < 7 ? x % 14 : 14 - x % 14) / 2;  // 0-3 cells high
    if (y >= 25 - hill) return y == 25 - hill ? kHillTop : kHill;
    if ((y == 4 && x % 17 < 3) || (y == 9 && x % 23 >= 11 && x % 23 < 13)) return kCloud;
    return y < 9 ? kSky : y < 17 ? kSkyMiddle : kSkyLow;
}

// A pit north of the courtyard's sunken square, where a run up out of the square lands its climb
// (in the side-view levels these cells are high sky, out of reach).
bool inCourtyardPit(int x, int y) { return x == 14 && (y == 5 || y == 6); }

int groundCell(int x, int y) {
    if (inCourtyardPit(x, y)) return kPit;
    if (y < 25) return skyCell(x, y);
    if (inPit(x)) return y == 29 ? kPit : kSkyLow;
    return y == 25 ? kGrass : kGround;
}
int wallCell(int x, int y) {
    if (x == 0 || x == kMapColumns - 1) return kWall;
    if ((x >= 12 && x < 14 && y >= 21 && y < 25) || (x >= 44 && x < 48 && y == 20)) return kWall;
    if ((x == 29 || x == 34) && y == 25) return kRim;
    if ((x == 8 || x == 12) && y >= 12 && y < 20) return kWall;  // the courtyard's corridor, three cells wide
    return kEmpty;
}

template <class F>
std::vector<uint8_t> layerCells(F cell) {
    formats::ByteWriter w;
    for (int y = 0; y < kMapRows; ++y)
        for (int x = 0; x < kMapColumns; ++x) w.writeI16LE(int16_t(cell(x, y)));
    return w.take();
}

// A tile sprite: one 32 x 32 frame and one animation per colour.
SpriteData tiles(const std::vector<uint32_t>& colours) {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    int t = 0;
    for (uint32_t c : colours) {
        SpriteFrame f;
        if (c != 0) {
            addBar(s, f, 0, 0, 32, 32, c);
            addBar(s, f, 0, 0, 32, 2, c | 0x00202020u);
        }
        s.frames.push_back(f);
        s.animations.push_back({{t++, 1, 0, 0, 0}});
    }
    return s;
}

// Layer 0's sprite: the ground tiles, then the backdrop's plain fills, a cloud and the hills.
SpriteData groundTiles() {
    SpriteData s = tiles({0, 0xFF5B3A1Eu, 0xFF20120Au, 0xFF3B7B2Eu});
    // The sky has no top edge: bands of one colour.
    addBar(s, s.frames[0], 0, 0, 32, 32, kSkyColours[0]);
    auto add = [&s](const SpriteFrame& f) {
        s.animations.push_back({{int(s.frames.size()), 1, 0, 0, 0}});
        s.frames.push_back(f);
    };
    for (uint32_t c : {kSkyColours[1], kSkyColours[2]}) {
        SpriteFrame f;
        addBar(s, f, 0, 0, 32, 32, c);
        add(f);
    }
    SpriteFrame cloud;
    addBar(s, cloud, 0, 0, 32, 32, kSkyColours[0]);
    addBar(s, cloud, 2, 12, 28, 12, 0xFFE8EEF4u);
    addBar(s, cloud, 8, 6, 16, 8, 0xFFF4F8FBu);
    add(cloud);
    SpriteFrame hill;
    addBar(s, hill, 0, 0, 32, 32, 0xFF2F5E3Au);
    add(hill);
    SpriteFrame top;
    addBar(s, top, 0, 0, 32, 32, kSkyColours[2]);
    // A rounded crest: rows widening from 12 px to the full tile.
    for (int row = 0; row < 8; ++row) {
        const int half = 6 + 2 * row > 16 ? 16 : 6 + 2 * row;
        addBar(s, top, 16 - half, 10 + row, 2 * half, 1, 0xFF2F5E3Au);
    }
    addBar(s, top, 0, 18, 32, 14, 0xFF2F5E3Au);
    add(top);
    return s;
}

// ---- the location screen ----

// Slot 13: frame 0 the marker, frame 1 the map's picture; animation 7 the marker pulsing.
SpriteData markerSprite() {
    SpriteData s;
    s.palettes = {{0x00000000u}};
    SpriteFrame marker;
    addBar(s, marker, -10, -10, 20, 20, 0xFFFFD27Au);
    addBar(s, marker, -5, -5, 10, 10, 0xFFB45309u);
    s.frames.push_back(marker);
    SpriteFrame picture;
    addBar(s, picture, 0, 0, 140, 90, 0xFF1E3A8Au);
    addBar(s, picture, 10, 60, 120, 20, 0xFF3B5B2Eu);
    addBar(s, picture, 60, 20, 30, 40, 0xFF7DD3FCu);
    s.frames.push_back(picture);
    SpriteFrame small;
    addBar(s, small, -6, -6, 12, 12, 0xFFFFD27Au);
    s.frames.push_back(small);
    for (int a = 0; a < 7; ++a) s.animations.push_back({{0, 1, 0, 0, 0}});
    s.animations.push_back({{0, 4, 0, 0, 0}, {2, 4, 0, 0, 0}});
    return s;
}

// The entries of a pack, grown to hold `entry`.
void putPackEntry(formats::ArchiveWriter& archive, int pack, int entry, const std::vector<uint8_t>& bytes) {
    char name[16];
    std::snprintf(name, sizeof name, "pack%02d", pack);
    formats::ArchiveEntry* stored = archive.find(name);
    std::vector<std::vector<uint8_t>> entries = stored == nullptr ? std::vector<std::vector<uint8_t>>{}
                                                                  : packEntries(stored->data);
    if (entries.size() <= std::size_t(entry)) entries.resize(std::size_t(entry) + 1, formats::spriteFile(tiles({0})));
    entries[std::size_t(entry)] = bytes;
    formats::PackWriter w;
    for (const auto& e : entries) w.add(e);
    if (stored != nullptr) stored->data = w.build();
    else archive.add(name, w.build());
}

}  // namespace

std::vector<formats::DefinitionRecord> locationRecords() {
    // Kind 11: id, x, y; link id, target level, title (text 29 + title: the level's own name), and
    // three unused values. The last (the lair) links nowhere.
    return {{11, 40, 220, {101, 0, 0, -1, -1, -1}, 100},
            {11, 100, 280, {102, 1, 1, -1, -1, -1}, 101},
            {11, 160, 220, {103, 2, 2, -1, -1, -1}, 102},
            {11, 220, 280, {-1, 3, 3, -1, -1, -1}, 103}};
}

void addLevelConstants(std::vector<std::string>& c) {
    char name[16];
    std::snprintf(name, sizeof name, "/pack%02d", kLevelPack);
    c[kLevelPackText] = name;
    c[494] = "Map layers differ in size:";
    c[495] = " columns ";
    c[496] = " rows ";
    // The cell trace: 420, x, 26, y, then 44 (the promotion screen's closing bracket too).
    c[420] = "Cell outside the grid: (";
    c[26] = ", ";
    c[449] = "Event scripts: a call past ten nested frames is made without a frame; its caller is not resumed";
}

void addLevelData(formats::ArchiveWriter& archive) {
    formats::PackWriter level;
    level.add(typedTables());
    level.add(speakers());
    level.add(paintEntries());
    level.add(items());
    level.add(actorKinds());
    level.add(prompts());
    level.add(particles());
    level.add({});  // level 0's object records: their own file
    level.add(cliffsRecords());
    level.add(barracksRecords());
    level.add(lairRecords());
    archive.add("pack09", level.build());
    putPackEntry(archive, kLevelPack, kCourtyardEntry, courtyardRecords());
    static_assert(kCourtyardSpriteEntry == kObjectSpriteCount, "the courtyard's sprite follows the object sprites");
    putPackEntry(archive, kObjectSpritePack, kCourtyardSpriteEntry, formats::spriteFile(courtyardSprite()));

    formats::PackWriter map;
    map.add(layerCells(groundCell));
    map.add({uint8_t(kMapColumns), uint8_t(kMapRows)});
    map.add(layerCells(wallCell));
    map.add({uint8_t(kMapColumns), uint8_t(kMapRows)});
    for (auto cell : {cliffsGroundCell, cliffsRockCell, barracksFloorCell, barracksWallCell, lairCaveCell, lairRockCell}) {
        map.add(layerCells(cell));
        map.add({uint8_t(kMapColumns), uint8_t(kMapRows)});
    }
    archive.add("pack17", map.build());
    // The blocks' one-cell footprints: cell 0 of the room's tiles.
    for (int key : {kCliffsBlockTemplateKey, kBarracksBlockTemplateKey}) {
        putPackEntry(archive, kMapPack, 2 * key, {0, 0});
        putPackEntry(archive, kMapPack, 2 * key + 1, {1, 1});
    }
    formats::PackWriter types;
    types.add(formats::spriteFile(groundTiles()));
    types.add(kGroundTypes);
    types.add(formats::spriteFile(tiles({0xFF4A4A58u, 0xFF6A6A78u})));
    types.add(kWallTypes);
    types.add(formats::spriteFile(tiles(cliffsRockColours())));
    types.add(cliffsRockTypes());
    types.add(formats::spriteFile(tiles(barracksFloorColours())));
    types.add(barracksFloorTypes());
    types.add(formats::spriteFile(tiles(barracksWallColours())));
    types.add(barracksWallTypes());
    types.add(formats::spriteFile(lairCaveTiles()));
    types.add(lairCaveTypes());
    types.add(formats::spriteFile(lairRockTiles()));
    types.add(lairRockTypes());
    archive.add("pack18", types.build());
    for (const BarracksMoverTemplate& t : barracksMoverTemplates()) {
        putPackEntry(archive, kMapPack, 2 * t.key, t.cells);
        putPackEntry(archive, kMapPack, 2 * t.key + 1, t.size);
    }
    putPackEntry(archive, kMapTypesPack, 2 * kBarracksMoverTiles, formats::spriteFile(barracksMoverTiles()));
    putPackEntry(archive, kMapTypesPack, 2 * kBarracksMoverTiles + 1, barracksMoverTileTypes());

    putPackEntry(archive, kObjectSpritePack, kBossSpriteEntry, formats::spriteFile(bossSprite()));
    putPackEntry(archive, kObjectSpritePack, kEncounterSpriteEntry, formats::spriteFile(encounterSprite()));
    putPackEntry(archive, kObjectSpritePack, kCharactersSpriteEntry, formats::spriteFile(batSprite()));
    putPackEntry(archive, kObjectSpritePack, kSerpentSpriteEntry, formats::spriteFile(serpentSprite()));
    putPackEntry(archive, kObjectSpritePack, kPlatformSpriteEntry, formats::spriteFile(platformSprite()));
    putPackEntry(archive, kObjectSpritePack, kLedgeHandleSpriteEntry, formats::spriteFile(slabGlowSprite()));
    for (const SerpentTemplate& t : serpentTemplates()) {
        putPackEntry(archive, kMapPack, 2 * t.key, t.cells);
        putPackEntry(archive, kMapPack, 2 * t.key + 1, t.size);
    }
    putPackEntry(archive, kMapTypesPack, 2 * kSerpentTiles, formats::spriteFile(serpentTiles()));
    putPackEntry(archive, kMapTypesPack, 2 * kSerpentTiles + 1, serpentTileTypes());
    putPackEntry(archive, kObjectSpritePack, kYardEntry, formats::spriteFile(yardSprite()));
    putPackEntry(archive, kParticlePack, kSparkEntry, formats::spriteFile(sparksWithHitSparks()));
    putPackEntry(archive, kObjectSpritePack, kAltarEntry, formats::spriteFile(altarSprite()));
    putPackEntry(archive, kPlayerBoltPack, kPlayerBoltEntry, formats::spriteFile(playerBoltSprite()));
    putPackEntry(archive, kLocationPack, kMapSpriteEntry, formats::spriteFile(markerSprite()));
    putPackEntry(archive, kLocationPack, kMarkerEntry, formats::spriteFile(markerSprite()));

    // The level set-up's script reads each level's cinematics from pack 20 (entry = level; the
    // courtyard's intro is the only group yet) and makes pack 19 ready for the level's own script.
    formats::PackWriter cinematics;
    cinematics.add(courtyardCinematics());
    for (int l = 1; l < 4; ++l) cinematics.add(formats::cinematicBlock({}));
    archive.add("pack20", cinematics.build());
    formats::PackWriter ready;
    ready.add(formats::spriteFile(tiles({0})));
    archive.add("pack19", ready.build());
}

}  // namespace sample_data
