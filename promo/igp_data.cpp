// The promotion screen's data pack: the container, its primitives, the header read at start-up and
// the load steps that read one entry per frame while the screen opens.
//
// The pack is not trusted: every offset, size and length is checked against what holds it, so a
// cut or lying pack makes the entry (or the text, or the image) absent, never a read outside it.
#include <zlib.h>

#include <algorithm>
#include <string>

#include "host/core/log.h"
#include "platform/lcdui/command.h"
#include "platform/lcdui/displayable.h"
#include "platform/lcdui/image.h"
#include "platform/midlet/midlet.h"
#include "promo/igp.h"
#include "runtime/core/application.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "runtime/io/input_stream.h"
#include "runtime/lang/string.h"
#include "runtime/lang/system.h"

namespace {

using Image = IGP::Image;

using mrc::om;

// When the stream cannot tell how much follows the index, no entry may claim more than this.
constexpr int32_t kMaxUnknownEntry = 1 << 24;
// The eight bytes every PNG file starts with; recolorImage returns null for bytes that do not
// begin with them.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Each call opens the resource anew, and both readEntry and loadResources close what they open.
// The result is null when the name constant is missing, when the lookup raises, or when the
// resource is absent.
java_io_InputStream* openPack() {
    String* name = IGP::constant(IGP::kPackName);
    java_io_InputStream* stream = isNull(name) ? nullptr : Class::getResourceAsStream(name);
    if (IGP::caught()) return nullptr;
    return isNull(stream) ? nullptr : stream;
}

void closeQuietly(java_io_InputStream* stream) {
    if (isNull(stream)) return;
    // Any exception raised while closing is taken and dropped, so a failed close cannot leave one
    // pending for the next read.
    stream->close();
    IGP::caught();
}

// Reads exactly `length` bytes into `buffer` from `offset`: false when the stream ends first or
// fails (file streams give 0 at their end, archive entries raise).
bool readFully(java_io_InputStream* stream, ByteArray* buffer, int32_t offset, int32_t length) {
    while (length > 0) {
        const int32_t n = stream->read(buffer, offset, length);
        // A read that returns 0 or less counts as the end. Without this, a stream that keeps
        // returning 0 would loop forever.
        if (IGP::caught() || n <= 0) return false;
        offset += n;
        length -= n;
    }
    return true;
}

bool skipFully(java_io_InputStream* stream, int64_t count) {
    while (count > 0) {
        // skip may move less than asked, so the loop repeats. A skip of 0 or less ends it, because
        // a stream at its end never moves further.
        const int64_t n = stream->skip(count);
        if (IGP::caught() || n <= 0) return false;
        count -= n;
    }
    return true;
}

// Masks the signed element to 0 to 255. There is no bounds check: callers must have passed take or
// a length check first.
int32_t u8(ByteArray* data, int32_t at) { return data->elements()[at] & 0xFF; }

// A cursor that failed stays at the entry's end, so everything after it reads as absent too.
bool take(ByteArray* data, int32_t count) {
    int32_t& pos = IGP::statics.s_readPos;
    // The test is written as `pos > length - count` so that pos + count cannot overflow. For
    // example, with length 10, pos 8 and count 4, 8 > 6 fails and pos becomes 10. A count of -1
    // from a failed readU16 always fails.
    if (isNull(data) || count < 0 || pos < 0 || pos > data->length - count) {
        pos = isNull(data) ? 0 : data->length;
        return false;
    }
    pos += count;
    return true;
}

// A decoder exception or a null result both give null, so callers only test for null.
Image* createImage(ByteArray* data, int32_t offset, int32_t length) {
    Image* image = Image::createImage(data, offset, length);
    if (IGP::caught() || isNull(image)) return nullptr;
    return image;
}

// Null arrays and out-of-range indices are ignored. Loaders can therefore fill tables whose sizes
// come from the pack without checking each index.
void setRef(ObjectArray* array, int32_t i, Object* value) {
    if (!isNull(array) && i >= 0 && i < array->length) array->elements()[i] = value;
}

// An array of `rows` Image[] of the given lengths.
ObjectArray* imageRows(const int32_t* lengths, int32_t rows) {
    // Negative lengths become empty rows. If the outer array cannot be made, the loop does not run
    // and null is returned.
    ObjectArray* table = om()->newObjectArray(mrc::kClass_ObjectArray, rows);
    for (int32_t r = 0; r < rows && !isNull(table); ++r)
        table->elements()[r] = om()->newObjectArray(mrc::kClass_javax_microedition_lcdui_Image, std::max(lengths[r], 0));
    return table;
}

int32_t lengthOf(ObjectArray* a) { return isNull(a) ? 0 : a->length; }

// The pack as a fault names it: its resource, as the archive's other entries are named
// ("/promo.bar"); and its entry k ("entry k of /promo.bar").
std::string packName() {
    // Without the name constant, faults fall back to a generic phrase.
    String* pack = IGP::constant(IGP::kPackName);
    if (isNull(pack)) return "the promotion pack";
    std::string name = pack->toUtf8();
    // rfind('/', 0) only looks at position 0, so this is a starts-with test. For example,
    // "promo.bar" becomes "/promo.bar".
    return name.rfind('/', 0) == 0 ? name : "/" + name;
}
std::string entryName(int32_t k) { return mrc::packEntryName(k, packName()); }

// ---- entries --------------------------------------------------------------------------------

// Entry 1: the current language's block of texts. Texts whose span is empty, decreasing or
// outside the block's text bytes are absent.
void loadTexts(ByteArray* data) {
    IGP::Statics& s = IGP::statics;
    // Cleared first, so every early return below leaves the texts absent instead of keeping those
    // of an earlier language.
    s.s_texts = nullptr;
    s.s_textEnds = nullptr;
    // Each language block is prefixed by its u16 size. The blocks before the current language are
    // skipped whole. A size of -1 from a read past the end makes take fail and stops.
    for (int32_t language = 0; language < s.s_language; ++language)
        if (!take(data, IGP::readU16(data))) return;
    const int32_t blockSize = IGP::readU16(data);
    const int32_t blockStart = s.s_readPos;
    // Checks that the whole block fits in the entry before anything inside it is read.
    if (!take(data, blockSize)) return;
    // Inside the block: the cursor may not leave it.
    const int32_t blockEnd = s.s_readPos;
    // After the check, the cursor returns to the block's start to read its contents.
    s.s_readPos = blockStart;
    // The block starts with the length of all its text bytes, which lie back to back from
    // textStart.
    const int32_t textBytes = IGP::readU16(data);
    const int32_t textStart = s.s_readPos;
    if (!take(data, textBytes)) return;
    // Two bytes are read and not kept.
    IGP::readU16(data);
    // The text count follows. Only count - 1 end offsets are stored, each two bytes, and they must
    // end inside the block. For example, count 3 needs 4 bytes before blockEnd. A count of -1 from
    // a failed read returns.
    const int32_t count = IGP::readU16(data);
    if (count < 0 || s.s_readPos + 2 * std::max(count - 1, 0) > blockEnd) return;
    IntArray* ends = om()->newIntArray(count);
    ObjectArray* texts = om()->newObjectArray(mrc::kClass_String, count);
    if (isNull(ends) || isNull(texts)) return;
    // Ends are cumulative offsets into the text bytes; the last text always ends at textBytes.
    // With ends {5, 9} and textBytes 12, the texts span 0–5, 5–9 and 9–12.
    for (int32_t k = 0; k < count; ++k) ends->elements()[k] = k < count - 1 ? IGP::readU16(data) : textBytes;
    // Stored before decoding, so a text that is skipped stays null in the table.
    s.s_textEnds = ends;
    s.s_texts = texts;
    String* encoding = IGP::constant(IGP::kTextEncoding);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t start = k == 0 ? 0 : ends->elements()[k - 1];
        const int32_t end = ends->elements()[k];
        // A decreasing or out-of-range span leaves that text null and goes on with the next one.
        if (start < 0 || end <= start || end > textBytes) continue;
        String* text = mrc::newObject<String>();
        if (isNull(text)) return;
        text->initFromEncoded(data, textStart + start, end - start, encoding);
        // A text that cannot be decoded stays null; the others are still decoded.
        if (IGP::caught()) continue;
        texts->elements()[k] = text;
    }
}

// Entry 2: the font image in its three colourings, the glyph table, then the custom message.
void loadFont(ByteArray* data) {
    IGP::Statics& s = IGP::statics;
    // Always three slots: as stored, blue, red. A colouring that cannot be made stays null.
    s.s_fontImages = om()->newObjectArray(mrc::kClass_javax_microedition_lcdui_Image, 3);
    // The font PNG is length-prefixed; `at` is where its bytes start within the entry.
    const int32_t length = IGP::readU16(data);
    const int32_t at = s.s_readPos;
    if (!take(data, length)) return;
    setRef(s.s_fontImages, 0, createImage(data, at, length));
    const int32_t colours[2] = {IGP::kBlue, IGP::kRed};
    // recolorImage works on a copy, so slot 0 keeps the stored colours.
    for (int32_t c = 0; c < 2; ++c) {
        ByteArray* copy = IGP::recolorImage(data, at, length, colours[c]);
        if (!isNull(copy)) setRef(s.s_fontImages, c + 1, createImage(copy, 0, copy->length));
    }
    // recordBytes is the byte length of all glyph records. Each record is a 2-byte code followed
    // by r bytes, so with r = 4 and 60 bytes there are 10 records.
    const int32_t recordBytes = IGP::readU16(data);
    const int32_t maxCode = IGP::readU16(data);
    if (maxCode < 0) return;
    // r comes from the format version set by loadHeader, so the header must have been read first.
    const int32_t r = s.s_glyphRecordSize;
    // The table is indexed by code × r. Codes without a record keep all-zero bytes.
    ByteArray* table = om()->newByteArray((maxCode + 1) * r);
    if (isNull(table)) return;
    s.s_glyphTable = table;
    s.s_maxGlyph = maxCode;
    for (int32_t i = 0, records = recordBytes / (r + 2); i < records; ++i) {
        const int32_t code = IGP::readU16(data);
        const int32_t from = s.s_readPos;
        // A record running past the entry ends the loop. A code above maxCode still consumes its
        // bytes, but nothing is stored.
        if (!take(data, r)) break;
        if (code < 0 || code > maxCode) continue;
        for (int32_t b = 0; b < r; ++b) table->elements()[code * r + b] = data->elements()[from + b];
    }
    // Word spacing and line height are taken from the space glyph's record.
    s.s_spaceWidth = IGP::glyphWidth(' ');
    s.s_lineHeight = IGP::glyphHeight(' ');
    s.s_charSpacing = s.s_lineHeight == 13 ? 0 : -1;
    // Runs only once the glyph table and metrics are set.
    IGP::prepareCustomMessage();
}

void loadImages(ByteArray* data, ObjectArray* into, int32_t count) {
    // After a failed image the cursor sits at the entry's end, so every later slot stays null as
    // well.
    for (int32_t i = 0; i < count; ++i) setRef(into, i, IGP::readImage(data));
}

void loadTitlePage(ByteArray* data) {
    IGP::Statics& s = IGP::statics;
    // The title page's image comes first, then one title image per language.
    setRef(s.s_pageImages, s.s_titlePage, IGP::readImage(data));
    // Every language's image is read to advance the cursor, but only the current one is kept. With
    // 3 languages and s_language 1, four images are read and the second title is kept.
    for (int32_t language = 0; language < lengthOf(s.s_languages); ++language) {
        Image* title = IGP::readImage(data);
        if (language == s.s_language) s.s_titleImage = title;
    }
}

void loadImagePage(ByteArray* data) {
    IGP::Statics& s = IGP::statics;
    setRef(s.s_pageImages, s.s_imagePage, IGP::readImage(data));
    auto* code = mrc::elementOrNull<String>(s.s_languages, s.s_language);
    // The language image is read at most once per load, because step -1 resets it, and only when
    // the language code is known.
    if (isNull(code) || !isNull(s.s_languageImage)) return;
    // Only the two language codes named by these constants have a second image after the page
    // image.
    if (code->equals(IGP::constant(IGP::kImageLanguageA)) || code->equals(IGP::constant(IGP::kImageLanguageB)))
        s.s_languageImage = IGP::readImage(data);
}

void makeCommands() {
    IGP::Statics& s = IGP::statics;
    // Labels come from buildText, so the texts of step 1 must already be loaded.
    auto command = [](int32_t text, int32_t type) {
        auto* c = mrc::newObject<javax_microedition_lcdui_Command>();
        if (isNull(c)) return static_cast<javax_microedition_lcdui_Command*>(nullptr);
        c->Command(IGP::buildText(text), type, 1);
        return IGP::caught() ? nullptr : c;
    };
    // Types 4 and 2 are the MIDP Command.OK and Command.BACK values, both with priority 1.
    s.s_okCommand = command(IGP::textIndexOkLabel(), 4);
    s.s_backCommand = command(IGP::textIndexBackLabel(), 2);
    // When the canvas is not a Displayable, the commands are made but not attached.
    if (!Object::instanceOf(s.s_display, mrc::kClass_javax_microedition_lcdui_Displayable)) return;
    auto* display = static_cast<javax_microedition_lcdui_Displayable*>(s.s_display);
    display->addCommand(s.s_okCommand);
    display->addCommand(s.s_backCommand);
    // The single IGP instance receives the commands through commandAction.
    display->setCommandListener(s.s_instance);
}

}  // namespace

// ---- container ----------------------------------------------------------------------------------

bool IGP::loadResources() {
    Statics& s = statics;
    // The old index is dropped first, so any failure below leaves none.
    releasePackIndex();
    s.s_packIndexDamaged = false;
    // With no pack, s_packIndexDamaged stays false, which lets loadHeader report the pack as
    // missing.
    java_io_InputStream* stream = openPack();
    if (!stream) return false;
    ByteArray* head = om()->newByteArray(2);
    bool ok = !isNull(head) && readFully(stream, head, 0, 2);
    // N is a little-endian u16. For example, the bytes 0x0B 0x00 give 11.
    const int32_t n = ok ? u8(head, 0) | u8(head, 1) << 8 : 0;
    ByteArray* table = ok ? om()->newByteArray(4 * n) : nullptr;
    IntArray* offsets = ok ? om()->newIntArray(n) : nullptr;
    ok = ok && !isNull(table) && !isNull(offsets) && readFully(stream, table, 0, 4 * n);
    if (ok) {
        // Each offset is four little-endian bytes. They are combined as unsigned values so that
        // the top byte's shift stays defined.
        for (int32_t i = 0; i < n; ++i)
            offsets->elements()[i] = static_cast<int32_t>(uint32_t(u8(table, 4 * i)) | uint32_t(u8(table, 4 * i + 1)) << 8 |
                                                          uint32_t(u8(table, 4 * i + 2)) << 16 |
                                                          uint32_t(u8(table, 4 * i + 3)) << 24);
        // Whatever remains after the index is the data size. A failed or non-positive answer gives
        // -1, and readEntry then uses kMaxUnknownEntry as the limit.
        const int32_t available = stream->available();
        s.s_packDataSize = caught() || available <= 0 ? -1 : available;
        s.s_packOffsets = offsets;
        s.s_packOffsetCount = n;
    } else {
        // The flag tells loadHeader that this fault has already been reported.
        s.s_packIndexDamaged = true;
        mrc::reportDataFault("IGP::loadResources", packName(), "its index of %d entries cannot be read", n);
    }
    // The stream is never kept; each readEntry opens the pack again.
    closeQuietly(stream);
    return ok;
}

void IGP::releasePackIndex() {
    // Only the index is dropped; s_packCache is left as it is.
    statics.s_packOffsets = nullptr;
    statics.s_packOffsetCount = 0;
}

ByteArray* IGP::readEntry(int32_t i) {
    const Statics& s = statics;
    // Entry i spans offsets i to i+1, measured from the end of the index. N offsets therefore
    // bound N - 1 entries: with N = 11, the entries are 0 to 9.
    if (i < 0 || i >= s.s_packOffsetCount - 1 || isNull(s.s_packOffsets) || s.s_packOffsets->length < s.s_packOffsetCount)
        return nullptr;
    // When a cache is present, entries come from memory and the stream is not opened.
    if (!isNull(s.s_packCache)) return mrc::elementOrNull<ByteArray>(s.s_packCache, i);
    const int32_t from = s.s_packOffsets->elements()[i];
    const int32_t to = s.s_packOffsets->elements()[i + 1];
    // 64-bit, so that to - from cannot overflow for offsets of opposite sign.
    const int64_t size = int64_t(to) - from;
    const int32_t limit = s.s_packDataSize >= 0 ? s.s_packDataSize : kMaxUnknownEntry;
    // A negative start, an empty or reversed span, or a span past the data size gives null. For
    // example, from 100 and to 80 gives size -20.
    if (from < 0 || size <= 0 || to > limit || size > limit) return nullptr;
    java_io_InputStream* stream = openPack();
    if (!stream) return nullptr;
    ByteArray* data = om()->newByteArray(static_cast<int32_t>(size));
    // Skips the 2-byte count, the 4N-byte table and the entry's offset. For N = 11 and from 100,
    // that is 146 bytes.
    const bool ok = !isNull(data) && skipFully(stream, 2 + 4 * int64_t(s.s_packOffsetCount) + from) &&
                    readFully(stream, data, 0, static_cast<int32_t>(size));
    closeQuietly(stream);
    return ok ? data : nullptr;
}

int32_t IGP::readU16(ByteArray* data) {
    const int32_t at = statics.s_readPos;
    // Little-endian. -1 marks a failed read, since any real value is between 0 and 65535.
    if (!take(data, 2)) return -1;
    return u8(data, at) | u8(data, at + 1) << 8;
}

ByteArray* IGP::readBytes(ByteArray* data) {
    // A failed length of -1 makes take fail, so nothing is allocated.
    const int32_t length = readU16(data);
    const int32_t at = statics.s_readPos;
    if (!take(data, length)) return nullptr;
    ByteArray* bytes = om()->newByteArray(length);
    if (isNull(bytes)) return nullptr;
    std::copy_n(data->elements() + at, length, bytes->elements());
    return bytes;
}

String* IGP::readString(ByteArray* data) {
    const int32_t length = readU16(data);
    const int32_t at = statics.s_readPos;
    if (!take(data, length)) return nullptr;
    String* text = mrc::newObject<String>();
    if (isNull(text)) return nullptr;
    // Plain byte decoding, unlike the texts of entry 1, which use the encoding named by
    // kTextEncoding.
    text->initFromBytes(data, at, length);
    return text;
}

IGP::Image* IGP::readImage(ByteArray* data) {
    const int32_t length = readU16(data);
    const int32_t at = statics.s_readPos;
    if (!take(data, length)) return nullptr;
    return createImage(data, at, length);
}

ObjectArray* IGP::readStringArray(ByteArray* data) {
    const int32_t count = readU16(data);
    // Every string takes two bytes at least: a count the entry cannot hold is refused before
    // anything is allocated for it.
    if (count < 0 || isNull(data) || count > (data->length - statics.s_readPos) / 2) {
        // A count of -1 always fails take, sending the cursor to the entry's end so every later
        // read fails too.
        take(data, -1);
        return nullptr;
    }
    ObjectArray* strings = om()->newObjectArray(mrc::kClass_String, count);
    for (int32_t i = 0; i < count && !isNull(strings); ++i) {
        String* text = readString(data);
        // One unreadable string makes the whole array null.
        if (isNull(text)) return nullptr;
        strings->elements()[i] = text;
    }
    return strings;
}

ByteArray* IGP::recolorImage(ByteArray* png, int32_t offset, int32_t length, int32_t rgb) {
    // The bytes must lie inside the array and hold at least the 8-byte signature.
    if (isNull(png) || offset < 0 || length < 8 || offset > png->length - length) return nullptr;
    ByteArray* copy = om()->newByteArray(length);
    if (isNull(copy)) return nullptr;
    std::copy_n(png->elements() + offset, length, copy->elements());
    auto* bytes = reinterpret_cast<uint8_t*>(copy->elements());
    if (!std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes)) return nullptr;
    // Chunks: a 4-byte big-endian length, the type, the data, the CRC of type and data.
    for (int64_t at = 8; at + 12 <= length;) {
        const uint32_t size = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
                              bytes[at + 3];
        // The check on size alone comes first, so an oversized value is refused before it is added
        // to `at`.
        if (size > uint32_t(length) || at + 12 + int64_t(size) > length) return nullptr;
        uint8_t* type = bytes + at + 4;
        if (std::equal(type, type + 4, "PLTE")) {
            // PLTE data are RGB triples, so entry 1 needs at least 6 bytes.
            if (size < 6) return nullptr;
            // type + 4 is where the data start, so bytes 3 to 5 of the data are palette entry 1.
            type[4 + 3] = uint8_t(rgb >> 16);
            type[4 + 4] = uint8_t(rgb >> 8);
            type[4 + 5] = uint8_t(rgb);
            // The PNG CRC-32 covers the type and the data (size + 4 bytes). It is written
            // big-endian just after the data.
            const uLong crc = crc32(crc32(0, nullptr, 0), type, static_cast<uInt>(size + 4));
            uint8_t* end = type + 4 + size;
            end[0] = uint8_t(crc >> 24);
            end[1] = uint8_t(crc >> 16);
            end[2] = uint8_t(crc >> 8);
            end[3] = uint8_t(crc);
            return copy;
        }
        // PNG places PLTE before IDAT. Reaching IDAT or IEND therefore means the image has no
        // palette.
        if (std::equal(type, type + 4, "IDAT") || std::equal(type, type + 4, "IEND")) return nullptr;
        at += 12 + int64_t(size);
    }
    return nullptr;
}

// ---- header ---------------------------------------------------------------------------------------

void IGP::layoutTexts(ObjectArray* names) {
    Statics& s = statics;
    // n is the number of catalogue names minus one, plus 4, and at least 4. For example, 5 names
    // give n = 8 and a list 0 base of 22.
    const int32_t n = std::max(lengthOf(names) - 1, 0) + 4;
    s.s_textBase = n;
    // Each following list starts after the previous list's names. With lists of 6 and 4 names, the
    // bases are 22, 28 and 32. s_listNames must already be read.
    s.s_listTextBase[0] = n + 14;
    for (int32_t list = 1; list < kLists; ++list)
        s.s_listTextBase[list] =
            s.s_listTextBase[list - 1] + lengthOf(mrc::elementOrNull<ObjectArray>(s.s_listNames, list - 1));
}

void IGP::loadHeader() {
    Statics& s = statics;
    // A missing pack is traced here; a damaged index has already been reported.
    if (!loadResources()) {
        // A damaged index was said by the reader, naming the pack.
        if (!s.s_packIndexDamaged) trace({constant(kTraceNoPack), mrc::newString((" (" + packName() + ")").c_str())});
        return;
    }
    // Entry 0 is the header. The index is dropped at once, and load step 0 reads it again.
    ByteArray* header = readEntry(0);
    releasePackIndex();
    s.s_readPos = 0;
    // The first u16 is read and not kept.
    readU16(header);
    s.s_packLabel = readString(header);
    s.s_languages = readStringArray(header);
    s.s_catalogNames = readStringArray(header);
    s.s_listNames = om()->newObjectArray(mrc::kClass_ObjectArray, kLists);
    bool complete = !isNull(s.s_packLabel) && !isNull(s.s_languages) && !isNull(s.s_catalogNames);
    for (int32_t list = 0; list < kLists; ++list) {
        ObjectArray* names = readStringArray(header);
        complete = complete && !isNull(names);
        setRef(s.s_listNames, list, names);
    }
    const int32_t option = readU16(header);
    // Option 1 adds the last page, and load step 9 reads its image.
    s.s_packOption = option == 1;
    s.s_formatVersion = readString(header);
    if (!complete || option < 0 || isNull(s.s_formatVersion)) {
        // Nulled so that nothing is built from a partial header.
        s.s_languages = s.s_catalogNames = s.s_listNames = nullptr;
        // The pack opened: its header is damaged, not missing.
        mrc::reportDataFault("IGP::loadHeader", entryName(0), "the header cannot be read: the screen is not offered");
        return;
    }
    // Only an exact match with this version gives 6-byte glyph records.
    s.s_glyphRecordSize = s.s_formatVersion->equals(constant(kWideGlyphVersion)) ? 6 : 4;
    // The trace's words, as a fault of the header: said once, naming it and quoting what it holds.
    if (isNull(s.s_versionPrefix) || !s.s_formatVersion->startsWith(s.s_versionPrefix)) {
        String* said = constant(kTraceVersion);
        String* between = constant(kTraceVersion + 1);
        mrc::reportDataFault("IGP::loadHeader", entryName(0), "%s\"%s\"%s\"%s\"",
                             isNull(said) ? "" : said->toUtf8().c_str(), s.s_formatVersion->toUtf8().c_str(),
                             isNull(between) ? "" : between->toUtf8().c_str(),
                             isNull(s.s_versionPrefix) ? "" : s.s_versionPrefix->toUtf8().c_str());
    }

    s.s_catalogPageCount = s.s_catalogNames->length;
    // Pages are laid out as the catalogue pages, then title, first list, second list, image page,
    // and the last page when the option is set. For example, 5 catalogue pages with option 1 give
    // 10 pages: title 5, lists 6 and 7, image 8, last 9.
    s.s_pageCount = s.s_catalogPageCount + 4 + (s.s_packOption ? 1 : 0);
    s.s_titlePage = s.s_catalogPageCount;
    s.s_firstListPage = s.s_catalogPageCount + 1;
    s.s_secondListPage = s.s_catalogPageCount + 2;
    s.s_imagePage = s.s_catalogPageCount + 3;
    s.s_lastPage = s.s_catalogPageCount + 4;
    layoutTexts(s.s_catalogNames);
    s.s_pageEnabled = om()->newBoolArray(s.s_pageCount);
    s.s_pageLinks = om()->newObjectArray(mrc::kClass_String, s.s_pageCount);
    s.s_pageKind = om()->newIntArray(s.s_pageCount);
    if (isNull(s.s_pageEnabled) || isNull(s.s_pageLinks) || isNull(s.s_pageKind)) return;
    readPageLinks();
    s.s_enabledPageCount = 0;
    // s_enabledPageCount is the number countLoaded reports.
    for (int32_t p = 0; p < s.s_pageCount; ++p) s.s_enabledPageCount += s.s_pageEnabled->elements()[p] != 0;
    s.s_ready = s.s_enabledPageCount > 0;
    // The links are the application's properties: naming where they are read from.
    if (!s.s_ready)
        trace({constant(kTraceNoPage),
               mrc::newString((std::string(" (in the properties of /") + MIDlet::kPropertiesResource + ")").c_str())});
    traceDebug({constant(kTraceResult), String::valueOfInt(s.s_enabledPageCount)});
}

// ---- load steps -----------------------------------------------------------------------------------

void IGP::loadStep(int32_t k) {
    // Lives for the whole step.
    const mrc::ReaderReturnCheck check("IGP::loadStep");
    Statics& s = statics;
    // Step -1 sizes the image arrays from the header before any entry is read.
    if (k == -1) {
        s.s_images = om()->newObjectArray(mrc::kClass_javax_microedition_lcdui_Image, kInterfaceImages);
        s.s_pageImages = om()->newObjectArray(mrc::kClass_javax_microedition_lcdui_Image, std::max(s.s_pageCount, 0));
        int32_t rows[kLists];
        for (int32_t list = 0; list < kLists; ++list)
            rows[list] = lengthOf(mrc::elementOrNull<ObjectArray>(s.s_listNames, list));
        s.s_listImages = imageRows(rows, kLists);
        s.s_titleImage = s.s_languageImage = nullptr;
        return;
    }
    // Step 0 reopens the index that loadHeader released; the entry steps depend on it.
    if (k == 0) {
        loadResources();
        return;
    }
    // Step 10 drops the index once every entry has been read.
    if (k == kReleaseStep) {
        releasePackIndex();
        java_lang_System::gc();
        return;
    }
    // Step 9 does nothing without the pack option, since that page does not exist then.
    if (k == kLastPageEntry && !s.s_packOption) return;
    if (k < 0 || k > kLastPageEntry) return;
    // When the index is missing, data is null. take then fails on every read, so the loaders leave
    // everything absent.
    ByteArray* data = readEntry(k);
    // Every entry is read from its own start.
    s.s_readPos = 0;
    // The pictures' decoder names the entry it decodes.
    mrc::DataEntryScope named(entryName(k));
    // Without the font or the interface pictures every page would be blank, its arrows and its
    // back button unseen while its keys still open links: the screen leaves instead.
    auto unreadable = [&](const char* what) {
        mrc::reportDataFault("IGP", entryName(k), "%s cannot be read; leaving the screen", what);
        setState(kStateLeaving);
    };
    switch (k) {
        case 1:
            loadTexts(data);
            // Commands need the OK and back labels, which are texts of this same entry.
            if (s.s_useCommands) makeCommands();
            break;
        case 2:
            loadFont(data);
            // Only the as-stored font counts; missing colourings do not make the screen leave.
            if (isNull(mrc::elementOrNull<Image>(s.s_fontImages, 0))) unreadable("the font");
            break;
        case 3:
            // A present but partly unreadable entry still loads; only its failed slots stay null.
            if (isNull(data)) unreadable("the interface pictures");
            else loadImages(data, s.s_images, kInterfaceImages);
            break;
        case 4: loadImages(data, s.s_pageImages, s.s_catalogPageCount); break;
        case 5: loadTitlePage(data); break;
        case 6:
        case 7: {
            // Every row but the last has an image of its own; the last shows interface image 11.
            auto* row = mrc::elementOrNull<ObjectArray>(s.s_listImages, k - 6);
            // Entries 6 and 7 fill the row images of lists 0 and 1. No entry fills list 2 here.
            loadImages(data, row, lengthOf(row) - 1);
            break;
        }
        case 8: loadImagePage(data); break;
        case kLastPageEntry: setRef(s.s_pageImages, s.s_lastPage, readImage(data)); break;
        default: break;
    }
}

void IGP::releaseResources(bool) {
    // Every resource is dropped whatever the argument.
    Statics& s = statics;
    s.s_listImages = nullptr;
    s.s_pageImages = nullptr;
    s.s_titleImage = nullptr;
    s.s_languageImage = nullptr;
    releasePackIndex();
    s.s_glyphTable = nullptr;
    s.s_maxGlyph = 0;
    s.s_fontImages = nullptr;
    s.s_images = nullptr;
    s.s_texts = nullptr;
    s.s_textEnds = nullptr;
    s.s_loadingText = nullptr;
    s.s_customMessage = nullptr;
    // A collection is requested once the references are gone.
    java_lang_System::gc();
}
