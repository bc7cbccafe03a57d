// The loader's game actions (command 18): the steps of a script that are not reads of a pack
// entry: level start and entry into play, object links, sprite sharing and releases, the tap point.
#include "framework/sprite/sprite.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"

namespace {

constexpr int32_t kTopLeft = 20;
// Pack 19 (the location screen's) is read from its entry 22 on.
constexpr int32_t kLocationPack = 19, kLocationPackLastSkipped = 21;
constexpr int32_t kRoomTemplatePart = 17, kRoomGridPart = 18;
constexpr int32_t kPlayerSpriteId = 60;

enum Action : int32_t {
    kStartCue = 0,
    kStampObjectSprites = 1,
    kStartLevel = 2,
    kAngleTable = 3,
    kLevelScript = 4,
    kEnterPlay = 5,
    kMainMenu = 6,
    kReleaseModuleImages = 8,
    kResolveLinks = 9,
    kRoomParts = 10,
    kInterfaceSprite = 11,
    kLoadLayouts = 12,
    kShareSpriteData = 13,
    kLocationPackReady = 14,
    kLevelSprites = 15,
    kWaitForKey = 16,
    kLocationScreen = 17,
};

// The tap point: the prompt is painted into the background buffer on the first wait after a
// script start; the action runs again until the confirm key is pressed.
void waitForConfirmKey() {
    Game::StateStatics& s = Game::stateStatics;
    if (s.loadActive != 0) {
        s.s_redraw = 1;
        s.loadWaitTap = 1;
        if (!isNull(s.s_bufferGraphics)) {
            Game::paintBossGauge(s.s_bufferGraphics);
            if (Game::isElementVisible(16, 2)) {
                Game::drawButtonDefault(s.s_bufferGraphics, 16, 3, 0, s.s_currentLevel + 29);
                s.s_bufferGraphics->setClip(0, 0, Game::kScreenWidth, Game::kScreenHeight);
            }
        }
        s.loadActive = 0;
    }
    if ((Game::inputStatics.s_keysPressed & Game::kConfirmMask) != 0) {
        Game::resetKeys(1);
        if (!isNull(s.graphics) && !isNull(s.s_bufferImage)) s.graphics->drawImage(s.s_bufferImage, 0, 0, kTopLeft);
    } else {
        --s.s_loadIndex;
    }
}

}  // namespace

void Game::runLoadAction(int32_t action, int32_t& status) {
    StateStatics& s = stateStatics;
    FlowStatics& f = flowStatics;
    switch (action) {
        case kStartCue: runStartCue(); break;
        case kStampObjectSprites: stampObjectSprites(); break;
        case kStartLevel: startLevel(); break;
        case kAngleTable:
            loadTable181();
            f.s_loadPack = -1;  // the table's pack replaced the loader's
            break;
        case kLevelScript: {
            // The level's own script replaces this one; the step's index increment then lands on
            // its command 0. A plan that started nothing leaves the index alone, so that a
            // failed plan cannot run this action forever.
            ObjectArray* before = s.s_loadScript;
            buildLevelLoadList();
            if (s.s_loadScript != before) --s.s_loadIndex;
            break;
        }
        case kEnterPlay: enterPlayAfterLoad(); break;
        case kMainMenu:
            // A pending promotion screen is entered instead of the menu; nothing marks one yet.
            if (stateStatics.s_promoPending != 0) {
                enterState();
                break;
            }
            setMenu(0, 1, -1);
            playMusic(5, 1);
            break;
        case kReleaseModuleImages: releaseModuleImages(); break;
        case kResolveLinks: resolveObjectLinks(); break;
        case kRoomParts:
            CObject::assignKindSlots(objects.s_layerObjects);
            loadLevelPart(objects.s_layerObjects, kRoomTemplatePart, kRoomGridPart);
            f.s_loadPack = -1;  // the level parts read their packs themselves
            break;
        case kInterfaceSprite: rebuildInterfaceSprite(); break;
        case kLoadLayouts:
            loadAllLayouts();
            refreshUpgradeTableValues();
            break;
        case kShareSpriteData: shareSpriteDataOf(kPlayerSpriteId); break;
        case kLocationPackReady:
            if (f.s_loadPack != kLocationPack || f.s_loadPackEntry >= kLocationPackLastSkipped)
                openLoaderPack(kLocationPack);
            f.s_loadPackEntry = kLocationPackLastSkipped;
            break;
        case kLevelSprites: loadLevelTileSprites(); break;
        case kWaitForKey:
            waitForConfirmKey();
            status |= kLoadWaitKey;
            break;
        case kLocationScreen: enterLocationScreen(); break;
        default: break;  // 7 and numbers past the table do nothing
    }
}
