#include "tools/sample_data/courtyard_data.h"

#include <initializer_list>
#include <utility>

#include "tools/formats/byte_writer.h"

namespace sample_data {

namespace {

// Values [0] and [1] name an object's sprite: group 5 is pack 5 (sprite ids 30-59); [5] is the
// animation of objects of types 1-21 ([4] a still frame of types 10-21, -1 none).
constexpr int kObjectGroup = 5, kPropEntry = 5;
constexpr int kPlayerGroup = 6;
constexpr int kCrateAnim = 0, kChestAnim = 1, kPostAnim = 2;

class Records {
public:
    // Level header: tile-set and grid layers 0 and 1 of the map packs, palettes 0, top view
    // (play mode 0), both scroll factors 100 %.
    Records& header() {
        const int bytes[15] = {0, 0, 0, 0, 0, 0, 100, 100, 1, 1, 0, 0, 0, 0, 0};
        m_w.writeU8(200).writeU8(15);
        for (int b : bytes) m_w.writeU8(uint8_t(b));
        return *this;
    }
    // A flag record: v0 the flag, v1 1 selects it as the item, v2 1 owns it.
    Records& flag(int bit, int how, int set) {
        m_w.writeU8(201).writeU8(3).writeI16LE(int16_t(bit)).writeI16LE(int16_t(how)).writeI16LE(int16_t(set));
        return *this;
    }
    // An object of `type` at (x, y) pixels with `count` values, the listed ones set.
    Records& object(int type, int id, int x, int y, int count, std::initializer_list<std::pair<int, int>> set = {}) {
        std::vector<int> values(std::size_t(count), 0);
        for (auto [i, v] : set) values[std::size_t(i)] = v;
        m_w.writeU8(uint8_t(type)).writeI16LE(int16_t(id)).writeI16LE(int16_t(x)).writeI16LE(int16_t(y));
        if (type == 0) m_w.writeI16LE(int16_t(count));  // the player's count is 16-bit
        else m_w.writeU8(uint8_t(count));
        for (int v : values) m_w.writeI16LE(int16_t(v));
        return *this;
    }
    std::vector<uint8_t> bytes() const { return m_w.bytes(); }

private:
    formats::ByteWriter m_w;
};

}  // namespace

std::vector<uint8_t> courtyardRecords() {
    Records r;
    r.header().flag(1, 1, 1);  // item 1 selected and owned
    // The player by the gate, in the middle of the yard.
    r.object(0, 1, 320, 320, 20, {{0, kPlayerGroup}});
    // Decor: a crate and a chest (type 1), and a second crate that shares the first one's values (type 3).
    r.object(1, 10, 192, 256, 14, {{0, kObjectGroup}, {1, kPropEntry}, {5, kCrateAnim}});
    r.object(1, 11, 480, 224, 14, {{0, kObjectGroup}, {1, kPropEntry}, {5, kChestAnim}});
    r.object(3, 12, 224, 256, 6, {{4, 0}, {5, kCrateAnim}});
    // A door in the east wall (type 15): a fence post that opens.
    r.object(15, 20, 896, 288, 18, {{0, kObjectGroup}, {1, kPropEntry}, {4, -1}, {5, kPostAnim}, {11, 1}});
    // Two standing actors (type 5) of kind 1, no switch group, full strength.
    r.object(5, 30, 640, 256, 13, {{3, 1}, {4, -1}, {6, 100}});
    r.object(5, 31, 704, 384, 13, {{3, 1}, {4, -1}, {6, 100}});
    // Range points (type 60): a round route, each naming the next.
    const int route[4][3] = {{40, 512, 192}, {41, 768, 192}, {42, 768, 416}, {43, 512, 416}};
    for (int i = 0; i < 4; ++i) r.object(60, route[i][0], route[i][1], route[i][2], 3, {{1, route[(i + 1) % 4][0]}});
    // Messages (type 64): two notes on the signposts, texts 0 and 1 of the level's table.
    r.object(64, 50, 256, 192, 3, {{0, 0}, {1, 1}});
    r.object(64, 51, 832, 192, 3, {{0, 1}, {1, 1}});
    // The camera zone over the whole yard (type 65): its width and height, two free values.
    r.object(65, 52, 0, 0, 4, {{0, 1920}, {1, 960}});
    // A blocking stamp (type 66) over the well and a region (type 67) around the fountain.
    r.object(66, 53, 576, 320, 1, {{0, 1}});
    r.object(67, 54, 384, 384, 2, {{0, 128}, {1, 96}});
    // Two pickups (type 69): kinds 0 and 1, two free values; with the three ints placing adds
    // (its place in the list) the record holds its mode [4] and presentation phase [5].
    r.object(69, 55, 288, 416, 3, {{0, 0}});
    r.object(69, 56, 992, 416, 3, {{0, 1}});
    // Trigger records. Those that start the level's event scripts (touch 1, enter 2 and leave 3,
    // the plate's 4, which opens the door) stay switched off ([0] 0) until the level has those
    // scripts: a record that starts a script the level lacks would read past its script tables.
    // A touch trigger (type 22) before the door: 32 x 64, one use, script 1.
    r.object(22, 57, 864, 288, 20, {{2, 32}, {3, 64}, {4, 1}, {5, 1}});
    // An enter/leave area (type 31) around the fountain: scripts 2 and 3, any number of times.
    r.object(31, 59, 384, 384, 10, {{2, 128}, {3, 96}, {5, 2}, {7, 3}});
    // A pressure plate (type 33) by the well: one weight turns it on once (script 4), no off script.
    r.object(33, 60, 544, 448, 12, {{1, 4}, {6, 1}, {7, 1}, {8, -1}});
    // A checkpoint (type 29) in the middle of the yard: reached within 16 px of its 32 x 32 area
    // it saves the game; group 0, no members of its own.
    r.object(29, 61, 416, 256, 16, {{0, 1}, {2, 32}, {3, 32}, {4, 0}, {7, 0}});
    // The exit (type 24) beyond the door: its 32 x 64 area leads to level 1's entry point 0 through
    // the level summary (no exit script of its own).
    r.object(24, 58, 960, 288, 20, {{0, 1}, {4, 1}, {7, 32}, {8, 64}, {12, -1}, {13, 0}, {14, -1}});
    return r.bytes();
}

}  // namespace sample_data
