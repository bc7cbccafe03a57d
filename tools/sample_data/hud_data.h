// The sample data of the in-game HUD: its art in the interface sprite and interface layout 6.
#pragma once

#include <string>
#include <vector>

#include "tools/formats/archive_file.h"
#include "tools/formats/definitions_file.h"
#include "tools/formats/sprite_file.h"

namespace sample_data {

// The health panel shows style 0 (frame 66), the style every level plays with (nothing in the game
// sets another); the upgrades end at level 3, so their boxes keep to frames 56-63.
inline constexpr int kHudHealthStyle = 0;

// Frames 5-10 (the two banners' caps and tiles), 33 (the points gauge with its number box), 66
// (the health panel), 73 (the energy panel), 98 (the popup panel with its icon row and time bar)
// 99 (the bar marker), 100 and 101 (a popup's icons to do and done) and 161-162 (the pause button) of the interface sprite; animations 19 (the
// marker), 41 and 48 (the two panels' intros).
void addHudArt(formats::SpriteData& interface);
// Layout 6: elements 2 and 3 the texts over the world, 4 the panels' place, 5 the points gauge, 10
// the panel's row, 11 and 12 the popups' place.
std::vector<formats::DefinitionRecord> hudLayout();

// The chain counter's places: frame 0 of sprite slot 7 holds them as rectangles (0 the number,
// 1 its label, 2 the banner, 3 whose width is the slide distance). The texts' boxes stand at
// (x + 130, y + 510), the banner's at (x, y + 480); the number keeps to its box's bottom right
// corner, the label and the banner to the bottom left.
inline constexpr int kChainNumberRight = 100, kChainBaseline = 450, kChainSlide = 240;
// Text group 6: 0 the chain number, 1 the points panel's number, 2 the chain label, 4-14 the
// chain banners (one for each five hits), 15 the soft-key label of a skippable scene.
std::vector<std::string> hudTexts();
// Text table 1 (text pack entry 0): 7 the checkpoint's sliding banner; the others unused.
std::vector<std::string> gameplayTexts();
// Sprite slot 7 (the chain geometry), 16 (frame 0 the target sign) and 21 (the item markers:
// frames 0-2 the rings of the three masks, 3-7 the five items' marks).
formats::SpriteData chainSprite();
formats::SpriteData targetSignSprite();
formats::SpriteData itemMarkerSprite();
// Puts the HUD's texts and sprites and the player figure (player_data.h) into the archive's packs
// (after they are added).
void addHudData(formats::ArchiveWriter& archive);

}  // namespace sample_data
