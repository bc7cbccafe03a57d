// Interface layouts: the record accessors, the kind-checked element accessors, the layout
// painter and the sprite-element painter, the row layout of the upgrade list and the start cue,
// and the layout animations drawn with the level's sprites restarted on them.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "framework/core/world_units.h"
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/frame_state.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

// Field 0 of every element record holds its kind: paintLayout paints kind 0 (sprite) elements and
// passes kind 3 (hook) elements to the no-op painter, the value accessors read only kind 1
// elements, and getLayoutKind7Value reads only kind 7 elements.
constexpr int32_t kKindSprite = 0, kKindValue = 1, kKindHook = 3, kKindSingle = 7;
// A sprite element whose field 3 names this slot takes its palette and module mapping from the
// player instead of from its own fields.
constexpr int32_t kPlayerSpriteSlot = 10;
// Bits of objects.s_playerFlags: 0x200 makes a slot-10 element use the player's palette parameter,
// and 0x80 makes it use the player's module mapping (otherwise mapping 1).
constexpr int32_t kPlayerPaletteFlag = 0x200, kPlayerMarkerFlag = 0x80;
// Texts of the diagnostics: the misfit pairs, the missing frame.
constexpr int32_t kElementText = 406, kMissingFrameText = 411;
// paintLayoutSprite joins these four texts, one before each of layout, element, frame and frame
// count, when an element names a frame the sprite lacks.
constexpr int32_t kFrameBeyondTexts = 412;  // 412-415
constexpr int32_t kStartCueText = 399;
// Layout 10's rows: label elements, row elements, the expanded panel.
constexpr int32_t kRowLabel = 36, kRowLabelExpanded = 41, kRowFirst = 8, kRowTop = 1;
// Elements 19 to 34 form the expanded panel that moves down with an expanded row; the heights of
// 19 and 25 together give the room it takes.
constexpr int32_t kPanelFirst = 19, kPanelLast = 34, kPanelBottom = 25;
// Rows 0 to 6: an expansion shifts every row after the expanded one up to this bound.
constexpr int32_t kRows = 7;

// A missing string constant becomes an empty string, so the concat chains below never start from
// null.
String* text(String* s) { return isNull(s) ? mrc::newString("") : s; }

// The misses logged since the layouts' statics were set up.
std::unordered_set<std::string>& loggedMisses() {
    // A function-local static, so it lives across frames; initLayoutStatics clears it, so each
    // miss can be logged once again after a reset.
    static std::unordered_set<std::string> logged;
    return logged;
}

// A miss of the layout engine as a debug line, each distinct one once: the painters meet the same
// miss every frame.
void logMiss(String* t) {
    std::string line = t->toStdString();
    // insert reports second == true only for a line not yet in the set, so a repeated miss prints
    // nothing.
    if (loggedMisses().insert(line).second) mrc_debug("layout: %s", line.c_str());
}

// The game's debug output, also logged: the console of System.out keeps nothing.
void debugLine(String* t) {
    // The text is drawn at the screen's origin and also passed through logMiss, so it reaches the
    // log only once.
    Game::debugText(Game::stateStatics.graphics, false, t, 0, 0);
    logMiss(t);
}

// "A<layout>B<element>" on the debug output.
void traceElement(int32_t a, int32_t layout, int32_t b, int32_t element) {
    String* t = text(mrc::stringConstant(a))->concat(String::valueOfInt(layout));
    debugLine(t->concat(text(mrc::stringConstant(b)))->concat(String::valueOfInt(element)));
}

// A null element reads as 0 in every field, so the plain accessors return 0 for a missing element;
// getEntryValue checks for null itself to return -1 instead.
int32_t field(ShortArray* e, int32_t i) { return isNull(e) ? 0 : JArray::getShort(e, i); }
void setField(ShortArray* e, int32_t i, int32_t v) {
    // Writes to a missing element are dropped without a trace.
    if (!isNull(e)) JArray::setShort(e, i, v);
}

ShortArray* panel(int32_t layout) {
    // s_layoutSelection holds, per layout, the index of its selected panel element, or -1 when it
    // has none.
    const int32_t p = JArray::getInt(Game::flowStatics.s_layoutSelection, layout);
    return p == -1 ? nullptr : Game::layoutElement(layout, p);
}

// The element when it is of the kind, else null after the trace.
ShortArray* ofKind(int32_t layout, int32_t element, int32_t kind, int32_t a, int32_t b) {
    // A missing element returns null with no trace; only an element that is present but of another
    // kind is traced, with the caller's two text numbers around the layout and element numbers.
    ShortArray* e = Game::layoutElement(layout, element);
    if (isNull(e)) return nullptr;
    if (field(e, 0) == kind) return e;
    traceElement(a, layout, b, element);
    return nullptr;
}

}  // namespace

void Game::initLayoutStatics() {
    LayoutStatics& l = layouts;
    // Value-initialising resets every field to zero or null before the fields whose "none" value
    // is -1 are set.
    l = LayoutStatics{};
    l.s_upgradeHoldTimer = -1;
    l.s_currentPopup = -1;
    l.s_scriptIndex = -1;
    l.s_scriptTimer = -1;
    // 10 in 14 fraction bits (10 × 16384).
    l.s_upgradeStep = 163840;
    loggedMisses().clear();
    l.s_slidingBanner = mrc::newIntArray(4);
    // Element 3 of the banner is its timer id, so -1 marks that no timer runs; the other three
    // elements stay 0.
    if (!isNull(l.s_slidingBanner)) l.s_slidingBanner->elements()[3] = -1;
    initUpgradePanel();
}

ShortArray* Game::layoutElement(int32_t layout, int32_t element) {
    auto* records = static_cast<JArray*>(JArray::getRef(layouts.s_layouts, layout));
    if (isNull(records)) return nullptr;
    // The game names elements by number: one its set's entry lacks is gone, as a missing set is.
    if (element < 0 || element >= records->length) {
        mrc::reportDataFault("Game::layoutElement", definitionsEntry(layout), "set %d has no element %d", layout,
                             element);
        return nullptr;
    }
    auto* e = static_cast<ShortArray*>(JArray::getRef(records, element));
    // A reference for which isNull holds comes back as a plain nullptr, so callers can compare the
    // result with nullptr.
    return isNull(e) ? nullptr : e;
}

int32_t Game::layoutElementCount(int32_t layout) {
    auto* records = static_cast<JArray*>(JArray::getRef(layouts.s_layouts, layout));
    // A layout that is not loaded counts as having no elements, so paintLayout draws nothing for
    // it.
    return isNull(records) ? 0 : records->length;
}

int32_t Game::getTableEntry1(int32_t layout, int32_t element) { return field(layoutElement(layout, element), 1); }
int32_t Game::getTableEntry2(int32_t layout, int32_t element) { return field(layoutElement(layout, element), 2); }
int32_t Game::getTableEntry3(int32_t layout, int32_t element) { return field(layoutElement(layout, element), 3); }

int32_t Game::getKind1Field3(int32_t layout, int32_t element) {
    ShortArray* e = layoutElement(layout, element);
    // Field 3 is read only from a kind 1 element; any other kind, or a missing element, gives 0.
    return field(e, 0) == kKindValue ? field(e, 3) : 0;
}

int32_t Game::getKind1Field4(int32_t layout, int32_t element) {
    ShortArray* e = layoutElement(layout, element);
    return field(e, 0) == kKindValue ? field(e, 4) : 0;
}

int32_t Game::getLayoutKind7Value(int32_t layout, int32_t element) {
    ShortArray* e = layoutElement(layout, element);
    return field(e, 0) == kKindSingle ? field(e, 3) : 0;
}

int32_t Game::getLayoutElementAnchor(int32_t layout, int32_t element) {
    ShortArray* e = layoutElement(layout, element);
    static constexpr int32_t kHorizontal[] = {4, 1, 8};  // LEFT, HCENTER, RIGHT
    static constexpr int32_t kVertical[] = {16, 2, 32};  // TOP, VCENTER, BOTTOM
    // Field 6 indexes the horizontal anchor and field 5 the vertical one; an index outside 0 to 2
    // adds no bit. Example: h = 1 and v = 2 give 1 | 32 = 33, centred horizontally at the bottom.
    const int32_t h = field(e, 6), v = field(e, 5);
    return (h >= 0 && h < 3 ? kHorizontal[h] : 0) | (v >= 0 && v < 3 ? kVertical[v] : 0);
}

void Game::setLayoutElementX(int32_t layout, int32_t element, int32_t value) { setField(layoutElement(layout, element), 1, value); }
void Game::setLayoutElementY(int32_t layout, int32_t element, int32_t value) { setField(layoutElement(layout, element), 2, value); }
void Game::setLayoutElementField3(int32_t layout, int32_t element, int32_t value) {
    setField(layoutElement(layout, element), 3, value);
}
void Game::setLayoutElementField4(int32_t layout, int32_t element, int32_t value) {
    setField(layoutElement(layout, element), 4, value);
}

bool Game::isEntryPresent(int32_t layout) { return JArray::getInt(flowStatics.s_layoutSelection, layout) != -1; }

int32_t Game::getEntryValue(int32_t layout) {
    ShortArray* p = panel(layout);
    // -1 when the layout has no selected panel; otherwise its field 14, which the touch code uses
    // as the menu's number of item places.
    return p == nullptr ? -1 : field(p, 14);
}

int32_t Game::getSelectedField7(int32_t layout) { return field(panel(layout), 7); }
int32_t Game::getSelectedField8(int32_t layout) { return field(panel(layout), 8); }
int32_t Game::getSelectedField9(int32_t layout) { return field(panel(layout), 9); }
int32_t Game::getSelectedField10(int32_t layout) { return field(panel(layout), 10); }
bool Game::isSelectedField5One(int32_t layout) { return field(panel(layout), 5) == 1; }
bool Game::isSelectedField11One(int32_t layout) { return field(panel(layout), 11) == 1; }
bool Game::isSelectedField13One(int32_t layout) { return field(panel(layout), 13) == 1; }

// Element i takes the (x, y) pair of positions[i] into fields 1 and 2; an index whose element or
// pair is null is skipped.
void Game::copyShortTables(ObjectArray* elements, ObjectArray* positions) {
    if (isNull(elements)) return;
    for (int32_t i = 0; i < elements->length; ++i) {
        auto* e = static_cast<ShortArray*>(JArray::getRef(elements, i));
        auto* p = static_cast<ShortArray*>(JArray::getRef(positions, i));
        if (isNull(e) || isNull(p)) continue;
        setField(e, 1, field(p, 0));
        setField(e, 2, field(p, 1));
    }
}

// Only kind 1 elements are touched. Without start, field 15 is zeroed. With start, a negative
// field 14 becomes 0 (leaving field 15 as it was) when fields 11 and 12 are both 0, else 1000;
// then field 15 = field 13 + field 14. Example: field 13 = 50, field 14 = -1, field 11 = 3 gives
// field 14 = 1000 and field 15 = 1050.
void Game::fillFromPairs(ObjectArray* elements, bool start) {
    if (isNull(elements)) return;
    for (int32_t i = 0; i < elements->length; ++i) {
        auto* e = static_cast<ShortArray*>(JArray::getRef(elements, i));
        if (isNull(e) || field(e, 0) != kKindValue) continue;
        if (!start) {
            setField(e, 15, 0);
            continue;
        }
        if (field(e, 14) < 0) {
            if (field(e, 11) == 0 && field(e, 12) == 0) {
                setField(e, 14, 0);
                continue;
            }
            setField(e, 14, 1000);
        }
        setField(e, 15, field(e, 13) + field(e, 14));
    }
}

void Game::releaseLayout(int32_t layout) {
    LayoutStatics& l = layouts;
    // Both the records and the default positions have each entry nulled before the table slot
    // itself is cleared.
    for (ObjectArray* table : {l.s_layouts, l.s_layoutDefaults}) {
        auto* records = static_cast<ObjectArray*>(JArray::getRef(table, layout));
        if (!isNull(records))
            for (int32_t i = 0; i < records->length; ++i) records->elements()[i] = nullptr;
        JArray::setRef(table, layout, nullptr);
    }
    auto* instances = static_cast<ObjectArray*>(JArray::getRef(l.s_layoutInstances, layout));
    if (!isNull(instances))
        for (int32_t i = 0; i < instances->length; ++i) {
            auto* instance = static_cast<ASpriteInstance*>(instances->elements()[i]);
            if (isNull(instance)) continue;
            // Each animated instance drops its sprite reference before the instance array is
            // released.
            instance->sprite = nullptr;
            instances->elements()[i] = nullptr;
        }
    JArray::setRef(l.s_layoutInstances, layout, nullptr);
    JArray::setRef(l.s_layoutValuesA, layout, nullptr);
    JArray::setRef(l.s_layoutValuesB, layout, nullptr);
}

void Game::paintLayoutElementNoop(Graphics*, int32_t layout, int32_t element, int32_t, int32_t) {
    // Reads the element's x and y and draws nothing: kind 3 elements have no painting.
    getTableEntry1(layout, element);
    getTableEntry2(layout, element);
}

// ---- kind-checked accessors ----

void Game::setElementValue(int32_t layout, int32_t element, int32_t v) {
    // Field 7 is set only on a kind 1 element; any other kind is traced with texts 405 and 406 and
    // nothing is written.
    setField(ofKind(layout, element, kKindValue, 405, kElementText), 7, v);
}

void Game::setElementVisible(int32_t layout, int32_t element, bool visible) {
    setField(ofKind(layout, element, kKindSprite, 407, kElementText), 6, visible ? 1 : 0);
}

bool Game::isElementVisible(int32_t layout, int32_t element) {
    return field(ofKind(layout, element, kKindSprite, 407, kElementText), 6) != 0;
}

bool Game::isElementBuffered(int32_t layout, int32_t element) {
    return field(ofKind(layout, element, kKindSprite, 408, kElementText), 7) != 0;
}

// A kind 1 element takes the value in field 9; a sprite element takes it in field 10, which
// paintLayoutSprite passes to setPalette. Any other kind is traced with texts 409 and 410.
void Game::setElementFrame(int32_t layout, int32_t element, int32_t v) {
    ShortArray* e = layoutElement(layout, element);
    if (isNull(e)) return;
    switch (field(e, 0)) {
        case kKindValue: setField(e, 9, v); break;
        case kKindSprite: setField(e, 10, v); break;
        default: traceElement(409, layout, 410, element); break;
    }
}

// Returns -1 for every element; only a sprite element also writes the missing-frame trace.
int32_t Game::getElementNumber(int32_t layout, int32_t element) {
    if (field(layoutElement(layout, element), 0) == kKindSprite) traceElement(kMissingFrameText, layout, kElementText, element);
    return -1;
}

// ---- painting ----

void Game::paintLayoutSprite(Graphics* g, int32_t layout, int32_t element, int32_t dx, int32_t dy, bool buffered) {
    // Each call paints only the elements whose buffered flag (field 7) matches, so the buffered
    // and direct passes each draw their own half.
    if (isElementBuffered(layout, element) != buffered) return;
    ShortArray* e = layoutElement(layout, element);
    if (isNull(e)) return;
    // Fields 1 and 2 are the position, field 3 the sprite slot and field 4 the frame, which also
    // indexes the layout's instances when field 5 is not negative.
    const int32_t x = field(e, 1) + dx, y = field(e, 2) + dy;
    const int32_t slot = field(e, 3), frame = field(e, 4);
    ASprite* sprite = spriteSlot(slot);
    auto* instances = static_cast<ObjectArray*>(JArray::getRef(layouts.s_layoutInstances, layout));
    auto instance = [&]() -> ASpriteInstance* {
        if (isNull(instances) || frame < 0 || frame >= instances->length) return nullptr;
        auto* i = static_cast<ASpriteInstance*>(instances->elements()[frame]);
        return isNull(i) ? nullptr : i;
    };
    // Other slots use field 10 as the palette when the sprite has that many palettes; slot 10 sets
    // the instance's sprite to the player's palette parameter when flag 0x200 is set, else to
    // palette 0.
    if (slot != kPlayerSpriteSlot) {
        if (sprite != nullptr && field(e, 10) < sprite->paletteCount) sprite->setPalette(field(e, 10));
    } else if (ASpriteInstance* i = instance(); i != nullptr && !isNull(i->sprite)) {
        CObject* p = player();
        ASprite* s = i->sprite;
        if (p != nullptr && (objects.s_playerFlags & kPlayerPaletteFlag) != 0) {
            if (p->param(PlayerField::kPalette) < s->paletteCount) s->setPalette(p->param(PlayerField::kPalette));
        } else if (s->paletteCount > 0) {
            s->setPalette(0);
        }
    }
    // A negative field 5 paints frame field 4 of the slot's sprite directly; otherwise the element
    // is drawn through its animated instance.
    if (field(e, 5) < 0) {
        // The frame count is 0 when the slot is empty, so any frame of a missing sprite takes the
        // report path.
        const int32_t frames = sprite == nullptr || isNull(sprite->frameModuleCount) ? 0 : sprite->frameModuleCount->length;
        // A frame past the last one (or negative) is reported and painting it draws nothing.
        if (frame < 0 || frame >= frames) {
            String* t = text(mrc::stringConstant(kFrameBeyondTexts))->concat(String::valueOfInt(layout));
            t = t->concat(text(mrc::stringConstant(kFrameBeyondTexts + 1)))->concat(String::valueOfInt(element));
            t = t->concat(text(mrc::stringConstant(kFrameBeyondTexts + 2)))->concat(String::valueOfInt(frame));
            t = t->concat(text(mrc::stringConstant(kFrameBeyondTexts + 3)))->concat(String::valueOfInt(frames));
            drawStringAt(false, t, x, y);
            logMiss(t);
            return;
        }
        // Buffered elements go into the buffer graphics rather than the given one.
        paintFrameWithGraphics(sprite, buffered ? stateStatics.s_bufferGraphics : g, frame, x, y, 0);
        return;
    }
    ASpriteInstance* i = instance();
    if (i == nullptr) return;
    if (slot == kPlayerSpriteSlot && !isNull(i->sprite)) {
        CObject* p = player();
        i->sprite->setModuleMapping(p != nullptr && (objects.s_playerFlags & kPlayerMarkerFlag) != 0
                                        ? p->param(CObject::PARAM_MODULE_MAPPING)
                                        : 1);
    }
    // The instance's position is updated even when there is no graphics to paint into.
    i->setPosition(x, y);
    if (!isNull(g)) i->paint(g);
}

// A sprite element paints when field 6 is non-zero, field 8 equals the group (any group when group
// is -1) and field 9 equals subId; a hook element needs field 9 non-zero and field 11 equal to the
// group. selected is passed on as the buffered flag.
void Game::paintLayout(Graphics* g, int32_t layout, int32_t x, int32_t y, bool selected, int32_t group, int32_t subId) {
    const int32_t n = layoutElementCount(layout);
    for (int32_t i = 0; i < n; ++i) {
        ShortArray* e = layoutElement(layout, i);
        if (isNull(e)) continue;
        switch (field(e, 0)) {
            case kKindSprite:
                if (field(e, 6) == 0 || (group != -1 && field(e, 8) != group) || field(e, 9) != subId) break;
                paintLayoutSprite(g, layout, i, x, y, selected);
                break;
            case kKindHook:
                if (field(e, 9) == 0 || (group != -1 && field(e, 11) != group)) break;
                paintLayoutElementNoop(g, layout, i, x, y);
                break;
            default: break;
        }
    }
}

int32_t Game::getLayoutElementHeight(int32_t layout, int32_t element) {
    ShortArray* e = layoutElement(layout, element);
    // A non-sprite element keeps its height in field 4; a sprite element measures its frame's
    // rectangle, bottom minus top (rectangle entries 3 and 1).
    if (field(e, 0) != kKindSprite) return field(e, 4);
    if (field(e, 4) >= 0) {
        IntArray* r = getFrameRectTemp(spriteSlot(field(e, 3)), field(e, 4), 0, 0, 0);
        return JArray::getInt(r, 3) - JArray::getInt(r, 1);
    }
    // A negative frame cannot be measured: it is traced and the height is -1.
    traceElement(kMissingFrameText, layout, kElementText, element);
    return -1;
}

int32_t Game::layoutExpandRow(bool first, int32_t row, bool expanded) {
    constexpr int32_t kList = 10;
    IntArray* items = CObject::statics.s_countedItems;
    // Rows past the counted items' table are empty rows with no labels of their own: 36 + row
    // and 41 + row would be the labels of other rows (41 and 42 those of rows 0 and 1 expanded).
    if (isNull(items) || row < 0 || row >= items->length) return 0;
    const int32_t item = items->elements()[row];
    // A row whose counted item is outside 0 to 9 has both labels hidden and adds nothing to the
    // offset. If this happens on the first call, the reset below is skipped as well.
    if (item < 0 || item > 9) {
        setElementVisible(kList, kRowLabel + row, false);
        setElementVisible(kList, kRowLabelExpanded + row, false);
        return 0;
    }
    LayoutStatics& l = layouts;
    // The first row restores the defaults of every element and zeroes the running offset, so
    // shifts from the last layout pass do not pile up.
    if (first) {
        startListAnim(kList);
        l.s_layoutRowOffset = 0;
    }
    const int32_t hA = getLayoutElementHeight(kList, kPanelFirst);
    const int32_t hB = getLayoutElementHeight(kList, kPanelBottom);
    const int32_t hRow = getLayoutElementHeight(kList, kRowFirst + row);
    setElementVisible(kList, kRowLabel + row, !expanded);
    setElementVisible(kList, kRowLabelExpanded + row, expanded);
    for (int32_t e : {kRowLabel + row, kRowLabelExpanded + row})
        setLayoutElementY(kList, e, getTableEntry2(kList, e) + l.s_layoutRowOffset);
    if (expanded)
        for (int32_t e = kPanelFirst; e <= kPanelLast; ++e)
            setLayoutElementY(kList, e, getTableEntry2(kList, e) + l.s_layoutRowOffset);
    // Each row adds its own height; an expanded row also adds the panel's two heights.
    l.s_layoutRowOffset += hRow;
    if (!expanded) return 0;
    l.s_layoutRowOffset += hA + hB;
    for (int32_t r = row + 1; r < kRows; ++r) {
        // Each later row's element moves by hA + hB - 2 × hRow from its default. Example: hA = 40,
        // hB = 20, hRow = 20 give +20. The row's top element then copies that new y, because the
        // row element was written just before it is read.
        setLayoutElementY(kList, kRowFirst + r, getTableEntry2(kList, kRowFirst + r) + hA + hB - 2 * hRow);
        setLayoutElementY(kList, kRowTop + r, getTableEntry2(kList, kRowFirst + r));
    }
    // 2 for an expanded row, 0 otherwise.
    return 2;
}

void Game::runStartCue() {
    LayoutStatics& l = layouts;
    // The debug line and the music request happen once until initLayoutStatics clears the flag;
    // the two paints below run on every call.
    if (!l.s_startCuePlayed) {
        l.s_startCuePlayed = 1;
        dbgPrintln(mrc::stringConstant(kStartCueText));
        if (isMusicOn() && !isNull(flowStatics.sound)) flowStatics.sound->playRequest(0, 0, 0, 100);
    }
    auto* game = static_cast<Game*>(flowStatics.instance);
    // Element 0 of layout 9 is painted in its buffered pass into the game's back buffer, then
    // frame 0 of sprite slot 15 into the buffer graphics.
    paintLayoutSprite(isNull(game) ? nullptr : game->backBufferGraphics, 9, 0, 0, 0, true);
    paintFrameWithGraphics(spriteSlot(15), stateStatics.s_bufferGraphics, 0, 0, 0, 0);
}

void Game::paintPopup(Graphics* g) {
    const LayoutStatics& l = layouts;
    if (l.s_currentPopup < 0) return;
    auto* record = static_cast<JArray*>(JArray::getRef(l.s_popups, l.s_currentPopup));
    if (isNull(record)) return;
    const int32_t state = JArray::getInt(record, 0);
    // Entry 0 is the popup's state: 0 and 4 draw nothing. Entry 20 picks between the two popup
    // styles.
    if (state == 0 || state == 4) return;
    switch (JArray::getInt(record, 20)) {
        case 0:
            paintPopupTimeBar(g);
            paintPopupRow(g);
            break;
        case 1:
            applyLevelObject(g);
            paintPopupMarkers(g);
            break;
        default: break;
    }
}

void Game::paintPopupIcon(Graphics* g, int32_t a, int32_t b) {
    constexpr int32_t kIconInstance = 11, kThreeIcons = 63;
    auto* i = static_cast<ASpriteInstance*>(JArray::getRef(stateStatics.hudInstances, kIconInstance));
    if (isNull(i)) return;
    // The instance's fixed-point position is shifted down to pixels, and the icons sit 20 pixels
    // right of and 310 above it.
    const int32_t x = (i->x >> kFixed) + 20, y = (i->y >> kFixed) - 310;
    // Animation 63 shows three icons: a in frame position 1, the previous item in 0 and b in 2;
    // any other animation shows a alone in 0.
    if (i->anim == kThreeIcons) {
        paintPopupIconFrame(g, a, 1, x, y);
        paintPopupIconFrame(g, objects.s_previousItem, 0, x, y);
        paintPopupIconFrame(g, b, 2, x, y);
    } else {
        paintPopupIconFrame(g, a, 0, x, y);
    }
}

void Game::startListAnim(int32_t n) {
    // Puts every element of layout n back at its first-read position.
    copyShortTables(static_cast<ObjectArray*>(JArray::getRef(layouts.s_layouts, n)),
                    static_cast<ObjectArray*>(JArray::getRef(layouts.s_layoutDefaults, n)));
}

void Game::fillPairsDefault(int32_t n) { fillFromPairs(static_cast<ObjectArray*>(JArray::getRef(layouts.s_layouts, n)), true); }

namespace {

constexpr int32_t kLevelSprite = 10, kLevelSpriteB = 11;  // the level's two sprites in s_sprites

}  // namespace

void Game::updateAnimatedTiles() {
    const LayoutStatics& l = layouts;
    ASprite* level = spriteSlot(kLevelSprite);
    const int32_t count = isNull(level) ? 0 : lengthOf(level->animFrameCount);
    for (int32_t n = 0; n < lengthOf(l.s_layoutInstances); ++n) {
        auto* instances = mrc::elementOrNull<ObjectArray>(l.s_layoutInstances, n);
        auto* sprites = mrc::elementOrNull<JArray>(l.s_layoutValuesA, n);
        auto* anims = mrc::elementOrNull<JArray>(l.s_layoutValuesB, n);
        // Only indices present in all three tables are visited, so tables of different lengths
        // cannot be read past their ends.
        const int32_t entries = std::min({lengthOf(instances), lengthOf(sprites), lengthOf(anims)});
        for (int32_t i = 0; i < entries; ++i) {
            auto* instance = static_cast<ASpriteInstance*>(instances->elements()[i]);
            if (isNull(instance) || JArray::getShort(sprites, i) != kLevelSprite) continue;
            // Numbers past the level sprite's animations continue on the second level sprite.
            const int32_t anim = JArray::getShort(anims, i);
            // Animation numbers from the level sprite's count on are mapped onto the second level
            // sprite. Example: with 12 animations, number 15 plays animation 3 of slot 11.
            const bool first = anim < count;
            instance->setSprite(first ? level : spriteSlot(kLevelSpriteB));
            instance->setAnimWithStep(first ? anim : anim - count, 1, -1);
        }
    }
}
