// Map layers: the input holds two size headers, the length of layer 0's cells (16-bit), its
// cells, then layer 1's cells and the two layers' type bytes (16 each). The map keeps what both
// headers and their cells hold: the common corner of the layers, a layer whose cells fall short
// of its header left out with the layer count lowered; the flag grid has the map's shape and
// only the flags of the type table.
#include <algorithm>

#include "framework/tiles/game_tiles.h"
#include "game/flow/game.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "tests/fuzz/fuzz.h"

namespace {

using mrc::app;

bool isFlag(int32_t v) {
    for (int32_t f : {1, 2, 4, 32, 64, 128, 512, 8192})
        if (v == f) return true;
    return false;
}

}  // namespace

VELTRANO_FUZZ_TARGET(map_layers) {
    fuzz::startGame();
    fuzz::Reader in(data, size);
    const fuzz::Bytes size0 = in.bytes(2), size1 = in.bytes(2);
    const fuzz::Bytes types0 = in.bytes(16), types1 = in.bytes(16);
    const fuzz::Bytes cells0 = in.bytes(in.u16());
    const fuzz::Bytes cells1 = in.rest();
    GameTiles::tileStatics.mapLayerCount = 2;
    ObjectArray* map = Game::buildMapLayers(fuzz::byteArray(cells0), fuzz::byteArray(size0), fuzz::byteArray(cells1),
                                            fuzz::byteArray(size1), "", "");
    FUZZ_CHECK(app()->getPendingException() == nullptr, "building the layers left an exception pending");
    FUZZ_CHECK(!isNull(map), "no map");
    auto holds = [](const fuzz::Bytes& header, const fuzz::Bytes& cells) {
        return header.size() == 2 && cells.size() >= 2u * header[0] * header[1];
    };
    const int32_t kept = holds(size0, cells0) ? (holds(size1, cells1) ? 2 : 1) : 0;
    FUZZ_CHECK(map->length == kept && GameTiles::tileStatics.mapLayerCount == kept, "%d layers kept (count %d), %d hold",
               map->length, GameTiles::tileStatics.mapLayerCount, kept);
    if (kept == 0) return;
    const int32_t w = kept == 2 ? std::min(size0[0], size1[0]) : size0[0];
    const int32_t h = kept == 2 ? std::min(size0[1], size1[1]) : size0[1];
    for (int32_t l = 0; l < kept; ++l) {
        auto* columns = static_cast<ObjectArray*>(JArray::getRef(map, l));
        FUZZ_CHECK(columns->length == w, "layer %d has %d columns, not %d", l, columns->length, w);
        const fuzz::Bytes& cells = l == 0 ? cells0 : cells1;
        const int32_t stride = l == 0 ? size0[0] : size1[0];
        for (int32_t x = 0; x < w; ++x) {
            auto* column = static_cast<ShortArray*>(JArray::getRef(columns, x));
            FUZZ_CHECK(column->length == h, "layer %d column %d has %d rows, not %d", l, x, column->length, h);
            for (int32_t y = 0; y < h; ++y) {
                const std::size_t at = 2 * std::size_t(y * stride + x);
                FUZZ_CHECK(column->elements()[y] == int16_t(cells[at] | cells[at + 1] << 8), "layer %d cell (%d, %d)", l, x,
                           y);
            }
        }
    }
    ObjectArray* grid = Game::buildShortTableFromLayers(map, fuzz::byteArray(types0), fuzz::byteArray(types1));
    FUZZ_CHECK(app()->getPendingException() == nullptr, "the flag grid left an exception pending");
    FUZZ_CHECK(!isNull(grid) && grid->length == w, "the grid is not %d columns wide", w);
    for (int32_t x = 0; x < w; ++x) {
        auto* column = static_cast<ShortArray*>(JArray::getRef(grid, x));
        for (int32_t y = 0; y < column->length; ++y)
            FUZZ_CHECK(isFlag(column->elements()[y]), "cell (%d, %d) holds %d", x, y, column->elements()[y]);
    }
    fuzz::settle();
}

std::vector<fuzz::Bytes> seeds_map_layers() {
    // 3 x 2 and 2 x 2 layers; types 4, 6, 7, 12 for animations 0-3.
    fuzz::Bytes seed{3, 2, 2, 2};
    for (int l = 0; l < 2; ++l)
        for (int t = 0; t < 16; ++t) seed.push_back(uint8_t(t == 0 ? 4 : t == 1 ? 6 : t == 2 ? 7 : 12));
    seed.insert(seed.end(), {12, 0});
    for (int c = 0; c < 6; ++c) seed.insert(seed.end(), {uint8_t(c % 4), 0});
    for (int c = 0; c < 4; ++c) seed.insert(seed.end(), {uint8_t(c == 1 ? 0xFF : c), uint8_t(c == 1 ? 0xFF : 0)});
    return {seed, {40, 15, 38, 15}};
}
