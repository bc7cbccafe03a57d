// Level 0, "Courtyard" (its title is text 29): the object records of entry 7 of the level pack,
// its event scripts, its intro's cinematic group, its dialogue and its own sprite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/sprite_file.h"
#include "tools/sample_data/object_paint_data.h"

namespace sample_data {

inline constexpr int kCourtyardEntry = 7;  // level 0's records: entry level + 7

// The header, a flag record, the courtyard's objects and its event scripts, in the order the
// placement reads them. Scripts 1-7 (script 0 is the level's typed tables' own): the intro, the
// signpost (its notice, then a question), the fountain's enter and leave, the plate, the way out
// and the signpost's second line, which the question's first answer calls.
enum CourtyardScript {
    kIntroScript = 1, kSignScript, kFountainEnterScript, kFountainLeaveScript, kPlateScript, kLevelEndScript, kSignReadScript
};
// Script 10, after the HUD runs' (8, 9): the intro's first command calls it, and the game keeps it
// in the level's saved progress; it sets up the yard's sight and turns the intro's timer off, so
// that a game continued from a save made after the intro began (the checkpoint's) goes on where it
// was saved, while a new game, or one saved before the intro, plays the intro.
inline constexpr int kIntroBegunScript = 10;
std::vector<uint8_t> courtyardRecords();

// The intro's cinematic group 0 (pack 20 entry 0): the keeper walks up to the player, who steps
// forward and back, and the keeper's grandchild, an actor the group makes, runs in from the east.
std::vector<uint8_t> courtyardCinematics();

// The courtyard's dialogue, appended to text group 5 from `kCourtyardFirstText` on.
inline constexpr int kCourtyardFirstText = 20;
std::vector<std::string> courtyardTexts();

// Pack 5's entry after the object sprites: the fountain, the well, the door closed and open, the plate up
// and down, the keeper, the signpost, the checkpoint's banner, the keeper's grandchild (whom the
// intro makes), one animation of one frame each (the frame of the animation's number); then the
// checkpoint's banner waving once reached: the still banner's frame and its own, the ripple, in turn.
inline constexpr int kCourtyardSpriteEntry = kObjectSpriteCount;
enum CourtyardAnim { kFountainAnim, kWellAnim, kDoorClosedAnim, kDoorOpenAnim, kPlateUpAnim, kPlateDownAnim,
                     kKeeperAnim, kSignAnim, kBannerAnim, kChildAnim, kBannerWavingAnim, kCourtyardAnims };
inline constexpr int kBannerWaveTime = 6;  // the game's frames each of its two frames shows
inline constexpr uint32_t kPlateColour = 0xFFB8B0A0u, kPlatePressedColour = 0xFF6E6A60u;
inline constexpr uint32_t kDoorColour = 0xFF7A4A22u, kWaterColour = 0xFF3C8CD8u, kKeeperRobe = 0xFF7A2E8Cu;
inline constexpr uint32_t kChildDress = 0xFF2E9A5Au;
formats::SpriteData courtyardSprite();

}  // namespace sample_data
