// The paint of gameplay: the level between the letterbox bars (parallax background, the second
// map layer over it, the animated cells while a region is shown, the world), then over the
// whole screen the touch controls lit by the pointer handling.
#include <algorithm>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/tiles/game_tiles.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/state_statics.h"
#include "game/support/statics_access.h"
#include "game/world/level_view_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"

namespace {

// In the lcdui anchor scheme this is TOP (16) plus LEFT (4), so every control image's position is
// its top-left corner.
constexpr int32_t kTopLeft = 20;
constexpr int32_t kInterfaceSprite = 3, kPauseFrame = 161, kPauseLitFrame = 162;
constexpr int32_t kPromptSprite = 4, kPadSprite = 36, kPadFrameOverlay = 9;
// These are screen-pixel positions of the pad and of the key-5 and key-0 buttons, used with the
// top-left anchor.
constexpr int32_t kPadX = 0, kPadY = 260, kKey5X = 620, kKey5Y = 380, kKey0X = 700, kKey0Y = 320;
constexpr int32_t kPromptCommandA = 171, kPromptCommandB = 178;
constexpr int32_t kSkipPromptBars = 58, kSkipPromptText = 15;
constexpr int32_t kNextItemInstance = 11, kNextItemLayout = 6;
constexpr int32_t kLayer1PaletteByte = 10;

// The touch-control images in the order they are loaded.
enum ControlImage { kPad, kKey5, kKey5Pressed, kKey0, kKey0Pressed, kKey5Off, kKey0Off };

using Graphics = Game::Graphics;
using Image = javax_microedition_lcdui_Image;

// Draws HUD image `which` from the loaded list. A missing image draws nothing.
void drawControl(Graphics* g, int32_t which, int32_t x, int32_t y) {
    auto* image = static_cast<Image*>(JArray::getRef(Game::stateStatics.hudImages, which));
    if (!isNull(image)) g->drawImage(image, x, y, kTopLeft);
}

// Paints one frame of a sprite slot. A missing sprite or an out-of-range frame paints nothing, and
// the latter is also reported. The graphics target is set on the sprite class just before painting
// so that the frame is drawn onto g.
void paintFrame(Graphics* g, int32_t slot, int32_t frame, int32_t x, int32_t y) {
    ASprite* s = sprite(slot);
    if (s == nullptr) return;
    // The controls' frames are fixed: a sprite without them came from a damaged entry.
    if (const int32_t frames = lengthOf(s->frameModuleCount); frame >= frames) {
        mrc::reportDataFault("Game::paintGameplay", Game::spriteEntry(s),
                             "sprite slot %d has no frame %d of its %d: it shows none", slot, frame, frames);
        return;
    }
    ASprite::setGraphics(g);
    s->paintFrame(frame, x, y, 0);
}

// The height is element 3 minus element 1 of the frame's rectangle. It is 0 when the sprite or
// rectangle is missing or the rectangle has fewer than 4 entries.
int32_t frameHeight(int32_t slot, int32_t frame) {
    ASprite* s = sprite(slot);
    if (s == nullptr) return 0;
    IntArray* r = Game::getFrameRectTemp(s, frame, 0, 0, 0);
    return isNull(r) || r->length < 4 ? 0 : r->elements()[3] - r->elements()[1];
}

// Returns 0 for a missing header or an index past its end. The bytes are signed, so a stored value
// above 127 comes back negative.
int32_t headerByte(int32_t i) {
    ByteArray* h = Game::levelView.s_levelHeader;
    return isNull(h) || i >= h->length ? 0 : h->elements()[i];
}

// The prompt box's height while a cinematic's script stands on a prompt command, else 0.
int32_t promptBand() {
    // The band is non-zero only in sub-state 1 while a script is running, and only when the script
    // position lies inside its bytes.
    if (GameOverlay::overlayStatics.s_gameSubState != 1 || Game::layouts.s_scriptIndex < 0) return 0;
    ByteArray* code = Game::layouts.s_scriptBytes;
    const int32_t pos = Game::layouts.s_scriptPos;
    if (isNull(code) || pos < 0 || pos >= code->length) return 0;
    // The command byte is read unsigned so that codes 171 and 178 can match.
    const int32_t command = code->elements()[pos] & 0xFF;
    if (command != kPromptCommandA && command != kPromptCommandB) return 0;
    // The band is the edge height + 1 + the height of frame 0 of the prompt sprite + the prompt
    // text height + 18. For example, edge 10, frame 20 and text 40 give 89.
    return Game::promptEdgeHeight() + 1 + frameHeight(kPromptSprite, 0) + Game::prompts.s_promptHeight + 18;
}

// The background at the parallax percentages; with two or more layers and a parallax, only layer
// 0 comes from the buffer and layer 1 is painted over it at the camera, in its own palette.
void paintLevelBackground(Graphics* g, int32_t cx, int32_t cy) {
    GameTiles::TileStatics& t = GameTiles::tileStatics;
    // Header bytes 6 and 7 are the horizontal and vertical parallax percentages. For example,
    // camera x 400 at 50 percent scrolls the background to 200.
    const int32_t px = headerByte(6), py = headerByte(7);
    const int32_t layers = t.mapLayerCount;
    // Parallax applies only with two or more layers and at least one percentage other than 100. At
    // 100/100 the wrapped background draws every layer itself.
    const bool parallax = layers >= 2 && (px != 100 || py != 100);
    // The layer count is lowered to 1 only for the call so that the buffer paints layer 0 alone.
    // It is restored before any return, so later tile code still sees every layer.
    if (parallax) t.mapLayerCount = 1;
    Game::drawWrappedBackground(g, cx * px / 100, cy * py / 100, 0, 0);
    t.mapLayerCount = layers;
    if (!parallax) return;
    // The layer sprite's slot byte is read unsigned. A missing sprite ends the paint after layer
    // 0.
    ASprite* layerSprite = sprite(JArray::getByte(t.mapLayerSprite, 1) & 0xFF);
    if (layerSprite == nullptr) return;
    const int32_t palette = headerByte(kLayer1PaletteByte);
    // The palette is set only when it lies inside the sprite's palettes, so a negative or
    // oversized header byte keeps the current palette.
    if (palette >= 0 && palette < layerSprite->paletteCount) layerSprite->setPalette(palette);
    auto* layer1 = static_cast<ObjectArray*>(JArray::getRef(Game::levelView.s_mapLayers, 1));
    if (isNull(layer1)) return;
    // Layer 1 is painted at the unscaled camera position over the full screen size. The clip set
    // by paintGameplay limits what actually shows.
    GameTiles::paintTileLayerB(g, layer1, layerSprite, 0, cx, cy, 0, 0, Game::kScreenWidth, Game::kScreenHeight);
}

// The image of an action button: dimmed while the pad is held, pressed while its key is.
int32_t buttonImage(bool keyHeld, int32_t normal, int32_t pressed, int32_t off) {
    // A held pad takes priority over a held key, so while the pad is held the button shows its
    // dimmed image even if its key is down.
    return Game::stateStatics.padHeld != 0 ? off : keyHeld ? pressed : normal;
}

void paintControls(Graphics* g) {
    Game::StateStatics& s = Game::stateStatics;
    const int32_t sub = GameOverlay::overlayStatics.s_gameSubState;
    // The pause button is painted at every call, in its lit frame while pauseButtonLit is set.
    paintFrame(g, kInterfaceSprite, s.pauseButtonLit != 0 ? kPauseLitFrame : kPauseFrame, Game::kScreenWidth, 0);
    // The pad and the key buttons appear only while the touch is not in action mode.
    if (s.touchIsAction == 0) {
        if (s.padShown != 0 && sub != 1) {
            drawControl(g, kPad, kPadX, kPadY);
            const int32_t key = Game::inputStatics.currentKeyCode.load();
            // Key codes '1' to '9' select pad frames 0 to 8, so '5' lights frame 4. The overlay
            // frame 9 is always painted after it.
            if (key >= '1' && key <= '9') paintFrame(g, kPadSprite, key - '1', kPadX, kPadY);
            paintFrame(g, kPadSprite, kPadFrameOverlay, kPadX, kPadY);
            drawControl(g, buttonImage(s.padKey5Held != 0, kKey5, kKey5Pressed, kKey5Off), kKey5X, kKey5Y);
        }
        const int32_t item = Game::objects.s_currentItem;
        // The key-0 button needs no letterbox bars, a sub-state other than 2 and a current item
        // from 0 to 4.
        if (Game::paintStatics.s_letterbox == 0 && sub != 2 && item >= 0 && item <= 4)
            drawControl(g, buttonImage(s.padKey0Held != 0, kKey0, kKey0Pressed, kKey0Off), kKey0X, kKey0Y);
    }
    // The skip label appears only once the bars are at least kSkipPromptBars high, in sub-state 1,
    // and while skipping is allowed.
    if (Game::paintStatics.s_letterbox >= kSkipPromptBars && sub == 1 && Game::paintStatics.s_scriptSkipAllowed != 0)
        Game::drawSoftKeyLabel(g, kSkipPromptText, 4);
    if (sub == 0) {
        const int32_t action = CObject::statics.s_playerState;
        auto* hint = static_cast<ASpriteInstance*>(JArray::getRef(s.hudInstances, kNextItemInstance));
        // The next-item hint needs the player standing or braking, a next item, and hint instance
        // 11 present with its animation ended.
        if ((action == PlayerState::kStand || action == PlayerState::kBrake) && Game::objects.s_nextItem >= 0 &&
            !isNull(hint) && hint->isAnimEnded())
            Game::paintLayoutFrame(g, kNextItemLayout, 8);
    }
}

}  // namespace

// The level window lies between the top bars and the larger of the bars and the prompt band. For
// example, bars 30 and a band of 89 give top 30 and bottom 89, so the window is kScreenHeight −
// 119 rows high. Negative bars count as 0 at the top.
void Game::paintGameplay(Graphics* g) {
    if (noGraphics(g)) return;
    const int32_t sub = overlayStatics.s_gameSubState;
    const int32_t bars = paintStatics.s_letterbox;
    const int32_t top = std::max(bars, 0), bottom = std::max(bars, promptBand());
    const int32_t windowHeight = kScreenHeight - top - bottom;
    g->setClip(0, top, kScreenWidth, windowHeight);
    // In sub-state 4 or side view with a popup active, the clip is intersected with the region
    // view's rows, so the background shows only there.
    if ((sub == 4 || stateStatics.s_playMode == PlayMode::kSideView) && popupActive(g))
        g->clipRect(0, regionViewTop(), kScreenWidth, regionViewRows());
    const int32_t cx = mathStatics.s_cameraX >> kFixed, cy = mathStatics.s_cameraY >> kFixed;
    paintLevelBackground(g, cx, cy);
    // The animated cells are painted only in sub-state 4 while the meter is not held, with
    // percentOfMax passed along.
    if (sub == 4 && operations.s_meterHold == 0)
        GameTiles::paintTileLayerC(g, levelView.s_mapLayers, stateStatics.s_sprites, percentOfMax(), cx, cy, 0, 0,
                                   kScreenWidth, kScreenHeight);
    // The window clip is set again so that the world is not limited by the popup's narrowing.
    g->setClip(0, top, kScreenWidth, windowHeight);
    paintWorld(g);
    // The clip left by paintWorld is saved, widened to the full screen for the controls, then put
    // back for the scene text.
    const int32_t clipX = g->getClipX(), clipY = g->getClipY();
    const int32_t clipW = g->getClipWidth(), clipH = g->getClipHeight();
    g->setClip(0, 0, kScreenWidth, kScreenHeight);
    if (overlayStatics.s_gameState == kStateGameplay) paintControls(g);
    g->setClip(clipX, clipY, clipW, clipH);
    // The scene text is painted only when settings byte 1 equals 2.
    if (JArray::getByte(flowStatics.s_settings, 1) == 2) paintSceneWithText(g);
}
