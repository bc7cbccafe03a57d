/*
 * Implements the MIDlet base class. Construction registers the class statics, fills a Hashtable
 * with the "key: value" lines of the text the application returns for "app.jad", and only then
 * stores this object as the statics' instance. getAppProperty reads that table and falls back to a
 * new placeholder String. The remaining requests are passed to the application: notifyDestroyed
 * stops it and platformRequest opens a URL. readStreamText, a helper, drains a stream into a
 * String.
 */
#include "platform/midlet/midlet.h"

#include "host/core/log.h"
#include "platform/io/file.h"
#include "runtime/core/application.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/static_class.h"
#include "runtime/io/input_stream.h"
#include "runtime/lang/string.h"
#include "runtime/lang/throwable.h"
#include "runtime/util/hashtable.h"
#include "runtime/util/library_support.h"

using MIDlet = javax_microedition_midlet_MIDlet;

MIDlet::Statics MIDlet::statics{};

void MIDlet::registerStatics() {
    // A function-local flag turns every later call into a no-op, so the statics reach StaticClass
    // once however many MIDlets are built.
    static bool registered = false;
    if (registered) return;
    registered = true;
    mrc::StaticClass::registerStatics("javax_microedition_midlet_MIDlet", &statics);
}

void javax_microedition_midlet_MIDlet::MIDlet() {
    registerStatics();
    // The table must exist before loading, because loadJadProperties(String*) returns at once when
    // properties is null.
    properties = java_util_Hashtable::newInstance(kPropertiesCapacity);
    loadJadProperties();
    statics.instance = this;
}

String* MIDlet::getAppProperty(String* key) {
    // A null table, such as one whose allocation failed, reads like a missing key; each miss
    // allocates a new placeholder String.
    Object* value = isNull(properties) ? nullptr : properties->get(key);
    if (!isNull(value)) return static_cast<String*>(value);
    return mrc::newString(kMissingValue);
}

void MIDlet::loadJadProperties() {
    String* text = mrc::ApplicationImpl::getInstance()->getAppProperty(kPropertiesResource);
    // A missing or empty text leaves the table empty, and no fault is reported.
    if (isNull(text) || text->count() == 0) return;
    loadJadProperties(text);
}

namespace {

// The properties' entry of data.bar, as a fault names it.
constexpr const char* kJadEntry = "/app.jad";

// True when every code unit in [begin, end) is at most U+0020, so spaces, tabs and CRs count as
// blank; an empty range is blank.
bool blank(String* text, int32_t begin, int32_t end) {
    for (int32_t i = begin; i < end; ++i)
        if (text->charAtUnchecked(i) > u' ') return false;
    return true;
}

}  // namespace

void MIDlet::loadJadProperties(String* text) {
    if (isNull(text) || mrc::lib::isNullReported(properties)) return;
    int32_t end = text->count();
    int32_t line = 1;
    for (int32_t pos = 0; pos < end; ++line) {
        int32_t lineEnd = text->indexOf(u'\n', pos);
        if (lineEnd < 0) lineEnd = end;
        int32_t colon = text->indexOf(u':', pos);
        // The key is cut at the line's own ':' only: a colon further on belongs to a later line.
        if (colon < 0 || colon >= lineEnd) {
            if (!blank(text, pos, lineEnd))
                mrc::reportDataFault("MIDlet::loadJadProperties()", kJadEntry, "line %d has no ':', skipped", line);
            pos = lineEnd + 1;
            continue;
        }
        // The lineEnd > colon + 1 test keeps valueEnd from falling below colon + 1, so the value's
        // substring range is never inverted when nothing follows the colon.
        int32_t valueEnd = lineEnd > colon + 1 && text->charAtUnchecked(lineEnd - 1) == u'\r' ? lineEnd - 1 : lineEnd;
        String* key = text->substring(pos, colon);
        if (!isNull(key)) key = key->trim();
        String* value = text->substring(colon + 1, valueEnd);
        if (!isNull(value)) value = value->trim();
        // A failed substring or trim stops the whole load at this line; entries put before it stay
        // in the table.
        if (isNull(key) || isNull(value)) {
            mrc_log("MIDlet::loadJadProperties(): out of memory at line %d", line);
            return;
        }
        properties->put(key, value);
        pos = lineEnd + 1;
    }
}

void MIDlet::notifyDestroyed() { mrc::ApplicationImpl::getInstance()->stop(); }

bool MIDlet::platformRequest(String* url) {
    // A null URL is reported and returns false without reaching the application; other URLs are
    // passed to it as UTF-8.
    if (mrc::lib::isNullReported(url)) return false;
    // As a device that cannot handle the URL does, so that the caller can tell the player.
    if (!mrc::ApplicationImpl::getInstance()->openUrl(url->toUtf8().c_str()))
        mrc::raise(mrc::kClass_javax_microedition_io_ConnectionNotFoundException, url);
    return false;
}

namespace mrc {

String* readStreamText(java_io_InputStream* stream) {
    // The stream is closed as soon as reading ends, even when it failed. A failed String
    // allocation also returns null.
    if (isNull(stream)) return nullptr;
    ByteArray* bytes = readAllBytes(stream);
    stream->close();
    if (isNull(bytes)) return nullptr;
    auto* text = newObject<String>();
    if (text) text->initFromBytes(bytes);
    return text;
}

}  // namespace mrc
