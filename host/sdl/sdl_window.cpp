/*
 * Runs the SDL side of the desktop window: open() builds the window and an RGB565 surface that
 * wraps the kScreenWidth × kScreenHeight frame buffer. pumpNative() then sends every queued SDL
 * event through handleEvent(), which turns them into posted messages, and draws any pending frame.
 * preparePresenter() picks the drawing path: Stretch goes through a renderer and a streaming
 * texture, and Direct blits onto SDL's window surface. showFrame() copies each frame into m_frame
 * under m_frameMutex and marks it dirty. Only the thread that ran create() draws, and with
 * captureFrames each drawn picture is kept as ARGB for readBack().
 */
#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <cstring>

#include "host/core/log.h"
#include "host/sdl/sdl_keys.h"
#include "host/window/geometry.h"

namespace host {

// Returns null when create() fails; the unique_ptr then destroys the partly built window, and the
// destructor frees only what create() got as far as making. opened(true) is reached only on
// success.
std::unique_ptr<SdlWindow> SdlWindow::open(const WindowConfig& config, WindowProcedure procedure) {
    std::unique_ptr<SdlWindow> window(new SdlWindow(config, std::move(procedure)));
    if (!window->create()) return nullptr;
    window->opened(true);
    return window;
}

// m_frame is sized once and never resized, because m_frameSurface borrows its storage for the
// window's whole life.
SdlWindow::SdlWindow(const WindowConfig& config, WindowProcedure procedure)
    : Window(config, std::move(procedure)), m_frame(std::size_t(kScreenWidth) * kScreenHeight, 0) {}

// Presenters are detached first; then the texture, renderer and frame surface go under the mutex
// before the SDL window they belong to. The video subsystem is quit only if create() started it.
SdlWindow::~SdlWindow() {
    detachPresenters();
    {
        std::lock_guard lock(m_frameMutex);
        releaseRendererLocked();
        if (m_frameSurface) SDL_FreeSurface(m_frameSurface);
        m_frameSurface = nullptr;
    }
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::create() {
    // showFrame() compares against this thread to decide whether it may draw at once.
    m_thread = std::this_thread::get_id();
    // The close button is the window's Close message; SDL_QUIT stays for signals.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        mrc_log("SdlWindow: no video: %s", SDL_GetError());
        return false;
    }
    m_videoStarted = true;

    // A non-positive width or height asks for the screen's own size. When the usable display area
    // is smaller, letterbox() shrinks it to fit, and a zero-width fit keeps the full size.
    int width = config().width, height = config().height;
    if (width <= 0 || height <= 0) {
        width = kScreenWidth;
        height = kScreenHeight;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < width || usable.h < height)) {
            Rect fit = letterbox(usable.w, usable.h);
            if (fit.width > 0) {
                width = fit.width;
                height = fit.height;
            }
        }
    }
    m_window = SDL_CreateWindow(config().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        mrc_log("SdlWindow: cannot create the window: %s", SDL_GetError());
        return false;
    }
    m_windowId = SDL_GetWindowID(m_window);
    // The pitch is kScreenWidth * 2 because RGB565 pixels take two bytes. Blits read whatever
    // showFrame() last copied into m_frame.
    m_frameSurface = SDL_CreateRGBSurfaceWithFormatFrom(m_frame.data(), kScreenWidth, kScreenHeight, 16,
                                                        kScreenWidth * 2, SDL_PIXELFORMAT_RGB565);
    if (!m_frameSurface) {
        mrc_log("SdlWindow: cannot wrap the frame: %s", SDL_GetError());
        return false;
    }
    SDL_RaiseWindow(m_window);
    updateDrawableSize();
    mrc_debug("SdlWindow: %dx%d window on %s", width, height, SDL_GetCurrentVideoDriver());
    return true;
}

std::string SdlWindow::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

void SdlWindow::updateDrawableSize() {
    int w = 0, h = 0;
    // Pixel size rather than window size, since ALLOW_HIGHDPI lets them differ. The values are
    // stored in atomics so drawableWidth() and drawableHeight() can be read from any thread
    // without the mutex.
    SDL_GetWindowSizeInPixels(m_window, &w, &h);
    m_drawableWidth.store(w);
    m_drawableHeight.store(h);
}

// Events.

void SdlWindow::pumpNative() {
    // All queued events are handled before drawing, so a resize seen in this pump has already
    // replaced the window surface when renderLocked() runs.
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    std::lock_guard lock(m_frameMutex);
    renderLocked();
}

void SdlWindow::postPen(PenAction action, int x, int y) {
    int w = 0, h = 0;
    // Mouse coordinates are in window units, so the letterbox is worked out from SDL_GetWindowSize
    // and not from the drawable's pixel size.
    SDL_GetWindowSize(m_window, &w, &h);
    Point p = windowToScreen(letterbox(w, h), x, y);
    post(penMessage(action, p.x, p.y));
}

// SDL queues the text a key typed right behind its key-down, both from the same native event.
std::string SdlWindow::typedWith() const {
    // Only peeks, so the text event stays queued and later falls into handleEvent's default case.
    // A different event next, or text for another window, counts as no text.
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return "";
    if (next.type != SDL_TEXTINPUT || next.text.windowID != m_windowId) return "";
    return next.text.text;
}

void SdlWindow::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // SDL_QUIT becomes Close as well; with the hint set in create(), it no longer comes
            // from closing the window.
            post({MessageId::Close, 0, 0, 0, 0});
            return;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != m_windowId) return;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: post({MessageId::Close, 0, 0, 0, 0}); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // Gaining focus also clears the minimized state.
                    setMinimizedState(false);
                    setFocusState(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: setFocusState(false); break;
                case SDL_WINDOWEVENT_MINIMIZED: setMinimizedState(true); break;
                case SDL_WINDOWEVENT_RESTORED: setMinimizedState(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    updateDrawableSize();
                    std::lock_guard lock(m_frameMutex);
                    // Only the Direct path holds a window surface; Stretch rendering reads the new
                    // output size each time it draws.
                    if (m_windowSurface) {
                        // SDL has dropped the old surface; take the new one now so that its size is
                        // known, but the presenter sees it lost until it restores it.
                        losePrimarySurface();
                        acquireWindowSurfaceLocked();
                    }
                    // The last frame is redrawn at the end of this pump, but only if one has been
                    // shown since the presenter was prepared.
                    m_dirty = m_haveFrame;
                    break;
                }
                case SDL_WINDOWEVENT_EXPOSED: {
                    std::lock_guard lock(m_frameMutex);
                    m_dirty = m_haveFrame;
                    break;
                }
                default: break;
            }
            return;
        case SDL_KEYDOWN: {
            if (event.key.windowID != m_windowId) return;
            const SDL_Keysym& k = event.key.keysym;
            // A zero result means the key has no device meaning, and nothing is posted.
            if (uint32_t key = m_keyboard.keyDown(k.scancode, k.sym, k.mod, event.key.repeat != 0, typedWith()))
                post(keyMessage(key, true));
            return;
        }
        case SDL_KEYUP:
            if (event.key.windowID != m_windowId) return;
            // keyUp() returns the device key that the matching keyDown() pressed, so the modifiers
            // at release do not matter.
            if (uint32_t key = m_keyboard.keyUp(event.key.keysym.scancode, event.key.keysym.sym))
                post(keyMessage(key, false));
            return;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.windowID != m_windowId || event.button.button != SDL_BUTTON_LEFT) return;
            // m_penDown makes a release or motion without an earlier left press in this window
            // post nothing, so pens always report Down, then any Moves, then Up.
            m_penDown = true;
            postPen(PenAction::Down, event.button.x, event.button.y);
            return;
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID != m_windowId || event.button.button != SDL_BUTTON_LEFT || !m_penDown) return;
            m_penDown = false;
            postPen(PenAction::Up, event.button.x, event.button.y);
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.windowID != m_windowId || !m_penDown) return;
            postPen(PenAction::Move, event.motion.x, event.motion.y);
            return;
        default: return;
    }
}

void SdlWindow::nativeShow() {
    SDL_ShowWindow(m_window);
    // Restoring after showing brings back a minimized window.
    SDL_RestoreWindow(m_window);
}

void SdlWindow::nativeMinimize() { SDL_MinimizeWindow(m_window); }

void SdlWindow::nativeRaise() {
    SDL_ShowWindow(m_window);
    SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
}

void SdlWindow::nativeFullScreen(bool on) {
    // Does nothing when the config forbids full screen. On failure it only logs, and the drawable
    // size is refreshed either way.
    if (!config().allowFullScreen) return;
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        mrc_log("SdlWindow: full screen %s failed: %s", on ? "on" : "off", SDL_GetError());
    updateDrawableSize();
}

// Presentation.

bool SdlWindow::preparePresenter(PresentPath path) {
    std::lock_guard lock(m_frameMutex);
    // Clearing these means nothing is drawn for the new presenter until its first showFrame().
    m_haveFrame = false;
    m_dirty = false;
    if (path == PresentPath::Direct) return acquireWindowSurfaceLocked();

    // An accelerated or default renderer is tried first, then the software renderer.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        mrc_log("SdlWindow: no renderer: %s", SDL_GetError());
        return false;
    }
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                  kScreenHeight);
    if (!m_texture) {
        mrc_log("SdlWindow: no texture: %s", SDL_GetError());
        // The renderer is dropped too, so a failed prepare leaves no half-built presenter.
        releaseRendererLocked();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) mrc_debug("SdlWindow: presenting through the %s renderer", info.name);
    return true;
}

bool SdlWindow::acquireWindowSurfaceLocked() {
    m_windowSurface = SDL_GetWindowSurface(m_window);
    if (!m_windowSurface) {
        mrc_log("SdlWindow: no window surface: %s", SDL_GetError());
        return false;
    }
    const SDL_PixelFormat* f = m_windowSurface->format;
    // The geometry is copied so that primarySurfaceInfo() can answer under the mutex without
    // touching SDL.
    m_primaryInfo = {m_windowSurface->w, m_windowSurface->h, f->BitsPerPixel, f->BytesPerPixel, m_windowSurface->pitch};
    return true;
}

void SdlWindow::releaseRendererLocked() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_texture = nullptr;
    m_renderer = nullptr;
}

void SdlWindow::presenterReleased() {
    std::lock_guard lock(m_frameMutex);
    releaseRendererLocked();
    // SDL owns the window surface, so it is only forgotten here, never freed.
    m_windowSurface = nullptr;
    m_haveFrame = false;
    m_dirty = false;
}

DirectPresenter::SurfaceInfo SdlWindow::primarySurfaceInfo() const {
    std::lock_guard lock(m_frameMutex);
    return m_primaryInfo;
}

bool SdlWindow::showFrame(PresentPath path, const uint16_t* pixels, int pitchBytes, ScaleFilter filter) {
    std::lock_guard lock(m_frameMutex);
    // Copies row by row because the caller's pitch may exceed a row. For example, with pitchBytes
    // 1664 and 800-pixel rows, 1600 bytes are copied from each row and 64 are skipped.
    for (int y = 0; y < kScreenHeight; ++y)
        std::memcpy(&m_frame[std::size_t(y) * kScreenWidth],
                    reinterpret_cast<const uint8_t*>(pixels) + std::size_t(y) * pitchBytes, kScreenWidth * 2);
    m_framePath = path;
    m_frameFilter = filter;
    m_haveFrame = true;
    m_dirty = true;
    // SDL draws on the window's thread only; other threads leave the frame for the next peek.
    if (std::this_thread::get_id() == m_thread) renderLocked();
    return true;
}

void SdlWindow::renderLocked() {
    // Dirty is cleared before drawing, so a failed draw is not retried until the next frame,
    // resize or exposure.
    if (!m_dirty) return;
    m_dirty = false;
    if (m_framePath == PresentPath::Stretch) renderStretchLocked();
    else renderDirectLocked();
}

void SdlWindow::renderStretchLocked() {
    // A Stretch frame that arrives with no renderer, such as after presenterReleased(), is
    // dropped.
    if (!m_renderer || !m_texture) return;
    SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), kScreenWidth * 2);
    SDL_SetTextureScaleMode(m_texture,
                            m_frameFilter == ScaleFilter::Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    int w = 0, h = 0;
    // The output size is in pixels, so the capture and letterbox match the real drawable.
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    Rect r = letterbox(w, h);
    SDL_Rect dst{r.x, r.y, r.width, r.height};
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &dst);
    // The picture is read back before SDL_RenderPresent, because the back buffer's contents are
    // not kept after a present.
    if (config().captureFrames) {
        m_capture.assign(std::size_t(w) * h, 0);
        if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, m_capture.data(), w * 4) == 0) {
            m_captureWidth = w;
            m_captureHeight = h;
        } else {
            mrc_log("SdlWindow: cannot read the picture back: %s", SDL_GetError());
        }
    }
    SDL_RenderPresent(m_renderer);
}

void SdlWindow::renderDirectLocked() {
    // A surface lost on resize, or not yet taken, is fetched here again.
    if (!m_windowSurface && !acquireWindowSurfaceLocked()) return;
    SDL_Surface* dst = m_windowSurface;
    Rect r = letterbox(dst->w, dst->h);
    SDL_Rect rect{r.x, r.y, r.width, r.height};
    // The black fill makes the bars around the letterboxed picture.
    SDL_FillRect(dst, nullptr, SDL_MapRGB(dst->format, 0, 0, 0));
    if (SDL_BlitScaled(m_frameSurface, nullptr, dst, &rect) != 0) {
        mrc_log("SdlWindow: blit failed: %s", SDL_GetError());
        return;
    }
    // Locking gives direct access to the pixels. If the conversion fails, the previous capture and
    // its size stay.
    if (config().captureFrames && SDL_LockSurface(dst) == 0) {
        m_capture.assign(std::size_t(dst->w) * dst->h, 0);
        if (SDL_ConvertPixels(dst->w, dst->h, dst->format->format, dst->pixels, dst->pitch, SDL_PIXELFORMAT_ARGB8888,
                              m_capture.data(), dst->w * 4) == 0) {
            m_captureWidth = dst->w;
            m_captureHeight = dst->h;
        }
        SDL_UnlockSurface(dst);
    }
    if (SDL_UpdateWindowSurface(m_window) != 0) mrc_log("SdlWindow: update failed: %s", SDL_GetError());
}

bool SdlWindow::readBack(std::vector<uint32_t>& argb, int& width, int& height) const {
    std::lock_guard lock(m_frameMutex);
    // Returns false until a capture has succeeded, and copies under the mutex so the size and
    // pixels match.
    if (m_capture.empty() || m_captureWidth == 0) return false;
    argb = m_capture;
    width = m_captureWidth;
    height = m_captureHeight;
    return true;
}

}  // namespace host
