// Loading starters: the sound set of the loading scripts, the angle table, the interface sprite
// rebuilt for a level and the level selection's own loading script; and the backlight refresh.
#include "framework/core/game_math.h"
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/state_statics.h"
#include "host/core/clock.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"

namespace {

// 181 entries of 2 bytes each, so the pack entry must hold at least 362 bytes.
constexpr int32_t kAngleCount = 181;
// refreshBacklight flashes only once more than this many ticks have passed since the last flash.
constexpr int64_t kBacklightPeriod = 1000;

}  // namespace

void Game::startSoundSet(int32_t pack, int32_t entry) {
    // The pack is reopened when a different pack is asked for, or when the entry is not past the
    // last one read, so reading entries out of order reopens it.
    if (flowStatics.s_loadPack != pack || entry <= flowStatics.s_loadPackEntry) openLoaderPack(pack);
    WM_JSound* sound = flowStatics.sound;
    // The sound system is initialised once per run, because s_soundStarted stays 1.
    if (!stateStatics.s_soundStarted) {
        stateStatics.s_soundStarted = 1;
        dbgPrintln(mrc::stringConstant(kSoundStartText));
        if (!isNull(sound)) sound->init(mrc::stringConstant(kSoundPackText));
    }
    if (!isNull(sound)) sound->enabled = true;
    // Remembered for the next call's comparison.
    flowStatics.s_loadPackEntry = entry;
}

void Game::loadTable181() {
    loadResourceFile(mrc::stringConstant(kAngleTablePackText));
    ByteArray* data = readPackEntry(0);
    if (isNull(data) || data->length < 2 * kAngleCount) {
        mrc::reportDataFault("Game::loadTable181", mrc::currentDataEntry(), "the angle table has %d bytes, %d wanted",
                             isNull(data) ? 0 : data->length, 2 * kAngleCount);
        return;
    }
    ShortArray* table = mrc::newShortArray(kAngleCount);
    if (table == nullptr) return;
    const auto* b = reinterpret_cast<const uint8_t*>(data->elements());
    for (int32_t i = 0; i < kAngleCount; ++i)
        table->elements()[i] = static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8);
    // On a short or failed read the earlier table is kept, because the early returns skip this
    // line.
    mathStatics.angleTable = table;
}

void Game::openLevelSelect(int32_t mode, bool back) {
    pushMenuItemHistory();
    tables.s_infoMode = mode;
    Graphics* buffer = stateStatics.s_bufferGraphics;
    if (!isNull(buffer)) {
        buffer->setColor(0);
        buffer->fillRect(0, 0, kScreenWidth, kScreenHeight);
    }
    stopAllSounds();
    startSequence(static_cast<ObjectArray*>(JArray::getRef(overlayStatics.eventActions, kLevelSelectScript)), true, 0,
                  100);
    tables.s_levelSelectBack = back;
}

void Game::refreshBacklight() {
    MenuStatics& m = menuStatics;
    if (!m.backlightKeepAlive) return;
    const int64_t now = host::tickCount64();
    // The test is strict: 1000 ticks after the last flash nothing happens, and at 1001 the
    // backlight flashes and the time is stored.
    if (now - m.lastBacklightTicks <= kBacklightPeriod) return;
    Display* display = Display::getDisplay(canvasStatics.midlet);
    if (!isNull(display)) display->flashBacklight(1);
    m.lastBacklightTicks = now;
}
