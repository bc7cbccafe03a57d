// The java.io streams: byte-array streams, the base-class defaults, the data streams and the
// print stream, each over the real streams of the runtime.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/core/log_sinks.h"
#include "runtime/io/byte_array_input_stream.h"
#include "runtime/io/byte_array_output_stream.h"
#include "runtime/io/data_input_stream.h"
#include "runtime/io/data_output_stream.h"
#include "runtime/io/print_stream.h"
#include "runtime/lang/throwable.h"
#include "tests/runtime/util/library_fixture.h"

namespace {

using namespace mrc::test;

// An input stream that serves the bytes of a C++ string and raises java_io_IOException when it
// reaches byte `failAt`; it implements only read(), so every other operation is the default.
class ScriptedInput : public java_io_InputStream {
public:
    using Base = java_io_InputStream;
    // Carries the class id of java_io_InputStream itself rather than one of its own;
    // ScriptedOutput does the same with the output base.
    static constexpr uint16_t kClassId = mrc::kClass_java_io_InputStream;

    // data keeps pointing into the caller's characters, so the storage behind `bytes` must outlive
    // the stream; the string literals used in these tests have static storage.
    static ScriptedInput* create(std::string_view bytes, int32_t failAt = -1) {
        auto* s = mrc::newObject<ScriptedInput>();
        s->data = bytes.data();
        s->size = static_cast<int32_t>(bytes.size());
        s->failAt = failAt;
        return s;
    }
    int32_t read() override {
        // Failure is checked before the end, so a failAt equal to size raises where -1 would
        // otherwise come. pos does not move past failAt, so every later read raises again, as the
        // late stream in InputFailureEndsTheBlockAfterTheFirstByte shows.
        if (pos == failAt) {
            mrc::raise(mrc::kClass_java_io_IOException);
            // raise leaves the exception pending and returns, so the read still has to hand back
            // -1 as its result.
            return -1;
        }
        // The uint8_t cast turns bytes from 0x80 up into 128..255 rather than negative values, so
        // -1 means only the end.
        return pos < size ? static_cast<uint8_t>(data[pos++]) : -1;
    }
    using java_io_InputStream::read;

    const char* data;
    int32_t size;
    int32_t pos;
    int32_t failAt;
};

// An output stream that appends each byte of write(int) to a test-owned string and raises
// java_io_IOException at byte `failAt`.
class ScriptedOutput : public java_io_OutputStream {
public:
    using Base = java_io_OutputStream;
    static constexpr uint16_t kClassId = mrc::kClass_java_io_OutputStream;

    static ScriptedOutput* create(std::string* sink, int32_t failAt = -1) {
        auto* s = mrc::newObject<ScriptedOutput>();
        s->sink = sink;
        s->failAt = failAt;
        return s;
    }
    // Counts against everything the sink already holds, so failAt is a byte position in the sink;
    // with a fresh sink, failAt 0 refuses the very first byte.
    void write(int32_t b) override {
        if (static_cast<int32_t>(sink->size()) == failAt) {
            mrc::raise(mrc::kClass_java_io_IOException);
            return;
        }
        // Only the low 8 bits of b survive the char cast.
        sink->push_back(static_cast<char>(b));
    }
    using java_io_OutputStream::write;

    // Not owned: the test's string must outlive the stream.
    std::string* sink;
    int32_t failAt;
};

// Bytes from..to-1, each as a char, so range(5, 20) is 15 bytes valued 5 to 19.
std::string range(int from, int to) {
    std::string s;
    for (int i = from; i < to; ++i) s.push_back(static_cast<char>(i));
    return s;
}

class ByteArrayStreams : public LibraryTest {};
class StreamDefaults : public LibraryTest {};
class DataStreams : public LibraryTest {};
class PrintStreams : public LibraryTest {};

TEST_F(ByteArrayStreams, InputServesItsRangeAndReturnsToTheMark) {
    // Offset 5 and length 100 over 20 bytes: count is clamped to 20 and pos starts at 5, so the
    // reads give 5..19. reset returns to 5, the initial mark. After reading 5 and 6 the mark moves
    // to 7, skip(3) goes to 10, skip(-4) does nothing and reset comes back to 7. After 7 is read,
    // skip(1000) stops at 20 - 8 = 12.
    auto* s = java_io_ByteArrayInputStream::newInstance(byteArray(range(0, 20)), 5, 100);
    EXPECT_EQ(s->count, 20);
    std::string got;
    for (int32_t c; (c = s->read()) != -1;) got.push_back(static_cast<char>(c));
    EXPECT_EQ(got, range(5, 20));
    EXPECT_EQ(s->available(), 0);
    s->reset();
    EXPECT_EQ(s->read(), 5);
    EXPECT_EQ(s->read(), 6);
    s->mark(0);
    EXPECT_EQ(s->skip(3), 3);
    EXPECT_EQ(s->skip(-4), 0);
    s->reset();
    EXPECT_EQ(s->read(), 7);
    EXPECT_EQ(s->skip(1000), 12);
    EXPECT_TRUE(s->markSupported());
    EXPECT_EQ(takePending(), "");
    // The stream's methods may take its monitor; none may still hold it once they return.
    EXPECT_FALSE(impl()->monitors.heldByCurrentThread(s));
}

// Each case starts from a fresh "abcdef" stream, skips first, then reads into a zeroed array. At
// the end (skipFirst 6) a zero length gives -1, though elsewhere it gives 0. Offset 2147483647
// with length 1 overflows off + len and is refused even at the end, so the range check comes
// first. Offset 1 and length 10 into 12 bytes yield the 6 bytes left, written to indices 1..6.
TEST_F(ByteArrayStreams, BlockReadsCheckTheRangeBeforeTheEnd) {
    struct Case {
        int32_t skipFirst, off, len, destLength;
        int32_t result;
        const char* dest;  // hex of the destination afterwards
        const char* pending;
    } cases[] = {
        {0, 0, 4, 4, 4, "61626364", ""},
        {0, 1, 10, 12, 6, "006162636465660000000000", ""},
        {0, 0, 0, 4, 0, "00000000", ""},
        {6, 0, 0, 4, -1, "00000000", ""},
        {6, 0, 2, 4, -1, "00000000", ""},
        {4, 1, 3, 4, 2, "00656600", ""},
        {0, -1, 2, 4, -1, "00000000", "IndexOutOfBoundsException"},
        {0, 3, 2, 4, -1, "00000000", "IndexOutOfBoundsException"},
        {0, 0, -1, 4, -1, "00000000", "IndexOutOfBoundsException"},
        {6, 2147483647, 1, 4, -1, "00000000", "IndexOutOfBoundsException"},
    };
    for (const Case& c : cases) {
        auto* s = java_io_ByteArrayInputStream::newInstance(byteArray("abcdef"));
        s->skip(c.skipFirst);
        ByteArray* dest = om()->newByteArray(c.destLength);
        const int32_t before = s->pos;
        EXPECT_EQ(s->read(dest, c.off, c.len), c.result) << c.off << "," << c.len;
        std::string expected = c.dest;
        // Two hex digits stand for each byte, so the expected text is cut to the destination's
        // length.
        if (expected.size() > 2u * c.destLength) expected.resize(2u * c.destLength);
        // hexOfBytes writes an empty array as "_", as the reset in
        // ToByteArrayHandsOutTheBufferOnlyWhenClosedAndFull shows.
        EXPECT_EQ(hexOfBytes(dest), expected == "" ? "_" : expected) << c.off << "," << c.len;
        EXPECT_EQ(takePending(), c.pending) << c.off << "," << c.len;
        // A refused or ended read must leave the position where it was.
        if (c.result < 0) {
            EXPECT_EQ(s->pos, before);
        }
        EXPECT_FALSE(impl()->monitors.heldByCurrentThread(s));
    }
}

TEST_F(ByteArrayStreams, InputOutsideItsArrayNeverReadsOutside) {
    host::LogCapture log;
    // Position -2 lies before the array. read() reports the end with
    // ArrayIndexOutOfBoundsException pending, while the block read's range check gives
    // IndexOutOfBoundsException.
    auto* before = java_io_ByteArrayInputStream::newInstance(byteArray("abc"), -2, 3);
    EXPECT_EQ(before->read(), -1);
    EXPECT_EQ(takePending(), "ArrayIndexOutOfBoundsException");
    ByteArray* dest = om()->newByteArray(4);
    EXPECT_EQ(before->read(dest, 0, 4), -1);
    EXPECT_EQ(takePending(), "IndexOutOfBoundsException");

    // A null array is logged as a NullPointer trace rather than left pending. The stream then
    // reads as empty, even into a null destination.
    auto* none = java_io_ByteArrayInputStream::newInstance(nullptr);
    EXPECT_TRUE(log.contains("NullPointer"));
    EXPECT_EQ(none->read(), -1);
    EXPECT_EQ(none->read(nullptr, 0, 1), -1);
    EXPECT_EQ(takePending(), "");
}

// Growth takes the larger of twice the length and the length needed. {32, 33}: the 33rd byte
// doubles 32 to 64. {10, 10, 100}: the 110 needed beats 20. {10, 10, 5}: 15 are needed and 20 are
// given. From 0, doubling gives 0, so the first byte makes the length 1, the second 2 and the
// third 4.
TEST_F(ByteArrayStreams, OutputGrowsToTwiceItsLengthOrWhatIsNeeded) {
    struct Case {
        int32_t initial;
        int32_t singles;   // single bytes written first
        int32_t block;     // then one block of this many bytes (0: none)
        std::vector<int32_t> lengths;  // buffer length after the singles, then after the block
    } cases[] = {
        {32, 32, 0, {32}},
        {32, 33, 0, {64}},
        {10, 10, 100, {10, 110}},
        {10, 10, 5, {10, 20}},
        {0, 1, 0, {1}},
        {0, 2, 0, {2}},
        {0, 3, 0, {4}},
        {0, 0, 7, {0, 7}},
    };
    for (const Case& c : cases) {
        auto* s = java_io_ByteArrayOutputStream::newInstance(c.initial);
        for (int32_t i = 0; i < c.singles; ++i) s->write(i + 1);
        EXPECT_EQ(s->buf->length, c.lengths[0]) << c.initial << "/" << c.singles;
        if (c.block) {
            ByteArray* block = byteArray(std::string(static_cast<std::size_t>(c.block), 'x'));
            s->write(block, 0, c.block);
            EXPECT_EQ(s->buf->length, c.lengths[1]) << c.initial << "/" << c.singles << "+" << c.block;
        }
        EXPECT_EQ(s->size(), c.singles + c.block);
        std::string expected = range(1, c.singles + 1) + std::string(static_cast<std::size_t>(c.block), 'x');
        EXPECT_EQ(hexOfBytes(s->toByteArray()), hexOfBytes(byteArray(expected)));
    }
    // The no-argument constructor, called on a bare object, starts with a 32-byte buffer.
    java_io_ByteArrayOutputStream* s = mrc::newObject<java_io_ByteArrayOutputStream>();
    s->ByteArrayOutputStream();
    EXPECT_EQ(s->buf->length, 32);
}

TEST_F(ByteArrayStreams, ToByteArrayHandsOutTheBufferOnlyWhenClosedAndFull) {
    // Three bytes fill the 3-byte buffer exactly, yet while the stream is open a copy is handed
    // out.
    auto* s = java_io_ByteArrayOutputStream::newInstance(3);
    s->write(byteArray("abc"));
    ByteArray* open = s->toByteArray();
    EXPECT_NE(open, s->buf);
    EXPECT_EQ(hexOfBytes(open), "616263");
    s->close();
    // Once closed and exactly full, the buffer itself comes back.
    EXPECT_EQ(s->toByteArray(), s->buf);
    s->write('d');  // accepted after close; the buffer is no longer exactly full
    // 'd' grows the buffer from 3 to 6 by doubling, so the count of 4 no longer equals the length
    // and a copy comes back.
    ByteArray* grown = s->toByteArray();
    EXPECT_NE(grown, s->buf);
    EXPECT_EQ(hexOfBytes(grown), "61626364");
    // reset drops only the count and keeps the grown 6-byte buffer.
    s->reset();
    EXPECT_EQ(s->size(), 0);
    EXPECT_EQ(s->buf->length, 6);
    EXPECT_EQ(hexOfBytes(s->toByteArray()), "_");
}

TEST_F(ByteArrayStreams, OutputRejectsBadRangesAndSizes) {
    auto* s = java_io_ByteArrayOutputStream::newInstance();
    // Two bytes. toString turns each byte into the char of the same value, so 0xE9 becomes U+00E9
    // rather than being decoded as UTF-8.
    s->write(byteArray("A\xE9"));
    EXPECT_EQ(units(s->toString()), u"A\u00e9");
    ByteArray* src = byteArray("xyz");
    // Over 3 bytes: a negative offset, off + len of 4 past the end, a negative length, and offset
    // 4 past the end. Each is refused with nothing written, so size stays 2.
    for (auto [off, len] : {std::pair{-1, 2}, {2, 2}, {0, -1}, {4, 0}}) {
        s->write(src, off, len);
        EXPECT_EQ(takePending(), "IndexOutOfBoundsException") << off << "," << len;
        EXPECT_EQ(s->size(), 2);
    }
    // An offset equal to the length, with zero bytes to write, is in range.
    s->write(src, 3, 0);
    EXPECT_EQ(takePending(), "");
    // A negative size gives no stream and leaves IllegalArgumentException pending.
    EXPECT_EQ(java_io_ByteArrayOutputStream::newInstance(-1), nullptr);
    EXPECT_EQ(takePending(), "IllegalArgumentException");
    EXPECT_FALSE(impl()->monitors.heldByCurrentThread(s));
}

TEST_F(StreamDefaults, InputBlockReadAndSkipGoThroughRead) {
    ByteArray* dest = om()->newByteArray(5);
    auto* in = ScriptedInput::create("abc");
    EXPECT_EQ(in->read(dest, 1, 4), 3);
    EXPECT_EQ(hexOfBytes(dest), "0061626300");
    EXPECT_EQ(in->read(dest, 0, 5), -1);
    EXPECT_EQ(in->read(dest, 0, 0), 0);
    EXPECT_EQ(in->read(dest, 4, 2), -1);
    EXPECT_EQ(takePending(), "IndexOutOfBoundsException");

    auto* whole = ScriptedInput::create("hello");
    EXPECT_EQ(whole->read(dest), 5);
    EXPECT_EQ(hexOfBytes(dest), "68656c6c6f");

    auto* skipping = ScriptedInput::create("abcdef");
    // The default skip reads and drops bytes: 2, then nothing for -1, then 'c' is read, then the 3
    // bytes left out of the 100 asked for.
    EXPECT_EQ(skipping->skip(2), 2);
    EXPECT_EQ(skipping->skip(-1), 0);
    EXPECT_EQ(skipping->read(), 'c');
    EXPECT_EQ(skipping->skip(100), 3);
    EXPECT_EQ(skipping->available(), 0);
    // The default mark, reset and close do nothing here and raise nothing.
    EXPECT_FALSE(skipping->markSupported());
    skipping->mark(1);
    skipping->reset();
    skipping->close();
    EXPECT_EQ(takePending(), "");
}

// A failure at the first byte makes the whole block read fail with IOException pending. A later
// failure ends the read with the bytes already read, 2 here, and drops the exception.
TEST_F(StreamDefaults, InputFailureEndsTheBlockAfterTheFirstByte) {
    ByteArray* dest = om()->newByteArray(4);
    EXPECT_EQ(ScriptedInput::create("abcd", 0)->read(dest, 0, 4), -1);
    EXPECT_EQ(takePending(), "IOException");

    auto* late = ScriptedInput::create("abcd", 2);
    EXPECT_EQ(late->read(dest, 0, 4), 2);
    EXPECT_EQ(takePending(), "");
    // pos is still 2, so the next read meets failAt again.
    EXPECT_EQ(late->read(), -1);
    EXPECT_EQ(takePending(), "IOException");
}

// Block writes go byte by byte through write(int). flush and close change nothing visible here:
// the write after close is refused only for its range, 1 + 2 past 2 bytes.
TEST_F(StreamDefaults, OutputBlockWriteGoesThroughWriteInt) {
    std::string sink;
    auto* out = ScriptedOutput::create(&sink);
    out->write(byteArray("abcd"), 1, 2);
    out->write(byteArray("xy"));
    out->flush();
    out->close();
    EXPECT_EQ(sink, "bcxy");
    out->write(byteArray("xy"), 1, 2);
    EXPECT_EQ(takePending(), "IndexOutOfBoundsException");

    std::string partial;
    // With failAt 1, 'a' goes through, 'b' raises and 'c' is never tried.
    ScriptedOutput::create(&partial, 1)->write(byteArray("abc"));
    EXPECT_EQ(partial, "a");
    EXPECT_EQ(takePending(), "IOException");
}

TEST_F(DataStreams, ReadersOfTheDocumentedCases) {
    using namespace std::literals;
    // The sv literals keep the embedded zero bytes that a plain C string would stop at.
    auto in = [](std::string_view raw) {
        return java_io_DataInputStream::newInstance(java_io_ByteArrayInputStream::newInstance(byteArray(raw)));
    };
    // Values are big-endian: 0x80000001 is -2147483647. 0xFFFE reads as -2 signed, as 65534
    // unsigned and as the char 0xFFFE.
    EXPECT_EQ(in("\x80\x00\x00\x01"sv)->readInt(), -2147483647);
    EXPECT_EQ(in("\xFF\xFE"sv)->readShort(), -2);
    EXPECT_EQ(in("\xFF\xFE"sv)->readUnsignedShort(), 65534);
    EXPECT_EQ(in("\xFF\xFE"sv)->readChar(), 0xFFFE);
    // A 2-byte length comes first, then the bytes: 3 counts 'a' and the two bytes C3 A9 of é.
    EXPECT_EQ(units(in("\x00\x03\x61\xC3\xA9"sv)->readUTF()), u"a\u00e9");
    EXPECT_EQ(units(in("\x00\x00"sv)->readUTF()), u"");
    EXPECT_EQ(takePending(), "");
    // 0x41 cannot continue the sequence begun by C3, so readUTF returns no string and
    // UTFDataFormatException is pending.
    EXPECT_EQ(in("\x00\x02\xC3\x41"sv)->readUTF(), nullptr);
    EXPECT_EQ(takePending(), "UTFDataFormatException");
    // Three bytes for a four-byte int give 0 with EOFException pending.
    EXPECT_EQ(in("\x00\x00\x01"sv)->readInt(), 0);
    EXPECT_EQ(takePending(), "EOFException");
}

// Each kind of sequence readUTF meets, decoded, and each malformed one refused with
// UTFDataFormatException: a lone continuation byte or a lead byte of four, a second or third byte
// that is no continuation, a sequence cut short by the length.
TEST_F(DataStreams, ReadUtfDecodesEachSequenceAndRefusesEachMalformedOne) {
    using namespace std::literals;
    const struct {
        std::string_view raw;
        std::u16string text;  // empty: refused
    } cases[] = {
        {"\x00\x01\x7F"sv, u"\x7F"},
        {"\x00\x02\xC0\x80"sv, std::u16string(1, u'\0')},
        {"\x00\x02\xDF\xBF"sv, u"\u07FF"},
        {"\x00\x03\xE2\x82\xAC"sv, u"\u20AC"},
        {"\x00\x04\xEF\xBF\xBF\x41"sv, u"\uFFFFA"},
        {"\x00\x01\x80"sv, u""},              // a continuation byte alone
        {"\x00\x01\xBF"sv, u""},
        {"\x00\x04\xF0\x90\x80\x80"sv, u""},  // high bits 15: four bytes
        {"\x00\x02\xC3\xC3"sv, u""},          // two bytes, the second no continuation
        {"\x00\x03\xE2\x41\xAC"sv, u""},      // three bytes, the second no continuation
        {"\x00\x03\xE2\x82\x41"sv, u""},      // three bytes, the third no continuation
        {"\x00\x03\xE2\x82\xC2"sv, u""},
        {"\x00\x03\xE2\xC2\x82"sv, u""},
        {"\x00\x02\xE2\x82"sv, u""},          // three bytes cut short by the length
        {"\x00\x03\x41\xE2\x82"sv, u""},
        {"\x00\x01\xC3"sv, u""},              // two bytes cut short
    };
    // Each case gets a fresh stream, so a refusal leaves no state behind for the next one.
    for (const auto& c : cases) {
        // Prints the raw bytes with any failure so the case can be found.
        SCOPED_TRACE(testing::PrintToString(std::string(c.raw)));
        auto* in = java_io_DataInputStream::newInstance(java_io_ByteArrayInputStream::newInstance(byteArray(c.raw)));
        String* read = in->readUTF();
        if (c.text.empty()) {
            EXPECT_EQ(read, nullptr);
            EXPECT_EQ(takePending(), "UTFDataFormatException");
        } else {
            EXPECT_EQ(units(read), c.text);
            EXPECT_EQ(takePending(), "");
        }
    }
}

TEST_F(DataStreams, ReadFullyEndsWithEofAndSkipBytesStopsAtTheEnd) {
    auto* data = java_io_DataInputStream::newInstance(java_io_ByteArrayInputStream::newInstance(byteArray("abcde")));
    ByteArray* dest = om()->newByteArray(8);
    // Reads "abc" into indices 1..3, leaving "de" in the stream.
    data->readFully(dest, 1, 3);
    EXPECT_EQ(hexOfBytes(dest), "0061626300000000");
    EXPECT_EQ(takePending(), "");
    // The call needs 8 bytes with only 2 left, which gives EOFException.
    data->readFully(dest);
    EXPECT_EQ(takePending(), "EOFException");
    // 6 + 3 runs past the 8-byte array.
    data->readFully(dest, 6, 3);
    EXPECT_EQ(takePending(), "IndexOutOfBoundsException");

    auto* skipping = java_io_DataInputStream::newInstance(java_io_ByteArrayInputStream::newInstance(byteArray("abcde")));
    // skipBytes stops at the end: 3, then the 2 left of the 5 asked for, then 0.
    EXPECT_EQ(skipping->skipBytes(3), 3);
    EXPECT_EQ(skipping->skipBytes(5), 2);
    EXPECT_EQ(skipping->skipBytes(1), 0);
    EXPECT_EQ(skipping->read(), -1);

    // A stream that yields 0 bytes forever ends readFully instead of being asked again.
    auto* empty = java_io_DataInputStream::newInstance(ScriptedInput::create(""));
    // Asking for zero bytes from an empty stream does not count as reaching the end.
    empty->readFully(dest, 0, 0);
    EXPECT_EQ(takePending(), "");
    empty->readFully(dest, 0, 1);
    EXPECT_EQ(takePending(), "EOFException");
}

// Calls pass through to the ByteArrayInputStream. After 'a' is read the mark is at 1, skip(2)
// moves to 3 with "def" available, reset returns to 1, and the block read gives "bcd".
TEST_F(DataStreams, PassOnToTheWrappedStreamAndReportAMissingOne) {
    auto* source = java_io_ByteArrayInputStream::newInstance(byteArray("abcdef"));
    auto* data = java_io_DataInputStream::newInstance(source);
    EXPECT_TRUE(data->markSupported());
    EXPECT_EQ(data->read(), 'a');
    data->mark(10);
    EXPECT_EQ(data->skip(2), 2);
    EXPECT_EQ(data->available(), 3);
    data->reset();
    ByteArray* dest = om()->newByteArray(3);
    EXPECT_EQ(data->read(dest), 3);
    EXPECT_EQ(hexOfBytes(dest), "626364");
    EXPECT_FALSE(impl()->monitors.heldByCurrentThread(data));

    host::LogCapture log;
    // Built without a wrapped stream: reads give -1, a NullPointer line is logged, and readInt
    // gives 0 with EOFException pending.
    auto* none = mrc::newObject<java_io_DataInputStream>();
    none->DataInputStream();
    EXPECT_EQ(none->read(), -1);
    EXPECT_EQ(none->readInt(), 0);
    EXPECT_TRUE(log.contains("NullPointer"));
    EXPECT_EQ(takePending(), "EOFException");
}

TEST_F(DataStreams, WritersFailAtTheFirstFailingByte) {
    std::string sink;
    // writeInt sends the bytes high first through write(int), and failAt 2 refuses the third byte:
    // 01 and 02 are kept, while 03 and 04 are never written.
    auto* data = java_io_DataOutputStream::newInstance(ScriptedOutput::create(&sink, 2));
    data->writeInt(0x01020304);
    EXPECT_EQ(sink, std::string("\x01\x02", 2));
    EXPECT_EQ(takePending(), "IOException");
}

TEST_F(DataStreams, WriteUtfRefusesEncodingsLongerThanALengthCanSay) {
    // U+0800 takes 3 bytes, so 21845 units encode to 65535 bytes, the most a 16-bit length holds,
    // and 21846 units to 65538, which is refused before any byte is written. The accepted output
    // is 2 + 65535 = 65537 bytes.
    for (auto [units3, accepted] : {std::pair{21845, true}, {21846, false}}) {
        auto* bytes = java_io_ByteArrayOutputStream::newInstance();
        auto* data = java_io_DataOutputStream::newInstance(bytes);
        String* text = str(std::u16string(static_cast<std::size_t>(units3), u'\u0800'));
        data->writeUTF(text);
        if (!accepted) {
            EXPECT_EQ(takePending(), "UTFDataFormatException");
            EXPECT_EQ(bytes->size(), 0);
            continue;
        }
        EXPECT_EQ(takePending(), "");
        ASSERT_EQ(bytes->size(), 65537);
        auto* back = java_io_DataInputStream::newInstance(java_io_ByteArrayInputStream::newInstance(bytes->toByteArray()));
        String* read = back->readUTF();
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->equals(text));
    }
}

TEST_F(DataStreams, EveryValueReadsBackAsWritten) {
    // Starting at size 0 also exercises growth from an empty buffer.
    auto* bytes = java_io_ByteArrayOutputStream::newInstance(0);
    auto* out = java_io_DataOutputStream::newInstance(bytes);
    // Holds U+0000 and the surrogate pair of U+1F600, so both go through writeUTF and back.
    const std::u16string text = u"\u0000a\u00e9\u20ac\U0001F600";
    out->writeBoolean(true);
    out->writeByte(-2);
    out->writeShort(-300);
    out->writeChar(0xFEDC);
    out->writeInt(INT32_MIN);
    out->writeLong(-81985529216486896LL);
    out->writeUTF(str(text));
    // writeChars writes each unit as two bytes, high first, so U+1234 reads back as 0x12 then
    // 0x34.
    out->writeChars(str(u"\u1234"));
    out->flush();
    auto* in = java_io_DataInputStream::newInstance(java_io_ByteArrayInputStream::newInstance(bytes->toByteArray()));
    EXPECT_TRUE(in->readBoolean());
    EXPECT_EQ(in->readByte(), -2);
    EXPECT_EQ(in->readShort(), -300);
    EXPECT_EQ(in->readChar(), 0xFEDC);
    EXPECT_EQ(in->readInt(), INT32_MIN);
    EXPECT_EQ(in->readLong(), -81985529216486896LL);
    EXPECT_EQ(units(in->readUTF()), text);
    EXPECT_EQ(in->readUnsignedByte(), 0x12);
    EXPECT_EQ(in->readUnsignedByte(), 0x34);
    EXPECT_EQ(in->read(), -1);
    EXPECT_EQ(takePending(), "");
}

TEST_F(PrintStreams, PrintNarrowedTextAndDropIoFailures) {
    auto* bytes = java_io_ByteArrayOutputStream::newInstance();
    auto* p = java_io_PrintStream::newInstance(bytes);
    // print keeps only each char's low byte: U+0101 prints 0x01, U+0141 prints 'A' and U+0164
    // prints 'd'. A null String and a null Object both print "null".
    p->print(str(u"h\u0101"));
    p->print(static_cast<String*>(nullptr));
    p->print(static_cast<Object*>(str(u"o")));
    p->print(static_cast<Object*>(nullptr));
    p->print(u'\u0141');
    CharArray* chars = om()->newCharArray(2);
    chars->elements()[0] = u'c';
    chars->elements()[1] = u'\u0164';
    p->print(chars);
    p->print(int32_t{-5});
    p->print(int64_t{4294967296});
    p->print(true);
    p->println(false);
    p->println();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->toByteArray()->elements()), bytes->size()),
              "h\x01nullonullAcd-54294967296truefalse\n\n");
    EXPECT_EQ(takePending(), "");

    std::string sink;
    // failAt 0 refuses every byte. The PrintStream drops each IOException, so nothing is left
    // pending.
    auto* failing = java_io_PrintStream::newInstance(ScriptedOutput::create(&sink, 0));
    failing->println(str(u"lost"));
    failing->write('x');
    failing->write(byteArray("ab"), 0, 2);
    failing->flush();
    failing->close();
    EXPECT_EQ(sink, "");
    EXPECT_EQ(takePending(), "");
}

TEST_F(PrintStreams, ConsoleOutputIsDiscarded) {
    // Checks only that no call leaves an exception pending, including the write at offset 5 into 3
    // bytes.
    auto* console = java_io_PrintStream::newInstance(java_io_ConsoleOutputStream::newInstance());
    console->println(str(u"nowhere"));
    console->print(int32_t{1});
    console->write(byteArray("abc"));
    console->write(byteArray("abc"), 5, 5);
    console->flush();
    console->close();
    EXPECT_EQ(takePending(), "");
}

}  // namespace
