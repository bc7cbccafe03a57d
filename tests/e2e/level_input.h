// Input of the sample levels in segments, shared by the runs that play them: each segment's frames
// count from the frame its level's loading is confirmed (the key that ends the loading), so that a
// run through several levels puts the same segments one after another at its own offsets.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Script lines by frame: (frame, "key tap RETURN").
using Moves = std::vector<std::pair<int, std::string>>;

// `moves` shifted by `start`, as script lines in frame order.
inline std::string scriptOf(Moves moves, int start = 0) {
    std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string s;
    for (const auto& [frame, line] : moves) s += std::to_string(start + frame) + " " + line + "\n";
    return s;
}

// A level's summary confirmed at `at` (relative), then the map's place and the next level's
// loading: that level's segment starts at `at` + kNextLevelAfterSummary.
constexpr int kNextLevelAfterSummary = 200;
inline Moves onToTheNextLevel(int at) {
    return {{at, "key tap RETURN"}, {at + 100, "key tap RETURN"}, {at + kNextLevelAfterSummary, "key tap RETURN"}};
}

// From the title: a new game, the courtyard's intro and its exit's way-out scene skipped with the
// back key, the walk east into the exit (its summary at 314), then on into the cliffs, whose
// loading is confirmed at kCliffsFromTheTitle.
constexpr int kCliffsFromTheTitle = 650;
inline Moves courtyardIntoTheCliffs() {
    Moves m = {{50, "key tap RETURN"}, {55, "key tap RETURN"}, {120, "key tap RETURN"}, {186, "key tap F2"},
               {200, "key down RIGHT"}, {290, "key tap F2"},    {420, "key up RIGHT"}};
    for (auto& line : onToTheNextLevel(kCliffsFromTheTitle - kNextLevelAfterSummary)) m.push_back(line);
    return m;
}

// The cliffs (play from 63, the player settled on the start floor by 78): a jump onto the step, up
// the cliff's face (the rock edge caught), the pull-up, the block grabbed and let go, the jump over
// it and the first pit, a run to the second pit's edge.
inline Moves cliffsToTheSecondPit() {
    return {{90, "key tap 3"},       {140, "key down RIGHT"}, {162, "key up RIGHT"},   {170, "key tap UP"},
            {195, "key tap UP"},     {220, "key down RIGHT"}, {230, "key up RIGHT"},   {240, "key tap RETURN"},
            {260, "key tap RETURN"}, {280, "key tap 3"},      {350, "key down RIGHT"}, {380, "key up RIGHT"}};
}

// Then, braked at the second pit's edge: the jump over it, the walk to the crushing ledge, up its
// face and the pull-up, and the jump over its block down into the exit (the summary at about 582),
// on into the barracks.
constexpr int kCliffsSummaryConfirmed = 650;
inline Moves cliffsFromTheSecondPitToTheExit() {
    Moves m = {{390, "key tap 3"}, {440, "key down RIGHT"}, {480, "key up RIGHT"}, {490, "key tap UP"},
               {515, "key tap UP"}, {535, "key tap 3"}};
    for (auto& line : onToTheNextLevel(kCliffsSummaryConfirmed)) m.push_back(line);
    return m;
}

// The lair (its loading confirmed at 0; the boss's grab holds the player from about 198): `ups`
// up presses from the grab on (the 15th breaks it); across the cave's middle (the boss leaps away
// to smash in the player's view, rages, stomps once back at its range, smashes again at the smash
// point, then kneels), the player's hint on the finish confirmed, up to the kneeling boss, the
// finish (the confirm key held walking into it, six presses to either side, the down presses) and
// the story's last page confirmed.
constexpr int kLairFirstUp = 202, kLairUpEvery = 4;
constexpr int kLairHintConfirmed = 710, kLairStoryConfirmed = 1080;
// The up presses alone.
inline Moves lairUps(int ups) {
    Moves m;
    for (int i = 0; i < ups; ++i) m.push_back({kLairFirstUp + kLairUpEvery * i, "key tap UP"});
    return m;
}
inline Moves lairFight(int ups) {
    Moves m = {{310, "key down RIGHT"},    {375, "key up RIGHT"}, {kLairHintConfirmed, "key tap RETURN"},
               {730, "key down RIGHT"},    {747, "key up RIGHT"}, {775, "key down RETURN"},
               {785, "key up RETURN"},     {kLairStoryConfirmed, "key tap RETURN"}};
    for (const auto& up : lairUps(ups)) m.push_back(up);
    for (int i = 0; i < 6; ++i) m.push_back({800 + 4 * i, "key tap RIGHT"});
    for (int i = 0; i < 6; ++i) m.push_back({826 + 4 * i, "key tap LEFT"});
    for (int i = 0; i < 10; ++i) m.push_back({852 + 4 * i, "key tap DOWN"});
    return m;
}

// In play: the pause menu (F1), Down to its sixth item, "Main menu", and yes to its question; the
// main menu is open about 110 frames after the pause key.
inline Moves leaveByThePauseMenu() {
    Moves m = {{0, "key tap F1"}};
    for (int frame : {40, 43, 46, 49, 52}) m.push_back({frame, "key tap DOWN"});
    m.insert(m.end(), {{56, "key tap RETURN"}, {100, "key tap UP"}, {104, "key tap RETURN"}});
    return m;
}

}  // namespace e2e
