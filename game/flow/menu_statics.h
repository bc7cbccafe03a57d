// The menu system's block: opening with history and preparation, the per-frame update, keys, soft
// keys, item actions, the sound options and the sub-menu screens. No references.
#pragma once

#include <cstdint>

#include "game/flow/game.h"

struct Game::MenuStatics {
    int32_t selection = 0;      // the item index last given to setMenuCursor
    int32_t transitionEnd = 0;  // the opening counter's end, the panel's height
    int32_t panelNumber = 1;    // 1 without a panel
    int32_t layoutId = -1;      // layout of the open menu, -1 none
    uint8_t musicOn = 1, soundEffectsOn = 1;
    // The sub-menu pages: the list cursor and its last page, the scrolling text's position
    // and end (14 fraction bits).
    int32_t listCursor = 0, lastPage = 0, scrollY = 0, scrollEnd = 0;
    // The backlight refresh: its switch (on while the game runs) and the tick count of the last
    // refresh.
    uint8_t backlightKeepAlive = 1;
    int64_t lastBacklightTicks = 0;
    // The list page's page button: lit while set; each paint stores whether its label was drawn.
    uint8_t listHighlight = 0;
};
