// The launch side of shots: a free entry of the level's pool of 20 type-300 objects gets its
// flight data (direction, step, range, the type it hits, damage, impact animation, owner, levels)
// and its animation; the per-frame flight is the type-300 update. Angles are whole degrees read
// through the game's angle table; direction codes 258 up, 1032 left, 4112 right, 16388 down. Game
// thread only.
#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/motion_table_statics.h"
#include "game/support/object_checks.h"

namespace {

constexpr int32_t kRange = 500000;
constexpr int32_t kFlagHoming = 1, kFlagNoLevels = 8, kFlagsRandom = 6;

// The angle of a direction code; its horizontal bits win.
int32_t baseAngle(int32_t direction) {
    int32_t a = (direction & kDirUp) != 0 ? 90 : (direction & kDirDown) != 0 ? 270 : 0;
    if ((direction & kDirLeft) != 0) a = 0;
    else if ((direction & kDirRight) != 0) a = 180;
    return a;
}

// The animation offset of a flight angle: 0 up, 1 down, 2 left, 3 right.
int32_t angleIndex(int32_t a) {
    if (45 <= a && a < 135) return 0;
    if (135 <= a && a < 225) return 3;
    if (225 < a && a < 315) return 1;
    return 2;
}

// The launch both launchers share; the shot, or null when the pool is full.
CObject* launch(ASprite* sprite, int32_t anim, int32_t x, int32_t y, int32_t tx, int32_t ty, int32_t damage,
                int32_t aimedType, bool aim, int32_t direction, int32_t passType, int32_t tinted, int32_t speed,
                int32_t impactAnim, int32_t moduleMapping, int32_t palette, int32_t& slot) {
    slot = Game::findFreeProjectileSlot();
    CObject* shot = objectAtOrNull(Game::objects.s_projectiles, slot);
    if (shot == nullptr || isNull(shot->m_sprite)) {
        slot = -1;
        return nullptr;
    }
    const int32_t a0 = baseAngle(direction);
    shot->setParam(ShotField::kActive, 1);
    // Angles name the way back from the target to the shooter (0 left, 90 up: see angleIndex), the
    // reverse of the table's unit step (cos, sin): the shot's heading and its velocity below are
    // that step reversed.
    shot->setParam(ShotField::kHeadingX, (-Game::sin(a0) * 30) >> 8);
    shot->setParam(ShotField::kHeadingY, (-Game::sin(90 - a0) * 30) >> 8);
    int32_t a = a0;
    if (aim) {
        const int32_t d = Game::degreesFromRatio(x - tx, y - ty) >> kFixed;
        a = Game::abs(d - (d / 360) * 360);
    }
    const int32_t index = angleIndex(a);
    shot->setParam(ShotField::kModuleMapping, moduleMapping);
    shot->setParam(ShotField::kPalette, palette);
    shot->setParam(ShotField::kStepX, -(Game::sin(a) * speed * 64 / 1000));
    shot->setParam(ShotField::kStepY, -(Game::sin(90 - a) * speed * 64 / 1000));
    shot->setParam(ShotField::kRange, kRange);
    shot->setParam(ShotField::kAimedType, aimedType);
    shot->setParam(ShotField::kPassType, passType);
    shot->setParam(ShotField::kDamage, damage);
    shot->setParam(ShotField::kTinted, tinted);
    shot->setParam(ShotField::kImpactAnim, impactAnim >= 0 ? impactAnim + index : impactAnim);
    shot->m_sprite->setSprite(sprite);
    shot->m_sprite->setAnim(anim + index);
    shot->m_sprite->x = x << kFixed;
    shot->m_sprite->y = y << kFixed;
    return shot;
}

void noLevels(CObject* shot) {
    shot->setParam(ShotField::kLowerLimit, -1);
    shot->setParam(ShotField::kUpperLimit, -1);
}

}  // namespace

int32_t Game::launchProjectileAngled(ASprite* sprite, int32_t anim, int32_t x, int32_t y, int32_t tx, int32_t ty,
                                     int32_t damage, int32_t aimedType, bool aim, int32_t direction, int32_t passType,
                                     int32_t tinted, int32_t speed, int32_t impactAnim, bool flag,
                                     int32_t moduleMapping, int32_t palette) {
    int32_t slot;
    CObject* shot = launch(sprite, anim, x, y, tx, ty, damage, aimedType, aim, direction, passType, tinted, speed,
                           impactAnim, moduleMapping, palette, slot);
    if (shot == nullptr) return -1;
    noLevels(shot);
    shot->setParam(ShotField::kOwner, -1);
    shot->setParam(ShotField::kFlags, flag ? kFlagHoming : 0);
    return slot;
}

int32_t Game::launchProjectileAngledRandom(ASprite* sprite, int32_t anim, int32_t x, int32_t y, int32_t tx, int32_t ty,
                                           int32_t damage, int32_t aimedType, bool aim, int32_t direction,
                                           int32_t passType, int32_t tinted, int32_t speed, int32_t impactAnim,
                                           bool flag, bool withoutLevels) {
    int32_t slot;
    CObject* shot = launch(sprite, anim, x, y, tx, ty, damage, aimedType, aim, direction, passType, tinted, speed,
                           impactAnim, 0, 0, slot);
    if (shot == nullptr) return -1;
    shot->setParam(ShotField::kFlags, 0);
    if (stateStatics.s_playMode != PlayMode::kTopView) {
        shot->setParam(ShotField::kFlags, flag ? kFlagHoming : 0);
        noLevels(shot);
    } else if (withoutLevels) {
        noLevels(shot);
    } else {
        // Level A lies in the lower two thirds of the drop, level B above it. Both values are
        // drawn whatever the height, so every later draw of the game stays the same; a drop of
        // less than 3 pixels leaves no room for them (a zero divisor): no levels.
        const int32_t first = random(), second = random();
        const int32_t h = ty - y;
        if (h < 3) {
            noLevels(shot);
        } else {
            const int32_t levelA = y + h / 3 + first % (2 * h / 3);
            shot->setParam(ShotField::kLowerLimit, levelA);
            shot->setParam(ShotField::kUpperLimit, y + second % (levelA - y));
        }
    }
    shot->setParam(ShotField::kOwner, -1);
    int32_t flags = shot->param(ShotField::kFlags);
    if (withoutLevels) flags |= kFlagNoLevels;
    shot->setParam(ShotField::kFlags, flags | kFlagsRandom);
    return slot;
}

void CObject::shootInDirection(int32_t anim, int32_t damage, int32_t direction) {
    if (isNull(m_sprite)) return;
    const int32_t kind = param(PARAM_KIND);
    auto* boxes = mrc::elementOrNull<ObjectArray>(Game::motionTables.s_kindBoxes, kind);
    auto* box = mrc::elementOrNull<ShortArray>(boxes, Game::stateStatics.s_playMode == PlayMode::kSideView ? 1 : 0);
    const int32_t w = box == nullptr || box->length < 4 ? 0 : box->elements()[2];
    const int32_t h = box == nullptr || box->length < 4 ? 0 : box->elements()[3];
    int32_t dx = 0, dy = 0;
    switch (direction) {
        case kDirUp: dy = -(h >> 1) - 1; break;
        case kDirDown: dy = (h >> 1) - 1; break;
        case kDirLeft: dx = -(w >> 1); break;
        case kDirRight: dx = w >> 1; break;
        default: break;
    }
    const int32_t slot = Game::launchProjectileAngled(
        m_sprite->sprite, anim, (m_sprite->x >> kFixed) + dx, (m_sprite->y >> kFixed) + dy, 0, 0, damage,
        typeCode(ObjectType::kActor), false, direction, 0, 0, 150, -1, true, Game::getPackedShort(kind, 4),
        Game::getPackedShort(kind, 3));
    CObject* shot = objectAtOrNull(Game::objects.s_projectiles, slot);
    if (shot == nullptr) return;
    ObjectArray* actors = Game::objects.s_type5Objects;
    int32_t owner = -1;
    for (int32_t i = 0; !isNull(actors) && i < actors->length && owner < 0; ++i) {
        auto* o = static_cast<CObject*>(actors->elements()[i]);
        if (!isNull(o) && o->m_id == m_id) owner = i;
    }
    shot->setParam(ShotField::kOwner, owner);
}
