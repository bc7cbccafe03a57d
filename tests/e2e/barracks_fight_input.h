// The barracks' fight as input, shared by the runs that must get past it: "Continue" from the
// title, the map, the barracks' story text, into play at frame 251. The player walks down the
// hall's runner (calling the recruits), then turns right, up, left and down in turn, three swings
// each, until frame `fightEnd`.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>

namespace e2e {

// "Continue" from the title of a game saved in a level (left from its pause menu): its loading is
// confirmed at kLevelResumed.
constexpr int kLevelResumed = 160;
inline std::string resumeTheSavedLevel() {
    return "45 key tap RETURN\n100 key tap DOWN\n106 key tap RETURN\n160 key tap RETURN\n";
}

// "Continue" from the title into the barracks, from the map, whose loading is confirmed at
// kBarracksContinued.
constexpr int kBarracksContinued = 250;
inline std::string continueIntoTheBarracks() { return resumeTheSavedLevel() + "250 key tap RETURN\n"; }

// Three swings after a turn to `direction` at frame `at`.
inline std::string threeSwings(int at, const char* direction) {
    std::ostringstream s;
    s << at << " key tap " << direction << "\n" << at + 4 << " key tap RETURN\n" << at + 12 << " key tap RETURN\n"
      << at + 20 << " key tap RETURN\n";
    return s.str();
}

// The turns end this many frames after the loading's confirm: by then the recruits and most of
// the guards that close in have fallen. A tap down, then swings to the right finish the two guards
// left, each through its finishing state; once the player's last finishing blow is over (about
// kBarracksStepDown - 6), a step down brings it onto the row below the runner, the row the runs
// after the fight set out from. A longer fight (the play-through's, whose guards move on other
// frames) turns again after that.
constexpr int kBarracksTurnsEnd = 1290, kBarracksTurnDown = 1318, kBarracksLastSwings = 1330,
              kBarracksLastSwingsEnd = 1390, kBarracksStepDown = 1395, kBarracksTurnsAgain = 1420;

// The fight from the barracks' loading confirmed at `start` until frame `fightEnd`.
inline std::string barracksFight(int start, int fightEnd) {
    std::ostringstream s;
    s << start + 90 << " key down RIGHT\n" << start + 106 << " key up RIGHT\n";
    const char* turns[] = {"RIGHT", "UP", "LEFT", "DOWN"};
    for (int f = start + 170, i = 0; f < std::min(fightEnd, start + kBarracksTurnsEnd); f += 30, ++i)
        s << threeSwings(f, turns[i % 4]);
    if (fightEnd > start + kBarracksTurnDown)
        s << start + kBarracksTurnDown << " key down DOWN\n" << start + kBarracksTurnDown + 8 << " key up DOWN\n";
    for (int f = start + kBarracksLastSwings; f < std::min(fightEnd, start + kBarracksLastSwingsEnd); f += 30)
        s << threeSwings(f, "RIGHT");
    if (fightEnd > start + kBarracksStepDown)
        s << start + kBarracksStepDown << " key down DOWN\n" << start + kBarracksStepDown + 8 << " key up DOWN\n";
    for (int f = start + kBarracksTurnsAgain, i = 0; f < fightEnd; f += 30, ++i) s << threeSwings(f, turns[i % 4]);
    return s.str();
}

inline std::string barracksFightInput(int fightEnd) {
    return continueIntoTheBarracks() + barracksFight(kBarracksContinued, fightEnd);
}

// The fight until the recruits' group is complete and the gate is up; once the last swing is
// over, a step (`key` held `held` frames from `stepAt`) onto the row that leads on, then right held
// from `rightAt` through the yard and the armoury toward the exit. Frames after `start`; a run whose
// fight takes longer (the play-through's) passes its own `fightLength`.
constexpr int kBarracksFightLength = 1405;
struct BarracksWalk {
    int stepAt;
    const char* key;
    int held, rightAt;
};
inline std::string barracksToTheArmoury(int start, BarracksWalk walk, int fightLength = kBarracksFightLength) {
    std::ostringstream s;
    s << barracksFight(start, start + fightLength) << start + walk.stepAt << " key down " << walk.key << "\n"
      << start + walk.stepAt + walk.held << " key up " << walk.key << "\n" << start + walk.rightAt << " key down RIGHT\n";
    return s.str();
}

}  // namespace e2e
