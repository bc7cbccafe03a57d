// IGP: the in-game promotion screen of game state 19. A set of pages, each promoting one entry (an
// image, texts and a web link), browsed with the left and right keys or by touch, two of them
// lists with selectable rows; confirming opens the selected link in the desktop browser.
//
// Its content comes from a data pack of its own (igp_data.cpp), which pages are shown and their
// links from the application properties (igp_record.cpp); it paints with a bitmap font of the pack
// (igp_paint.cpp) and maps touches to the same action codes as the keys (igp_touch.cpp).
//
// Almost all of its state is static. It runs on the thread that runs the game's frames; the
// canvas's pointer handlers, its hide and show notifications and soft-key commands come from the
// UI thread and only post an event into a small locked queue, which the frame drains, in order,
// before each update and paint. The one instance exists only to receive soft-key commands.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/arrays.h"
#include "runtime/lang/runnable.h"

class String;
class java_util_Hashtable;
class javax_microedition_lcdui_Command;
class javax_microedition_lcdui_Displayable;
class javax_microedition_lcdui_Font;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class javax_microedition_midlet_MIDlet;

class IGP : public Object, public java_lang_Runnable {
public:
    MRC_CLASS(IGP, Object);
    using Graphics = javax_microedition_lcdui_Graphics;
    using Image = javax_microedition_lcdui_Image;
    using MIDlet = javax_microedition_midlet_MIDlet;

    // ---- states and action codes ----
    static constexpr int32_t kStateLoading = 0;
    static constexpr int32_t kStateBrowsing = 1;
    static constexpr int32_t kStateLeaving = 4;
    static constexpr int32_t kStatePaused = 5;
    static constexpr int32_t kStateOpening = 6;
    static constexpr int32_t kStateDirectLink = 7;

    static constexpr int32_t kActionRowUp = 21;
    static constexpr int32_t kActionPrevious = 23;
    static constexpr int32_t kActionNext = 24;
    static constexpr int32_t kActionConfirm = 25;
    static constexpr int32_t kActionBack = 26;
    static constexpr int32_t kActionOpen = 27;
    static constexpr int32_t kActionRowDown = 32;

    // ---- string constants (texts of the constants file) ----
    static constexpr int32_t kEmptyText = 1;
    static constexpr int32_t kTraceEnd = 44;
    static constexpr int32_t kPackName = 45;
    static constexpr int32_t kTraceShowMessage = 46;  // 46-50, one per argument
    static constexpr int32_t kTraceAlreadySetUp = 51;
    static constexpr int32_t kTraceSetUp = 52;
    static constexpr int32_t kTraceNoDisplay = 53;
    static constexpr int32_t kOffValue = 54;       // a property value that switches a page off
    static constexpr int32_t kNoValue = 55;        // likewise, and empty in the combined properties
    static constexpr int32_t kZero = 56;           // likewise; also the tens digit of a page number
    static constexpr int32_t kKeySeparator = 57;   // between a key and its value
    static constexpr int32_t kEntrySeparator = 58; // between entries of a combined property
    static constexpr int32_t kTitleKey = 59;       // the title page's key: its value is the link itself
    static constexpr int32_t kValuePlaceholder = 60;
    static constexpr int32_t kTraceQueueFull = 61;
    static constexpr int32_t kPageSuffix = 62;
    static constexpr int32_t kDirectSuffix = 63;
    static constexpr int32_t kExtraProperty = 64;  // the lists' last rows; the direct link marker
    static constexpr int32_t kAllRowsName = 65;
    static constexpr int32_t kNewRowsName = 66;
    static constexpr int32_t kVersionPrefixA = 67;  // the expected format prefix is 67 followed by 77
    static constexpr int32_t kTraceNoPack = 68;
    static constexpr int32_t kWideGlyphVersion = 69;
    static constexpr int32_t kTraceVersion = 70;    // 70 and 71
    static constexpr int32_t kLinkPrefixProperty = 72;
    static constexpr int32_t kSubstitutionMarker = 73;
    static constexpr int32_t kCatalogProperty = 74;
    static constexpr int32_t kMoreProperty = 75;    // the last page's link
    static constexpr int32_t kMessageProperty = 76;
    static constexpr int32_t kVersionPrefixB = 77;
    static constexpr int32_t kTitleProperty = 78;
    static constexpr int32_t kListProperty = 79;    // 79, 80, 81: one per list
    static constexpr int32_t kTraceNoPage = 82;
    static constexpr int32_t kTraceResult = 83;
    static constexpr int32_t kTraceEnter = 84;      // 84-86
    static constexpr int32_t kDirectLanguage = 87;
    static constexpr int32_t kDirectMarker = 88;
    static constexpr int32_t kDirectProperty = 89;
    static constexpr int32_t kLineBreak = 90;
    static constexpr int32_t kTextEncoding = 91;
    static constexpr int32_t kImageLanguageA = 92;
    static constexpr int32_t kImageLanguageB = 93;
    static constexpr int32_t kLanguagePlaceholder = 94;
    static constexpr int32_t kStoreName = 95;
    static constexpr int32_t kTraceOpen = 96;
    static constexpr int32_t kImagePageProperty = 104;

    // ---- layout of the pack and the screen ----
    static constexpr int32_t kInterfaceImages = 14;
    static constexpr int32_t kLeftArrowPressed = 4, kLeftArrow = 5, kRightArrowPressed = 6, kRightArrow = 7;
    static constexpr int32_t kBackIcon = 8, kHeaderImage = 10, kLastRowImage = 11;
    static constexpr int32_t kSoftKeyButton = 12, kSoftKeyButtonPressed = 13;
    static constexpr int32_t kLists = 3;
    static constexpr int32_t kMaxTextLines = 10;
    static constexpr int32_t kLastPageEntry = 9;
    // Steps -1 to 10: arrays, pack index, entries 1-8, the last page, release.
    static constexpr int32_t kReleaseStep = 10;
    static constexpr int32_t kBrowserWaitMs = 200;
    static constexpr int32_t kEventQueueLength = 64;

    // Colours.
    static constexpr int32_t kBlue = 0x00B4EF;
    static constexpr int32_t kRed = 0xFF0000;
    static constexpr int32_t kButtonColour = 0xCF0900;
    static constexpr int32_t kDarkButtonColour = 0xFF7F00;

    struct Statics {
        // Life cycle and state machine.
        int32_t s_state;
        int32_t s_previousState;
        int32_t s_key;
        uint8_t s_ignoreNextKey;
        int32_t s_loadIndex, s_loadCount;
        uint8_t s_initialised;
        uint8_t s_ready;
        uint8_t s_active;
        uint8_t s_useCommands;
        uint8_t s_directLinkMode, s_directLinkReady;
        MIDlet* s_midlet;
        Object* s_display;  // the canvas the screen paints on
        IGP* s_instance;
        javax_microedition_lcdui_Command* s_okCommand;
        javax_microedition_lcdui_Command* s_backCommand;
        String* s_loadingText;
        javax_microedition_lcdui_Font* s_loadingFont;

        // Pages.
        int32_t s_page, s_pageCount, s_catalogPageCount, s_enabledPageCount;
        int32_t s_titlePage, s_firstListPage, s_secondListPage, s_imagePage, s_lastPage;
        BoolArray* s_pageEnabled;
        ObjectArray* s_pageLinks;  // String per page, or null
        IntArray* s_pageKind;      // 4 for a page that got its link from the combined property

        // Lists: per list, the kept rows' links, row indices and text indices.
        ObjectArray* s_listLinks;    // String[][3]
        ObjectArray* s_listRows;     // int[][3]
        ObjectArray* s_listTexts;    // int[][3]
        uint8_t s_listMode;
        int32_t s_currentList, s_listSize, s_listVisibleRows, s_listTop, s_listSelected;

        uint8_t s_leftArrowPressed, s_rightArrowPressed;
        int32_t s_arrowPressFrames;

        // Links and properties.
        String* s_pendingLink;
        uint8_t s_linkFailed;  // no browser took the last link: the page says so until it changes
        uint8_t s_linkSubstitution;
        String* s_linkPrefixProperty;
        int32_t s_catalogLinkCount;
        String* s_directLink;
        String* s_directLinkSource;
        BoolArray* s_seenFlags;  // boolean[2]
        uint8_t s_storeFailureTraced;  // the record store's failure was logged
        String* s_customMessage;
        java_util_Hashtable* s_propertyAliases;
        String* s_versionPrefix;          // the expected start of the pack's format version
        ObjectArray* s_listPropertyNames;  // String[3]

        // The pack and its header.
        ObjectArray* s_languages;  // String[]
        int32_t s_language;
        String* s_packLabel;
        String* s_formatVersion;
        ObjectArray* s_catalogNames;  // String[]
        ObjectArray* s_listNames;     // String[][3]
        uint8_t s_packOption;
        int32_t s_packOffsetCount;   // N; 0 while the index is released
        IntArray* s_packOffsets;
        int32_t s_packDataSize;      // bytes after the index, -1 when the stream cannot tell
        bool s_packIndexDamaged;     // the last loadResources opened the pack but could not read its index
        ObjectArray* s_packCache;    // byte[] per entry, when entries are already in memory
        int32_t s_readPos;

        // Texts and font.
        ObjectArray* s_texts;  // String per text, null for an empty one
        IntArray* s_textEnds;
        ObjectArray* s_fontImages;  // Image[3]: as stored, blue, red
        ByteArray* s_glyphTable;    // (M + 1) records
        int32_t s_glyphRecordSize;  // 4, or 6 with 16-bit x and y
        int32_t s_maxGlyph;         // M
        int32_t s_spaceWidth, s_lineHeight, s_charSpacing;
        int32_t s_colouring;        // 0 as stored, 1 blue, 2 red
        IntArray* s_textWidths;     // int[10]: the line widths of the last measure
        int32_t s_textWidth, s_textHeight, s_textLines;
        int32_t s_lineExtra;
        // Fixed text indices (layoutTexts).
        int32_t s_textBase;  // n
        int32_t s_listTextBase[kLists];

        // Images.
        ObjectArray* s_images;      // Image[14]
        ObjectArray* s_pageImages;  // Image per page
        Image* s_titleImage;
        Image* s_languageImage;
        ObjectArray* s_listImages;  // Image[][3], one per row

        // Layout.
        int32_t s_screenWidth, s_screenHeight, s_centerX, s_centerY, s_topMargin, s_bottomLine, s_halfHeight;
        int32_t s_softKeyInsetLeft, s_softKeyInsetRight;
        int32_t s_openButtonX, s_openButtonY, s_openButtonWidth, s_openButtonHeight;
        int32_t s_openButtonText;
        int32_t s_listX, s_listRowTop, s_listWidth, s_rowHeight, s_listTopY, s_listUpArrowY, s_listDownArrowY;
        int32_t s_listArrowSize;

        // Touch.
        int32_t s_touchElement;
        int32_t s_touchRowOnDrag;
        int32_t s_touchWordA, s_touchWordB;

        MRC_REF_FIELDS(&Statics::s_midlet, &Statics::s_display, &Statics::s_instance, &Statics::s_okCommand,
                       &Statics::s_backCommand, &Statics::s_loadingText, &Statics::s_loadingFont,
                       &Statics::s_pageEnabled, &Statics::s_pageLinks, &Statics::s_pageKind, &Statics::s_listLinks,
                       &Statics::s_listRows, &Statics::s_listTexts, &Statics::s_pendingLink,
                       &Statics::s_linkPrefixProperty, &Statics::s_directLink, &Statics::s_directLinkSource,
                       &Statics::s_seenFlags, &Statics::s_customMessage, &Statics::s_propertyAliases,
                       &Statics::s_versionPrefix, &Statics::s_listPropertyNames, &Statics::s_languages,
                       &Statics::s_packLabel, &Statics::s_formatVersion, &Statics::s_catalogNames,
                       &Statics::s_listNames, &Statics::s_packOffsets, &Statics::s_packCache, &Statics::s_texts,
                       &Statics::s_textEnds, &Statics::s_fontImages, &Statics::s_glyphTable,
                       &Statics::s_textWidths, &Statics::s_images, &Statics::s_pageImages, &Statics::s_titleImage,
                       &Statics::s_languageImage, &Statics::s_listImages);
    };
    static Statics statics;

    // Registers the statics and the static initialiser; idempotent.
    static void registerStatics();
    // The static initialiser: the format prefix, the list property names, the property aliases,
    // the seen flags.
    static void clinit();

    // ---- life cycle and state machine (igp.cpp) ----

    // Once, from the game's constructor: the layout of a width × height screen; unless set up
    // already, the MIDlet and canvas kept, the soft keys made commands when a command listener is
    // given, the pack's header and the application properties read.
    static void showMessage(MIDlet* midlet, Object* display, int32_t width, int32_t height, Object* commandListener);
    // Each time game state 19 begins: the loading text (may be null) and the language index.
    static void enter(String* loadingText, int32_t language);
    static void selectLanguage(String* loadingText, int32_t language);
    // One step with the frame's action code; true when the screen is finished.
    static bool update(int32_t key);
    // Pausing in state 0 parks the loading in state 5; any pause clears the touch state. Resuming
    // from 5 returns to the remembered state and starts the loading over.
    static void setPaused(bool paused);
    static void openDirectLink();
    // Pages that can be shown (the menus offer the screen when there is one).
    static int32_t countLoaded() { return statics.s_enabledPageCount; }
    // The current page's list mode, list and size.
    static void setupPage();
    // Every change of s_state goes through here (traced with --trace-states).
    static void setState(int32_t state);
    void run() override {}
    void* getInterface(int32_t interfaceId) override;
    // Soft-key commands: the OK command acts as 25, the back command as 26 (posted, any thread).
    void commandAction(javax_microedition_lcdui_Command* command, javax_microedition_lcdui_Displayable* displayable);

    // ---- events from the UI thread ----
    enum class EventKind : uint8_t { Highlight, Activate, Drag, Pause, Resume, Action };
    // Any thread: queued for the frame. A full queue drops the event (traced).
    static void post(EventKind kind, int32_t x = 0, int32_t y = 0);
    // The frame's thread: runs the queued events in order.
    static void drainEvents();
    // Forgets queued events (entering the screen).
    static void clearEvents();
    // The game's per-frame entries: the queued events first, then the step or the paint.
    static bool updateFrame(int32_t key);
    static void paintFrame(Graphics* g);

    // ---- the data pack and loading (igp_data.cpp) ----

    // Reads N and the offsets of the pack; true when the index was read.
    static bool loadResources();
    // The bytes of entry i; null when absent, empty, outside the pack or unreadable.
    static ByteArray* readEntry(int32_t i);
    // Primitives at s_readPos, each advancing it; a read past the entry gives -1 / null and
    // leaves the cursor at the end.
    static int32_t readU16(ByteArray* data);
    static ByteArray* readBytes(ByteArray* data);
    static String* readString(ByteArray* data);
    static Image* readImage(ByteArray* data);
    static ObjectArray* readStringArray(ByteArray* data);
    static void loadHeader();
    static void loadStep(int32_t k);
    static void releaseResources(bool all);
    static void releasePackIndex();
    // A copy of the PNG bytes whose palette entry 1 is `rgb`, the chunk's CRC-32 recomputed, or
    // null when the bytes hold no palette with a second entry.
    static ByteArray* recolorImage(ByteArray* png, int32_t offset, int32_t length, int32_t rgb);
    // The fixed text indices for a pack with these catalogue names.
    static void layoutTexts(ObjectArray* names);
    static int32_t textIndexOkLabel() { return statics.s_textBase + 7; }
    static int32_t textIndexBackLabel() { return statics.s_textBase + 8; }

    // ---- painting, bitmap font and layout (igp_paint.cpp) ----

    static void setLayout(int32_t width, int32_t height);
    static void swapOrientation();
    static void paintOverlay(Graphics* g);
    static void paint(Graphics* g);
    static void drawProgressBar(Graphics* g, int32_t y, int32_t width, int32_t done, int32_t total);
    static void drawArrow(Graphics* g, int32_t x, int32_t y, int32_t size, int32_t colour, bool vertical,
                          bool reversed);
    static void setClipSafe(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
    static void fillGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colourA,
                             int32_t colourB, bool mirrored);
    // Column `column` of the glyph record of `code` (0 outside the table).
    static int32_t getTableByte(int32_t code, int32_t column);
    static int32_t glyphX(int32_t code);
    static int32_t glyphY(int32_t code);
    static int32_t glyphWidth(int32_t code);
    static int32_t glyphHeight(int32_t code);
    // How far a character moves the pen: 0 for characters 0 and 1 and those the font lacks.
    static int32_t glyphAdvance(int32_t code);
    // Draws text with the bitmap font (null g: measures only; s_textWidth, s_textHeight,
    // s_textLines and s_textWidths hold the result). Lines longer than `width` wrap at a space.
    static void drawGlyphs(String* text, Graphics* g, int32_t width, int32_t x, int32_t y, int32_t anchor);
    static String* buildText(int32_t index);
    static void drawString(int32_t index, Graphics* g, int32_t x, int32_t y, int32_t anchor);
    static void paintButtons(Graphics* g);
    static void paintOpenButton(Graphics* g);
    // The line that tells the player the last link found no browser.
    static void paintLinkFailure(Graphics* g);
    static void layoutOpenButton();
    static void paintListPage(Graphics* g);
    static Image* image(int32_t slot);
    static Image* pageImage(int32_t page);

    // ---- touch (igp_touch.cpp) ----

    static int32_t hitTest(int32_t x, int32_t y);
    static int32_t pointerPressed(int32_t x, int32_t y);
    static int32_t pointerDragged(int32_t x, int32_t y);
    static int32_t pointerReleased(int32_t x, int32_t y);
    static void resetTouch();

    // ---- properties, links, browser and record (igp_record.cpp) ----

    // The application property `name` (string constant), or its alias; null when neither is set.
    static String* getProperty(int32_t nameConstant);
    static String* getProperty(String* name);
    static void fillPropertyAliases();
    static bool checkProperty(String* value, int32_t mask);
    static String* parseProperty(String* text, String* key, String* fallback);
    static void readPageLink(int32_t page, String* key, int32_t mask, String* propertyName, String* fallback);
    static void readListLinks(int32_t list, ObjectArray* names, int32_t textBase, String* fallback,
                              String* propertyName);
    // The page links and enabled flags from the application properties.
    static void readPageLinks();
    static bool anyEntryMatches();
    static void prepareCustomMessage();
    // The link of the current page or selected row with the language code put in.
    static String* currentLink();
    static String* substituteLanguage(String* link);
    static void openBrowser();
    static bool requestPlatform(String* url);
    static void saveFlags();

    // ---- shared helpers ----
    static String* constant(int32_t n);
    // A trace line: the texts in order (a null text is skipped). `trace` is for what a user should
    // see (a missing pack, dropped input); `traceDebug` for the screen's own chatter (its set-up,
    // entries and links opened), which the log shows only at the debug level.
    static void trace(std::initializer_list<String*> parts);
    static void traceDebug(std::initializer_list<String*> parts);
    // Takes a pending exception; true when there was one.
    static bool caught();
};

namespace mrc {
// Registers the promotion screen's statics and initialiser (app/ wires the rest).
void registerPromoStatics();
}  // namespace mrc
