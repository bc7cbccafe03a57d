// The barracks' fight as input, shared by the runs that must get past it: "Continue" from the
// title, the map, the barracks' story text, into play at frame 251. The player walks down the
// hall's runner (calling the recruits), then turns right, up, left and down in turn, three swings
// each, until frame `fightEnd`.
#pragma once

#include <sstream>
#include <string>

namespace e2e {

// "Continue" from the title, the map's place confirmed, the story text closed: play from frame 251.
inline std::string barracksStartInput() {
    return "45 key tap RETURN\n100 key tap DOWN\n106 key tap RETURN\n160 key tap RETURN\n250 key tap RETURN\n";
}

inline std::string barracksFightInput(int fightEnd) {
    std::ostringstream s;
    s << barracksStartInput();
    s << "340 key down RIGHT\n356 key up RIGHT\n";
    const char* turns[] = {"RIGHT", "UP", "LEFT", "DOWN"};
    for (int f = 420, i = 0; f < fightEnd; f += 30, ++i)
        s << f << " key tap " << turns[i % 4] << "\n" << f + 4 << " key tap RETURN\n" << f + 12 << " key tap RETURN\n"
          << f + 20 << " key tap RETURN\n";
    return s.str();
}

}  // namespace e2e
