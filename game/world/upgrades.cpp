// The player's upgrades and statistics: the two upgrade levels of items 0-4 (owned, or offered
// while the upgrade screen previews them), the modifiers that scale game values by them, the
// maxima and bar steps that the two statistics give, and the item effects shown over the player.
// Integer arithmetic throughout, divisions truncating toward zero. Game thread only.
#include <algorithm>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/hud_instances.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

namespace {

constexpr int32_t kUpgradeKinds = 5;
constexpr int32_t kItemEffect = 25;   // elements of the HUD instances
constexpr int32_t kSecondOverlay = 26;
constexpr int32_t kItemEffectSlots = 7;

constexpr int32_t kColumns = 2;
constexpr int32_t kHudLayout = 6, kFirstStepsElement = 9;  // the HUD layout's elements 9 and 10

bool isUpgrade(int32_t kind, int32_t column) {
    return kind >= 0 && kind < kUpgradeKinds && column >= 0 && column < kColumns;
}

// The last level of an upgrade, -1 when the level's data offers no row for it (no last level).
int32_t offeredLevel(int32_t kind, int32_t column) {
    auto* row = mrc::elementOrNull<ShortArray>(Game::playerStatics.s_upgradeOffered, kind);
    return row != nullptr && column < row->length ? JArray::getShort(row, column) : -1;
}

// The points that complete one step: the player's points maximum, whole points.
int32_t playerValue() {
    CObject* player = Game::objects.s_player;
    return isNull(player) ? 0 : player->param(PlayerField::kPointsMax) >> kFixed;
}

// Element `column` of the owned levels of kind, capped at the offered level once complete.
int32_t upgradeLevel(int32_t kind, int32_t column) {
    if (!isUpgrade(kind, column)) return 0;
    if (Game::getUpgradeValue(kind, column)) return offeredLevel(kind, column);
    return Game::getUpgradeShort(kind, column);
}

int32_t lessTenthPerLevel(int32_t level, int32_t v) { return level >= 1 ? v - level * v / 10 : v; }
int32_t plusFifthPerLevel(int32_t level, int32_t v) { return level >= 1 ? v + level * 2 * v / 10 : v; }

int32_t animForFacing(int32_t left, int32_t right, int32_t down, int32_t other) {
    switch (CObject::statics.s_inputDirection) {
        case kDirLeft: return left;
        case kDirRight: return right;
        case kDirDown: return down;
        default: return other;
    }
}

}  // namespace

int32_t Game::getUpgradeLevel(int32_t kind) { return upgradeLevel(kind, 0); }

int32_t Game::getUpgradeLevelAlt(int32_t kind) { return upgradeLevel(kind, 1); }

int32_t Game::computeViewCenter() {
    PlayerStatics& p = playerStatics;
    p.s_healthBarStep = tables.s_counterA / 10 / 2;
    p.s_powerBarStep = tables.s_counterB / 10 / 2;
    if (CObject* player = objects.s_player; !isNull(player)) {
        const int32_t row = player->param(PlayerField::kKindRow);
        player->setParam(PlayerField::kHealthMax, (getPackedShort(row, 3) + 50 * p.s_healthBarStep) << kFixed);
        player->setParam(PlayerField::kPowerMax, (getPackedShort(row, 5) + 50 * p.s_powerBarStep) << kFixed);
    }
    return 50;
}

int32_t Game::scaleByUpgradeLevel(int32_t kind, int32_t v) {
    const int32_t level = getUpgradeLevel(kind);
    return level >= 1 ? (level + 5) * v * 2 / 10 : v;
}

int32_t Game::reduceWhileHolding(int32_t kind, int32_t v) {
    CObject* player = objects.s_player;
    if (!operations.s_interactionPending[0] || isNull(player) || player->param(PlayerField::kCharge) <= 0) return v;
    return lessTenthPerLevel(getUpgradeLevelAlt(kind), v);
}

int32_t Game::chargeDivisor() {
    const int32_t level = getUpgradeLevelAlt(3);
    if (level < 1) return 3;
    return 3 - level / 2 > 1 ? 3 - level / 2 : 1;
}

int32_t Game::scaleBySelectedUpgrade(int32_t v) {
    if (objects.s_currentItem != 3) return v;
    return plusFifthPerLevel(getUpgradeLevelAlt(3), v);
}

int32_t Game::reduceByUpgrade2(int32_t v) { return lessTenthPerLevel(getUpgradeLevelAlt(2), v); }

int32_t Game::scaleByUpgrade2(int32_t v) { return plusFifthPerLevel(getUpgradeLevelAlt(2), v); }

// ---- the item effects over the player ----

void Game::createItemEffectInstances() {
    PlayerStatics& p = playerStatics;
    if (isNull(p.s_itemEffectSprites)) p.s_itemEffectSprites = mrc::newByteArray(kItemEffectSlots);
    p.s_itemEffectMask = 31;
    for (int32_t i : {kItemEffect, kSecondOverlay}) {
        // An instance the level before left is made fresh in place: every level start would
        // otherwise leave two instances to the collector.
        ASpriteInstance* instance = hudInstance(i);
        if (isNull(instance)) {
            instance = mrc::newObject<ASpriteInstance>();
            if (instance == nullptr) return;
            instance->init(nullptr, 0, 0, nullptr);
            JArray::setRef(stateStatics.hudInstances, i, instance);
        } else {
            instance->sprite = nullptr;
            instance->parent = nullptr;
            instance->x = instance->y = 0;
            instance->anim = -1;
            instance->aframe = instance->time = instance->lastFrame = 0;
        }
    }
    operations.s_interactionPending[0] = operations.s_interactionPending[1] = false;
    p.s_itemEffectScale = 32768;
}

void Game::resetItemEffects(bool clearSprites) {
    PlayerStatics& p = playerStatics;
    operations.s_interactionObject = nullptr;
    if (clearSprites && !isNull(p.s_itemEffectSprites))
        for (int32_t i = 0; i < p.s_itemEffectSprites->length; ++i) p.s_itemEffectSprites->elements()[i] = 0;
    p.s_itemEffectMask = 31;
    if (ASpriteInstance* effect = hudInstance(kItemEffect); !isNull(effect)) effect->sprite = nullptr;
    JArray::setRef(stateStatics.hudInstances, kSecondOverlay, nullptr);
    operations.s_interactionPending[0] = operations.s_interactionPending[1] = false;
}

void Game::startDirectionalEffectAt(CObject* o) {
    ASpriteInstance* effect = hudInstance(kItemEffect);
    if (isNull(effect) || isNull(o) || isNull(o->m_sprite)) return;
    const int32_t sprite = JArray::getByte(playerStatics.s_itemEffectSprites, 0);
    effect->setSprite(static_cast<ASprite*>(JArray::getRef(stateStatics.s_sprites, sprite)));
    effect->x = o->m_sprite->x;
    effect->y = o->m_sprite->y;
    CObject::restartInstance(effect, animForFacing(6, 7, 5, 4));
}

void Game::updatePlayerEffectInstance(bool noAdvance) {
    ASpriteInstance* effect = hudInstance(kItemEffect);
    CObject* player = objects.s_player;
    if (isNull(effect) || isNull(player) || isNull(player->m_sprite)) return;
    effect->updateAnim();
    effect->x = player->m_sprite->x;
    effect->y = player->m_sprite->y;
    if (!noAdvance && effect->isAnimEnded()) CObject::restartInstance(effect, animForFacing(10, 11, 9, 8));
}

void Game::startPlayerOverlayAnims() {
    CObject* player = objects.s_player;
    if (isNull(player) || isNull(player->m_sprite)) return;
    static constexpr int32_t kAnims[][2] = {{kItemEffect, 382}, {kSecondOverlay, 386}};
    for (const auto& [element, anim] : kAnims) {
        ASpriteInstance* instance = hudInstance(element);
        if (isNull(instance)) continue;
        instance->setSprite(player->m_sprite->sprite);
        CObject::restartInstance(instance, anim);
    }
}

void Game::restartIndexedTimer() {
    if (isTimerSet(playerStatics.s_effectTimer)) restartTimer(playerStatics.s_effectTimer);
}

// ---- the upgrade accounts ----
// Upgrade (kind, column) is bought in steps: points go into its counter until the counter holds the
// player's value (the points maximum); each full counter is one step, and a level's steps done the
// next level begins. The upgrade is complete at the level the level's data offers for it.

void Game::refreshUpgradeTableValues() {
    // The steps of a level, per column, are the first values of the HUD layout's elements 9 and 10;
    // a missing or non-positive value gives one step a level.
    for (int32_t c = 0; c < kColumns; ++c)
        playerStatics.s_upgradeLevelSteps[c] = std::max(getTableEntry3(kHudLayout, kFirstStepsElement + c), 1);
}

bool Game::getUpgradeValue(int32_t kind, int32_t column) {
    if (!isUpgrade(kind, column)) return false;
    const int32_t last = offeredLevel(kind, column);
    return last >= 0 && getUpgradeShort(kind, column) >= last;
}

int32_t Game::getUpgradeCounterGap(int32_t kind, int32_t column) {
    if (!isUpgrade(kind, column) || getUpgradeValue(kind, column)) return 0;
    return std::max(playerValue() - getUpgradeShort(kind, column + 4), 0);
}

void Game::addUpgradeProgress(int32_t kind, int32_t step, int32_t column) {
    if (!isUpgrade(kind, column) || getUpgradeValue(kind, column)) return;
    const int32_t full = playerValue();
    const int32_t counter = getUpgradeShort(kind, column + 4) + (step >> kFixed);
    // Without a points maximum no step can fill: the counter only grows.
    if (full <= 0 || counter < full) {
        setUpgradeShortAt4(kind, column, counter);
        return;
    }
    // The purchase never gives more than the gap, so nothing spills into the next step.
    setUpgradeShortAt4(kind, column, 0);
    const int32_t steps = getUpgradeShortAt2(kind, column) + 1;
    if (steps < std::max(playerStatics.s_upgradeLevelSteps[column], 1)) {
        setUpgradeShortAt2(kind, column, steps);
        return;
    }
    setUpgradeShortAt2(kind, column, 0);
    setUpgradeShort(kind, column, getUpgradeShort(kind, column) + 1);
}
