// veltrano_level_stand_in: veltrano wired as it ships, with a test-only level set-up and gameplay
// step for the end-to-end runs that need a level before the level code exists. Level set-up
// (state 5) makes the player, a CObject at the middle of the screen with full gauges, starts the
// HUD and enters gameplay (state 7). Each gameplay update applies the events due in that frame,
// then runs the HUD bars (with the player's energy) and the popup goal, and stands in for the
// level's map and gameplay passes: a plain floor with the player's figure (frame 0 of the level
// sprite in slot 10) in the background buffer, the player and the scene's objects filed into the
// frame's lists. State 7 paints with the game's own gameplay paint and world painter.
//
// Environment: VELTRANO_LEVEL_EVENTS, events separated by ';', each "FRAME KIND AMOUNT" with FRAME
// counted from the first gameplay update:
//   damage N   the health gauge loses N (it flashes)
//   points N   the points gauge gains N
//   chain N    N chain hits
//   popup N    a counter popup of N icons (the sample interface sprite's frames 100 to do and 101
//              done); while it is shown, each further popup event marks one more done
//   death N    the player dies: the death screen (state 12) in phase N over the world's picture
//              (0 and 1 a veil to half over the death animation, 3 and others one to black in 1 s)
//   levelend N the level ends (N unused): its end, the summary and, on confirm, the set-up of
//              the next level, which this stand-in makes again
//   story N    the story text between levels, then on confirm the summary; N other than 0 is
//              the level after it (99: the game's end follows instead)
//   intro N    the level's title card (N unused) as a level's start shows it, back to gameplay
//   notice N   label N (text group 0) as a notice (state 11) over the world's picture, its text
//              scrolling through once (faster while the pen rests on the screen's lower part);
//              then back to gameplay, logging "LevelStandIn notice done"
//   info N     the information page (state 18) of the stand-in's three map locations, browsing
//              the map at location N: left and right go to the neighbours, the confirm key starts
//              the location's level (locations 0 and 1 lead to levels 1 and 2), back leaves
//   offer N    the promotion screen has N pages loaded: the game's end (after "story 99") then
//              offers it (state 20) before the game restarts
// Each applied event logs "LevelStandIn FRAME KIND AMOUNT". (The prompts of the event scripts
// run in the sample levels on veltrano.)
//
// A restart at a level and the message box's fade of the game's end and the offer are the game's
// own: the level reset, then the level selection's loading; the box closed by a tap.
//
// VELTRANO_LEVEL_OBJECTS, objects separated by ';', each "TYPE X Y [KEY=VALUE...]" at map pixel
// (X, Y), TYPE the object type's number, painted by that type's painter:
//   1, 2       plain (1 a chest)                     3, 6, 7  with their attached objects
//   12         repeated to the screen's edge, p11 its step (a fence post)
//   27         an object the HUD marks, p2 its width  61       a column, charged in state p14 = 2
//   69         a tablet                              82       a crate (80-88 alike)
//   300        an orb of the pools, p0 its palette   302      an orb of the effect pool
//   any other  its instance alone
// showing an object sprite of the sample data's pack 5 (loaded into sprite slots 40 on):
//   sprite=K   the pack's entry K (0 tile layer, 1 charge, 2 tablet, 3 gate, 4 orb, 5 the props:
//              the default)                          anim=A   its animation (default 0)
//   pN=V       params[N] = V                         use=1    the player can face it
//   goal=1     the goal the arrow points at
// and the entries "face up|down|left|right" (the player's facing, default right) and "goalpoint
// X Y" (a goal point instead of a goal object). An entry that does not read so (a type given by
// name, an unknown key) ends the run before it starts, with exit code 2 and a line naming it.
// With objects, each gameplay update picks the faced object and places the arrow (view margins of
// 24 px); the HUD markers of type-27 objects, the faced object's marker and the arrow are painted
// over the world. Each object logs "LevelStandIn object TYPE X Y".
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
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
constexpr int32_t kPauseKey = 0x40000;  // the left soft key: the pause button
constexpr int32_t kPlayerDead = 11;     // the player's parameter set on death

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

struct SceneObject {
    int type = 0, x = 0, y = 0, sprite = 5, anim = 0;
    bool use = false, goal = false;
    std::vector<std::pair<int, int>> params;
};
std::vector<SceneObject> g_objects;
int g_facing = 0x1010;
int g_goalX = -1, g_goalY = -1;
constexpr int32_t kObjectPack = 5, kObjectSprites = 6, kFirstObjectSlot = 40, kViewMargin = 24;

// A whole word as a decimal number.
bool number(const std::string& word, int& out) {
    const char* end = word.data() + word.size();
    auto [at, ec] = std::from_chars(word.data(), end, out);
    return !word.empty() && ec == std::errc() && at == end;
}

// The scene's entries; false, with the entry and what is wrong with it in `error`, for one that
// does not read.
bool parseObjects(const char* text, std::vector<SceneObject>& objects, std::string& error) {
    std::stringstream all(text == nullptr ? "" : text);
    for (std::string item; std::getline(all, item, ';');) {
        auto fail = [&](const std::string& why) {
            error = "\"" + item + "\": " + why;
            return false;
        };
        std::stringstream in(item);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        if (words[0] == "face") {
            const std::pair<const char*, int> faces[] = {{"up", 0x102}, {"down", 0x4004}, {"left", 0x408}, {"right", 0x1010}};
            const auto way = std::find_if(std::begin(faces), std::end(faces),
                                          [&](const auto& f) { return words.size() == 2 && words[1] == f.first; });
            if (way == std::end(faces)) return fail("face takes up, down, left or right");
            g_facing = way->second;
            continue;
        }
        if (words[0] == "goalpoint") {
            if (words.size() != 3 || !number(words[1], g_goalX) || !number(words[2], g_goalY))
                return fail("goalpoint takes X and Y in map pixels");
            continue;
        }
        SceneObject o;
        if (!number(words[0], o.type) || o.type < 0)
            return fail("the type is a number (1 chest, 12 post, 27 HUD-marked, 61 column, 69 tablet, 82 crate, "
                        "300 and 302 orbs; see the stand-in's notes), not \"" + words[0] + "\"");
        if (words.size() < 3 || !number(words[1], o.x) || !number(words[2], o.y))
            return fail("TYPE X Y: X and Y are map pixels");
        for (std::size_t k = 3; k < words.size(); ++k) {
            const std::string& kv = words[k];
            const std::size_t eq = kv.find('=');
            const std::string key = kv.substr(0, eq), value = eq == std::string::npos ? "" : kv.substr(eq + 1);
            int n = 0, v = 0;
            if (!number(value, v)) return fail("\"" + kv + "\" is not KEY=NUMBER");
            if (key.size() > 1 && key[0] == 'p' && number(key.substr(1), n) && n >= 0) o.params.emplace_back(n, v);
            else if (key == "sprite" && v >= 0 && v < kObjectSprites) o.sprite = v;
            else if (key == "anim") o.anim = v;
            else if (key == "use" && v == 1) o.use = true;
            else if (key == "goal" && v == 1) o.goal = true;
            else return fail("\"" + kv + "\": the keys are sprite=0..5, anim=A, pN=V, use=1 and goal=1");
        }
        objects.push_back(o);
    }
    return true;
}

// The scene's objects in the generic list (the world painter marks its type-27 objects), the faced
// ones among the view's interactables, the goal; their sprites from the object sprite pack.
void setupObjects(CObject* player) {
    // The player's instance in map pixels (the object was made with fixed-point coordinates).
    if (!isNull(player->m_sprite)) player->m_sprite->setPosition(kPlayerX, kPlayerY);
    if (g_objects.empty()) return;
    player->m_sortKey = kPlayerY * 256 + kPlayerX;
    CObject::statics.s_inputDirection = g_facing;
    for (int32_t k = 0; k < kObjectSprites; ++k)
        Game::getSprite(kObjectPack, kFirstObjectSlot + k, k, -1, ASprite::kCacheImages, Game::stateStatics.s_sprites);
    Game::closePack();
    Game::flowStatics.s_loadPack = -1;
    const auto count = static_cast<int32_t>(g_objects.size());
    InteractionStatics& in = Game::interaction;
    Game::objects.s_scriptObjects = om()->newObjectArray(mrc::kClass_CObject, count);
    in.s_indicatorMargins = om()->newIntArray(4);
    for (int32_t m = 0; m < 4; ++m) JArray::setInt(in.s_indicatorMargins, m, kViewMargin);
    in.s_indicatorAnim = -1;
    in.s_indicatorPointX = g_goalX;
    in.s_indicatorPointY = g_goalY;
    for (int32_t i = 0; i < count; ++i) {
        const SceneObject& s = g_objects[std::size_t(i)];
        CObject* o = CObject::create(100 + i, s.type, s.x, s.y, om()->newIntArray(60));
        if (isNull(o) || isNull(o->m_sprite)) continue;
        JArray::setRef(Game::objects.s_scriptObjects, i, o);
        for (const auto& [n, v] : s.params) o->setParam(n, v);
        o->m_sprite->setSprite(Game::spriteSlot(kFirstObjectSlot + s.sprite));
        o->m_sprite->setAnim(s.anim);
        o->m_sortKey = s.y * 256 + s.x;
        if (s.goal) in.s_indicatorTarget = o;
        mrc_log("LevelStandIn object %d %d %d", s.type, s.x, s.y);
    }
}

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
    // The level after this one, as a level's data names it.
    Game::saves.s_nextLevel = Game::stateStatics.s_currentLevel + 1;
    setupObjects(player);
    // The HUD panel shown at its place, as a level's start leaves it.
    Game::hudGauges.s_hudPanelPos = Game::getTableEntry1(6, 4);
    Game::hudStatics.s_hudPanelMotion = 0;
    Game::setStateOnly(kGameplay);
    mrc_log("LevelStandIn level set up (level %d)", Game::stateStatics.s_currentLevel);
}

// ---- the notice, the information page, the offer ----

constexpr int32_t kNoticeState = Game::kStateNotice;
constexpr int32_t kScrollTop = 480 << 14;  // a notice's text starts below the screen

// A notice as a dialog opens one: the label's text laid out centred in a framed box, whole, over
// the world's picture; its text scrolls from the screen's bottom until it has passed the top.
void openNotice(int32_t text) {
    Game::repaintBackgroundBuffer();
    Game::layoutMenuItems(0, 0, text, Game::kScreenWidth / 2, Game::kScreenHeight / 2, -1, false, false,
                          Game::kScreenHeight, 3);
    Game::prompts.s_promptBoxHeight = Game::stateStatics.dialogExtent;
    Game::layouts.s_promptState = 1;
    Game::menuStatics.scrollY = kScrollTop;
    Game::menuStatics.scrollEnd = -(Game::stateStatics.dialogExtent << 14);
    Game::setState(kNoticeState, 0);
}

Game::StateUpdate g_noticeUpdate = nullptr;

// The notice's own update; once its text has run through, its caller returns to the game.
void updateNotice(Game* game) {
    if (g_noticeUpdate != nullptr) g_noticeUpdate(game);
    if (Game::overlayStatics.s_gameSubState != 1) return;
    mrc_log("LevelStandIn notice done");
    Game::layouts.s_promptState = 2;
    Game::setState(kGameplay, 0);
}

// Three map locations on the first places of the information page's path, each {id, x, y, next,
// previous, target level, title}: 0 and 1 lead to levels 1 and 2 under the titles of levels 1
// and 2, 2 to none and has no title.
constexpr int32_t kLocations[3][7] = {{0, 40, 220, 1, -1, 1, 1}, {1, 100, 280, 2, 0, 2, 2}, {2, 160, 220, -1, 1, -1, -1}};
constexpr int32_t kLocationRecord = 10;
constexpr int32_t kInfoLayout = 20, kMarkerAnim = 7;

// The location screen as the loader's action sets it up: layout 20, the locations, the marker
// (the player's figure, playing animation 7) at the current one, the page built into the buffer,
// state 18.
void enterInfoPage(int32_t at) {
    Game::loadLayout(kInfoLayout);
    const auto count = static_cast<int32_t>(std::size(kLocations));
    ObjectArray* records = om()->newObjectArray(mrc::kClass_IntArray, count);
    Game::layouts.s_defExtraRecords = records;
    for (int32_t i = 0; i < count; ++i) {
        IntArray* r = om()->newIntArray(kLocationRecord);
        for (int32_t k = 0; k < 7; ++k) r->elements()[k] = kLocations[i][k];
        records->elements()[i] = r;
    }
    ASpriteInstance* marker = mrc::newObject<ASpriteInstance>();
    if (marker == nullptr) return;
    marker->init(Game::spriteSlot(kPlayerSprite), 0, 0, nullptr);
    marker->setAnim(kMarkerAnim);
    Game::tables.s_infoInstance = marker;
    Game::tables.s_infoMode = 1;
    Game::selectMapLocation(std::clamp(at, 0, count - 1));
    Game::paintInfoPage(Game::stateStatics.s_bufferGraphics);
    Game::setState(Game::kStateInfoPage, 0);
}

int32_t g_promoPages = 0;

void apply(const Event& e) {
    CObject* p = Game::objects.s_player;
    mrc_log("LevelStandIn %d %s %d", e.frame, e.kind.c_str(), e.amount);
    if (e.kind == "damage") {
        CObject::addToGauge(p, 0, -(e.amount << 14));
    } else if (e.kind == "points") {
        CObject::addToGauge(p, 1, e.amount << 14);
    } else if (e.kind == "chain") {
        for (int i = 0; i < e.amount; ++i) Game::countChainHit();
    } else if (e.kind == "popup") {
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
    } else if (e.kind == "death") {
        // As the player's death starts it: the death state, the world's picture behind it.
        CObject::statics.s_playerStateParam = e.amount;
        p->setParam(kPlayerDead, 1);
        Game::setState(Game::kStateDeath, 0);
        Game::repaintBackgroundBuffer();
        Game::startLevelTimer();
    } else if (e.kind == "levelend") {
        Game::enterLevelEnd();
    } else if (e.kind == "story") {
        if (e.amount != 0) Game::saves.s_nextLevel = e.amount;
        Game::enterFullScreenText();
    } else if (e.kind == "notice") {
        openNotice(e.amount);
    } else if (e.kind == "info") {
        enterInfoPage(e.amount);
    } else if (e.kind == "offer") {
        g_promoPages = e.amount;
        Game::promoHooks.countLoaded = [] { return g_promoPages; };
    } else if (e.kind == "intro") {
        // As a level's start enters it: the world's picture, the level timer, the card's first step.
        Game::repaintBackgroundBuffer();
        Game::startLevelTimer();
        Game::setState(Game::kStateLevelIntro, 0);
    }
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

// The frame's lists as the gameplay passes file them: the player and the scene's objects.
void fileObjects() {
    Game::clearObjectLists(false);
    if (CObject* p = Game::objects.s_player; !isNull(p)) Game::addToObjectLists(p);
    ObjectArray* scene = Game::objects.s_scriptObjects;
    for (int32_t i = 0; !g_objects.empty() && !isNull(scene) && i < scene->length; ++i)
        if (auto* o = static_cast<CObject*>(JArray::getRef(scene, i)); !isNull(o)) Game::addToObjectLists(o);
    // The scene's objects the player can face are in view to interact with, whatever their type.
    Game::FlowStatics& f = Game::flowStatics;
    for (int32_t i = 0; !isNull(scene) && i < scene->length && i < static_cast<int32_t>(g_objects.size()); ++i) {
        auto* o = static_cast<CObject*>(JArray::getRef(scene, i));
        if (isNull(o) || !g_objects[std::size_t(i)].use || Game::isSpecialListedObject(o)) continue;
        if (f.s_specialCount < f.s_specialList->length) JArray::setRef(f.s_specialList, f.s_specialCount++, o);
    }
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
    if (!g_objects.empty()) {
        Game::selectInteractionTarget();
        Game::updateTargetIndicator();
    }
    // The pause button (its tap is the left soft key), as the gameplay update has it.
    if (Game::overlayStatics.s_gameState == kGameplay && (Game::inputStatics.s_keysPressed & kPauseKey) != 0) {
        GameTimers::pauseAllTimers();
        Game::setMenu(1, 1, -1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    mrc::wireVeltrano();
    g_events = parseEvents(std::getenv("VELTRANO_LEVEL_EVENTS"));
    if (std::string error; !parseObjects(std::getenv("VELTRANO_LEVEL_OBJECTS"), g_objects, error)) {
        std::fprintf(stderr, "veltrano_level_stand_in: VELTRANO_LEVEL_OBJECTS: %s\n", error.c_str());
        return mrc::kExitUsage;
    }
    Game::stateUpdates[kLevelSetup] = &setupLevel;
    Game::stateUpdates[kGameplay] = &updateGameplay;
    g_noticeUpdate = Game::stateUpdates[kNoticeState];
    Game::stateUpdates[kNoticeState] = &updateNotice;
    return mrc::veltranoMain(argc, argv);
}
