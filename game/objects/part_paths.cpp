// Geometry taken from sprite data: the paths of a machine's parts, the rectangle records of the
// current frame; and the painters of an object's box, a coloured rectangle and the shared
// effect instances.
#include <cstdint>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/construct.h"

namespace {

// Row r of the range table. buildPartPaths writes its columns 0, 1 and 4, so r must name an
// existing row.
JArray* rangeRow(int32_t r) { return static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, r)); }

// The speed toward the next position: about 16 x distance / frame time, from a 16.16 square
// root by eight Newton steps in 64-bit arithmetic. A frame time of 0 gives speed 0.
int32_t partSpeed(int64_t dx, int64_t dy, int32_t t) {
    // Without this the division below would be by zero.
    if (t == 0) return 0;
    int64_t d2 = dx * dx + dy * dy;
    int32_t s = 0;
    // Squares in this band are scaled down by 1024 before the root. The root then comes out 32
    // times smaller, and the shift by s = 5 restores it. Below 32001, and at 32768000 or more, the
    // square is used as it stands.
    if (d2 >= 32001 && d2 < 32768000) {
        d2 >>= 10;
        s = 5;
    }
    // Starts the Newton steps from about half of d2 in 16.16. The loop converges on sqrt(d2 <<
    // 32), which is the distance times 65536.
    int64_t r = ((d2 << 16) + 0x10000) / 2;
    for (int32_t i = 0; i < 8 && r != 0; ++i) r = (r + (d2 << 32) / r) / 2;
    // Worked case: dx 3, dy 4, t 2 gives d2 25 and r 327680. Then (r >> 2) << 4 is 1310720,
    // divided by 2 is 655360, and >> 14 is 40, which is 16 x 5 / 2.
    return static_cast<int32_t>(((((r >> 2) << s) << 4) / t) >> 14);
}

}  // namespace

// Fills range rows with one closed loop of points for each animation and part. Rows start at the
// kFirstPoint parameter and hold n rows per animation and part, animations outer and parts inner.
// A missing sprite or part stops the whole build with a null report, which leaves the rows written
// so far in place.
void CObject::buildPartPaths() {
    ASprite* sprite = isNull(m_sprite) ? nullptr : m_sprite->sprite;
    if (isNull(sprite)) {
        reportNullPointer();
        return;
    }
    const int32_t x = m_sprite->getX(), y = m_sprite->y;
    const int32_t animations = isNull(sprite->animFrameCount) ? 0 : sprite->animFrameCount->length;
    // The running row index. It advances by each loop's frame count, so the loops lie back to back
    // in the table.
    int32_t row = param(ScriptedCharacterField::kFirstPoint);
    for (int32_t a = 0; a < animations; ++a) {
        const int32_t n = sprite->getAnimLength(a);
        for (int32_t j = 0; j < Game::kChildCount; ++j) {
            // Each part is the tile layer named by parameter kMovers + j, and its size centres the
            // points.
            auto* part = objectAtOrRaise(Game::objects.s_layerObjects, param(ScriptedCharacterField::kMovers + j));
            if (isNull(part)) {
                reportNullPointer();
                return;
            }
            const int32_t w = part->getLayerWidth(), h = part->getLayerHeight();
            // An animation with no frames adds no rows, so row stays where it is.
            if (n <= 0) continue;
            for (int32_t f = 0; f < n; ++f) {
                const int32_t frame = sprite->getAnimFrameId(a, f);
                JArray* entry = rangeRow(row + f);
                // Column 0 is the object's x plus half the part's width plus frame f's module
                // offset for part j. The y value is shifted down by kFixed, but x is used as
                // returned.
                JArray::setShort(entry, 0, x + w / 2 + sprite->getFModuleOffsetX(frame, j));
                JArray::setShort(entry, 1, sprite->getFrameDataShort(frame, j) + h / 2 + (y >> kFixed));
            }
            // This second pass runs once every point of the loop is written, because each speed
            // needs the following point.
            for (int32_t f = 0; f < n; ++f) {
                JArray* entry = rangeRow(row + f);
                // The last frame's next point wraps to the loop's first row, so the path closes.
                JArray* next = rangeRow(f == n - 1 ? row : row + f + 1);
                const int64_t dx = JArray::getShort(next, 0) - JArray::getShort(entry, 0);
                const int64_t dy = JArray::getShort(next, 1) - JArray::getShort(entry, 1);
                JArray::setShort(entry, 4, partSpeed(dx, dy, sprite->getAFrameTime(a, f)));
            }
            // Advances the index past this part's n rows to the next loop's first row.
            row += n;
        }
    }
}

// Writes frame rectangle k of the current animation frame into one shared array and returns that
// array. The next call overwrites it, so a caller copies the values before calling again. When the
// sprite or record is missing, the array is returned with its old contents.
IntArray* CObject::getFrameRectRecord(int32_t k) {
    IntArray* rect = ASprite::statics.sharedRect;
    ASprite* sprite = isNull(m_sprite) ? nullptr : m_sprite->sprite;
    if (isNull(sprite)) {
        reportNullPointer();
        return rect;
    }
    const int32_t anim = m_sprite->anim, aframe = m_sprite->aframe;
    // The index of the current animation frame in the sprite's offset tables: the animation's
    // first frame plus aframe.
    const int32_t fi = JArray::getShort(sprite->animFirstFrame, anim) + aframe;
    ByteArray* record = sprite->getFrameRectRecord(sprite->getAnimFrameId(anim, aframe), k);
    if (isNull(record)) {
        reportNullPointer();
        return rect;
    }
    // Takes the record's byte negated and masked to 0..255 away from the frame offset. Example:
    // byte -3 and offset 10 give 7.
    JArray::setInt(rect, 0, JArray::getShort(sprite->aframeOffsetX, fi) - ((-JArray::getByte(record, 0)) & 0xFF));
    JArray::setInt(rect, 1, JArray::getShort(sprite->aframeOffsetY, fi) - ((-JArray::getByte(record, 1)) & 0xFF));
    // Width and height are unsigned bytes, 0 to 255.
    JArray::setInt(rect, 2, JArray::getByte(record, 2) & 0xFF);
    JArray::setInt(rect, 3, JArray::getByte(record, 3) & 0xFF);
    return rect;
}

// Fills the record's width by height rectangle at x, y in its own RGB colour.
void CObject::paintColourRect(javax_microedition_lcdui_Graphics* g, IntArray* record, int32_t x, int32_t y) {
    using F = TouchTriggerField;
    // Paints only when enabled, kBlinks and kBlinkPhase are all exactly 1. A record that is not
    // shown returns before the null test, so a null g is reported only when something would paint.
    if (JArray::getInt(record, PARAM_ENABLED) != 1 || JArray::getInt(record, F::kBlinks) != 1 ||
        JArray::getInt(record, F::kBlinkPhase) != 1)
        return;
    if (isNull(g)) {
        reportNullPointer();
        return;
    }
    g->setColorRGB(JArray::getInt(record, F::kRed), JArray::getInt(record, F::kGreen),
                   JArray::getInt(record, F::kBlue));
    g->fillRect(x, y, JArray::getInt(record, F::kWidth), JArray::getInt(record, F::kHeight));
}

// Outlines in colour, relative to the camera, two things: the first action record of the object's
// kind, turned to its facing, and a 64-pixel square centred on the kind's anchor point.
void Game::paintObjectBoxes(Graphics* g, int32_t camX, int32_t camY, CObject* o, int32_t colour) {
    if (isNull(g) || isNull(o) || isNull(o->m_sprite)) {
        reportNullPointer();
        return;
    }
    // The kind indexes both the anchor table and the action table, so both must hold a row for it.
    const int32_t kind = o->param(CObject::PARAM_KIND);
    auto* anchor = static_cast<JArray*>(JArray::getRef(levelSetup.s_kindAnchors, kind));
    auto* records = static_cast<ObjectArray*>(JArray::getRef(levelData.s_actionTable, kind));
    auto* action = static_cast<JArray*>(JArray::getRef(records, 0));
    const int32_t ax = JArray::getShort(anchor, 0), ay = JArray::getShort(anchor, 1);
    const int32_t b0 = JArray::getShort(action, 0), b1 = JArray::getShort(action, 1);
    const int32_t b2 = JArray::getShort(action, 2), b3 = JArray::getShort(action, 3);
    const int32_t x = o->m_sprite->getX(), y = o->m_sprite->getY();
    // The anchor point in world space, which centres the square and the up and down boxes.
    const int32_t px = x + ax, py = y + ay;
    int32_t rx = 0, ry = 0, rw = 0, rh = 0;
    switch (o->param(CObject::PARAM_FACING)) {
        case kDirRight: rx = x + b0, ry = y + b1, rw = b2, rh = b3; break;
        // Facing up or down swaps width and height and centres the box on the anchor's x. Any
        // facing outside the four leaves a zero-size box at the origin.
        case kDirDown: rx = px - b3 / 2, ry = py + b0 - ax, rw = b3, rh = b2; break;
        case kDirUp: rx = px - b3 / 2, ry = py + ax - b0 - b2, rw = b3, rh = b2; break;
        // Facing left mirrors the right box across the anchor. Example: x 100, ax 8, b0 4, b2 10
        // gives px 108 and rx 102, where the right box would start at 104.
        case kDirLeft: rx = px + ax - b0 - b2, ry = y + b1, rw = b2, rh = b3; break;
        default: break;
    }
    g->setColor(colour);
    g->drawRect(rx - camX, ry - camY, rw, rh);
    g->setColor(colour);
    // Draws a square from the anchor minus 32 to the anchor plus 32 on both axes.
    g->drawRect(px - 32 - camX, py - 32 - camY, 64, 64);
}

// Replaces the shared effect array with kEffectInstanceCount new instances. Each is made from the
// same sprite, kEffectInstanceSprite, at 0, 0.
void Game::createEffectInstances() {
    auto& effects = CObject::statics.s_effectInstances;
    effects = mrc::newObjectArray(mrc::kClass_ASpriteInstance,
                                                                                   CObject::kEffectInstanceCount);
    for (int32_t i = 0; i < CObject::kEffectInstanceCount; ++i) {
        auto* sprite = static_cast<ASprite*>(JArray::getRef(stateStatics.s_sprites, CObject::kEffectInstanceSprite));
        ASpriteInstance* instance =
            mrc::newConstructed<ASpriteInstance>(sprite, 0, 0, static_cast<ASpriteInstance*>(nullptr));
        // Animation -1 leaves the instance with nothing playing until an effect sets one.
        if (!isNull(instance)) instance->anim = -1;
        JArray::setRef(effects, i, instance);
    }
}
