// A level with cell grids built from pictures and a layer object with its own grid.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/static_class.h"
#include "tests/game/world_fixture.h"

namespace mrc::test {

class CellGridTest : public WorldTest {
protected:
    // The layer object's origin (pixels); its area is its 3 x 3 grid, 96 x 96 pixels.
    static constexpr int32_t kLayerX = 100, kLayerY = 70;

    void SetUp() override {
        WorldTest::SetUp();
        // The fixture lives on the heap, out of the collector's sight.
        root(layer);
        standardLevel();
    }

    // The level of 10 x 8 cells with the layer object.
    void standardLevel() {
        // 10 x 8 cells. '2': 0x0002, 'P': 0x0200, 'F': 0x2000 (the floor).
        Game::grids.s_levelGrid = grid({"2.2.......",
                                        "..........",
                                        "..........",
                                        "....P.....",
                                        "..........",
                                        "..........",
                                        "..........",
                                        "FFFFFFFFFF"});
        // Footprint 0 and flag grid 0; a collision kind, so that searches see it.
        layer = object(1, ObjectType::kTileLayer, {{16, 0}, {19, 0}, {21, 1}}, 50, kLayerX, kLayerY);
        Game::grids.s_layerGrids = om()->newObjectArray(kClass_ObjectArray, 1);
        // '4': 0x0004, 'S': 0x0020.
        Game::grids.s_layerGrids->elements()[0] = grid({"4..", "...", "..S"});
        CObject::statics.s_layerMaps = om()->newObjectArray(kClass_ObjectArray, 1);
        CObject::statics.s_layerMaps->elements()[0] = grid({"...", "...", "..."});
        Game::objects.s_layerObjects = list({layer});
        Game::flowStatics.s_frameObjects = list({layer});
        Game::flowStatics.s_frameObjectCount = 1;
        Game::setCurrentRoom(nullptr);
    }

public:
    // A grid from rows of characters (row 0 first); '.' is 0, other characters by the table.
    static ObjectArray* grid(const std::vector<std::string>& rows) {
        static const std::map<char, int32_t> bits = {{'2', 0x0002}, {'4', 0x0004}, {'S', 0x0020}, {'P', 0x0200},
                                                     {'F', 0x2000}, {'B', 0x0040}, {'M', 0x0010}, {'G', 0x0042},
                                                     {'L', 0x0200}, {'H', 0x0400}, {'X', 0xFFFF}};
        const auto columns = static_cast<int32_t>(rows.empty() ? 0 : rows[0].size());
        ObjectArray* g = om()->newObjectArray(kClass_ShortArray, columns);
        for (int32_t c = 0; c < columns; ++c) {
            ShortArray* cells = om()->newShortArray(static_cast<int32_t>(rows.size()));
            g->elements()[c] = cells;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const char ch = rows[r][static_cast<std::size_t>(c)];
                cells->elements()[r] = static_cast<int16_t>(ch == '.' ? 0 : bits.at(ch));
            }
        }
        return g;
    }
    // A level of its own, without layer objects.
    static void useLevel(const std::vector<std::string>& rows) {
        Game::grids.s_levelGrid = grid(rows);
        Game::objects.s_layerObjects = om()->newObjectArray(kClass_CObject, 0);
        Game::flowStatics.s_frameObjectCount = 0;
        Game::setCurrentRoom(nullptr);
    }

    // An empty level of 10 x 8 cells, and one with the given cells set to `c`.
    static std::vector<std::string> empty() { return std::vector<std::string>(8, ".........."); }
    static std::vector<std::string> levelWith(std::vector<std::pair<int, int>> cells, char c = '2') {
        auto rows = empty();
        for (auto [column, row] : cells) rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = c;
        return rows;
    }
    // The player at pixel (x, y) with a 40 x 60 box whose feet are at its position, on an empty level.
    CObject* placePlayer(int32_t x, int32_t y) {
        auto& s = CObject::statics;
        s.s_boxWidth = 40;
        s.s_boxHeight = 60;
        s.s_boxOffsetX = 20;
        s.s_boxOffsetY = 60;
        CObject* player = object(1, ObjectType::kPlayer, {}, 50, x, y);
        Game::objects.s_player = player;
        useLevel(empty());
        return player;
    }

    // A layer object (or an object of another type) of one cell whose word has every bit, at pixel
    // (x, y), in the layer list and in view: a probe meets it exactly when it samples a pixel of
    // that 32 x 32 area.
    static CObject* blockCellAt(int32_t x, int32_t y, ObjectType type = ObjectType::kTileLayer) {
        const int32_t g = Game::grids.s_layerGrids->length;
        ObjectArray* flags = om()->newObjectArray(kClass_ObjectArray, g + 1);
        ObjectArray* maps = om()->newObjectArray(kClass_ObjectArray, g + 1);
        for (int32_t i = 0; i < g; ++i) {
            flags->elements()[i] = Game::grids.s_layerGrids->elements()[i];
            maps->elements()[i] = CObject::statics.s_layerMaps->elements()[i];
        }
        flags->elements()[g] = grid({"X"});
        maps->elements()[g] = grid({"X"});
        Game::grids.s_layerGrids = flags;
        CObject::statics.s_layerMaps = maps;
        CObject* o = object(100 + g, type, {{16, g}, {19, g}, {21, 1}}, 50, x, y);
        Game::FlowStatics& f = Game::flowStatics;
        for (ObjectArray** l : {&Game::objects.s_layerObjects, &f.s_frameObjects}) {
            const int32_t n = *l == f.s_frameObjects ? f.s_frameObjectCount : (*l)->length;
            ObjectArray* grown = om()->newObjectArray(kClass_CObject, n + 1);
            for (int32_t i = 0; i < n; ++i) grown->elements()[i] = (*l)->elements()[i];
            grown->elements()[n] = o;
            *l = grown;
        }
        f.s_frameObjectCount += 1;
        return o;
    }

    // The cells (column, row) of a grid that have any of the bits, column by column.
    static std::vector<std::pair<int32_t, int32_t>> cellsWith(ObjectArray* g, int32_t bits) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t c = 0; c < g->length; ++c) {
            auto* cells = static_cast<ShortArray*>(g->elements()[c]);
            for (int32_t r = 0; r < cells->length; ++r)
                if ((cells->elements()[r] & bits) != 0) out.emplace_back(c, r);
        }
        return out;
    }
    static ObjectArray* roomGrid() { return static_cast<ObjectArray*>(Game::grids.s_layerGrids->elements()[0]); }
    // Packed kind records: per kind its entries (index -> value) in one table.
    static void packedKinds(const std::vector<std::map<int32_t, int32_t>>& kinds) {
        constexpr int32_t kRecord = 40;
        const auto n = static_cast<int32_t>(kinds.size());
        Game::tables.s_summaryIndex = om()->newShortArray(n);
        Game::tables.s_summaryTable = om()->newShortArray(n * kRecord);
        for (int32_t k = 0; k < n; ++k) {
            Game::tables.s_summaryIndex->elements()[k] = static_cast<int16_t>(k * kRecord);
            for (const auto& [i, v] : kinds[static_cast<std::size_t>(k)])
                Game::tables.s_summaryTable->elements()[k * kRecord + i] = static_cast<int16_t>(v);
        }
    }

    CObject* layer = nullptr;
};

}  // namespace mrc::test
