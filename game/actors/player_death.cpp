// The player's death: play leaves for the death state, the death animation plays (with a splash on
// a water cell), the screen goes black behind the last animation and menu 8 offers a retry or the
// way out, each ending with the player's last animation.
#include "framework/core/game_timers.h"
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/hud_instances.h"
#include "runtime/core/arrays.h"

namespace {

// Phases of the death (the player's sub-state while it runs).
enum Phase : int32_t {
    kSplashing = 0,       // the death animation with the splash instance
    kFalling = 1,         // the death animation alone
    kAfterFall = 2,       // waits 1000 ms, then the last animation on black
    kAfterSplash = 3,     // likewise
    kLastAnimation = 4,
    kMenuOpen = 5,
    kRetrying = 6,        // menu 8's item 26
    kQuitting = 7,        // menu 8's item 27
    kJustDied = 90,
};

constexpr int32_t kDeathMenu = 8;
constexpr int32_t kDeathSound = 1;
constexpr int32_t kSplashInstance = 24, kMenuInstance = 17;
constexpr int32_t kSplashAnim = 1, kMenuAnim = 195;
// The death animations by direction: in the open (or on water), over a pit, and the fall of a
// player who still has health left (pushed off the map).
constexpr int32_t kDeathFrames = 187, kPitFrames = 208, kPushedOffFrames = 212;
constexpr int32_t kLastWait = 1000;  // ms of the still death pose before the last animation
constexpr int32_t kRetrySetup = 4;   // the level set-up that keeps the level's sprites
constexpr int32_t kWholePixels = ~0x3FFF;

// -1 without a timer: the wait then never ends.
int32_t playerTimerElapsed() {
    const int32_t timer = Game::playerStatics.s_playerTimer;
    return timer < 0 ? -1 : GameTimers::getTimerElapsed(timer);
}

// The death animation has ended, or there is none to wait for: a player without a sprite instance
// goes on through the death sequence.
bool animEndedOrNone(CObject* player) { return isNull(player->m_sprite) || player->m_sprite->isAnimEnded(); }

// The death animations play once.
void restartAnimation(CObject* player) {
    if (ASpriteInstance* i = player->m_sprite; !isNull(i)) i->setAnimLoop(i->anim, 0);
}

int32_t& phase() { return CObject::statics.s_playerStateParam; }

// The first frame: the death animation for where the player died.
void chooseDeathAnimation(CObject* player) {
    const int32_t d = CObject::directionIndex(CObject::statics.s_moveDirection);
    int32_t frames = kDeathFrames;
    if (CObject::isBoxBlockedMask(player, kWaterBit)) {
        phase() = kSplashing;
        ASpriteInstance* splash = hudInstance(kSplashInstance);
        if (splash != nullptr && !isNull(player->m_sprite)) {
            splash->setAnim(kSplashAnim);
            splash->x = player->m_sprite->x & kWholePixels;
            splash->y = player->m_sprite->y & kWholePixels;
            Game::computeLayerOffset(splash, ObjectType::kNone, 1, nullptr);
        }
    } else {
        phase() = kFalling;
        if (Game::isTileMaskAt(player)) frames = kPitFrames;
        else if (player->param(PlayerField::kHealth) >= 1) frames = kPushedOffFrames;
    }
    CObject::setPlayerAnimFromPair(player, frames + d, 0);
}

// The death animation runs; at its end the wait begins.
void playDeathAnimation(CObject* player) {
    player->update();
    if (!animEndedOrNone(player)) return;
    Game::ensureTimerStarted();
    phase() = phase() == kSplashing ? kAfterSplash : kAfterFall;
}

// After the wait the player's last animation plays alone on black, at the screen's centre.
void waitOnDeathPose(CObject* player) {
    if (playerTimerElapsed() < kLastWait) {
        player->update();
        return;
    }
    if (!isNull(player->m_sprite)) player->m_sprite->setPosition(Game::kScreenWidth / 2, Game::kScreenHeight / 2);
    Game::ensureTimerStarted();
    phase() = kLastAnimation;
    restartAnimation(player);
    Game::fillScreen(0);
}

// At the end of the last animation the menu opens over the player's final pose.
void playLastAnimation(CObject* player) {
    player->update();
    if (!animEndedOrNone(player)) return;
    phase() = kMenuOpen;
    restartAnimation(player);
    Game::ensureTimerStarted();
    ASpriteInstance* pose = hudInstance(kMenuInstance);
    if (pose != nullptr && !isNull(player->m_sprite)) {
        pose->sprite = player->m_sprite->sprite;
        pose->x = player->m_sprite->x;
        pose->y = player->m_sprite->y;
        pose->setAnim(kMenuAnim);
    }
    Game::setMenu(kDeathMenu, 1, -1);
}

// The menu's choice: both animations play on, then the level restarts or is left.
void finishChoice(CObject* player) {
    if (ASpriteInstance* pose = hudInstance(kMenuInstance)) pose->updateAnim();
    player->update();
    if (phase() == kMenuOpen || !animEndedOrNone(player)) return;
    if (phase() == kRetrying) {
        Game::setPlayerState(PlayerState::kStand, phase(), player);
        Game::resetLevel(false);
        Game::enterLevelSetup(kRetrySetup);
    } else {
        Game::resetLevel(true);
    }
}

}  // namespace

void Game::killPlayer() {
    phase() = kJustDied;
    if (CObject* p = objects.s_player; !isNull(p)) p->setParam(PlayerField::kPaintedAbove, 1);
    setState(kStateDeath, 0);
    paintStatics.s_letterboxActive = 1;
    repaintBackgroundBuffer();
    ensureTimerStarted();
    if (menuStatics.soundEffectsOn && !isNull(flowStatics.sound)) flowStatics.sound->playRequest(0, kDeathSound, 1, 100);
}

void Game::updateDeath(CObject* player) {
    if (isNull(player)) return;
    switch (phase()) {
        case kJustDied: chooseDeathAnimation(player); break;
        case kSplashing:
            if (ASpriteInstance* splash = hudInstance(kSplashInstance)) splash->updateAnim();
            playDeathAnimation(player);
            break;
        case kFalling: playDeathAnimation(player); break;
        case kAfterFall:
        case kAfterSplash: waitOnDeathPose(player); break;
        case kLastAnimation: playLastAnimation(player); break;
        case kMenuOpen:
        case kRetrying:
        case kQuitting: finishChoice(player); break;
        default: break;
    }
}

void Game::openDeathMenu() {
    GameTimers::pauseAllTimers();
    setMenu(kDeathMenu, 1, -1);
}
