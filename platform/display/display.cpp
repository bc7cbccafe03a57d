/*
 * Implements the two display back ends over a host window. The GDI one keeps its own logical-size
 * RGB565 buffer and stretches it onto the window at each present. The direct one draws straight
 * into the presenter's back surface and reads all sizes and pitches from the surfaces. open must
 * succeed before getFrameBuffer or present give anything, and it calls close first, so a display
 * can be reopened. close drops the presenter and forgets the window. writeScreenshot, shared by
 * both, prefers a headless window's frame store over the frame buffer.
 */
#include "platform/display/display.h"

#include "host/core/log.h"
#include "host/headless/frame_store.h"
#include "host/headless/headless_window.h"
#include "host/window/window.h"

namespace mrc {

Display::~Display() = default;

host::FrameStore* Display::frames() const {
    // Only a headless window keeps presented frames in a store; any other window, or none, gives
    // null.
    auto* headless = dynamic_cast<host::HeadlessWindow*>(m_window);
    return headless ? &headless->frames() : nullptr;
}

bool Display::writeScreenshot(const std::string& path) {
    // A headless window writes its stored frame; any other window has the display's own frame
    // buffer read back.
    if (host::FrameStore* store = frames()) return store->writePng(path);
    uint16_t* pixels = getFrameBuffer();
    // There is no buffer before open or after close, and the screenshot then fails.
    if (!pixels) {
        mrc_log("Display::writeScreenshot: no frame buffer");
        return false;
    }
    return host::writeRgb565Png(path, pixels, getWidth(), getHeight(), getBufferPitch());
}

// ---- GdiDisplay ---------------------------------------------------------------------------------

GdiDisplay::GdiDisplay() : m_pixels(std::size_t(kLogicalWidth) * kLogicalHeight, 0) {
    // Scaling is nearest-pixel by default; present turns kHalftone into smooth filtering.
    m_scalingMode = kColorOnColor;
}

GdiDisplay::~GdiDisplay() { close(); }

bool GdiDisplay::open(host::Window* window) {
    // The earlier presenter goes first, so a failed open leaves the display closed.
    close();
    if (!window) return false;
    m_presenter = window->createStretchPresenter();
    if (!m_presenter) {
        close();
        return false;
    }
    m_window = window;
    // The screen sizes come from the presenter's target. The buffer keeps the logical size at two
    // bytes per pixel.
    m_screenWidth = m_presenter->targetWidth();
    m_screenHeight = m_presenter->targetHeight();
    m_bitsPerPixel = 16;
    m_pixelStride = 2;
    m_screenPitch = m_screenWidth * 2;
    m_bufferPitch = kLogicalWidth * 2;
    return true;
}

void GdiDisplay::close() {
    m_presenter.reset();
    m_window = nullptr;
}

// Returns null until open succeeds and again after close, although the pixel vector lives as long
// as the display.
uint16_t* GdiDisplay::getFrameBuffer() { return m_presenter ? m_pixels.data() : nullptr; }

bool GdiDisplay::present() {
    if (!m_presenter) return false;
    // The window may have changed size since the last frame.
    m_screenWidth = m_presenter->targetWidth();
    m_screenHeight = m_presenter->targetHeight();
    m_screenPitch = m_screenWidth * 2;
    // Only kHalftone filters smoothly; every other mode scales by nearest pixel.
    m_presenter->setFilter(m_scalingMode == kHalftone ? host::ScaleFilter::Smooth : host::ScaleFilter::Nearest);
    return m_presenter->present(m_pixels.data(), kLogicalWidth, kLogicalHeight, m_bufferPitch);
}

// ---- DDrawDisplay -------------------------------------------------------------------------------

DDrawDisplay::DDrawDisplay() { m_scalingMode = kSrcCopy; }

DDrawDisplay::~DDrawDisplay() { close(); }

bool DDrawDisplay::open(host::Window* window) {
    close();
    if (!window) return false;
    m_presenter = window->createDirectPresenter();
    // A window without a direct presenter fails here, with the display already closed.
    if (!m_presenter) return false;
    m_window = window;
    if (!setNormalMode()) {
        close();
        return false;
    }
    // Both surfaces are locked once to learn their layout, as a fresh surface is.
    if (!m_presenter->lock()) {
        close();
        return false;
    }
    host::DirectPresenter::SurfaceInfo primary = m_presenter->primaryInfo();
    m_presenter->unlock();
    m_screenWidth = primary.width;
    m_screenHeight = primary.height;
    m_bitsPerPixel = primary.bitsPerPixel;
    m_pixelStride = primary.pixelStride;
    m_screenPitch = primary.pitch;
    host::DirectPresenter::SurfaceInfo back = m_presenter->backInfo();
    // The back surface is drawn into at the logical size. It must be exactly that size, with room
    // for kLogicalWidth two-byte pixels per row; a larger pitch is accepted.
    if (back.width != kLogicalWidth || back.height != kLogicalHeight || back.pitch < kLogicalWidth * 2) {
        mrc_debug("DDrawDisplay::open: back surface %dx%d pitch %d", back.width, back.height, back.pitch);
        close();
        return false;
    }
    m_bufferPitch = back.pitch;
    m_scalingMode = kSrcCopy;
    return true;
}

void DDrawDisplay::close() {
    m_presenter.reset();
    m_window = nullptr;
}

// Succeeds whenever a window is attached; nothing else changes.
bool DDrawDisplay::setNormalMode() { return m_window != nullptr; }

bool DDrawDisplay::setFullScreenMode() {
    if (!m_window) return false;
    m_window->setFullScreen(true);
    return true;
}

void DDrawDisplay::refreshPrimary() {
    if (!m_presenter) return;
    // A lost primary that cannot be restored keeps the last known values.
    if (m_presenter->primaryLost() && !m_presenter->restorePrimary()) return;
    host::DirectPresenter::SurfaceInfo primary = m_presenter->primaryInfo();
    m_screenWidth = primary.width;
    m_screenHeight = primary.height;
    m_bitsPerPixel = primary.bitsPerPixel;
    m_pixelStride = primary.pixelStride;
    m_screenPitch = primary.pitch;
}

void DDrawDisplay::refreshBack() {
    if (!m_presenter) return;
    if (m_presenter->backLost() && !m_presenter->restoreBack()) return;
    m_bufferPitch = m_presenter->backInfo().pitch;
}

// Each getter re-reads its surface first, so the values follow a restored or changed surface.
int32_t DDrawDisplay::getScreenWidth() {
    refreshPrimary();
    return m_screenWidth;
}
int32_t DDrawDisplay::getScreenHeight() {
    refreshPrimary();
    return m_screenHeight;
}
int32_t DDrawDisplay::getBitsPerPixel() {
    refreshPrimary();
    return m_bitsPerPixel;
}
int32_t DDrawDisplay::getPixelStride() {
    refreshPrimary();
    return m_pixelStride;
}
int32_t DDrawDisplay::getScreenPitch() {
    refreshPrimary();
    return m_screenPitch;
}
int32_t DDrawDisplay::getBufferPitch() {
    refreshBack();
    return m_bufferPitch;
}

bool DDrawDisplay::lock() { return m_presenter && m_presenter->lock(); }
bool DDrawDisplay::unlock() { return m_presenter && m_presenter->unlock(); }

// The back surface is refreshed first, so getBufferPitch matches these pixels.
uint16_t* DDrawDisplay::getFrameBuffer() {
    if (!m_presenter) return nullptr;
    refreshBack();
    return m_presenter->backPixels();
}

bool DDrawDisplay::present() {
    if (!m_presenter) return false;
    // Restores are tried and their results ignored; only present's outcome is reported.
    if (m_presenter->primaryLost()) m_presenter->restorePrimary();
    if (m_presenter->backLost()) m_presenter->restoreBack();
    return m_presenter->present();
}

}  // namespace mrc
