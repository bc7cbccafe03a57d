// The promotion screen's touch input: the element under a point, from the geometry the last painted
// frame left, and the handlers that turn it into the action codes of the keys. They run on the
// frame's thread (the canvas's events reach them through the event queue).
#include "platform/lcdui/image.h"
#include "promo/igp.h"

namespace {

bool strictlyBetween(int32_t v, int32_t low, int32_t high) { return low < v && v < high; }

int32_t listHit(int32_t x, int32_t y) {
    IGP::Statics& s = IGP::statics;
    const bool inColumns = x >= s.s_listX && x <= s.s_listX + s.s_listWidth;
    if (!inColumns) return 0;
    for (int32_t k = 0; k < s.s_listVisibleRows && s.s_listTop + k < s.s_listSize; ++k) {
        const int32_t top = s.s_listTopY + k * s.s_rowHeight;
        if (!strictlyBetween(y, top, top + s.s_rowHeight)) continue;
        const int32_t row = s.s_listTop + k;
        if (row == s.s_listSelected) return IGP::kActionConfirm;
        s.s_listSelected = row;
        return -1;  // a hit that only moved the selection
    }
    if (s.s_listSize <= s.s_listVisibleRows) return 0;
    // The arrows' band: the arrow and a margin of two pixels on each side.
    const int32_t band = s.s_listArrowSize + 4;
    auto near = [&](int32_t arrowY) { return strictlyBetween(y, arrowY - (band - 2) / 2, arrowY + band - 2); };
    if (s.s_listSelected != 0 && near(s.s_listUpArrowY)) return IGP::kActionRowUp;
    if (s.s_listSelected != s.s_listSize - 1 && near(s.s_listDownArrowY)) return IGP::kActionRowDown;
    return 0;
}

}  // namespace

int32_t IGP::hitTest(int32_t x, int32_t y) {
    Statics& s = statics;
    if (x < 1 || y < 1 || s.s_state == kStateLoading || !s.s_active) return 0;
    if (s.s_listMode) {
        const int32_t code = listHit(x, y);
        if (code != 0) return code < 0 ? 0 : code;
    } else if (strictlyBetween(x, s.s_openButtonX, s.s_openButtonX + s.s_openButtonWidth) &&
               strictlyBetween(y, s.s_openButtonY, s.s_openButtonY + s.s_openButtonHeight)) {
        return kActionOpen;
    }
    if (Image* arrow = image(kRightArrow)) {
        const int32_t w = arrow->getWidth(), h = arrow->getHeight();
        if (strictlyBetween(y, s.s_centerY - h, s.s_centerY + h)) {
            if (x < 2 * w) return kActionPrevious;
            if (x > s.s_screenWidth - 2 * w) return kActionNext;
        }
    }
    Image* softKey = image(kSoftKeyButtonPressed);
    if (!s.s_useCommands && softKey) {
        const int32_t w = softKey->getWidth(), h = softKey->getHeight();
        if (y >= s.s_screenHeight - 2 * h && y <= s.s_screenHeight) {
            if (strictlyBetween(x, s.s_softKeyInsetLeft, s.s_softKeyInsetLeft + 2 * w)) return 0;
            if (strictlyBetween(x, s.s_screenWidth - 2 * w - s.s_softKeyInsetRight, s.s_screenWidth - s.s_softKeyInsetRight))
                return kActionBack;
        }
    }
    return 0;
}

int32_t IGP::pointerPressed(int32_t x, int32_t y) {
    Statics& s = statics;
    const int32_t code = hitTest(x, y);
    if (code != 0) {
        s.s_ignoreNextKey = 1;
        s.s_key = code;
    }
    s.s_touchElement = 0;
    s.s_touchWordA = s.s_touchWordB = 0;
    return code;
}

int32_t IGP::pointerDragged(int32_t x, int32_t y) {
    Statics& s = statics;
    const int32_t code = hitTest(x, y);
    if (code != 0) {
        if (s.s_listMode) s.s_touchRowOnDrag = s.s_listSelected;
        s.s_touchElement = code;
    }
    return code;
}

int32_t IGP::pointerReleased(int32_t x, int32_t y) {
    Statics& s = statics;
    s.s_key = 0;
    s.s_touchElement = 0;
    s.s_touchWordA = 0;
    return pointerDragged(x, y);
}

void IGP::resetTouch() {
    Statics& s = statics;
    s.s_key = 0;
    s.s_touchElement = 0;
    s.s_touchRowOnDrag = 0;
    s.s_touchWordA = s.s_touchWordB = 0;
    s.s_ignoreNextKey = 1;
}
