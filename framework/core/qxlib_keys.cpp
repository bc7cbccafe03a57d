/*
 * Maps device key codes to game keys 0–19 through two hashtables and records UI-thread key events.
 * In mask mode the events go into atomic bitmasks; in count mode each key has a byte count.
 * snapshotKeys freezes the events once per frame for the isKeyHeld/wasKeyPressed/wasKeyReleased
 * queries. computeKeyMasks turns that snapshot into GameInput's held, pressed, double-press and
 * repeat masks. initKeyTable must run before events arrive, and allocKeyCounts before count mode
 * records anything. The rest converts codes to masks, queues masks, and turns pen positions into
 * grid values or key presses.
 */
#include <cstdlib>

#include "framework/config/qxlib_config.h"
#include "framework/core/game_input.h"
#include "framework/core/qxlib.h"
#include "host/core/clock.h"
#include "platform/lcdui/displayable.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/numbers.h"
#include "runtime/util/hashtable.h"

QXLib::KeyStatics QXLib::keyStatics;

namespace {

QXLib::KeyStatics& ks() { return QXLib::keyStatics; }
bool countMode() { return QXLibConfig::statics.KEYS_AS_HELD_COUNTS != 0; }
// getGameKey returns 0 for an unmapped code, so bit 0 gathers those; computeKeyMasks starts from
// key 1.
int32_t bitOf(int32_t k) { return k >= 0 && k < 32 ? static_cast<int32_t>(1u << k) : 0; }
bool bitSet(int32_t mask, int32_t k) { return (mask & bitOf(k)) != 0; }
bool validKey(int32_t k) { return k >= 0 && k < QXLib::kGameKeyCount; }

java_lang_Integer* boxed(int32_t value) {
    auto* i = mrc::newObject<java_lang_Integer>();
    if (i != nullptr) i->init(value);
    return i;
}

void map(java_util_Hashtable* table, int32_t code, int32_t gameKey) {
    if (table != nullptr) table->put(boxed(code), boxed(gameKey));
}

int32_t lookUp(java_util_Hashtable* table, int32_t code) {
    if (table == nullptr) return 0;
    java_lang_Integer* key = boxed(code);
    auto* value = static_cast<java_lang_Integer*>(table->get(key));
    // A value of 0 means no mapping, which is why getGameKey falls back to the second table.
    return value != nullptr ? value->byteValue() : 0;
}

// The count of game key k, or null outside the array.
int8_t* countOf(ByteArray* counts, int32_t k) {
    // Null for a null array, a key outside 0–19, or a key past the array's length.
    if (counts == nullptr || !validKey(k) || k >= counts->length) return nullptr;
    return &counts->elements()[k];
}

}  // namespace

void QXLib::initTables() {
    ks().keyTable = java_util_Hashtable::newInstance(11);
    ks().actionKeyTable = java_util_Hashtable::newInstance(11);
}

void QXLib::initKeyTable() {
    initTables();
    const QXLibConfig::Statics& c = QXLibConfig::statics;
    // The keypad doubles as direction keys. '2' maps to 1 like KEY_UP, '8' to 2 like KEY_DOWN, '4'
    // to 3 like KEY_LEFT, '6' to 4 like KEY_RIGHT, and '5' to 5 like KEY_FIRE.
    static constexpr int32_t kKeypad[][2] = {{'0', 6}, {'1', 7}, {'2', 1}, {'3', 9},  {'4', 3},  {'5', 5},
                                            {'6', 4}, {'7', 13}, {'8', 2}, {'9', 15}, {'*', 16}, {'#', 17}};
    for (const auto& [code, key] : kKeypad) map(ks().keyTable, code, key);
    const bool leftFirst = c.SOFT_KEYS_LEFT_FIRST != 0;
    // The soft keys take keys 18 and 19, swapped when SOFT_KEYS_LEFT_FIRST is 0.
    map(ks().keyTable, c.KEY_SOFT_LEFT, leftFirst ? 18 : 19);
    map(ks().keyTable, c.KEY_SOFT_RIGHT, leftFirst ? 19 : 18);
    map(ks().actionKeyTable, c.KEY_FIRE, 5);
    map(ks().actionKeyTable, c.KEY_UP, 1);
    map(ks().actionKeyTable, c.KEY_DOWN, 2);
    map(ks().actionKeyTable, c.KEY_LEFT, 3);
    map(ks().actionKeyTable, c.KEY_RIGHT, 4);
    ks().heldKeyCode = kNoHeldKey;
}

int32_t QXLib::getGameKey(int32_t code) {
    // With absolute codes, -6 is looked up as 6.
    if (QXLibConfig::statics.KEY_CODES_ABSOLUTE != 0) code = std::abs(code);
    int32_t k = lookUp(ks().keyTable, code);
    // keyTable is tried first, so a code mapped in both tables takes keyTable's key.
    return k != 0 ? k : lookUp(ks().actionKeyTable, code);
}

void QXLib::allocKeyCounts() {
    mrc::ObjectManager* om = mrc::ApplicationImpl::getApplication()->objectManager;
    ks().keyCounts = om->newByteArray(kGameKeyCount);
    ks().keyCountsSnapshot = om->newByteArray(kGameKeyCount);
}

void QXLibKeyEvents::keyPressed(javax_microedition_lcdui_Displayable* canvas, int32_t code) {
    if (countMode()) {
        int8_t* n = countOf(ks().keyCounts, QXLib::getGameKey(code));
        // A count above 0 is a key already held, so repeated presses are ignored. A negative count
        // was released but not yet snapshotted; it restarts at 0 and becomes 1, which means a
        // fresh press. Counts stop at 126.
        if (n == nullptr || *n > 0) return;
        if (*n < 0) *n = 0;
        if (*n < QXLib::kMaxKeyCount) ++*n;
        return;
    }
    if (QXLibConfig::statics.SINGLE_KEY_MODE != 0) {
        int32_t held = ks().heldKeyCode;
        // Only one key is down at a time: pressing another code first releases the held one
        // through the canvas's keyReleased slot.
        if (held != code && held != QXLib::kNoHeldKey && canvas != nullptr) canvas->keyReleased(held);
        ks().heldKeyCode = code;
    }
    int32_t bit = bitOf(QXLib::getGameKey(code));
    ks().keysPressedPending.fetch_or(bit);
    ks().keysDown.fetch_or(bit);
}

void QXLibKeyEvents::keyReleased(int32_t code) {
    if (countMode()) {
        int8_t* n = countOf(ks().keyCounts, QXLib::getGameKey(code));
        // Negating keeps how long the key was held and marks it released. For example, 4 becomes
        // -4.
        if (n != nullptr && *n >= 1) *n = static_cast<int8_t>(-*n);
        return;
    }
    if (QXLibConfig::statics.SINGLE_KEY_MODE != 0 && code == ks().heldKeyCode) ks().heldKeyCode = QXLib::kNoHeldKey;
    int32_t bit = bitOf(QXLib::getGameKey(code));
    ks().keysReleasedPending.fetch_or(bit);
    // A press and a release within one frame both reach the snapshot, but the key does not show as
    // held.
    ks().keysDown.fetch_and(~bit);
}

void QXLib::snapshotKeys() {
    if (!countMode()) {
        // exchange takes and zeroes the masks in one step, so an event arriving between two frames
        // goes into the next snapshot.
        ks().keysPressedSnapshot = ks().keysPressedPending.exchange(0);
        ks().keysReleasedSnapshot = ks().keysReleasedPending.exchange(0);
        ks().keysHeldSnapshot = ks().keysDown.load();
        return;
    }
    for (int32_t k = 0; k < kGameKeyCount; ++k) {
        int8_t* n = countOf(ks().keyCounts, k);
        int8_t* snap = countOf(ks().keyCountsSnapshot, k);
        if (n == nullptr || snap == nullptr) return;
        *snap = *n;
        // After a snapshot, a released key returns to 0 and a held key counts up toward 126. A
        // soft key (18, 19) pressed once reads 1 in one snapshot; its count becomes 2 and is
        // negated to -2, so the next snapshot reads it as released even while it is held.
        if (*n < 0) {
            *n = 0;
        } else if (*n > 0 && *n < kMaxKeyCount) {
            ++*n;
            if (k >= 18) *n = static_cast<int8_t>(-*n);
        }
    }
}

void QXLib::clearKeys() {
    if (!countMode()) {
        ks().keysDown = 0;
        ks().keysPressedPending = 0;
        ks().keysReleasedPending = 0;
        ks().keysPressedSnapshot = 0;
        ks().keysReleasedSnapshot = 0;
        ks().keysHeldSnapshot = 0;
        return;
    }
    // Count mode zeroes both arrays.
    for (ByteArray* a : {ks().keyCounts, ks().keyCountsSnapshot})
        if (a != nullptr)
            for (int32_t k = 0; k < a->length; ++k) a->elements()[k] = 0;
}

bool QXLib::isKeyHeld(int32_t k) {
    if (!countMode()) return bitSet(ks().keysHeldSnapshot, k);
    const int8_t* n = countOf(ks().keyCountsSnapshot, k);
    return n != nullptr && *n > 0;
}

bool QXLib::wasKeyPressed(int32_t k) {
    if (!countMode()) return bitSet(ks().keysPressedSnapshot, k);
    const int8_t* n = countOf(ks().keyCountsSnapshot, k);
    // Exactly 1 is the first frame of a press; any positive count is held.
    return n != nullptr && *n == 1;
}

bool QXLib::wasKeyReleased(int32_t k) {
    if (!countMode()) return bitSet(ks().keysReleasedSnapshot, k);
    const int8_t* n = countOf(ks().keyCountsSnapshot, k);
    return n != nullptr && *n < 0;
}

// Returns the lowest key, 0 included, or -1.
int32_t QXLib::firstPressedKey() {
    for (int32_t k = 0; k < kGameKeyCount; ++k)
        if (wasKeyPressed(k)) return k;
    return -1;
}

int32_t QXLib::firstReleasedKey() {
    for (int32_t k = 0; k < kGameKeyCount; ++k)
        if (wasKeyReleased(k)) return k;
    return -1;
}

void QXLib::computeKeyMasks(Canvas* canvas) {
    GameInput::Statics& g = keys();
    g.s_keysHeld = 0;
    g.s_keysPressed = 0;
    for (int32_t k = 1; k < kGameKeyCount; ++k) {
        if (isKeyHeld(k)) g.s_keysHeld |= bitOf(k);
        if (wasKeyPressed(k)) g.s_keysPressed |= bitOf(k);
    }
    g.s_keysHeld |= g.stickyKeys | g.s_keysPressed;
    if (g.s_keysHeld == 0) {
        g.keysDoublePressed = 0;
        g.keysRepeat = 0;
    } else {
        const int64_t now = host::tickCount64();
        // A double press needs a press that shares a key with the last press, no more than 500 ms
        // after it. The next test clears it at 300 ms or less, so only gaps of 301–500 ms count.
        // For example, presses at 1000 and 1400 count; presses at 1000 and 1200 do not.
        if (g.s_keysPressed != 0 && (g.s_keysPressed & g.lastPressMask) != 0 && now - g.lastPressTime <= 500)
            g.keysDoublePressed = g.s_keysPressed;
        // Gameplay keeps the key state: clearing it here would forget a held direction one frame
        // after its press, and the player could neither walk nor run.
        if (GameInput::gameState() != GameInput::kStateGameplay || now - g.lastPressTime <= 300 ||
            g.pointerDragged != 0 || g.pointerDown != 0)
            g.keysDoublePressed = 0;
        // With the pen up every press is the last press: the pen's time is brought up only in
        // frames with a key down, so a key pressed after half a second without one (a keyboard
        // player's every grab, attack and talk) went unrecorded and never counted as a tap.
        if (g.pointerDown == 0 || now - g.pointerDownTime <= 500) {
            // The last-press time moves on while the pen is up, or within 500 ms of the pen going
            // down. A pen held longer repeats currentKeyCode through the canvas instead.
            if (g.s_keysPressed != 0) {
                g.lastPressTime = now;
                g.lastPressMask = g.s_keysPressed;
            }
        } else if (canvas != nullptr) {
            canvas->keyRepeated(g.currentKeyCode);
        }
        // pointerDownTime follows the clock while the pen is up, so once the pen is down it holds
        // the time the pen went down.
        if (g.pointerDown == 0) g.pointerDownTime = now;
        // When any held key belongs to the last press, every held key repeats.
        g.keysRepeat = (g.lastPressMask & g.s_keysHeld) != 0 ? g.s_keysHeld : 0;
    }
    // keyLockFrames counts down once per frame; wasKeyPressedWithin returns false until it reaches
    // 0.
    if (g.keyLockFrames > 0) --g.keyLockFrames;
    if (firstReleasedKey() != -1) g.keyReleasedFlag = 1;
}

void QXLib::resetKeys(int32_t lockFrames) {
    GameInput::Statics& g = keys();
    g.s_keysPressed = g.s_keysHeld = g.keysRepeat = g.keysDoublePressed = g.lastPressMask = g.stickyKeys = 0;
    g.keyLockFrames = lockFrames;
    clearKeys();
}

// True when a key in the mask is released in this snapshot within `ms` of the last press, and the
// mask shares a key with that press. For example, a press at 1000 and a release seen at 1250 with
// ms = 300 gives true.
bool QXLib::wasKeyPressedWithin(int32_t mask, int32_t ms) {
    const GameInput::Statics& g = keys();
    if (g.keyLockFrames != 0 || g.lastPressMask == 0 || (g.lastPressMask & mask) == 0) return false;
    const int64_t now = host::tickCount64();
    for (int32_t k = 1; k < kGameKeyCount; ++k)
        if (bitSet(mask, k) && wasKeyReleased(k) && now - g.lastPressTime <= ms) return true;
    return false;
}

int32_t QXLib::keyCodeToMask(int32_t code) {
    switch (code) {
        case -7: return 0x80000;
        case -6: return 0x40000;
        case -5: return 32;
        case -4: return 16;
        case -3: return 8;
        case -2: return 4;
        case -1: return 2;
        case '#': return 0x20000;
        case '*': return 0x10000;
        // Uses a different bit layout from the game keys: '0' gives bit 6 (64) and '9' gives bit
        // 15; unknown codes give 0.
        default: return code >= '0' && code <= '9' ? 64 << (code - '0') : 0;
    }
}

void QXLib::pushKeyQueue(int32_t mask) {
    GameInput::Statics& g = keys();
    IntArray* queue = g.keyQueue;
    // Without a queue, or when the queue is full, the mask is dropped.
    if (queue == nullptr || g.keyQueueCount < 0 || g.keyQueueCount >= queue->length) return;
    queue->elements()[g.keyQueueCount++] = mask;
}

bool QXLib::isPointInRect(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    // The edges are excluded. With rx = 0 and rw = 10, only x from 1 to 9 is inside.
    return rx < x && x < rx + rw && ry < y && y < ry + rh;
}

int32_t QXLib::touchGridValueAt(int32_t x, int32_t y) {
    const GameInput::Statics& g = keys();
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t r = 0; r < 3; ++r) {
            const int32_t top = g.touchGridTop + r * g.touchCellHeight;
            // Columns start at x = 0, rows at touchGridTop. The bounds are strict, so a point on a
            // cell line hits no cell. With a cell width of 100, x = 150 falls in column 1.
            if (!(c * g.touchCellWidth < x && x < (c + 1) * g.touchCellWidth && top < y && y < top + g.touchCellHeight))
                continue;
            ObjectArray* rows = g.touchGridCodes;
            if (rows == nullptr || r >= rows->length) return kNoGridValue;
            auto* row = static_cast<IntArray*>(rows->elements()[r]);
            return row != nullptr && c < row->length ? row->elements()[c] : kNoGridValue;
        }
    }
    return kNoGridValue;
}

void QXLib::pointerReleaseAsFire(Canvas* canvas, bool fullScreen) {
    const GameInput::Statics& g = keys();
    if (g.pointerReleased == 0 || canvas == nullptr) return;
    const int32_t x = g.pointerReleaseX, y = g.pointerReleaseY;
    // When not full screen, the soft-key bar is left out. With a bar height of 40, y must be below
    // 440.
    const bool inY = fullScreen ? (y >= 1 && y <= 479) : (y >= 1 && y < 480 - g.softKeyBarHeight);
    if (x >= 1 && x <= 799 && inY) canvas->keyPressed(kFireCode);
}

void QXLib::pointerAsKey5(Canvas* canvas) {
    const GameInput::Statics& g = keys();
    if (canvas == nullptr) return;
    const int32_t x = g.pointerReleaseX, y = g.pointerReleaseY;
    // Reads the last release position without checking pointerReleased.
    if (x >= 1 && x <= 799 && y >= 1 && y <= 459) canvas->keyPressed(kFiveCode);
}
