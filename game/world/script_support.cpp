// Small operations around the event scripts: the call stack's push, the animation a script
// changed given back, target selection on two object lists, whether a level entry's animation
// has ended, and an object moved onto the entry it is linked to.
#include "framework/core/qxlib.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

namespace {

constexpr int32_t kCallStackFull = 449;
constexpr int32_t kFrames = 10;

// Mode 0 unmarks the object's cells, mode 1 marks them (without snapping); others nothing.
void target(CObject* o, int32_t mode) {
    if (o == nullptr) return;
    if (mode == 0) Game::clearTarget(o);
    else if (mode == 1) Game::selectTarget(o, 0);
}

}  // namespace

void Game::pushScriptFrame() {
    LayoutStatics& l = layouts;
    int32_t& depth = levelData.s_scriptCallDepth;
    if (depth >= kFrames - 1) {
        QXLib::dbgPrintln(mrc::stringConstantOrNull(kCallStackFull));
        return;
    }
    ++depth;
    const int32_t low = (l.s_scriptIndex & 0xFFFF) | l.s_scriptLeft << 16;
    // The low word widens with its sign, as a Java int OR-ed into a long.
    JArray::setLong(l.s_scriptTimers, depth, int64_t(low) | int64_t(l.s_scriptPos) << 32);
}

void Game::restoreScriptAnim() {
    LayoutStatics& l = layouts;
    CObject* o = objects.s_selectedObject;
    if (!isNull(o) && (o->m_type == ObjectType::kProp || o->m_type == ObjectType::kPropCopy) && l.s_savedAnim >= 0 &&
        !isNull(o->m_sprite) && o->m_sprite->anim == l.s_savedAnimFrom)
        o->m_sprite->setAnim(l.s_savedAnim);
    l.s_savedAnim = -1;
    l.s_savedAnimFrom = -1;
}

void Game::setListedObjectLink(int32_t i, int32_t a, int32_t b) {
    CObject::setLinkState(objectAtOrNull(objects.s_type18Objects, i), a, b);
}

void Game::targetObjectOfList(int32_t i, int32_t mode) { target(objectAtOrNull(objects.s_type15Objects, i), mode); }

void Game::targetObjectOfSecondList(int32_t i, int32_t mode) {
    target(objectAtOrNull(objects.s_type62Objects, i), mode);
}

bool Game::isEntryAnimFinished(int32_t type, int32_t id) {
    CObject* e = getEntryByType(type, id);
    if (isNull(e) || isNull(e->m_sprite)) return true;
    return e->m_sprite->isAnimEnded();
}

void CObject::warpToLinkedEntry(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    const int32_t id = o->param(DoorField::kAttachedEntry), type = o->param(DoorField::kAttachedList);
    if (id < 0 || type < 0) return;
    CObject* e = Game::getEntryByType(type, id);
    if (isNull(e) || isNull(e->m_sprite)) return;
    Game::clearTarget(o);
    o->m_sprite->x = e->m_sprite->x;
    o->m_sprite->y = e->m_sprite->y;
    Game::selectTarget(o, 0);
}
