// veltrano_level_stand_in: veltrano wired as it ships, with a test-only level set-up and gameplay
// step for the end-to-end run whose content no sample level reaches: a counter popup's icons. (No
// routine of the game gives a counter row its icons and moves its done count: the rows of counter
// kind 6 count with goal counts that nothing keeps, so they close on their first update, and the
// zone-bound rows of counter kind 4 have no icon sprite.) Level set-up (state 5) makes the player,
// a CObject at the middle of the screen with full gauges, starts the HUD and enters gameplay
// (state 7). Each gameplay update applies the events due in that frame, then runs the HUD bars
// and the popup goal, and stands in for the level's map and gameplay passes: a plain floor with
// the player's figure (frame 0 of the level sprite in slot 10) in the background buffer, the
// player filed into the frame's lists. State 7 paints with the game's own gameplay paint and world
// painter.
//
// Environment: VELTRANO_LEVEL_EVENTS, events separated by ';', each "FRAME popup N" with FRAME
// counted from the first gameplay update: a counter popup of N icons (the sample interface
// sprite's frames 100 to do and 101 done); while it is shown, each further popup event marks one
// more done. Each applied event logs "LevelStandIn FRAME popup N"; an event of another kind is
// logged as ignored.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "host/core/log.h"
#include "platform/app/launcher.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"

namespace {

constexpr int32_t kLevelSetup = 5, kGameplay = Game::kStateGameplay;
constexpr int32_t kPlayerX = 400, kPlayerY = 300;
constexpr int32_t kGaugeMaximum = 1000;  // health, energy and points, whole units
constexpr int32_t kHealthStyle = 4;  // the sample data's health panel (frame 70)
constexpr uint32_t kFloor = 0x2E4A2E, kFigure = 0xE0C090;  // the figure without the level sprites
constexpr int32_t kPlayerSprite = 10;

struct Event {
    int frame = 0;
    std::string kind;
    int amount = 0;
};
std::vector<Event> g_events;
int g_frame = 0;

std::vector<Event> parseEvents(const char* text) {
    std::vector<Event> events;
    std::stringstream all(text == nullptr ? "" : text);
    for (std::string item; std::getline(all, item, ';');) {
        Event e;
        if (std::stringstream(item) >> e.frame >> e.kind >> e.amount) events.push_back(e);
        else if (item.find_first_not_of(' ') != std::string::npos) mrc_log("LevelStandIn ignores \"%s\"", item.c_str());
    }
    return events;
}

mrc::ObjectManager* om() { return mrc::ApplicationImpl::getApplication()->objectManager; }

void setupLevel(Game*) {
    IntArray* params = om()->newIntArray(60);
    CObject* player = CObject::create(1, 0, kPlayerX << 14, kPlayerY << 14, params);
    for (int32_t i : {13, 17, 15, 14, 18, 19}) player->setParam(i, kGaugeMaximum << 14);
    player->setParam(16, 0);
    Game::objects.s_player = player;
    Game::objects.s_currentItem = 0;
    Game::hudStatics.s_healthPanelStyle = kHealthStyle;
    // Filling, not draining: the drain reads the level's kind records, which no level loads here.
    Game::hudStatics.s_energyMode = 1;
    player->setParam(14, kGaugeMaximum / 2 << 14);
    Game::resetHudAnimations();
    // The panels' intros and the bar marker, as a level's start would choose them.
    const int32_t starts[3][2] = {{19, 19}, {20, 41 + kHealthStyle}, {21, 48}};
    for (const auto& s : starts) {
        auto* i = static_cast<ASpriteInstance*>(JArray::getRef(Game::stateStatics.hudInstances, s[0]));
        if (!isNull(i)) i->setAnimLoop(s[1], s[0] == 19 ? -1 : 0);
    }
    // The player's figure: the level sprites (slots 10 and 11, the player's sprite ids 60 and 61).
    Game::loadLevelSprites();
    // The player's instance in map pixels (the object was made with fixed-point coordinates).
    if (!isNull(player->m_sprite)) player->m_sprite->setPosition(kPlayerX, kPlayerY);
    // The HUD panel shown at its place, as a level's start leaves it.
    Game::hudGauges.s_hudPanelPos = Game::getTableEntry1(6, 4);
    Game::hudStatics.s_hudPanelMotion = 0;
    Game::setStateOnly(kGameplay);
    mrc_log("LevelStandIn level set up (level %d)", Game::stateStatics.s_currentLevel);
}

void apply(const Event& e) {
    if (e.kind != "popup") {
        mrc_log("LevelStandIn ignores %d %s %d", e.frame, e.kind.c_str(), e.amount);
        return;
    }
    mrc_log("LevelStandIn %d %s %d", e.frame, e.kind.c_str(), e.amount);
    if (Game::layouts.s_currentPopup >= 0) {
        auto* r = static_cast<IntArray*>(JArray::getRef(Game::layouts.s_popups, Game::layouts.s_currentPopup));
        JArray::setInt(r, 6, JArray::getInt(r, 6) + 1);
        return;
    }
    if (Game::openPopup() < 0) return;
    Game::setPopupArg1(0);
    Game::setPopupArg2(2);
    auto* r = static_cast<IntArray*>(JArray::getRef(Game::layouts.s_popups, Game::layouts.s_currentPopup));
    const int32_t fields[][2] = {{6, 0}, {7, e.amount}, {10, 3}, {13, 100}, {14, 101}};
    for (const auto& f : fields) JArray::setInt(r, f[0], f[1]);
    Game::activatePopup();
}

// The level's map as the background buffer holds it: a plain floor with the player's figure on it
// (the player's own painter is not built yet).
void paintFloor() {
    Game::Graphics* g = Game::stateStatics.s_bufferGraphics;
    if (isNull(g)) return;
    g->setClip(0, 0, Game::kScreenWidth, Game::kScreenHeight);
    g->setColor(int32_t(kFloor));
    g->fillRect(0, 0, Game::kScreenWidth, Game::kScreenHeight);
    if (ASprite* figure = Game::spriteSlot(kPlayerSprite)) {
        Game::paintFrameWithGraphics(figure, g, 0, kPlayerX, kPlayerY, 0);
    } else {
        g->setColor(int32_t(kFigure));
        g->fillRect(kPlayerX - 12, kPlayerY - 48, 24, 48);
        g->fillArc(kPlayerX - 10, kPlayerY - 70, 20, 20, 0, 360);
    }
}

// The frame's lists as the gameplay passes file them: the player.
void fileObjects() {
    Game::clearObjectLists(false);
    if (CObject* p = Game::objects.s_player; !isNull(p)) Game::addToObjectLists(p);
    Game::sortDisplayListAll();
}

void updateGameplay(Game*) {
    ++g_frame;
    paintFloor();
    fileObjects();
    for (const Event& e : g_events)
        if (e.frame == g_frame) apply(e);
    Game::updateHudBars();
    Game::updatePopupGoal();
}

}  // namespace

int main(int argc, char** argv) {
    mrc::wireVeltrano();
    g_events = parseEvents(std::getenv("VELTRANO_LEVEL_EVENTS"));
    Game::stateUpdates[kLevelSetup] = &setupLevel;
    Game::stateUpdates[kGameplay] = &updateGameplay;
    return mrc::veltranoMain(argc, argv);
}
