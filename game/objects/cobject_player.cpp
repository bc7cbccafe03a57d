// The player's statics kept consistent: the ring of selectable items and their sprites, the
// ability flags, the chained steps and their anchor, the player's box, the start of an
// interaction and the admission test of player states.
#include <algorithm>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/world/level_data_statics.h"

namespace {

// Items 5 and 6 are owned like the others but never take part in the ring.
bool inRing(int32_t item) {
    // The item number is masked to 0-31 before shifting. Item 3, for example, is in the ring when
    // bit 0x8 of s_playerFlags is set, because 3 is neither 5 nor 6.
    return item != 5 && item != 6 && (Game::objects.s_playerFlags & (1 << (item & 31))) != 0;
}

// The sequence record of the current item's current action kind (a short[]), or null.
JArray* currentSequenceRecord() {
    // An item or a kind the level's attack sequences lack (their entry damaged) has none.
    auto* perItem = mrc::elementOrNull<ObjectArray>(Game::levelData.s_attackRecords, Game::objects.s_currentItem);
    return mrc::elementOrNull<JArray>(perItem, CObject::statics.s_itemSequence);
}

// The sprite loaded for a resource, or null when it is not loaded.
Object* loadedSprite(int32_t resource) {
    // s_spriteSlots maps a resource number to a slot of s_sprites. A negative slot byte means no
    // sprite is loaded, and then s_sprites is not read.
    const int32_t k = JArray::getByte(Game::objects.s_spriteSlots, resource);
    return k >= 0 ? JArray::getRef(Game::stateStatics.s_sprites, k) : nullptr;
}

}  // namespace

// Tries the six items after v in ring order, (v + k) % kItemCount for k from 1 to 6, and returns
// the first one inRing accepts, or -1. With only flag bit 3 set and v = 1, item 2 fails and 3 is
// returned.
int32_t CObject::nextEnabledItem(int32_t v) {
    for (int32_t k = 1; k <= 6; ++k) {
        const int32_t i = (v + k) % kItemCount;
        if (inRing(i)) return i;
    }
    return -1;
}

// Walks down from v - 1 over six candidates. Each candidate is taken through an absolute value and
// kItemCount, and the first that inRing accepts is returned, or -1.
int32_t CObject::previousEnabledItem(int32_t v) {
    for (int32_t j = v - 1; j >= v - 6; --j) {
        const int32_t i = (j < 0 ? -j : j) % kItemCount;
        if (inRing(i)) return i;
    }
    return -1;
}

// Counts the entries of s_countedItems whose flag bit, masked as in inRing, is set. A null list
// counts 0, and an item listed twice is counted twice.
int32_t CObject::countFlagged() {
    IntArray* items = statics.s_countedItems;
    if (isNull(items)) return 0;
    int32_t n = 0;
    for (int32_t k = 0; k < items->length; ++k)
        if ((Game::objects.s_playerFlags & (1 << (items->elements()[k] & 31))) != 0) ++n;
    return n;
}

// Each set pending bit is cleared and its ability bit set in one assignment. Other bits are kept,
// an ability already held stays, and a second call changes nothing.
void CObject::commitPendingFlags() {
    int32_t& flags = Game::objects.s_playerFlags;
    static constexpr int32_t kMoves[][2] = {{kPendingA, kAbilityA}, {kPendingB, kAbilityB}, {kPendingC, kAbilityC}};
    for (const auto& [pending, applied] : kMoves) {
        if ((flags & pending) != 0) flags = (flags & ~pending) | applied;
    }
}

// Does nothing for n of 0 or above, or without a player. With ability A the module mapping comes
// from entry current item + 7 of s_itemAnims, so item 2 reads entry 9.
void CObject::applyAbilityFlags(int32_t n) {
    CObject* player = Game::objects.s_player;
    if (n >= 0 || isNull(player)) return;
    const int32_t flags = Game::objects.s_playerFlags;
    if ((flags & kAbilityA) != 0)
        player->setParam(PARAM_MODULE_MAPPING, JArray::getInt(statics.s_itemAnims, Game::objects.s_currentItem + 7));
    if ((flags & kAbilityC) != 0) player->setParam(PlayerField::kPalette, 2);
}

// Slot 1 gets the current item's sprite, slot 2 the next item's (only when s_nextItem is not
// negative) and slot 0 the bare base resource. A sprite that is not loaded leaves the slot's
// earlier reference, but the item's mark is still written.
void CObject::refreshItemSprites() {
    Statics& s = statics;
    const GameObjectStatics& g = Game::objects;
    const int32_t current = g.s_currentItem;
    Object* sprite = loadedSprite(JArray::getInt(s.s_itemSpriteOffsets, current) + kBaseItemSprite);
    if (sprite) JArray::setRef(s.s_itemSprites, 1, sprite);
    JArray::setByte(s.s_itemMarks, current, 1);
    const int32_t next = g.s_nextItem;
    if (next >= 0) {
        sprite = loadedSprite(JArray::getInt(s.s_itemSpriteOffsets, next) + kBaseItemSprite);
        if (sprite) JArray::setRef(s.s_itemSprites, 2, sprite);
        JArray::setByte(s.s_itemMarks, next, 2);
    }
    sprite = loadedSprite(kBaseItemSprite);
    if (sprite) JArray::setRef(s.s_itemSprites, 0, sprite);
}

// Step c lives at record entry 11 + c, for c from 0 to 2, and the first step after v with a
// non-negative entry is returned. With entry 12 at -1 and entry 13 set, v = 0 gives 2; v of 2 or
// more gives -1.
int32_t CObject::nextSequenceStep(int32_t v) {
    JArray* record = currentSequenceRecord();
    if (isNull(record)) return -1;
    for (int32_t c = v + 1; c <= 2; ++c)
        if (JArray::getShort(record, 11 + c) >= 0) return c;
    return -1;
}

// Checks the first n step entries from 11 on, so n = 2 reads entries 11 and 12.
int32_t CObject::countSequenceSteps(int32_t n) {
    if (n < 1) return 0;
    JArray* record = currentSequenceRecord();
    if (isNull(record)) return 0;
    int32_t count = 0;
    for (int32_t e = 11; e <= 10 + n; ++e)
        if (JArray::getShort(record, e) >= 0) ++count;
    return count;
}

void CObject::setCinematicPlayerAnim(int32_t code) {
    // Codes below 26 leave s_cinematicAnim as it was. Other codes are rebased to 0 and offset per
    // item, so item 3 with code 30 gives 120; items other than 1, 3 and 4 use offset 0.
    if (code < 26) return;
    int32_t offset = 0;
    switch (Game::objects.s_currentItem) {
        case 1: offset = 200; break;
        case 3: offset = 116; break;
        case 4: offset = 296; break;
        default: break;
    }
    statics.s_cinematicAnim = code - 26 + offset;
}

void CObject::setStep(int32_t n) {
    statics.s_stepIndex = n;
    // s_stepSpeeds holds pixels, and the shift by kFixed puts the speed into the anchor's fixed
    // point.
    statics.s_stepSpeed = JArray::getInt(statics.s_stepSpeeds, n) << kFixed;
}

void CObject::loadStepValue() {
    statics.s_stepSpeed = JArray::getInt(statics.s_stepSpeeds, statics.s_stepIndex) << kFixed;
}

void CObject::setAnchorAtObject(CObject* o) {
    // The speed is reloaded even when o or its sprite is null; the anchor then keeps its old
    // point.
    loadStepValue();
    if (isNull(o) || isNull(o->m_sprite)) return;
    statics.s_anchorX = o->m_sprite->x;
    statics.s_anchorY = o->m_sprite->y;
}

void CObject::placeAnchorBehindPlayer() {
    Statics& s = statics;
    // d is the previous step's length, s_stepTiles[s_stepIndex - 1], shifted from tiles into
    // fixed-point units. At step 0 d is 0, so the anchor lands on the player.
    const int32_t d =
        s.s_stepIndex == 0 ? 0 : JArray::getInt(s.s_stepTiles, s.s_stepIndex - 1) << (kCellShift + kFixed);
    CObject* player = Game::objects.s_player;
    if (isNull(player) || isNull(player->m_sprite)) return;
    const int32_t x = player->m_sprite->x, y = player->m_sprite->y;
    // The anchor goes d behind the facing: facing right gives x - d, facing up gives y + d. Any
    // other direction value leaves the anchor unchanged.
    switch (s.s_inputDirection) {
        case kDirRight: s.s_anchorX = x - d, s.s_anchorY = y; break;
        case kDirLeft: s.s_anchorX = x + d, s.s_anchorY = y; break;
        case kDirUp: s.s_anchorX = x, s.s_anchorY = y + d; break;
        case kDirDown: s.s_anchorX = x, s.s_anchorY = y - d; break;
        default: break;
    }
}

// Acts only while a block is grabbed. The block is dropped, the speed is reset, and the player
// returns to kStand with its current sub-state.
void CObject::cancelPendingRelease(CObject* o) {
    Statics& s = statics;
    if (isNull(s.s_grabbedBlock)) return;
    s.s_grabbedBlock = nullptr;
    Game::resetPlayerSpeed();
    Game::setPlayerState(PlayerState::kStand, s.s_playerStateParam, o);
}

void CObject::setPlayerBox(CObject* o, bool alternative) {
    Statics& s = statics;
    if (isNull(o)) return;
    // A box of no cells meets no cell at all, not even the outside of the map: a record that
    // gives a view no box size gets one cell, so walls and the map's edges still stop the player.
    auto cells = [o](int32_t i) { return std::max(o->param(i), 1) << kCellShift; };
    if (alternative) {
        s.s_playerCollisionMask = kStandingBlockMask;
        s.s_boxWidth = cells(PlayerField::kSideBoxWidth);
        s.s_boxHeight = cells(PlayerField::kSideBoxHeight);
        s.s_boxOffsetX = s.s_boxWidth >> 1;
        s.s_boxOffsetY = s.s_boxHeight;
    } else {
        s.s_playerCollisionMask = kBlockingMask;
        s.s_boxWidth = cells(PlayerField::kBoxWidth);
        s.s_boxHeight = cells(PlayerField::kBoxHeight);
        s.s_boxOffsetX = s.s_boxWidth >> 1;
        s.s_boxOffsetY = s.s_boxHeight >> 1;
    }
}

void CObject::startInteraction(int32_t kind, int32_t mode, CObject* o) {
    Statics& s = statics;
    // Reset on every call, then set to the first template whose m_id equals o's. A null o, no
    // templates or no match all leave -1.
    s.s_interactionTarget = -1;
    ObjectArray* templates = Game::objects.s_templates;
    if (!isNull(o) && !isNull(templates)) {
        for (int32_t i = 0; i < templates->length; ++i) {
            auto* t = static_cast<CObject*>(templates->elements()[i]);
            if (!isNull(t) && t->m_id == o->m_id) {
                s.s_interactionTarget = i;
                break;
            }
        }
    }
    s.s_interactionKind = kind;
    s.s_interactionMode = mode;
    Game::setPlayerState(PlayerState::kDevice, s.s_playerStateParam, Game::objects.s_player);
}

int32_t CObject::interactionAnimOffset(int32_t v) {
    const Statics& s = statics;
    const int32_t mode = s.s_interactionMode;
    // Kind 0 adds a per-mode amount to v, with modes 2 and 5 sharing 141; unknown modes keep v.
    if (s.s_interactionKind == 0) {
        switch (mode) {
            case 0: return v + 4;
            case 1: return v + 89;
            case 2:
            case 5: return v + 141;
            case 3: return v + 93;
            case 4: return v + 157;
            default: return v;
        }
    }
    // For kind 1 against a boss template, v is ignored: modes 1 to 5 return 160 + mode, so mode 3
    // gives 163. The stored index is checked against the templates' current length first.
    if (s.s_interactionKind == 1) {
        ObjectArray* templates = Game::objects.s_templates;
        const int32_t t = s.s_interactionTarget;
        CObject* target = isNull(templates) || t < 0 || t >= templates->length
                              ? nullptr
                              : static_cast<CObject*>(templates->elements()[t]);
        if (!isNull(target) && target->m_type == ObjectType::kBoss && mode >= 1 && mode <= 5) return 160 + mode;
    }
    return v;
}

bool CObject::canPlayerMoveInState(int32_t state, int32_t sub) {
    // Climbing allows movement except in top view, grabbing except in sub-state 7, and airborne
    // only while s_state25Blocked is 0. Every state not listed, the unused ones included, allows
    // it.
    switch (state) {
        case PlayerState::kDying:
        case PlayerState::kHang:
        case PlayerState::kCentreOnTile: return false;
        case PlayerState::kClimb: return Game::stateStatics.s_playMode != PlayMode::kTopView;
        case PlayerState::kGrab: return sub != 7;
        case PlayerState::kAirborne: return statics.s_state25Blocked == 0;
        default: return true;
    }
}
