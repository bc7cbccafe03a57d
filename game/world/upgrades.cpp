// The player's upgrades and statistics: the two upgrade levels of items 0-4 (owned, or offered
// while the upgrade screen previews them), the modifiers that scale game values by them, the
// maxima and bar steps that the two statistics give, and the item effects shown over the player.
// Integer arithmetic throughout, divisions truncating toward zero. Game thread only.
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/object_manager.h"

namespace {

constexpr int32_t kUpgradeKinds = 5;
constexpr int32_t kItemEffect = 25;   // elements of the HUD instances
constexpr int32_t kSecondOverlay = 26;
constexpr int32_t kItemEffectSlots = 7;

ASpriteInstance* hudInstance(int32_t i) {
    return static_cast<ASpriteInstance*>(JArray::getRef(Game::stateStatics.hudInstances, i));
}

// Element `column` of the owned or, while previewed, the offered levels of kind.
int32_t upgradeLevel(int32_t kind, int32_t column) {
    if (kind < 0 || kind >= kUpgradeKinds) return 0;
    if (Game::getUpgradeValue(kind, column))
        return JArray::getShort(static_cast<JArray*>(JArray::getRef(Game::playerStatics.s_upgradeOffered, kind)), column);
    return Game::getUpgradeShort(kind, column);
}

int32_t lessTenthPerLevel(int32_t level, int32_t v) { return level >= 1 ? v - level * v / 10 : v; }
int32_t plusFifthPerLevel(int32_t level, int32_t v) { return level >= 1 ? v + level * 2 * v / 10 : v; }

int32_t animForFacing(int32_t left, int32_t right, int32_t down, int32_t other) {
    switch (CObject::statics.s_inputDirection) {
        case CObject::kLeft: return left;
        case CObject::kRight: return right;
        case CObject::kDown: return down;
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
        const int32_t row = player->param(CObject::kPlayerBoxIndex);
        player->setParam(CObject::kPlayerHealthMax, (getPackedShort(row, 3) + 50 * p.s_healthBarStep) << 14);
        player->setParam(CObject::kPlayerPowerMax, (getPackedShort(row, 5) + 50 * p.s_powerBarStep) << 14);
    }
    return 50;
}

int32_t Game::scaleByUpgradeLevel(int32_t kind, int32_t v) {
    const int32_t level = getUpgradeLevel(kind);
    return level >= 1 ? (level + 5) * v * 2 / 10 : v;
}

int32_t Game::reduceWhileHolding(int32_t kind, int32_t v) {
    CObject* player = objects.s_player;
    if (!operations.s_interactionPending[0] || isNull(player) || player->param(CObject::kPlayerCharge) <= 0) return v;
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
    mrc::ObjectManager* om = mrc::ApplicationImpl::getApplication()->objectManager;
    if (isNull(p.s_itemEffectSprites)) p.s_itemEffectSprites = om->newByteArray(kItemEffectSlots);
    p.s_itemEffectMask = 31;
    for (int32_t i : {kItemEffect, kSecondOverlay}) {
        ASpriteInstance* instance = mrc::newObject<ASpriteInstance>();
        if (instance == nullptr) return;
        instance->init(nullptr, 0, 0, nullptr);
        JArray::setRef(stateStatics.hudInstances, i, instance);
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
