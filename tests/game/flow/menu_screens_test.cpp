// The menus, pages, title and loading starters on the sample data's own layouts, texts, fonts
// and packs: panel heights, menu 10's walk, the actions of the in-game menus, the sound
// switches and the backlight, the pages' set-up and the loader's sound, menu and table steps.
#include <gtest/gtest.h>

#include "game/flow/state_statics.h"
#include "framework/core/game_math.h"
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/save_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "host/core/clock.h"
#include "host/core/log_sinks.h"
#include "runtime/core/data_faults.h"
#include "platform/graphics/pixels.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/lang/string.h"
#include "runtime/lang/throwable.h"
#include "tests/game/archive_game_fixture.h"
#include "tests/game/flow/menu_keys.h"
#include "tests/runtime/io/captured_out.h"
#include "tools/sample_data/prompt_data.h"
#include "tools/sample_data/sample_data.h"
#include "game/flow/state_statics.h"

namespace {

using namespace mrc;

using test::kConfirm, test::kDown, test::kUp;

uint16_t pixelAt(javax_microedition_lcdui_Image* image, int32_t x, int32_t y) { return image->pixels16()[y * 800 + x]; }

class MenuScreensTest : public test::ArchiveGameTest {
protected:
    MenuScreensTest() : ArchiveGameTest("veltrano-menu-screens") {}

    void saveData() override {
        ASSERT_TRUE(sample_data::buildArchive().save(m_root / "data" / formats::kArchiveFileName));
    }
    void SetUp() override {
        ArchiveGameTest::SetUp();
        Game::initStateTables();
        // What start-up loads for the menus: the texts, the fonts and the layouts.
        run({{0, 4, 3}, {0, 2, 2}, {0, 0, 1}, {2, 2, 1, 0, 0, 10}, {1, 2, 0}, {18, 12}});
        st.s_redraw = 0;
        Game::tables.s_hasSavedGame = 0;
        ASpriteInstance::statics.logicStepsThisFrame = 1;
    }
    void TearDown() override {
        Game::objects.s_player = nullptr;
        CObject::statics.s_countedItems = nullptr;
        ArchiveGameTest::TearDown();
    }
    // Runs a loading script to its end, as the start-up state does.
    void run(const std::vector<std::vector<int32_t>>& commands) {
        st.s_loadScript = script(commands);
        st.s_loadIndex = 0;
        for (int i = 0; i < 100 && (Game::loadStep() & Game::kLoadFinished) == 0; ++i) {
        }
    }
    void press(int32_t keys) { test::pressMenuKeys(game, keys); }
    void open(int32_t menu) { test::openMenu(game, menu); }
    static int32_t panelY(int32_t layout) {
        const int32_t panel = JArray::getInt(Game::flowStatics.s_layoutSelection, layout);
        return JArray::getShort(Game::layoutElement(layout, panel), 2);
    }
    static int32_t itemY(int32_t layout, int32_t menu) {
        return JArray::getShort(Game::layoutElement(layout, JArray::getInt(Game::flowStatics.s_menuFirstElement, menu)), 2);
    }
    WM_JSound* sound() { return Game::flowStatics.sound; }
};

TEST_F(MenuScreensTest, ThePauseMenuWithoutOwnedItemsIsThirtyPixelsShorterEachTimeItOpens) {
    const int32_t panel = JArray::getInt(Game::flowStatics.s_layoutSelection, 1);
    ASSERT_GE(panel, 0);
    const int32_t top = panelY(1), firstItem = itemY(1, 1), height = Game::getLayoutElementHeight(1, panel);
    state(7, 0);
    for (int time = 0; time < 2; ++time) {
        Game::setMenu(1, 1, -1);
        EXPECT_EQ(panelY(1), top + 30) << "opening " << time;
        EXPECT_EQ(itemY(1, 1), firstItem + 30) << "opening " << time;
        EXPECT_EQ(Game::menuStatics.transitionEnd, height - 30) << "opening " << time;
    }
    // With a counted item owned, the upgrades entry shows and the panel keeps its height.
    CObject::statics.s_countedItems = om()->newIntArray(5);
    for (int32_t i = 0; i < 5; ++i) CObject::statics.s_countedItems->elements()[i] = i;
    Game::objects.s_playerFlags = 1;
    ASSERT_NE(CObject::countFlagged(), 0);
    Game::setMenu(1, 1, -1);
    EXPECT_EQ(panelY(1), top);
    EXPECT_EQ(Game::menuStatics.transitionEnd, height);
}

TEST_F(MenuScreensTest, TheUpgradeMenuWalksRowsAndColumnsOverTheOwnedRows) {
    CObject::statics.s_countedItems = om()->newIntArray(5);
    for (int32_t i = 0; i < 5; ++i) CObject::statics.s_countedItems->elements()[i] = i;
    Game::objects.s_playerFlags = 1 | 4;  // rows 0 and 2
    state(7, 0);
    open(10);
    auto place = [] { return std::pair{Game::layouts.s_menuCursor - 3, Game::layouts.s_upgradeMode}; };
    ASSERT_EQ(place(), (std::pair{0, 0}));
    const struct {
        int32_t keys;
        std::pair<int32_t, int32_t> to;
    } steps[] = {{kDown, {0, 1}}, {kDown, {2, 0}}, {kDown, {2, 1}}, {kDown, {0, 0}},
                 {kUp, {2, 1}},   {kUp, {2, 0}},   {kUp, {0, 1}},   {kUp, {0, 0}}};
    for (const auto& s : steps) {
        press(s.keys);
        EXPECT_EQ(place(), s.to) << std::hex << s.keys;
    }
    // A held confirm buys on the next update; without it the hold timer restarts.
    Game::initTimers(0);
    Game::timerStatics.gameTime = 1000;
    Game::layouts.s_upgradeHoldTimer = Game::timerAlloc();
    Game::timerStatics.gameTime = 1600;
    in.s_keysHeld = kConfirm;
    press(0);
    EXPECT_EQ(Game::layouts.s_menuPhase, 2);
    in.s_keysHeld = 0;
    Game::layouts.s_menuPhase = 1;
    press(0);
    EXPECT_EQ(Game::getTimerElapsed(Game::layouts.s_upgradeHoldTimer), 0) << "released: the timer restarts";
}

// An upgrade's box whose rectangles the interface sprite lacks (its entry read from other bytes):
// the sprite says so once, and the pips and the bar that stand in them are left out; no null is met.
TEST_F(MenuScreensTest, AnUpgradeBoxWithoutItsRectanglesShowsNoPipsOrBar) {
    Game::initSlots3440();
    formats::SpriteData face;
    face.modules.push_back({formats::ModuleKind::Filled, 2, 2, 0, 0, 0xFF0000FFu, {}, {}});
    face.frames.assign(60, formats::SpriteFrame{{{0, 0, 0, 0}}, {}, {}});
    face.palettes = {{0xFF0000FFu}};
    auto* image = javax_microedition_lcdui_Image::createBlankImage(800, 480);
    for (int32_t steps : {0, 2}) {  // level 0: box frame 56, its pips frame 57; without pips the bar alone
        SCOPED_TRACE(steps);
        mrc::forgetDataFaults();
        Game::setUpgradeShortAt2(0, 0, steps);
        ASprite* sprite = newSprite(face);
        sprite->setDataEntry("entry 1 of /pack21");
        JArray::setRef(st.s_sprites, 3, sprite);
        host::LogCapture log;
        Game::paintUpgradeLevel(image->getGraphics(), 0, 0, 24);
        EXPECT_EQ(log.lines(), std::vector<std::string>{
                                   "ASprite::getFrameRectRecord: entry 1 of /pack21: frame 56 of its 0: no rectangle"});
        EXPECT_EQ(app()->getPendingException(), nullptr);
    }
}

TEST_F(MenuScreensTest, TheUpgradeHintsRunElementsFortySixToFiftyInFramedBoxesThenColumnZero) {
    run({{0, 5, 5}});  // the speakers' group, with the hints' texts, as a level loads it
    state(7, 0);
    open(10);
    const std::vector<formats::DefinitionRecord> hints = sample_data::upgradeHints();
    ASSERT_EQ(hints.size(), 5u);
    const PromptStatics& p = Game::prompts;
    const LayoutStatics& l = Game::layouts;
    auto* image = javax_microedition_lcdui_Image::createBlankImage(800, 480);
    Game::Graphics* g = image->getGraphics();
    Game::openOptionList();
    for (int k = 0; k < 5; ++k) {
        if (k > 0) Game::nextHint();
        const formats::DefinitionRecord& e = hints[std::size_t(k)];
        ASSERT_EQ(l.s_upgradeMode, 2) << "hint " << k;
        EXPECT_EQ(l.s_panelStep, k);
        EXPECT_EQ(p.s_promptTextGroup, e.values[0]) << "hint " << k;
        EXPECT_EQ(p.s_promptTextId, e.values[1]) << "hint " << k;
        EXPECT_EQ(st.dialogArrow, e.values[2]) << "hint " << k;
        EXPECT_EQ(p.s_promptX, e.x - (k == 0 ? 300 : 0)) << "the first hint is centred on its x";
        EXPECT_EQ(p.s_promptY, e.y + 5);
        // The text is the sample data's own: measured, it makes a box that stays on the screen
        // with its arrow.
        EXPECT_GT(st.dialogExtent, 20) << "hint " << k;
        EXPECT_GE(p.s_promptX, 0);
        EXPECT_LE(p.s_promptX + 600, 800);
        EXPECT_GE(p.s_promptY - 20, 0);
        EXPECT_LE(p.s_promptY + st.dialogExtent + 5 + 20, 480) << "hint " << k;
        // Opened (as the box's growing ends) and its page shown whole: the gold frame and the text
        // inside it.
        ASSERT_EQ(l.s_promptState, 0);
        Game::prompts.s_promptBoxHeight = st.dialogExtent;
        Game::prompts.s_promptPressed = true;
        Game::layouts.s_promptState = 1;
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 800, 480);
        Game::drawMenuFrame(g);
        const uint16_t* pixels = image->pixels16();
        EXPECT_EQ(pixels[(p.s_promptY + st.dialogExtent / 2) * 800 + p.s_promptX], gfx::argbToRgb565(0xFFF7DC46u))
            << "hint " << k;
        int ink = 0;
        for (int32_t y = p.s_promptY; y < p.s_promptY + st.dialogExtent; ++y)
            for (int32_t x = p.s_promptX; x < p.s_promptX + 600; ++x) ink += pixels[y * 800 + x] == gfx::argbToRgb565(0xFFF0F0F0u);
        EXPECT_GT(ink, 300) << "hint " << k;
    }
    Game::nextHint();
    EXPECT_EQ(l.s_upgradeMode, 0) << "the panel returns to column 0";
    EXPECT_EQ(p.s_promptTextId, hints.back().values[1]) << "no sixth hint";
}

TEST_F(MenuScreensTest, TheInGameMenusActionsByTheirEffects) {
    Game::objects.s_player = CObject::create(1, ObjectType::kPlayer, 0, 0, om()->newIntArray(30));
    auto act = [](int32_t menu, int32_t item) {
        Game::layouts.s_menu = menu;
        Game::menuAction(item);
    };
    // The death choice returns to the death and picks the player's death kind.
    for (int32_t item : {26, 27}) {
        state(12, 0);
        Game::setMenu(8, 1, -1);
        act(8, item);
        EXPECT_EQ(ov.s_gameState, 12) << item;
        EXPECT_EQ(CObject::statics.s_playerStateParam, item == 26 ? 6 : 7);
    }
    // The offer and the leave-level confirmation restart at a level (13 through the set-up, any
    // other through the level selection's loading); no to leaving returns.
    Game::saves.s_nextLevel = 4;
    const struct {
        int32_t menu, item, level, state;
    } restarts[] = {{11, 10, 13, Game::kStateLevelSetup}, {11, 11, 4, Game::kStateLoading}, {12, 10, 4, Game::kStateLoading}};
    for (const auto& r : restarts) {
        Game::stateStatics.s_currentLevel = 0;
        state(4, 0);
        act(r.menu, r.item);
        EXPECT_EQ(Game::stateStatics.s_currentLevel, r.level) << r.menu << " " << r.item;
        EXPECT_EQ(ov.s_gameState, r.state) << r.menu << " " << r.item;
    }
    // The restarts reset the level: a player again for what follows.
    Game::objects.s_player = CObject::create(1, ObjectType::kPlayer, 0, 0, om()->newIntArray(30));
    state(7, 0);
    Game::setMenu(12, 1, -1);
    act(12, 11);
    EXPECT_EQ(ov.s_gameState, 7);
    // Resuming from the pause menu into a death paints the death picture into the buffer again:
    // here the veil of a death kind without a picture of its own darkens it.
    auto bufferCentre = [] { return pixelAt(Game::stateStatics.s_bufferImage, 400, 240); };
    CObject::statics.s_playerStateParam = 3;
    state(12, 0);
    Game::setMenu(1, 1, -1);
    Game::fillScreen(0xFFFFFF);
    Game::objects.s_player->m_params->elements()[11] = 0;
    act(1, 7);
    EXPECT_EQ(ov.s_gameState, 12);
    EXPECT_EQ(Game::objects.s_player->param(11), 1);
    EXPECT_EQ(Game::paintStatics.s_letterboxActive, 1);
    EXPECT_LT(bufferCentre() >> 11, 16) << "the veil, at least half black, over the white buffer";
    // Into gameplay it does not.
    state(7, 0);
    Game::setMenu(1, 1, -1);
    Game::fillScreen(0xFFFFFF);
    act(1, 7);
    EXPECT_EQ(ov.s_gameState, 7);
    EXPECT_EQ(bufferCentre(), 0xFFFF);
}

// A chapter of menu 9 plays its level with saving switched off: the level progress is cleared
// in memory only, and the level set-up starts as for a level chosen on the map.
TEST_F(MenuScreensTest, AChapterPlaysItsLevelWithoutTouchingTheSaves) {
    ByteArray* progress = Game::flowStatics.s_levelProgress;
    ASSERT_FALSE(isNull(progress));
    for (int32_t i = 0; i < progress->length; ++i) progress->elements()[i] = 7;
    Game::writeLevelProgress();
    ByteArray* stored = Game::loadSaveData(4);
    ASSERT_FALSE(isNull(stored));
    ASSERT_EQ(stored->elements()[100], 7);
    Game::saves.s_resumeIndex = 5;
    state(4, 9);
    Game::setMenu(9, 1, -1);
    Game::menuAction(31);
    EXPECT_EQ(st.s_currentLevel, 2);
    EXPECT_EQ(Game::saves.s_resumeIndex, 0);
    EXPECT_FALSE(Game::saves.s_saveEnabled);
    EXPECT_EQ(ov.s_gameState, 5) << "level set-up";
    EXPECT_EQ(Game::levelSetup.s_levelStartFlag, 0) << "set-up 2: the level chosen outside the story";
    for (int32_t i : {0, 100, 1279}) EXPECT_EQ(progress->elements()[i], -1) << i;
    stored = Game::loadSaveData(4);
    ASSERT_FALSE(isNull(stored));
    EXPECT_EQ(stored->elements()[100], 7) << "the stored progress is kept";
    Game::saves.s_saveEnabled = true;
}

// Each chapter of menu 9, items 29 to 42, plays level item - 29, the last one's as well; the items
// round them play none.
TEST_F(MenuScreensTest, EachChapterItemPlaysItsOwnLevel) {
    const struct {
        int32_t item, level;  // -1: none
    } cases[] = {{28, -1}, {29, 0}, {35, 6}, {41, 12}, {42, 13}, {43, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        st.s_currentLevel = 99;
        state(4, 9);
        Game::setMenu(9, 1, -1);
        Game::menuAction(c.item);
        EXPECT_EQ(st.s_currentLevel, c.level < 0 ? 99 : c.level);
        EXPECT_EQ(ov.s_gameState, c.level < 0 ? 4 : 5) << "level set-up";
    }
    Game::saves.s_saveEnabled = true;
}

TEST_F(MenuScreensTest, EachSwitchGatesItsEntryPoint) {
    ASSERT_NE(sound(), nullptr);
    sound()->enabled = true;
    const struct {
        bool music, effects;
        int32_t expectEvent, expectMusic;
    } cases[] = {{true, true, 3, 0}, {true, false, -1, 0}, {false, true, 3, -1}, {false, false, -1, -1}};
    for (const auto& c : cases) {
        Game::menuStatics.musicOn = c.music;
        Game::menuStatics.soundEffectsOn = c.effects;
        sound()->lastRequest = -1;
        Game::playSoundForEvent(11);
        EXPECT_EQ(sound()->lastRequest, c.expectEvent) << c.music << c.effects;
        sound()->lastRequest = -1;
        Game::playMusic(5, 1);
        EXPECT_EQ(sound()->lastRequest, c.expectMusic) << c.music << c.effects;
    }
    // Silent codes stay silent with both switches on.
    Game::menuStatics.musicOn = Game::menuStatics.soundEffectsOn = 1;
    for (int32_t event : {8, 9, 19, 23, 30, 31}) {
        sound()->lastRequest = -1;
        Game::playSoundForEvent(event);
        EXPECT_EQ(sound()->lastRequest, -1) << event;
    }
}

// A sound manager whose answers to "is this sound playing" the test sets: sound `playing` plays,
// and the next query may fail with an exception.
class QueriedSound : public WM_JSound {
public:
    bool isSoundPlaying(int32_t id) override {
        if (failNext) {
            failNext = false;
            raise(kClass_java_lang_IllegalStateException, "the player is closed");
            return true;
        }
        return id == playing;
    }
    int32_t playing;
    bool failNext;
};

// Switching the effects on plays sound 3 as a sample, but not over sound 5 (the music); a query
// that fails prints string constant 480 and counts as nothing playing.
TEST_F(MenuScreensTest, SwitchingTheEffectsOnPlaysTheSampleUnlessSoundFivePlays) {
    WM_JSound* real = sound();
    auto* fake = newObject<QueriedSound>();
    fake->init();
    fake->enabled = true;
    Game::flowStatics.sound = fake;
    test::CapturedOut printed;
    state(4, 7);
    Game::setMenu(7, 1, -1);
    const struct {
        int32_t playing;
        bool fails;
        int32_t request;
    } cases[] = {{-1, false, 3}, {5, false, -1}, {-1, true, 3}};
    for (const auto& c : cases) {
        Game::layouts.s_menuCursor = 4;
        Game::menuStatics.soundEffectsOn = 0;
        fake->playing = c.playing;
        fake->failNext = c.fails;
        fake->lastRequest = -1;
        EXPECT_TRUE(Game::toggleSoundItem());
        EXPECT_EQ(Game::menuStatics.soundEffectsOn, 1);
        EXPECT_EQ(fake->lastRequest, c.request) << c.playing << " " << c.fails;
        EXPECT_EQ(app()->getPendingException(), nullptr);
    }
    const std::string line = printed.text();
    EXPECT_EQ(line, app()->staticClass->getStringConstant(480)->toUtf8() + "\n");
    Game::flowStatics.sound = real;
}

// Back from the in-game options stops every sound when sound 0 plays; other sounds, and back
// from the main options, leave the sound alone.
TEST_F(MenuScreensTest, BackFromTheInGameOptionsStopsSoundZeroWhileItPlays) {
    run({{5, 24, 0, 5, 2, 0}});
    ASSERT_TRUE(sound()->loaded);
    const struct {
        int32_t from, sound;
        bool stops;
    } cases[] = {{15, 0, true}, {15, 1, false}, {7, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        state(c.from == 15 ? Game::kStateGameplay : Game::kStateMenu, 0);
        Game::setMenu(c.from == 15 ? 1 : 0, 1, -1);
        Game::setMenu(c.from, 1, -1);
        sound()->play(c.sound, -1);
        ASSERT_TRUE(sound()->isSoundPlaying(c.sound));
        Game::menuSoftKey(0);
        EXPECT_EQ(Game::layouts.s_menu, c.from == 15 ? 1 : 0) << "back in the menu it came from";
        EXPECT_EQ(sound()->isSoundPlaying(c.sound), !c.stops) << c.sound;
        Game::stopAllSounds();
    }
}

TEST_F(MenuScreensTest, TheBacklightIsRefreshedAtMostOnceASecond) {
    clock.set(5000);
    Game::MenuStatics& m = Game::menuStatics;
    m.lastBacklightTicks = 5000;
    m.backlightKeepAlive = 0;
    clock.set(7000);
    Game::refreshBacklight();
    EXPECT_EQ(m.lastBacklightTicks, 5000) << "switched off";
    m.backlightKeepAlive = 1;
    const struct {
        uint32_t now;
        int64_t last;
    } steps[] = {{6000, 5000}, {6001, 6001}, {6500, 6001}, {7001, 6001}, {7002, 7002}};
    for (const auto& s : steps) {
        clock.set(s.now);
        Game::refreshBacklight();
        EXPECT_EQ(m.lastBacklightTicks, s.last) << s.now;
    }
}

TEST_F(MenuScreensTest, EveryStatesFrameKeepsTheBacklightLit) {
    clock.set(5000);
    Game::MenuStatics& m = Game::menuStatics;
    EXPECT_EQ(m.backlightKeepAlive, 1) << "on from the start";
    m.lastBacklightTicks = 0;
    // A screen (the title, waiting for its key) and gameplay alike, once a second at most.
    for (int32_t s : {Game::kStateTitle, Game::kStateGameplay}) {
        SCOPED_TRACE(s);
        state(s, 1);
        in.s_keysPressed = 0;
        clock.advance(1001);
        const int64_t now = host::tickCount64();
        Game::stateUpdates[s] = nullptr;  // the frame path alone
        game->updateState();
        EXPECT_EQ(m.lastBacklightTicks, now);
        clock.advance(500);
        game->updateState();
        EXPECT_EQ(m.lastBacklightTicks, now);
    }
}

// The list page's page button (element 6 of layout 11) in the lit palette (gold) while the
// highlight is set; each paint stores whether the label was drawn.
TEST_F(MenuScreensTest, TheListPagesButtonIsLitAsItsHighlightSays) {
    javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createBlankImage(800, 480);
    javax_microedition_lcdui_Graphics* g = image->getGraphics();
    // Pixels of the button's box that are gold (lit) and white (plain) in RGB565.
    auto inks = [&] {
        int gold = 0, white = 0;
        const uint16_t* p = image->pixels16();
        for (int y = 340; y < 384; ++y)
            for (int x = 250; x < 550; ++x) {
                const uint16_t c = p[y * 800 + x];
                const int r = c >> 11, b = c & 0x1F;
                gold += r >= 28 && b < 20;
                white += r >= 28 && b >= 25;
            }
        return std::pair{gold, white};
    };
    Game::layouts.s_menu = 7;
    state(4, 7);
    Game::enterMenuState(0);
    Game::MenuStatics& m = Game::menuStatics;
    m.listHighlight = 0;
    Game::paintSubmenu(g);
    EXPECT_EQ(m.listHighlight, 1) << "the label was drawn";
    auto [gold, white] = inks();
    EXPECT_EQ(gold, 0);
    EXPECT_GT(white, 50) << "plain while the highlight was off";
    Game::paintSubmenu(g);
    std::tie(gold, white) = inks();
    EXPECT_GT(gold, 50) << "lit";
    EXPECT_EQ(white, 0);
    EXPECT_EQ(m.listHighlight, 1);
    // A page without a button label draws nothing there and puts the highlight out.
    m.listCursor = 4;
    Game::paintSubmenu(g);
    EXPECT_EQ(m.listHighlight, 0);
}

TEST_F(MenuScreensTest, ATitleKeyOpensTheMainMenuAndFreesTheTitlePicture) {
    run({{3, 3, 0, 15, 0, 2}});
    auto* title = static_cast<ASprite*>(JArray::getRef(st.s_sprites, 15));
    ASSERT_FALSE(isNull(title));
    ASSERT_FALSE(isNull(title->palettes));
    state(Game::kStateTitle, 1);
    in.s_keysPressed = 0;
    Game::stateUpdates[Game::kStateTitle](game);
    EXPECT_FALSE(isNull(JArray::getRef(st.s_sprites, 15))) << "no key: the title stays";
    in.s_keysPressed = kConfirm;
    Game::stateUpdates[Game::kStateTitle](game);
    EXPECT_EQ(ov.s_gameState, Game::kStateMenu);
    EXPECT_EQ(Game::layouts.s_menu, 0);
    EXPECT_TRUE(isNull(JArray::getRef(st.s_sprites, 15)));
    EXPECT_TRUE(isNull(title->palettes)) << "the picture's data are let go";
}

// The list page's cursor: next wraps past the last entry to 0, previous before 0 to the last; a
// move restarts the state's step count and asks for a redraw, no key leaves both alone.
TEST_F(MenuScreensTest, TheListCursorWrapsAndEachMoveRestartsThePagesTime) {
    Game::enterMenuState(0);
    const int32_t last = Game::menuStatics.lastPage;
    ASSERT_GT(last, 0);
    struct Case {
        int32_t from, keys, to;
        bool moves;
    };
    const Case cases[] = {{0, 0x1010, 1, true}, {0, 0x820, 1, true}, {last, 0x1010, 0, true},
                          {0, 0x408, last, true}, {1, 0x408, 0, true}, {1, 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " keys " << c.keys);
        Game::menuStatics.listCursor = c.from;
        st.stateTicks = 37;
        st.s_redraw = 0;
        GameInput::inputStatics.s_keysPressed = c.keys;
        Game::handleCursorKeys();
        EXPECT_EQ(Game::menuStatics.listCursor, c.to);
        EXPECT_EQ(st.stateTicks, c.moves ? 0 : 37);
        EXPECT_EQ(st.s_redraw, c.moves ? 1 : 0);
    }
    GameInput::inputStatics.s_keysPressed = 0;
}

TEST_F(MenuScreensTest, PageKindsSetUpTheirScreens) {
    javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createBlankImage(800, 480);
    javax_microedition_lcdui_Graphics* g = image->getGraphics();
    Game::layouts.s_menu = 7;
    for (int32_t kind : {0, 1, 2}) {
        state(4, 7);
        Game::enterMenuState(kind);
        EXPECT_EQ(ov.s_gameState, Game::kStateSubmenu);
        EXPECT_EQ(ov.s_gameSubState, kind);
        Game::paintSubmenu(g);
        EXPECT_EQ(st.s_redraw, 0) << kind;
    }
    // Kind 0: the list's last page comes from the layout; kind 1: the text scrolls from 360 px up
    // to minus its measured height.
    Game::enterMenuState(0);
    EXPECT_EQ(Game::menuStatics.listCursor, 0);
    EXPECT_EQ(Game::menuStatics.lastPage, 3);
    Game::enterMenuState(1);
    EXPECT_EQ(Game::menuStatics.scrollY, 360 << 14);
    const int32_t height =
        Game::measureTextPageHeight(st.fonts, Game::spriteIn(st.s_sprites, 3), 4, 2, 0, 780, 0x1E000, 0);
    EXPECT_GT(height, 100) << "the text runs over several lines";
    EXPECT_EQ(Game::menuStatics.scrollEnd, -(height << 14));
}

TEST_F(MenuScreensTest, TheLoaderStartsTheSoundsOnceOpensMenusAndReadsTheAngles) {
    ASSERT_FALSE(sound()->loaded);
    run({{5, 24, 0, 5, 2, 0}});
    EXPECT_TRUE(st.s_soundStarted);
    EXPECT_TRUE(sound()->loaded) << "the sound pack string 459 names";
    EXPECT_TRUE(sound()->enabled);
    sound()->enabled = false;
    run({{5, 25, 1, 0, 1, 0}});
    EXPECT_TRUE(sound()->enabled) << "every sound set enables the sounds again";
    // The angle table holds cosines: 256 at 0 degrees, 128 at 60, 0 at 90, -256 at 180.
    run({{18, 3}});
    ASSERT_FALSE(isNull(Game::mathStatics.angleTable));
    for (const auto& [degrees, value] : {std::pair{0, 256}, std::pair{60, 128}, std::pair{90, 0}, std::pair{180, -256}})
        EXPECT_EQ(JArray::getShort(Game::mathStatics.angleTable, degrees), value) << degrees;
    EXPECT_EQ(Game::flowStatics.s_loadPack, -1);
    // A menu command opens the menu and ends the script; the main-menu action opens menu 0.
    state(2, 0);
    run({{7, 7}, {6, 3, 1}});
    EXPECT_EQ(ov.s_gameState, Game::kStateMenu);
    EXPECT_EQ(Game::layouts.s_menu, 7);
    EXPECT_TRUE(isNull(st.s_loadScript));
    state(2, 0);
    run({{18, 6}});
    EXPECT_EQ(ov.s_gameState, Game::kStateMenu);
    EXPECT_EQ(Game::layouts.s_menu, 0);
}

TEST_F(MenuScreensTest, LevelSetUpKeepsItsReasonAndStartFlag) {
    const struct {
        int32_t reason, kind, startFlag;
    } cases[] = {{0, 0, 1}, {3, 3, 1}, {4, 4, 0}, {2, 0, 0}};
    for (const auto& c : cases) {
        Game::levelSetup.s_levelStartFlag = 0;
        Game::enterLevelSetup(c.reason);
        EXPECT_EQ(ov.s_gameState, 5) << c.reason;
        EXPECT_EQ(Game::levelSetup.s_levelSetupKind, c.kind) << c.reason;
        EXPECT_EQ(Game::levelSetup.s_levelStartFlag, c.startFlag) << c.reason;
    }
    // A continued game saved on the map opens the level selection.
    Game::saves.s_openLevelSelect = 1;
    Game::tables.s_hasSavedGame = 1;
    Game::writeSettingsRecord();
    const int32_t history = ov.menuHistoryIndex;
    Game::enterLevelSetup(1);
    EXPECT_EQ(Game::levelSetup.s_levelStartFlag, 1);
    EXPECT_EQ(ov.s_gameState, 2) << "the level selection's loading";
    EXPECT_EQ(st.s_loadScript, JArray::getRef(ov.eventActions, Game::kLevelSelectScript));
    EXPECT_NE(ov.menuHistoryIndex, history);
}

}  // namespace
