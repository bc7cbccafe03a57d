// A sound manager that keeps every request reaching it instead of playing it: the game's sound
// cues run as they do in the game (the switches, the event table), and a test reads which sounds
// were asked for, in order.
#pragma once

#include <cstdint>

#include "framework/sound/sound_manager.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "runtime/core/object.h"

namespace mrc::test {

class RecordedSound : public WM_JSound {
public:
    using Base = WM_JSound;

    // A new one, enabled, as the game's sound manager; `onRequest` sees the number of each sound
    // requested.
    static RecordedSound* install(void (*onRequest)(int32_t sound)) {
        auto* sound = newObject<RecordedSound>(kClass_WM_JSound);
        sound->init();
        sound->enabled = true;
        sound->onRequest = onRequest;
        Game::flowStatics.sound = sound;
        return sound;
    }

    // Reached by every request the manager accepts (a sound already playing would drop it).
    void prepareSound(int32_t id, int32_t) override {
        if (onRequest != nullptr) onRequest(id);
    }

    void (*onRequest)(int32_t sound) = nullptr;
};

}  // namespace mrc::test
