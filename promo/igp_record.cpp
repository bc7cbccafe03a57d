// The promotion screen's application properties (which pages show, their links), the links with
// the language put in, the browser request and the record store that marks the screen as seen.
#include <string>

#include "host/core/log.h"
#include "platform/midlet/midlet.h"
#include "platform/rms/record_store.h"
#include "promo/igp.h"
#include "runtime/core/application.h"
#include "runtime/core/object_manager.h"
#include "runtime/lang/string.h"
#include "runtime/lang/thread.h"
#include "runtime/util/hashtable.h"
#include "runtime/util/library_support.h"

namespace {

using MIDlet = javax_microedition_midlet_MIDlet;
using mrc::om;

// Shorthand for IGP's numbered texts. Any of them may come back null, which is why callers here
// test each constant before using it.
String* constant(int32_t n) { return IGP::constant(n); }
String* empty() { return constant(IGP::kEmptyText); }

// A null text and a zero-length text count the same, so a missing property and a blank one are
// treated alike.
bool isEmpty(String* s) { return isNull(s) || s->count() == 0; }

// False whenever either side is null, even when both are, so a comparison with a missing constant
// never matches.
bool same(String* a, String* b) { return !isNull(a) && !isNull(b) && a->equals(b); }

// a + b + c ..., nulls skipped.
String* join(std::initializer_list<String*> parts) {
    // The parts are gathered in native UTF-16 and made into one runtime string at the end. For
    // example, join({"ab", null, "c"}) gives "abc".
    std::u16string text;
    for (String* p : parts)
        if (!isNull(p)) text.append(p->chars, std::size_t(p->count()));
    return mrc::newString(text.data(), static_cast<int32_t>(text.size()));
}

// Where `key` + separator begins an entry of a combined property ("K1=V1;K2=V2"): at the text's
// start or after a separator, blanks between them allowed; -1 when no entry has that key.
int32_t findEntry(String* text, String* keyed) {
    String* separator = constant(IGP::kEntrySeparator);
    for (int32_t from = 0;;) {
        const int32_t at = text->indexOfString(keyed, from);
        if (at < 0) return -1;
        // Any character at or below a space counts as a blank and is stepped over. Running off the
        // start means the hit is the text's first entry.
        int32_t before = at - 1;
        while (before >= 0 && text->charAtUnchecked(before) <= u' ') --before;
        if (before < 0) return at;
        // With a null or empty separator, only a hit at the text's start (after blanks) counts as
        // an entry.
        const int32_t separatorLength = isNull(separator) ? 0 : separator->count();
        if (separatorLength > 0 && before + 1 >= separatorLength &&
            text->regionMatches(false, before + 1 - separatorLength, separator, 0, separatorLength))
            return at;
        // The search resumes one past the hit, so overlapping occurrences are still tried. The
        // loop ends only when indexOfString finds nothing.
        from = at + 1;
    }
}

IntArray* intsOf(const std::vector<int32_t>& values) {
    // An empty vector gives a zero-length array. If allocation fails, null is returned and nothing
    // is copied.
    IntArray* a = om()->newIntArray(static_cast<int32_t>(values.size()));
    for (std::size_t i = 0; !isNull(a) && i < values.size(); ++i) a->elements()[i] = values[i];
    return a;
}

void enablePage(int32_t page, String* link) {
    IGP::Statics& s = IGP::statics;
    // Out-of-range pages are ignored. A later call for the same page replaces its link, which
    // readPageLink uses to swap in a numbered link. A null link is allowed for list pages.
    if (page < 0 || page >= s.s_pageCount) return;
    s.s_pageEnabled->elements()[page] = 1;
    s.s_pageLinks->elements()[page] = link;
}

}  // namespace

// ---- properties ---------------------------------------------------------------------------------

void IGP::fillPropertyAliases() {
    // Each pair maps the text numbered by its first constant to the text numbered by its second.
    // getProperty reads the second when the first is missing.
    static constexpr int32_t kPairs[][2] = {{72, 97},  {75, 98},  {76, 99},   {74, 100},  {79, 101},
                                            {80, 102}, {64, 103}, {104, 105}, {106, 107}};
    java_util_Hashtable* aliases = statics.s_propertyAliases;
    if (isNull(aliases)) return;
    for (const auto& pair : kPairs) {
        String* key = constant(pair[0]);
        String* value = constant(pair[1]);
        // A pair whose key or value text is null is skipped on its own; the other pairs are still
        // added.
        if (!isNull(key) && !isNull(value)) aliases->put(key, value);
    }
}

String* IGP::getProperty(String* name) {
    MIDlet* midlet = statics.s_midlet;
    if (isNull(midlet) || isNull(name)) return nullptr;
    // The MIDlet answers a missing property with a marker text, never null.
    auto lookUp = [midlet](String* key) -> String* {
        String* value = midlet->getAppProperty(key);
        return isNull(value) || value->equalsCString(MIDlet::kMissingValue) ? nullptr : value;
    };
    // The property's own name is tried first. The alias table is consulted only when that lookup
    // yields nothing.
    if (String* value = lookUp(name)) return value;
    Object* alias = isNull(statics.s_propertyAliases) ? nullptr : statics.s_propertyAliases->get(name);
    // Only one level of aliasing: an alias's own alias is not followed.
    return isNull(alias) ? nullptr : lookUp(static_cast<String*>(alias));
}

String* IGP::getProperty(int32_t nameConstant) { return getProperty(constant(nameConstant)); }

// Each mask bit adds one rejection, checked on the trimmed, upper-cased text. Bit 1 rejects null
// or blank, bit 2 the off text, bit 4 the no text and the zero text. A null value passes when bit
// 1 is clear: checkProperty(nullptr, 6) is true, checkProperty(nullptr, 7) is false.
bool IGP::checkProperty(String* value, int32_t mask) {
    if (isNull(value)) return (mask & 1) == 0;
    String* trimmed = value->trim();
    String* upper = isNull(trimmed) ? nullptr : trimmed->toUpperCase();
    // If trimming or upper-casing fails, the value is rejected whatever the mask.
    if (isNull(upper)) return false;
    if ((mask & 1) && trimmed->count() == 0) return false;
    if ((mask & 2) && same(upper, constant(kOffValue))) return false;
    if ((mask & 4) && (same(upper, constant(kNoValue)) || same(upper, constant(kZero)))) return false;
    return true;
}

String* IGP::parseProperty(String* text, String* key, String* fallback) {
    // Failures return the empty text rather than null, so a mask with bit 1 set rejects them
    // downstream.
    if (isNull(text) || isNull(key) || isNull(fallback)) return empty();
    String* keyed = key->concat(constant(kKeySeparator));
    const int32_t at = isNull(keyed) ? -1 : findEntry(text, keyed);
    if (at < 0) return empty();
    const int32_t from = at + keyed->count();
    // The value runs to the next separator, or to the end of the text for the last entry.
    const int32_t end = text->indexOfString(constant(kEntrySeparator), from);
    String* value = text->substring(from, end < 0 ? text->count() : end);
    value = isNull(value) ? nullptr : value->trim();
    String* upper = isNull(value) ? nullptr : value->toUpperCase();
    if (isNull(upper)) return empty();
    // Blank, zero and no-value entries all collapse to the empty text.
    if (value->count() == 0 || same(value, constant(kZero)) || same(upper, constant(kNoValue))) return empty();
    // The off text is returned unchanged so that checkProperty's bit 2 can reject it. The title
    // key's value is used as it stands, never put into the pattern.
    if (same(upper, constant(kOffValue)) || same(key, constant(kTitleKey))) return value;
    String* pattern = fallback->trim();
    if (isEmpty(pattern)) return empty();
    String* placeholder = constant(kValuePlaceholder);
    const int32_t k = isEmpty(placeholder) ? -1 : pattern->indexOfString(placeholder);
    // A pattern without the placeholder is itself the link, and the parsed value is dropped.
    if (k < 0) return pattern;
    // Only the first placeholder is replaced; the rest of the pattern follows the value.
    return join({pattern->substring(0, k), value, pattern->substringFrom(k + placeholder->count())});
}

void IGP::readPageLink(int32_t page, String* key, int32_t mask, String* propertyName, String* fallback) {
    Statics& s = statics;
    String* value = parseProperty(getProperty(propertyName), key, fallback);
    if (!checkProperty(value, mask)) return;
    enablePage(page, value);
    // Only pages other than the title page, and in range, are counted as catalog links. enablePage
    // has already ignored out-of-range pages.
    if (page == s.s_titlePage || page < 0 || page >= s.s_pageCount) return;
    s.s_pageKind->elements()[page] = 4;
    ++s.s_catalogLinkCount;
    // The page's number, in two digits.
    if (s.s_linkSubstitution)
        enablePage(page, join({value, constant(kPageSuffix), s.s_catalogLinkCount < 10 ? constant(kZero) : nullptr,
                               String::valueOfInt(s.s_catalogLinkCount)}));
}

void IGP::readListLinks(int32_t list, ObjectArray* names, int32_t textBase, String* fallback, String* propertyName) {
    Statics& s = statics;
    // Only lists 0 and 1 exist. With the pack option no row is read, so the list gets empty arrays
    // and its page stays off.
    if (list < 0 || list > 1 || isNull(names)) return;
    std::vector<int32_t> rows, texts;
    // Sized for every row; the kept rows are copied into an exact-size array afterwards.
    ObjectArray* links = om()->newObjectArray(mrc::kClass_String, names->length);
    if (isNull(links)) return;
    int32_t kept = 0;
    if (!s.s_packOption) {
        String* property = getProperty(propertyName);
        String* lastRows = getProperty(kExtraProperty);
        String* more = getProperty(kMoreProperty);
        for (int32_t row = 0; row < names->length; ++row) {
            auto* name = static_cast<String*>(names->elements()[row]);
            const bool special = same(name, constant(kAllRowsName)) || same(name, constant(kNewRowsName));
            // The last row reads the extra property instead of the list's own. Rows named for all
            // or new rows build their link from the more property rather than the prefix.
            String* link = parseProperty(row == names->length - 1 ? lastRows : property, name, special ? more : fallback);
            if (!checkProperty(link, 7)) continue;
            links->elements()[kept++] = link;
            rows.push_back(row);
            // rows and texts stay parallel to the kept links: row index, and text number textBase
            // + row.
            texts.push_back(textBase + row);
        }
    }
    ObjectArray* keptLinks = om()->newObjectArray(mrc::kClass_String, kept);
    if (isNull(keptLinks)) return;
    for (int32_t i = 0; i < kept; ++i) keptLinks->elements()[i] = links->elements()[i];
    s.s_listLinks->elements()[list] = keptLinks;
    s.s_listRows->elements()[list] = intsOf(rows);
    s.s_listTexts->elements()[list] = intsOf(texts);
    // A list page carries no link of its own; its links live in s_listLinks.
    if (kept > 0) enablePage(list == 0 ? s.s_firstListPage : s.s_secondListPage, nullptr);
}

void IGP::readPageLinks() {
    Statics& s = statics;
    String* prefix = getProperty(kLinkPrefixProperty);
    // The prefix and the substitution flag are set first because every readPageLink and
    // readListLinks call below depends on them.
    s.s_linkPrefixProperty = isNull(prefix) ? nullptr : prefix->trim();
    String* marker = constant(kSubstitutionMarker);
    s.s_linkSubstitution =
        !isNull(s.s_linkPrefixProperty) && !isEmpty(marker) && s.s_linkPrefixProperty->indexOfString(marker) >= 0;
    // Reset before the catalog pages so that their numbers start at 1.
    s.s_catalogLinkCount = 0;
    for (int32_t p = 0; p < s.s_catalogPageCount; ++p)
        readPageLink(p, mrc::elementOrNull<String>(s.s_catalogNames, p), 7, constant(kCatalogProperty),
                     s.s_linkPrefixProperty);
    // Read after the catalog pages; readPageLink returns early for the title page, so it takes no
    // number.
    readPageLink(s.s_titlePage, constant(kTitleKey), 7, constant(kTitleProperty), s.s_linkPrefixProperty);
    s.s_listLinks = om()->newObjectArray(mrc::kClass_ObjectArray, kLists);
    s.s_listRows = om()->newObjectArray(mrc::kClass_IntArray, kLists);
    s.s_listTexts = om()->newObjectArray(mrc::kClass_IntArray, kLists);
    // If any of the three arrays fails to allocate, the lists, image page and last page all stay
    // unread.
    if (isNull(s.s_listLinks) || isNull(s.s_listRows) || isNull(s.s_listTexts)) return;
    for (int32_t list = 0; list < 2; ++list)
        readListLinks(list, mrc::elementOrNull<ObjectArray>(s.s_listNames, list), s.s_listTextBase[list],
                      s.s_linkPrefixProperty, mrc::elementOrNull<String>(s.s_listPropertyNames, list));
    String* feature = getProperty(kImagePageProperty);
    // The image page's link is the trimmed property itself; no pattern is applied.
    if (checkProperty(feature, 7)) enablePage(s.s_imagePage, feature->trim());
    String* more = getProperty(kMoreProperty);
    // The last page is read only under the pack option, when the lists have read nothing.
    if (s.s_packOption && checkProperty(more, 7)) enablePage(s.s_lastPage, more->trim());
}

bool IGP::anyEntryMatches() {
    Statics& s = statics;
    bool offered = false;
    String* wanted = constant(kDirectLanguage);
    for (int32_t i = 0; i < (isNull(s.s_languages) ? 0 : s.s_languages->length); ++i)
        offered = offered || same(static_cast<String*>(s.s_languages->elements()[i]), wanted);
    if (!offered) return false;
    String* extra = getProperty(kExtraProperty);
    String* marker = constant(kDirectMarker);
    String* link = nullptr;
    String* source = nullptr;
    // The direct link is built from the more property only when the extra property contains the
    // marker written twice in a row. Otherwise the direct property is taken untrimmed, as both
    // link and source.
    if (!isNull(extra) && !isEmpty(marker) && extra->indexOfString(marker->concat(marker)) >= 0) {
        source = getProperty(kMoreProperty);
        link = isNull(source) ? nullptr : source->trim();
        if (!isNull(link) && s.s_linkSubstitution) {
            link = link->concat(constant(kDirectSuffix));
            String* placeholder = constant(kValuePlaceholder);
            const int32_t at = isEmpty(placeholder) ? -1 : link->indexOfString(placeholder);
            // With substitution on, the first placeholder in link-plus-suffix is replaced by the
            // marker.
            if (at >= 0) link = join({link->substring(0, at), marker, link->substringFrom(at + placeholder->count())});
        }
    } else {
        link = source = getProperty(kDirectProperty);
    }
    // On failure the earlier direct link, source and ready flag are left as they were.
    if (isEmpty(link)) return false;
    s.s_directLink = link;
    s.s_directLinkSource = source;
    s.s_directLinkReady = 1;
    return true;
}

void IGP::prepareCustomMessage() {
    Statics& s = statics;
    String* value = getProperty(kMessageProperty);
    // An absent property returns before the old message is cleared, so a previous message
    // survives.
    if (isNull(value)) return;
    s.s_customMessage = nullptr;
    String* upper = value->toUpperCase();
    String* lineBreak = constant(kLineBreak);
    const std::u16string breakText = isNull(lineBreak) ? u"\n" : std::u16string(lineBreak->chars, std::size_t(lineBreak->count()));
    std::u16string out;
    int32_t lines = 1, width = 0;
    // The last space of the line: where it stands in `out`, and the line's width after it.
    std::size_t space = std::u16string::npos;
    int32_t widthAfterSpace = 0;
    // Either appends a break or turns the line's last space into one. It fails at a third line,
    // which abandons the whole message.
    auto newLine = [&](std::size_t replaceAt) {
        if (++lines > 2) return false;
        if (replaceAt == std::u16string::npos) out += breakText;
        else out.replace(replaceAt, 1, breakText);
        space = std::u16string::npos;
        return true;
    };
    for (int32_t i = 0; i < upper->count(); ++i) {
        const char16_t c = upper->charAtUnchecked(i);
        // The text is already upper-cased, so OR-ing with 0x20 lets a backslash followed by "N"
        // still read as an escaped line break.
        if (c == u'\\' && i + 1 < upper->count() && (upper->charAtUnchecked(i + 1) | 0x20) == u'n') {
            ++i;
            if (!newLine(std::u16string::npos)) return;
            width = 0;
            continue;
        }
        if (c == u'\n') {
            if (!newLine(std::u16string::npos)) return;
            width = 0;
            continue;
        }
        // One unsupported character abandons the message and leaves s_customMessage null.
        if ((c < 32 || c > 122) && c != 130) return;
        out += c;
        width += glyphAdvance(c);
        if (c == u' ') {
            space = out.size() - 1;
            widthAfterSpace = width;
        }
        if (width < s.s_screenWidth) continue;
        // The line breaks at its last space; what follows it starts the next line.
        if (space == std::u16string::npos) return;
        // Example: a space leaves width 60 and the line then reaches 120 on a 110-pixel screen.
        // The space becomes the break and the new line starts at width 40.
        const int32_t carried = width - widthAfterSpace;
        if (!newLine(space)) return;
        width = carried;
    }
    // A message with no characters stays null.
    if (!out.empty()) s.s_customMessage = mrc::newString(out.data(), static_cast<int32_t>(out.size()));
}

// ---- links and browser --------------------------------------------------------------------------

String* IGP::substituteLanguage(String* link) {
    const Statics& s = statics;
    // elementOrNull gives a null code for an out-of-range language, and join then skips it.
    auto* code = mrc::elementOrNull<String>(s.s_languages, s.s_language);
    String* placeholder = constant(kLanguagePlaceholder);
    if (!s.s_linkSubstitution || isNull(link) || isEmpty(placeholder)) return link;
    const int32_t at = link->indexOfString(placeholder);
    // A link without the placeholder gets the placeholder and code appended.
    if (at < 0) return join({link, placeholder, code});
    // The two characters after the placeholder are the code's; a link that ends sooner loses only
    // what it has.
    const int32_t rest = std::min(at + placeholder->count() + 2, link->count());
    return join({link->substring(0, at), placeholder, code, link->substringFrom(rest)});
}

String* IGP::currentLink() {
    const Statics& s = statics;
    String* link = nullptr;
    if (s.s_listMode) {
        auto* links = mrc::elementOrNull<ObjectArray>(s.s_listLinks, s.s_currentList);
        link = mrc::elementOrNull<String>(links, s.s_listSelected);
    } else {
        link = mrc::elementOrNull<String>(s.s_pageLinks, s.s_page);
    }
    // The language is put in on each call, so the stored links keep their placeholder. An empty
    // link yields null and opens nothing.
    return isEmpty(link) ? nullptr : substituteLanguage(link);
}

bool IGP::requestPlatform(String* url) {
    MIDlet* midlet = statics.s_midlet;
    // Without a MIDlet the request reports false; otherwise the MIDlet's answer is returned.
    return !isNull(midlet) && midlet->platformRequest(url);
}

void IGP::openBrowser() {
    Statics& s = statics;
    String* link = s.s_pendingLink;
    if (isEmpty(link)) return;
    // Cleared before the request, so a link is tried once and a failure is never retried.
    s.s_pendingLink = nullptr;
    traceDebug({constant(kTraceOpen), link});
    s.s_linkFailed = 0;
    requestPlatform(link);
    // No browser to start: asking again every frame would hold the screen blank; the page
    // comes back and says so instead.
    if (mrc::lib::dropPending(mrc::kClass_javax_microedition_io_ConnectionNotFoundException)) {
        s.s_linkFailed = 1;
        // Direct-link mode leaves the screen; otherwise the page comes back, with s_linkFailed
        // set.
        setState(s.s_directLinkMode ? kStateLeaving : kStateBrowsing);
        return;
    }
    if (caught()) return;
    // The platform minimises the window as the browser starts; the wait lets that begin (the game
    // thread waits at a safe point).
    java_lang_Thread::sleep(kBrowserWaitMs);
    if (caught()) return;
    setState(s.s_directLinkMode ? kStateLeaving : kStateBrowsing);
}

// Every seen flag is set in memory first, so the mark holds even when the store fails.
void IGP::saveFlags() {
    Statics& s = statics;
    for (int32_t i = 0; !isNull(s.s_seenFlags) && i < s.s_seenFlags->length; ++i) s.s_seenFlags->elements()[i] = 1;
    // The store is opened, created when absent, and closed again; no record is written in between.
    auto* store = javax_microedition_rms_RecordStore::openRecordStore(constant(kStoreName), true);
    bool failed = caught() || isNull(store);
    if (!failed) {
        store->closeRecordStore();
        failed = caught();
    }
    // A damaged store stays as it is (the mark lives on in memory); said once, not at every visit.
    if (failed && !s.s_storeFailureTraced) {
        // The flag is set before logging, so only the first failure is logged while it stays set.
        s.s_storeFailureTraced = 1;
        String* name = constant(kStoreName);
        mrc_log("IGP: the record store %s cannot be opened or written; the screen is not marked as seen",
                isNull(name) ? "(unnamed)" : name->toUtf8().c_str());
    }
}
