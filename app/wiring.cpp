#include "app/wiring.h"

#include "framework/core/framework_statics.h"
#include "framework/core/ketra_krvd.h"
#include "game/flow/game.h"
#include "game/flow/game_statics.h"
#include "platform/app/platform_classes.h"
#include "platform/net/connections.h"
#include "promo/igp.h"
#include "runtime/io/io_classes.h"
#include "runtime/util/util_classes.h"

namespace mrc {

namespace {

// The promotion screen sits above the game: the game reaches it through its hooks. The canvas's
// pen events and its hide and show notifications come on the UI thread and are only queued; the
// screen takes them in the frame.
void wirePromotionScreen() {
    registerPromoStatics();
    Game::PromoHooks& hooks = Game::promoHooks;
    hooks.showMessage = [](javax_microedition_midlet_MIDlet* midlet, Game* canvas, int32_t width, int32_t height,
                           Object* commandListener) { IGP::showMessage(midlet, canvas, width, height, commandListener); };
    hooks.park = [] { IGP::post(IGP::EventKind::Pause); };
    hooks.unpark = [] { IGP::post(IGP::EventKind::Resume); };
    hooks.enter = &IGP::enter;
    hooks.update = &IGP::updateFrame;
    hooks.paintOverlay = &IGP::paintFrame;
    hooks.countLoaded = &IGP::countLoaded;
    hooks.anyEntryMatches = &IGP::anyEntryMatches;
    GameInput::Hooks& input = GameInput::inputHooks;
    input.promotionHighlight = [](int32_t x, int32_t y) { IGP::post(IGP::EventKind::Highlight, x, y); };
    input.promotionActivate = [](int32_t x, int32_t y) { IGP::post(IGP::EventKind::Activate, x, y); };
    input.promotionDrag = [](int32_t x, int32_t y) { IGP::post(IGP::EventKind::Drag, x, y); };
}

}  // namespace

void wireVeltrano() {
    registerIoClasses();
    registerUtilClasses();
    registerPlatformClasses();
    net::registerConnectionSchemes();
    registerFrameworkStatics();
    registerGameStatics();
    registerFrameworkClasses();
    registerGameClasses();
    wirePromotionScreen();
}

}  // namespace mrc
