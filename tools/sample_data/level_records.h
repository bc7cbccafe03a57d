// The writer of a level's object records (entries 7 onward of the level pack): the header, flag
// records and objects, in the order the placement reads them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace sample_data {

// Values [0] and [1] name an object's sprite: group 5 is pack 5 (sprite ids 30-59); [5] is the
// animation of objects of types 1-21 ([4] a still frame of types 10-21, -1 none).
inline constexpr int kObjectGroup = 5, kPropEntry = 5;
inline constexpr int kPlayerGroup = 6;
inline constexpr int kCrateAnim = 0, kChestAnim = 1, kPostAnim = 2;
inline constexpr int kBlockAnim = 5, kHookAnim = 6;  // drawn from the origin down and right
// The values of a type-50 record (a room or a mover): every value a mover keeps, up to [41].
inline constexpr int kMoverValues = 42;

class LevelRecords {
public:
    // Level header: bytes 0 and 1 the first tile set and map layer, 2 its palette, 3 the play
    // mode, 6 and 7 the first layer's scroll factors (percent), 8-10 the second tile set, map
    // layer and palette.
    LevelRecords& header(const int (&bytes)[15]) {
        m_w.writeU8(200).writeU8(15);
        for (int b : bytes) m_w.writeU8(uint8_t(b));
        return *this;
    }
    // A flag record: v0 the flag, v1 1 selects it as the item, v2 1 owns it.
    LevelRecords& flag(int bit, int how, int set) {
        m_w.writeU8(201).writeU8(3).writeI16LE(int16_t(bit)).writeI16LE(int16_t(how)).writeI16LE(int16_t(set));
        return *this;
    }
    // An object of `type` at (x, y) pixels with `count` values, the listed ones set.
    LevelRecords& object(int type, int id, int x, int y, int count, std::initializer_list<std::pair<int, int>> set = {}) {
        std::vector<int> values(std::size_t(count), 0);
        for (auto [i, v] : set) values[std::size_t(i)] = v;
        m_w.writeU8(uint8_t(type)).writeI16LE(int16_t(id)).writeI16LE(int16_t(x)).writeI16LE(int16_t(y));
        if (type == 0) m_w.writeI16LE(int16_t(count));  // the player's count is 16-bit
        else m_w.writeU8(uint8_t(count));
        for (int v : values) m_w.writeI16LE(int16_t(v));
        return *this;
    }
    // The action record that follows an object of type 50: its code (51 crumbling, 52 a
    // platform) and its signed 16-bit values.
    LevelRecords& actionRecord(int code, std::initializer_list<int> values) {
        m_w.writeU8(uint8_t(code)).writeU8(uint8_t(values.size()));
        for (int v : values) m_w.writeI16LE(int16_t(v));
        return *this;
    }
    // An event script as typed records: its event record, its commands (opcode, signed 16-bit
    // operands) and the end record of the run. The operands are owned, so that a helper may make a
    // command. A `recorded` script is kept in the level's saved progress once it has run to its
    // end (not in a skip), and the level's loading from a save runs it again; it saves nothing itself.
    LevelRecords& script(int id, const std::vector<std::pair<int, std::vector<int>>>& commands, bool recorded = false) {
        m_w.writeU8(101).writeI16LE(int16_t(id));
        if (recorded) m_w.writeU8(2).writeU8(1).writeU8(0);  // in the id slots; no save of its own
        else m_w.writeU8(0);
        for (const auto& [op, operands] : commands) {
            m_w.writeU8(uint8_t(op)).writeU8(uint8_t(operands.size()));
            for (int v : operands) m_w.writeI16LE(int16_t(v));
        }
        m_w.writeU8(102).writeU8(0);
        return *this;
    }
    std::vector<uint8_t> bytes() const { return m_w.bytes(); }

private:
    formats::ByteWriter m_w;
};

// A line of speech in the bottom box (event opcode 171): text `text` of group `group`, said by
// speaker `speaker`, confirmed with any key.
inline std::pair<int, std::vector<int>> speechLine(int group, int text, int speaker) {
    return {171, {group, text, speaker, 0, 0, 0, -1}};
}

}  // namespace sample_data
