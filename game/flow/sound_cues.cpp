// Sound cues: game events mapped onto the sound bank, each entry point gated by its switch; an
// event script's sounds stay silent while the script is skipped.
#include "framework/sound/sound_manager.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/menu_statics.h"
#include "runtime/core/runtime_access.h"

namespace {
// Sound index by event code 0..22; -1 plays nothing.
constexpr int8_t kEventSounds[] = {-1, -1, -1, -1, -1, 0, 1, 2, -1, -1, 3, 3, 3, 5, 5, 9, 10, 4, 8, -1, 6, 7, 11};
constexpr int32_t kSoundQueryFailedText = 480;
}  // namespace

bool Game::isSoundPlaying(int32_t id) {
    WM_JSound* sound = flowStatics.sound;
    if (isNull(sound) || !sound->enabled) return false;
    const bool playing = sound->isSoundPlaying(id);
    if (mrc::takePendingException() == nullptr) return playing;
    dbgPrintln(mrc::stringConstantOrNull(kSoundQueryFailedText));
    return false;
}

int32_t Game::soundForEvent(int32_t event) {
    if (event < 0 || event >= static_cast<int32_t>(sizeof kEventSounds)) return -1;
    return kEventSounds[event];
}

void Game::playSoundForEvent(int32_t event) {
    const int32_t sound = soundForEvent(event);
    if (menuStatics.soundEffectsOn && sound >= 0) requestSound(sound);
}

void Game::playMusic(int32_t event, int32_t) {
    const int32_t sound = soundForEvent(event);
    if (menuStatics.musicOn && sound >= 0) requestSound(sound);
}

void Game::requestEffectSound(int32_t sound) {
    if (menuStatics.soundEffectsOn && sound >= 0) requestSound(sound);
}

void Game::requestSound(int32_t index) {
    WM_JSound* sound = flowStatics.sound;
    if (!isNull(sound)) sound->playRequest(0, index, 1, 100);
}

void Game::stopAllSounds() {
    WM_JSound* sound = flowStatics.sound;
    if (!isNull(sound)) sound->forEachSound();
}

void Game::playEventSoundUnlessSkipped(int32_t event, int32_t, bool skip) {
    // A skipped script runs its commands silently.
    if (!skip) playSoundForEvent(event);
}
