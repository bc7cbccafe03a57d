// Choosing the display back end by its type name.
#include <string_view>

#include "host/core/log.h"
#include "host/core/sync.h"
#include "platform/display/display.h"
#include "runtime/core/application.h"

namespace mrc {

namespace {

// The display becomes the context's, opened or not; the log says which (the choice among the
// debug lines, a failure for the user).
bool openAs(Display*& slot, Display* display, host::Window& window, const char* used, const char* failed) {
    // The display is stored before open, so closeDisplay can delete it even when open fails.
    slot = display;
    bool ok = display->open(&window);
    if (ok) mrc_debug("%s", used);
    else mrc_log("%s", failed);
    return ok;
}

}  // namespace

bool ApplicationImpl::openDisplay(const char16_t* type, host::Window& window) {
    // closeDisplay takes displayLock again while it is held here.
    host::CriticalSectionLock lock(displayLock);
    closeDisplay();
    // A null type becomes an empty name, which matches no type and ends as invalid. Names match
    // exactly, case included.
    std::u16string_view name = type ? std::u16string_view(type) : std::u16string_view();
    if (name == u"DDRAW")
        return openAs(display, new DDrawDisplay(), window, "openDisplay(DDRAW): Using DDRAW display type.",
                      "openDisplay(DDRAW): Could not create a DDRAW display type.");
    if (name == u"GDI")
        return openAs(display, new GdiDisplay(), window,
                      "\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n",
                      "\nApplicationImpl::openDisplay(GDI): Could not create a GDI display type.\n");
    if (name == u"AUTO") {
        // AUTO prefers DDRAW and falls back to GDI.
        if (openAs(display, new DDrawDisplay(), window,
                   "\nApplicationImpl::openDisplay(AUTO): Using DDRAW display type.\n",
                   "\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.\n"))
            return true;
        // This deletes the failed DDRAW display before the GDI one takes the slot.
        closeDisplay();
        return openAs(display, new GdiDisplay(), window,
                      "\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n",
                      "\nApplicationImpl::openDisplay(AUTO): Could not create a GDI display type.\n");
    }
    // An unknown type leaves no display open, since closeDisplay already ran.
    mrc_log("\nApplicationImpl::openDisplay(): Display type invalid.\n");
    return false;
}

void ApplicationImpl::closeDisplay() {
    host::CriticalSectionLock lock(displayLock);
    if (!display) return;
    display->close();
    delete display;
    display = nullptr;
    // frameBuffer is reset together with display, so neither is left set without the other.
    frameBuffer = nullptr;
}

}  // namespace mrc
