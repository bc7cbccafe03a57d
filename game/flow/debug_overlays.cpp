// Development aids: the debug rectangle, the ids of the objects in view, the layer objects'
// cells, and the overlay of the interaction rings, the view and type-5 crosshairs and the
// event-script and timed-modifier state.
#include <algorithm>
#include <initializer_list>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "platform/lcdui/font.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {
using Graphics = javax_microedition_lcdui_Graphics;
using mrc::stringConstantOrNull;
constexpr int32_t kLabelText = 186;
constexpr int32_t kLabelAnchor = 17;   // HCENTER | TOP
constexpr int32_t kAboveAnchor = 33;   // HCENTER | BOTTOM
constexpr int32_t kRingColour = 0x0080FF;
constexpr int32_t kCrossArm = 5;
constexpr int32_t kGroups = 2;
constexpr int32_t kGroupEntries = 10;
constexpr int32_t kModifierRecords = 30;
constexpr int32_t kFreeRecord = 255;
// Texts: the ring label (entry, load / capacity), the crosshair labels, the printed lists.
constexpr int32_t kSlashText = 154, kRingText = 432, kRingLoadText = 433;
constexpr int32_t kViewText = 434, kCommaText = 435, kObjectText = 436;
constexpr int32_t kScriptsText = 437, kScriptText = 438, kScriptAtText = 439, kScriptCommandsText = 440,
                  kScriptWaitText = 441, kModifiersText = 442, kModifierText = 443, kModifierEntryText = 444,
                  kModifierAmountText = 445;

// The parts one after another; a missing constant counts as empty.
String* join(std::initializer_list<String*> parts) {
    // Starting from an empty string keeps the result a String even when every part is null, so
    // callers can draw or print it without a check.
    String* text = mrc::newString("");
    for (String* part : parts)
        if (!isNull(part)) text = text->concat(part);
    return text;
}
// Goes through valueOfLong, so int and int64_t values format the same way.
String* number(int64_t v) { return String::valueOfLong(v); }

// Entry j of row g of a byte[][] table as 0-255; 0 when the table, row or entry is missing.
int32_t tableByte(ObjectArray* table, int32_t g, int32_t j) {
    // Any index past the table or row reads as 0. In the ring overlay this adds nothing to a
    // radius and prints a load or capacity of 0.
    if (isNull(table) || g >= table->length) return 0;
    auto* row = static_cast<ByteArray*>(table->elements()[g]);
    if (isNull(row) || j >= row->length) return 0;
    // The mask undoes the signed byte: a stored -56 reads as 200.
    return row->elements()[j] & 0xFF;
}

// Always draws in white and leaves that colour set, so callers must set their own colour again
// afterwards. Each arm reaches kCrossArm pixels from the centre, so the cross spans 2 * kCrossArm
// + 1 pixels each way.
void crosshair(Graphics* g, int32_t x, int32_t y) {
    g->setColor(0xFFFFFF);
    g->drawLine(x - kCrossArm, y, x + kCrossArm, y);
    g->drawLine(x, y - kCrossArm, x, y + kCrossArm);
}

// White text on a black box whose bottom centre is at (x, y).
void boxedLabel(Graphics* g, String* text, int32_t x, int32_t y) {
    // Without a default font the width and height are 0, so the box shrinks to a 2 by 2 square but
    // the text is still drawn.
    javax_microedition_lcdui_Font* font = javax_microedition_lcdui_Font::getDefaultFont();
    const int32_t w = isNull(font) ? 0 : font->stringWidth(text), h = isNull(font) ? 0 : font->getHeight();
    g->setColor(0x000000);
    // The box reaches one pixel past the text on every side. For w = 20, h = 10 at (50, 40) it
    // fills from (39, 29), 22 by 12, so its bottom row lies just below the text's bottom edge at
    // y.
    g->fillRect(x - w / 2 - 1, y - h - 1, w + 2, h + 2);
    g->setColor(0xFFFFFF);
    g->drawString(text, x, y, kAboveAnchor);
}
}  // namespace

// The rectangle's x and y are whole world pixels. Shifting them up by kFixed puts them in the
// camera's fixed-point units, the camera is subtracted there, and the difference is shifted back
// to screen pixels. Width and height are used as given.
void Game::drawDebugRect(Graphics* g, int32_t colour) {
    IntArray* r = CObject::statics.s_debugRect;
    if (isNull(g) || isNull(r)) return;
    g->setColor(colour);
    g->drawRect(((JArray::getInt(r, 0) << kFixed) - mathStatics.s_cameraX) >> kFixed,
                ((JArray::getInt(r, 1) << kFixed) - mathStatics.s_cameraY) >> kFixed, JArray::getInt(r, 2),
                JArray::getInt(r, 3));
}

// Sprite positions are compared with the camera position in whole pixels, so getX and getY must be
// world pixels here.
void Game::paintWorldLabels(Graphics* g, ObjectArray* objects) {
    if (isNull(g) || isNull(objects)) return;
    const int32_t cx = mathStatics.s_cameraX >> kFixed, cy = mathStatics.s_cameraY >> kFixed;
    String* prefix = mrc::stringConstant(kLabelText);
    for (int32_t i = 0; i < objects->length; ++i) {
        auto* o = objectAtOrRaise(objects, i);
        if (isNull(o) || isNull(o->m_sprite)) continue;
        const int32_t x = o->m_sprite->getX(), y = o->m_sprite->getY();
        // Only sprites within one pixel of the screen rectangle get a label. With the HCENTER |
        // TOP anchor, the id hangs centred below the sprite's point.
        if (x < cx - 1 || x > cx + kScreenWidth + 1 || y < cy - 1 || y > cy + kScreenHeight + 1) continue;
        String* id = String::valueOfInt(o->m_id);
        // When the prefix constant is missing, only the bare id is drawn.
        g->drawString(isNull(prefix) ? id : prefix->concat(id), x - cx, y - cy, kLabelAnchor);
    }
}

// Outlines every cell of each layer object in view. Each cell's rectangle takes the colour
// cellFlagColour gives for the cell's short value.
void Game::paintFrameObjectOutlines(Graphics* g) {
    if (noGraphics(g)) return;
    const FlowStatics& f = flowStatics;
    if (isNull(f.s_frameObjects)) return;
    // Clamping to the array length keeps a count larger than the array from reading past it.
    const int32_t count = std::min(f.s_frameObjectCount, f.s_frameObjects->length);
    for (int32_t i = 0; i < count; ++i) {
        auto* o = static_cast<CObject*>(f.s_frameObjects->elements()[i]);
        if (isNull(o) || isNull(o->m_sprite)) continue;
        ASpriteInstance* instance = o->m_sprite;
        // This call comes before the sprite position is read. computeLayerOffsetAlt follows once
        // the cells are drawn. An early continue between the two would leave the second call out
        // for that object.
        computeLayerOffset(instance, o->m_type, 1, o->m_params);
        if (ObjectArray* columns = o->getLayerGrid(); !isNull(columns)) {
            const int32_t x0 = instance->getX(), y0 = instance->getY();
            for (int32_t c = 0; c < columns->length; ++c) {
                // Column c lies c * kCell pixels right of the sprite's x. Row r, below, lies r *
                // kCell pixels down.
                const int32_t x = x0 + c * kCell;
                auto* column = static_cast<ShortArray*>(columns->elements()[c]);
                // A column whose cells end at or left of screen x 0, or start at or past the right
                // edge, is skipped whole. Null columns are skipped too.
                if (x <= -kCell || x >= kScreenWidth || isNull(column)) continue;
                for (int32_t r = 0; r < column->length; ++r) {
                    const int32_t y = y0 + r * kCell;
                    if (y <= -kCell || y >= kScreenHeight) continue;
                    g->setColor(cellFlagColour(column->elements()[r]));
                    // drawRect covers width + 1 pixels, so a size of kCell - 1 makes each outline
                    // exactly one cell. Neighbouring outlines then touch without overlapping.
                    g->drawRect(x, y, kCell - 1, kCell - 1);
                }
            }
        }
        computeLayerOffsetAlt(instance, o->m_type, 1, o->m_params);
    }
}

void Game::paintDebugOverlay(Graphics* g, bool printLists) {
    if (noGraphics(g)) return;
    const int32_t cx = mathStatics.s_cameraX >> kFixed, cy = mathStatics.s_cameraY >> kFixed;
    ObjectOperationStatics& t = operations;

    // The rings of each group around the player, each entry's ring outside the ones before it:
    // group 0 labelled above, group 1 below.
    CObject* player = objects.s_player;
    // The whole ring overlay needs the player, its sprite and the count table; if any is missing,
    // no rings are drawn.
    if (!isNull(player) && !isNull(player->m_sprite) && !isNull(t.s_interactionCounts)) {
        const int32_t px = player->m_sprite->getX() - cx, py = player->m_sprite->getY() - cy;
        // At most kGroups groups are drawn, even when the count table is longer.
        for (int32_t group = 0; group < std::min(kGroups, t.s_interactionCounts->length); ++group) {
            // Each group's count is read as 0-255 and capped at kGroupEntries.
            const int32_t entries = std::min<int32_t>(t.s_interactionCounts->elements()[group] & 0xFF, kGroupEntries);
            int32_t radius = 0;
            for (int32_t j = 0; j < entries; ++j) {
                // The radius accumulates, so ring j's radius is the sum of area bytes 0..j. For
                // example, bytes 12, 8 and 20 give rings of radius 12, 20 and 40.
                radius += tableByte(t.s_areaBytesA, group, j);
                g->setColor(kRingColour);
                // A bounding square of side 2 * radius around the player, swept through 360
                // degrees, draws a full circle centred on the player.
                g->drawArc(px - radius, py - radius, 2 * radius, 2 * radius, 0, 360);
                String* label =
                    join({stringConstantOrNull(kRingText), number(j), stringConstantOrNull(kRingLoadText),
                          number(tableByte(t.s_interactionLoad, group, j)), stringConstantOrNull(kSlashText),
                          number(tableByte(t.s_interactionCapacity, group, j))});
                g->setColor(kRingColour);
                // Group 0's label sits bottom-anchored on the top of its ring; group 1's sits
                // top-anchored under the bottom of its ring. This keeps the two groups' labels on
                // opposite sides of the player.
                g->drawString(label, px, group == 0 ? py - radius : py + radius, group == 0 ? kAboveAnchor : kLabelAnchor);
            }
        }
    }

    // The view's centre, then every type-5 object, labelled with its map position or id.
    const int32_t vx = kScreenWidth / 2, vy = kScreenHeight / 2;
    // The view label shows the world pixel under the screen centre. With the camera at pixel x 100
    // and a 240-pixel-wide screen, it reads 220 for x.
    crosshair(g, vx, vy);
    boxedLabel(
        g, join({stringConstantOrNull(kViewText), number(cx + vx), stringConstantOrNull(kCommaText), number(cy + vy)}),
        vx, vy - kCrossArm - 1);
    ObjectArray* type5 = objects.s_type5Objects;
    for (int32_t i = 0; !isNull(type5) && i < type5->length; ++i) {
        auto* o = static_cast<CObject*>(type5->elements()[i]);
        if (isNull(o) || isNull(o->m_sprite)) continue;
        const int32_t x = o->m_sprite->getX() - cx, y = o->m_sprite->getY() - cy;
        crosshair(g, x, y);
        boxedLabel(g, join({stringConstantOrNull(kObjectText), number(o->m_id)}), x, y - kCrossArm - 1);
    }

    // The lists are printed only on request, and only after the overlay has been drawn.
    if (!printLists) return;
    // Each event script's start, command count and wait timer, then the used timed modifiers.
    LayoutStatics& l = layouts;
    QXLib::dbgPrintln(join({stringConstantOrNull(kScriptsText), number(l.s_scriptIndex)}));
    // The number of scripts comes from the offsets array alone. A command count missing for a
    // script prints 0, and a missing timer prints -1.
    const int32_t scripts = isNull(l.s_scriptOffsets) ? 0 : l.s_scriptOffsets->length;
    for (int32_t i = 0; i < scripts; ++i) {
        const int32_t commands =
            isNull(l.s_scriptCommandCounts) || i >= l.s_scriptCommandCounts->length
                ? 0
                : l.s_scriptCommandCounts->elements()[i] & 0xFF;
        const int64_t wait = isNull(l.s_scriptTimers) || i >= l.s_scriptTimers->length ? -1 : l.s_scriptTimers->elements()[i];
        QXLib::dbgPrintln(join({stringConstantOrNull(kScriptText), number(i), stringConstantOrNull(kScriptAtText),
                                number(l.s_scriptOffsets->elements()[i]), stringConstantOrNull(kScriptCommandsText),
                                number(commands), stringConstantOrNull(kScriptWaitText), number(wait)}));
    }
    QXLib::dbgPrintln(join({stringConstantOrNull(kModifiersText), number(t.s_timedModifierCount)}));
    ByteArray* records = t.s_timedModifiers;
    // Records are four bytes each, and a trailing partial record is ignored. A 50-byte array gives
    // 12 records; 122 bytes or more give the cap of 30.
    const int32_t n = isNull(records) ? 0 : std::min(kModifierRecords, records->length / 4);
    for (int32_t r = 0; r < n; ++r) {
        const int8_t* rec = records->elements() + 4 * r;
        // A first byte of 255 marks a free slot, which is skipped.
        if ((rec[0] & 0xFF) == kFreeRecord) continue;
        // The first two bytes print as 0-255 and the amount as a signed byte, -128 to 127. The
        // fourth byte is not printed.
        const int32_t a = rec[0] & 0xFF, b = rec[1] & 0xFF, amount = rec[2];
        QXLib::dbgPrintln(
            join({stringConstantOrNull(kModifierText), number(a), stringConstantOrNull(kModifierEntryText), number(b),
                  stringConstantOrNull(kModifierAmountText), number(amount)}));
    }
}
