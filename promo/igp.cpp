// The promotion screen's life cycle, its state machine, and the queue of events from the UI thread.
#include "promo/igp.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "host/core/log.h"
#include "platform/lcdui/command.h"
#include "platform/lcdui/displayable.h"
#include "platform/lcdui/font.h"
#include "platform/midlet/midlet.h"
#include "runtime/core/application.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/string.h"
#include "runtime/util/hashtable.h"

// The one shared state that every static member reads and writes through `statics`; clinit gives
// it its starting values.
IGP::Statics IGP::statics;

namespace {

using mrc::app;
using mrc::om;

// The events of the UI thread, in the order they came. Plain values under a lock that is never
// held across an allocation, so that neither thread can stop the other at a safe point inside it.
struct Event {
    IGP::EventKind kind;
    // For the pointer kinds these are the position. For an Action event x carries the action code,
    // which drainEvents moves into s_key; y is not read for it.
    int32_t x, y;
};
// Guards g_events, g_eventCount and g_overflowTraced between post, clearEvents and drainEvents.
std::mutex g_eventLock;
// A fixed-size array, so queueing an event never allocates while the lock is held.
std::array<Event, IGP::kEventQueueLength> g_events;
// The number of queued events, from 0 to kEventQueueLength; slots at this index and above hold
// stale values.
int32_t g_eventCount = 0;
// Set at the first overflow after a clearEvents, so a full queue is traced once until the next
// clearEvents. drainEvents does not reset it.
bool g_overflowTraced = false;

// False for a null array, a negative page or one past the end; e.g. page 3 of a 3-element array is
// disabled.
bool enabled(int32_t page) {
    BoolArray* pages = IGP::statics.s_pageEnabled;
    return !isNull(pages) && page >= 0 && page < pages->length && pages->elements()[page] != 0;
}

// A null language array rejects every language, so enter then goes straight to leaving.
bool validLanguage(int32_t language) {
    ObjectArray* languages = IGP::statics.s_languages;
    return !isNull(languages) && language >= 0 && language < languages->length;
}

}  // namespace

// ---- statics ------------------------------------------------------------------------------------

void IGP::registerStatics() {
    // Makes repeated calls harmless: the statics are registered and the initialiser set only once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    mrc::StaticClass::registerStatics("IGP", &statics);
    mrc::StaticClass::setInitialiser(mrc::StaticInit::IGP, &IGP::clinit);
}

void IGP::clinit() {
    Statics& s = statics;
    String* prefix = constant(kVersionPrefixA);
    // A missing first constant leaves the version prefix null instead of concatenating onto
    // nothing.
    s.s_versionPrefix = isNull(prefix) ? nullptr : prefix->concat(constant(kVersionPrefixB));
    s.s_listPropertyNames = om()->newObjectArray(mrc::kClass_String, kLists);
    // The loop stops at once when the array could not be allocated. Slot i takes constant
    // kListProperty + i, so the list names are consecutive constants.
    for (int32_t i = 0; i < kLists && !isNull(s.s_listPropertyNames); ++i)
        s.s_listPropertyNames->elements()[i] = constant(kListProperty + i);
    s.s_seenFlags = om()->newBoolArray(2);
    s.s_propertyAliases = java_util_Hashtable::newInstance();
    fillPropertyAliases();
    // -1 means no state saved and no page chosen yet; enter later picks the first enabled page.
    s.s_previousState = -1;
    s.s_page = -1;
    s.s_colouring = 1;
}

void mrc::registerPromoStatics() { IGP::registerStatics(); }

// Null when constant n is not there, which is why callers check isNull or pass the result to
// joined.
String* IGP::constant(int32_t n) { return app()->staticClass->stringConstantOrNull(n); }

namespace {
// Null parts are skipped, so a missing constant just drops out of the line: {A, null, B} gives
// "AB".
std::string joined(std::initializer_list<String*> parts) {
    std::string line;
    for (String* part : parts)
        if (!isNull(part)) line += part->toUtf8();
    return line;
}
}  // namespace

// The text goes through "%s", so a % inside it is never read as a format directive.
void IGP::trace(std::initializer_list<String*> parts) { mrc_log("%s", joined(parts).c_str()); }
void IGP::traceDebug(std::initializer_list<String*> parts) { mrc_debug("%s", joined(parts).c_str()); }

// Clears a pending exception and reports that there was one; with none pending, nothing changes.
bool IGP::caught() {
    if (app()->getPendingException() == nullptr) return false;
    app()->clearPendingException();
    return true;
}

void* IGP::getInterface(int32_t interfaceId) {
    // The cast moves the pointer to the Runnable base, which the runtime calls through.
    if (interfaceId == mrc::kClass_java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
    // The command listener has no methods the runtime calls through its word: the object itself.
    if (interfaceId == mrc::kClass_javax_microedition_lcdui_CommandListener) return this;
    return Base::getInterface(interfaceId);
}

// ---- life cycle ---------------------------------------------------------------------------------

void IGP::showMessage(MIDlet* midlet, Object* display, int32_t width, int32_t height, Object* commandListener) {
    Statics& s = statics;
    traceDebug({constant(kTraceShowMessage), String::valueOfObject(midlet), constant(kTraceShowMessage + 1),
           String::valueOfObject(display), constant(kTraceShowMessage + 2), String::valueOfInt(width),
           constant(kTraceShowMessage + 3), String::valueOfInt(height), constant(kTraceShowMessage + 4),
           String::valueOfObject(commandListener), constant(kTraceEnd)});
    // Runs before the early returns, so every call updates the layout, even a repeated one or one
    // with no display.
    setLayout(width, height);
    if (s.s_initialised) {
        trace({constant(kTraceAlreadySetUp)});
        return;
    }
    // Returns before s_initialised is set, so a later call with a display can still do the setup.
    if (isNull(display)) {
        trace({constant(kTraceNoDisplay)});
        return;
    }
    s.s_initialised = 1;
    // Only with a command listener are commands used; s_useCommands gates commandAction and the
    // removal of the commands when leaving.
    if (!isNull(commandListener)) {
        s.s_useCommands = 1;
        s.s_instance = mrc::newObject<IGP>();
    }
    s.s_midlet = midlet;
    s.s_display = display;
    // Runs after the MIDlet and display are stored.
    loadHeader();
    traceDebug({constant(kTraceSetUp), String::valueOfInt(s.s_enabledPageCount)});
}

void IGP::enter(String* loadingText, int32_t language) {
    Statics& s = statics;
    traceDebug({constant(kTraceEnter), loadingText, constant(kTraceEnter + 1), String::valueOfInt(language),
           constant(kTraceEnter + 2), validLanguage(language) ? static_cast<String*>(s.s_languages->elements()[language])
                                                               : nullptr,
           constant(kTraceEnd)});
    // Drops events queued before this entry and re-arms the overflow trace.
    clearEvents();
    resetTouch();
    s.s_directLinkMode = 0;
    s.s_linkFailed = 0;
    if (!validLanguage(language)) {
        // A pack without this language cannot be shown: the screen finishes at once.
        setState(kStateLeaving);
        return;
    }
    // selectLanguage sets the page to 0; the loop below then replaces it with the first enabled
    // page.
    selectLanguage(loadingText, language);
    // The steps the pack needs (the last one releases its index), whatever the number of pages.
    s.s_loadCount = std::max(s.s_pageCount + 4, kReleaseStep + 1);
    saveFlags();
    // Stays -1 when the pack has no pages or none is enabled.
    s.s_page = -1;
    for (int32_t p = 0; p < s.s_pageCount; ++p)
        if (enabled(p)) {
            s.s_page = p;
            break;
        }
}

void IGP::selectLanguage(String* loadingText, int32_t language) {
    // An invalid language changes nothing at all, not even the state.
    if (!validLanguage(language)) return;
    Statics& s = statics;
    s.s_loadingText = loadingText;
    // update calls loadStep with this index before raising it, so the first step it runs is -1.
    s.s_loadIndex = -1;
    s.s_previousState = -1;
    s.s_language = language;
    setState(kStateLoading);
    s.s_page = 0;
    s.s_listTop = s.s_listSelected = 0;
    // A new widths array on every language change, kMaxTextLines entries long.
    s.s_textWidths = om()->newIntArray(kMaxTextLines);
    s.s_active = 1;
    // MIDP face 0, style 0 and size 8: system face, plain, small.
    s.s_loadingFont = javax_microedition_lcdui_Font::getFont(0, 0, 8);
    s.s_leftArrowPressed = s.s_rightArrowPressed = 0;
    s.s_arrowPressFrames = 0;
}

void IGP::setState(int32_t state) {
    // Logs only when state tracing is on and the state actually changes.
    if (host::traceStates() && state != statics.s_state) mrc_log("promotion state %d -> %d", statics.s_state, state);
    statics.s_state = state;
}

void IGP::setupPage() {
    Statics& s = statics;
    s.s_linkFailed = 0;
    // A page of -1 is never a list page.
    s.s_listMode = s.s_page >= 0 && (s.s_page == s.s_firstListPage || s.s_page == s.s_secondListPage);
    // The second list page uses list 1; every other page uses list 0.
    s.s_currentList = s.s_page == s.s_secondListPage ? 1 : 0;
    auto* links = static_cast<ObjectArray*>(mrc::elementOrNull<Object>(s.s_listLinks, s.s_currentList));
    s.s_listSize = s.s_listMode && !isNull(links) ? links->length : 0;
    // Clamps the selection into the list: size 3 with selection 5 gives 2, and size 0 gives 0.
    if (s.s_listSelected >= s.s_listSize) s.s_listSelected = std::max(s.s_listSize - 1, 0);
}

namespace {

// The next enabled page in `step` direction, wrapping; the page itself when none other is.
int32_t stepPage(int32_t page, int32_t step) {
    IGP::Statics& s = IGP::statics;
    // At most s_pageCount tries. With 4 pages and all enabled, page 3 stepping +1 wraps to 0. With
    // none enabled, a full round leads back to the starting page; with 0 pages the page is
    // returned unchanged.
    for (int32_t tries = 0; tries < s.s_pageCount; ++tries) {
        page += step;
        if (page < 0) page = s.s_pageCount - 1;
        if (page >= s.s_pageCount) page = 0;
        if (enabled(page)) break;
    }
    return page;
}

// The list goes back to its top before setupPage works out the new page's list size.
void resetListAndSetUp() {
    IGP::statics.s_listTop = IGP::statics.s_listSelected = 0;
    IGP::setupPage();
}

void browse(int32_t key) {
    IGP::Statics& s = IGP::statics;
    switch (key) {
        case IGP::kActionRowUp:
            if (s.s_listMode && s.s_listSelected >= 1) {
                --s.s_listSelected;
                // Scrolls up by one row when the selection moves above the first visible row.
                if (s.s_listSelected < s.s_listTop) --s.s_listTop;
            }
            break;
        case IGP::kActionRowDown:
            if (s.s_listMode && s.s_listSelected < s.s_listSize - 1) {
                ++s.s_listSelected;
                // E.g. with 4 visible rows and top 0, moving the selection to 4 makes the top 1.
                if (s.s_listSelected - s.s_listTop >= s.s_listVisibleRows) ++s.s_listTop;
            }
            break;
        case IGP::kActionPrevious:
            // With fewer than two enabled pages, the arrows neither turn the page nor light up.
            if (s.s_enabledPageCount < 2) break;
            s.s_page = stepPage(s.s_page, -1);
            s.s_leftArrowPressed = 1;
            resetListAndSetUp();
            break;
        case IGP::kActionNext:
            if (s.s_enabledPageCount < 2) break;
            // The left arrow's highlight (5 painted frames) holds the page where it is.
            if (!s.s_leftArrowPressed) {
                s.s_page = stepPage(s.s_page, 1);
                s.s_rightArrowPressed = 1;
            }
            // Runs even when the page is held, so the list still goes back to its top.
            resetListAndSetUp();
            break;
        case IGP::kActionConfirm:
        // The link is looked up on the next update, in the opening state.
        case IGP::kActionOpen: IGP::setState(IGP::kStateOpening); break;
        case IGP::kActionBack: IGP::setState(IGP::kStateLeaving); break;
        default: break;
    }
}

}  // namespace

// Returns true before s_ready and after the leaving step has run. In direct-link mode it is true
// until the link is ready, or whenever the state is leaving. Any other step returns false.
bool IGP::update(int32_t key) {
    Statics& s = statics;
    if (s.s_directLinkMode) return !s.s_directLinkReady || s.s_state == kStateLeaving;
    if (!s.s_ready) return true;
    // An Action event drained this frame has already put its code in s_key; the flag keeps it from
    // being overwritten, once.
    if (s.s_ignoreNextKey) s.s_ignoreNextKey = 0;
    else s.s_key = key;

    switch (s.s_state) {
        case kStateLoading:
            // With 7 steps, updates run loadStep(-1) through loadStep(6); the ninth update
            // switches to browsing.
            if (s.s_loadIndex >= s.s_loadCount) {
                setState(kStateBrowsing);
                setupPage();
            } else {
                loadStep(s.s_loadIndex);
            }
            ++s.s_loadIndex;
            break;
        case kStateBrowsing: browse(s.s_key); break;
        case kStateLeaving:
            releaseResources(true);
            if (s.s_useCommands) {
                // The commands are removed only from a display that is a Displayable; the
                // references are dropped either way, so commandAction no longer matches them.
                if (Object::instanceOf(s.s_display, mrc::kClass_javax_microedition_lcdui_Displayable)) {
                    auto* display = static_cast<javax_microedition_lcdui_Displayable*>(s.s_display);
                    display->removeCommand(s.s_okCommand);
                    display->removeCommand(s.s_backCommand);
                }
                s.s_okCommand = nullptr;
                s.s_backCommand = nullptr;
            }
            // The screen is marked inactive after leaving.
            s.s_active = 0;
            return true;
        case kStateOpening: {
            String* link = currentLink();
            // Nothing to open: back to browsing at once (keys are not read in this state).
            if (isNull(link)) setState(s.s_directLinkMode ? kStateLeaving : kStateBrowsing);
            else s.s_pendingLink = link;
            break;
        }
        default: break;
    }
    return false;
}

void IGP::setPaused(bool paused) {
    Statics& s = statics;
    if (host::traceStates()) mrc_log("promotion screen %s in state %d", paused ? "paused" : "resumed", s.s_state);
    if (paused) {
        // Only loading can be paused. In any other state, pausing just resets touch.
        if (s.s_state == kStateLoading) {
            s.s_previousState = s.s_state;
            setState(kStatePaused);
        }
        resetTouch();
    } else if (s.s_state == kStatePaused) {
        setState(s.s_previousState);
        // Resuming restores the saved state and restarts loading from its first step.
        s.s_loadIndex = -1;
    }
}

void IGP::openDirectLink() {
    Statics& s = statics;
    s.s_directLinkMode = 1;
    // Direct-link mode is set even when no entry matches, so update then takes its direct-link
    // branch.
    if (!anyEntryMatches()) return;
    s.s_pendingLink = s.s_directLink;
    setState(kStateDirectLink);
}

void IGP::commandAction(javax_microedition_lcdui_Command* command, javax_microedition_lcdui_Displayable*) {
    const Statics& s = statics;
    // Commands only post an event, so the state changes at the next drain on the frame's own
    // thread.
    if (!s.s_useCommands || isNull(command)) return;
    if (command == s.s_okCommand) post(EventKind::Action, kActionConfirm);
    else if (command == s.s_backCommand) post(EventKind::Action, kActionBack);
}

// ---- events -------------------------------------------------------------------------------------

void IGP::post(EventKind kind, int32_t x, int32_t y) {
    bool dropped = false;
    {
        std::lock_guard lock(g_eventLock);
        if (g_eventCount < kEventQueueLength) g_events[std::size_t(g_eventCount++)] = {kind, x, y};
        else dropped = !std::exchange(g_overflowTraced, true);
    }
    // Outside the lock: the trace allocates.
    if (dropped) trace({constant(kTraceQueueFull)});
}

void IGP::clearEvents() {
    std::lock_guard lock(g_eventLock);
    g_eventCount = 0;
    g_overflowTraced = false;
}

void IGP::drainEvents() {
    // Handlers run on a local copy without the lock held; events posted meanwhile wait for the
    // next drain.
    std::array<Event, kEventQueueLength> events;
    int32_t count;
    {
        std::lock_guard lock(g_eventLock);
        count = g_eventCount;
        std::copy_n(g_events.begin(), count, events.begin());
        g_eventCount = 0;
    }
    Statics& s = statics;
    for (int32_t i = 0; i < count; ++i) {
        const Event& e = events[std::size_t(i)];
        switch (e.kind) {
            // The canvas's press highlights, its release activates, its drag follows: the handlers'
            // names are crossed on purpose.
            case EventKind::Highlight: pointerDragged(e.x, e.y); break;
            case EventKind::Activate: pointerPressed(e.x, e.y); break;
            case EventKind::Drag: pointerReleased(e.x, e.y); break;
            case EventKind::Pause: setPaused(true); break;
            case EventKind::Resume: setPaused(false); break;
            case EventKind::Action:
                // Together with s_ignoreNextKey, this makes the action the key of the next update.
                s.s_key = e.x;
                s.s_ignoreNextKey = 1;
                break;
        }
    }
}

bool IGP::updateFrame(int32_t key) {
    // Draining first lets queued actions and pauses affect this frame's update.
    drainEvents();
    return update(key);
}

void IGP::paintFrame(Graphics* g) {
    // Painting drains too, so events are handled on frames that paint.
    drainEvents();
    paintOverlay(g);
}
