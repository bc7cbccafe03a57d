// The HUD's gauge statics that the object gauges write: the gauge timer, the overflow mark, the
// health flash and the panel's slide. No references.
#pragma once

#include <cstdint>

#include "framework/core/game_timers.h"

struct HudGaugeStatics {
    GameTimers::TimerId s_gaugeTimer;  // timer id, -1 none
    int32_t s_gaugeOverflow = 0;  // set when a kind-1 gauge overflows
    int32_t s_healthFlashStep = 0;
    int32_t s_gaugeTarget = -1;
    int32_t s_gaugeFillStep = 0;
    int32_t s_hudPanelPos = 0, s_hudPanelShown = 0;  // the HUD panel's x, and its shown x
    int32_t s_hudPanelHidden = 0;  // the HUD panel's x when hidden
    int32_t s_hudPanelStep = 0;    // pixels the hiding panel drops this frame; doubles every frame
    GameTimers::TimerId s_hudPanelTimer;  // restarted on activity; the panel hides 3000 ms after the last
};
