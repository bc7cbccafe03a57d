/*
 * Tests the runtime's String object on a started runtime that each test gets from RuntimeTest.
 * They cover where the characters are stored, the constructors from chars, bytes, encodings and
 * buffers, and bad arguments, which are logged and clamped rather than thrown except where a
 * pending exception is checked. They also cover how encoding names are matched, how UTF-8 is
 * decoded and written, and the shared decode buffer. The rest checks prefix comparisons with C
 * text, ASCII-only case rules, which operations return the receiver itself, the valueOf forms, and
 * long strings surviving collection and compaction between operations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/log_sinks.h"
#include "runtime/core/arrays.h"
#include "runtime/heap/memory_manager.h"
#include "runtime/lang/string.h"
#include "runtime/lang/string_buffer.h"
#include "tests/runtime/lang/text_support.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

using namespace mrc::test;

class Strings : public RuntimeTest {
protected:
    // True when the characters lie in the data heap, which tells an out-of-line buffer from the
    // string's inline buffer.
    static bool onDataHeap(const String* s) { return app()->dataHeap->contains(s->chars); }
    // An uninitialized String, for tests that then call one of the init methods on it.
    static String* fresh() { return mrc::newObject<String>(); }
};

// length counts the terminating zero: "" has length 1, and 14 letters give 15, still inline. The
// 15-letter string needs 16 units, so it moves to the data heap.
TEST_F(Strings, ShortTextsAreInlineLongerOnTheDataHeap) {
    String* empty = mrc::newString("");
    EXPECT_EQ(empty->length, 1);
    EXPECT_EQ(empty->chars, empty->inlineBuffer);
    String* fourteen = mrc::newString("abcdefghijklmn");
    EXPECT_EQ(fourteen->chars, fourteen->inlineBuffer);
    EXPECT_EQ(fourteen->length, 15);
    String* fifteen = mrc::newString("abcdefghijklmno");
    EXPECT_TRUE(onDataHeap(fifteen));
    // Index 15 is the terminator after the 15 letters.
    EXPECT_EQ(fifteen->chars[15], 0);
    // The copy has a buffer of its own.
    String* copy = fresh();
    copy->initFromString(fifteen);
    EXPECT_NE(copy->chars, fifteen->chars);
    EXPECT_TRUE(copy->equals(fifteen));
}

// The hash is 31*h + c over the units: 97*961 + 98*31 + 99 = 96354. "abc" against "abcd" gives -1,
// the difference of the lengths when one is a prefix of the other. equals is false for null and
// for an object that is not a String.
TEST_F(Strings, HashAndComparisonExamples) {
    EXPECT_EQ(mrc::newString("abc")->hashCode(), 96354);
    EXPECT_EQ(mrc::newString("abc")->compareTo(mrc::newString("abcd")), -1);
    EXPECT_TRUE(mrc::newString("abc")->equals(mrc::newString("abc")));
    EXPECT_FALSE(mrc::newString("abc")->equals(nullptr));
    EXPECT_FALSE(mrc::newString("abc")->equals(om()->newCharArray(3)));
}

// initFromChars takes an offset and a count: from offset 1, two units give "éx". initFromBytes
// reads each byte as one unit from 0 to 255, including an embedded zero.
TEST_F(Strings, ConstructorsFromCharsBytesAndBuffers) {
    CharArray* chars = om()->newCharArray(4);
    for (int32_t i = 0; i < 4; ++i) JArray::setChar(chars, i, u"w\u00e9xy"[i]);
    String* s = fresh();
    s->initFromChars(chars, 1, 2);
    EXPECT_EQ(units(s), u"\u00e9x");
    s = fresh();
    s->initFromChars(chars);
    EXPECT_EQ(units(s), u"w\u00e9xy");

    ByteArray* bytes = byteArray(std::string("a\xe9\0z", 4));
    s = fresh();
    s->initFromBytes(bytes);
    EXPECT_EQ(units(s), std::u16string(u"a\u00e9\0z", 4));
    s = fresh();
    // In the C form the zero byte ends the text, so only "é" remains from the range.
    s->initFromCBytes(bytes, 1, 3);
    EXPECT_EQ(units(s), u"\u00e9");

    s = fresh();
    s->initFromWide(u"wide \u20ac");
    EXPECT_EQ(units(s), u"wide \u20ac");
    s = fresh();
    s->initFromStringBuffer(buffer(u"from a buffer"));
    EXPECT_EQ(units(s), u"from a buffer");

    s = fresh();
    // The three bytes e2 82 ac make one unit, the euro sign, then "!"; the given length of 4
    // covers them all.
    s->initFromUtf8("\xe2\x82\xac!", 4);
    EXPECT_EQ(units(s), u"\u20ac!");
}

// Bad arguments to the constructors and accessors are logged and leave a usable result. A null
// array leaves the empty string, whose length is 1 for the terminator.
TEST_F(Strings, BadArgumentsAreReportedAndStayInside) {
    host::LogCapture log;
    CharArray* chars = om()->newCharArray(3);
    String* s = fresh();
    s->initFromChars(nullptr, 0, 1);
    EXPECT_TRUE(log.contains("NullPointer"));
    EXPECT_EQ(s->length, 1);
    s = fresh();
    // The count is clamped to what follows the offset: 3 - 2 = 1 unit.
    s->initFromChars(chars, 2, 5);
    EXPECT_TRUE(log.contains("String OOB"));
    EXPECT_EQ(s->count(), 1);

    String* abc = mrc::newString("abc");
    // An index one past the end gives 0 and a log line, not an exception.
    EXPECT_EQ(abc->charAt(3), 0);
    EXPECT_TRUE(log.contains("charAt OOB"));
    // Bounds are clamped: -1..9 becomes the whole "abc", and an end before the begin gives "".
    EXPECT_EQ(units(abc->substring(-1, 9)), u"abc");
    EXPECT_EQ(units(abc->substring(2, 1)), u"");
    EXPECT_TRUE(log.contains("substring OOB"));

    CharArray* into = om()->newCharArray(2);
    // Here the failure becomes a pending ArrayIndexOutOfBoundsException, which is cleared so the
    // later checks start with none.
    abc->getChars(0, 3, into, 0);  // destination too short
    EXPECT_EQ(app()->getPendingException()->m_classId, mrc::kClass_java_lang_ArrayIndexOutOfBoundsException);
    app()->clearPendingException();
    // A begin after the end is only logged.
    abc->getChars(2, 1, into, 0);
    EXPECT_TRUE(log.contains("getChars OOB"));
    // The arguments are a source begin and end: units 1 and 2, 'b' and 'c', land at 0 and 1.
    abc->getChars(1, 3, into, 0);
    EXPECT_EQ(JArray::getChar(into, 0), 'b');
    EXPECT_EQ(JArray::getChar(into, 1), 'c');
    abc->getChars(1, 1, om()->newCharArray(0), 0);  // an empty array has no storage at all
    EXPECT_EQ(app()->getPendingException(), nullptr);
}

// Encoding names match as prefixes of the known names; UTF-8 names ignore ASCII case.
TEST_F(Strings, EncodingNamesAndTheirReadings) {
    // Each case decodes the bytes under one encoding name. With no name, each byte is one unit.
    // "S" matches SJIS as a prefix and "" matches as UTF-8. Under SJIS the two bytes 82 a0 become
    // one unit holding both, while a5 stands alone.
    struct Case {
        const char* encoding;  // null: none given
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {nullptr, "\x82\xa0", u"\u0082\u00a0"},
        {"ISO-8859-1", "\xe9t\xe9", u"\u00e9t\u00e9"},
        {"ISO", "\xff", u"\u00ff"},
        {"UTF-8", "\xe2\x82\xac", u"\u20ac"},
        {"utf8", "\xc3\xa9", u"\u00e9"},
        {"utf", "\xc3\xa9", u"\u00e9"},
        {"", "\xc3\xa9", u"\u00e9"},
        {"SJIS", "\x82\xa0", u"\x82a0"},
        {"SJIS", "a\xe0\x40\xa5\x9f", u"a\xe040\u00a5\u009f"},  // a lead byte at the end stands alone
        {"S", "\x82\xa0", u"\x82a0"},
    };
    // Comparing hex forms shows the differing units in a failure, and the encoding name marks
    // which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(hexUnits(units(fromEncoded(c.bytes, c.encoding))), hexUnits(c.expected))
            << (c.encoding ? c.encoding : "null");
}

// Lowercase "sjis" is unknown because only UTF-8 names ignore case. An unknown name gives a
// terminated empty string with hash 0, equal to "", and getBytes returns null.
TEST_F(Strings, UnknownEncodingGivesAValidEmptyString) {
    host::LogCapture log;
    for (const char* name : {"sjis", "UTF-16", "Cp1252"}) {
        String* s = fromEncoded("abc", name);
        EXPECT_EQ(s->length, 1) << name;
        ASSERT_NE(s->chars, nullptr);
        EXPECT_EQ(s->chars[0], 0);
        EXPECT_EQ(s->hashCode(), 0);
        EXPECT_TRUE(s->equals(mrc::newString("")));
    }
    EXPECT_TRUE(log.contains("unsupported encoding \"sjis\""));
    EXPECT_EQ(mrc::newString("x")->getBytes("Cp1252"), nullptr);
}

// The decoder reads only its range and moves on at every byte that starts no sequence.
TEST_F(Strings, Utf8DecoderNeverOverreadsAndAlwaysAdvances) {
    // Truncated sequences, stray continuation bytes and ff/fe each give U+FFFD and move on by one
    // byte. c0 80 reads as NUL. In e2 ( a1 the '(' ends the sequence and is read as itself. A
    // four-byte sequence gives a surrogate pair, f4 90 80 80 gives a single U+FFFD, and separately
    // encoded surrogates join into the same pair.
    struct Case {
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"\xc3", u"\xfffd"},
        {"\xe2\x82", u"\xfffd\xfffd"},
        {"\x80z", u"\xfffdz"},
        {"\xff\xfe", u"\xfffd\xfffd"},
        {"\xc0\x80", std::u16string(1, u'\0')},
        {"\xe2(\xa1", u"\xfffd(\xfffd"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {"\xf4\x90\x80\x80", u"\xfffd"},
        {"\xed\xa0\xbd\xed\xb8\x80", u"\U0001F600"},
    };
    for (const Case& c : cases) EXPECT_EQ(hexUnits(units(fromUtf8Bytes(c.bytes))), hexUnits(c.expected));

    // A range that ends inside a sequence: the bytes after it are never read.
    ByteArray* bytes = byteArray("xx\xe2\x82\xacyy");
    String* s = fresh();
    // Offset 2 and length 2 cover only e2 82, so both bytes become U+FFFD and the ac after them is
    // not read.
    s->initFromEncoded(bytes, 2, 2, mrc::newString("UTF-8"));
    EXPECT_EQ(hexUnits(units(s)), hexUnits(u"\xfffd\xfffd"));
}

// The first decode creates the shared buffer: a StringBuffer of capacity 256 that stays in place
// through a forced collection and is reused by the SJIS decode. A 5000-unit decode drops it, so
// the grown buffer is not kept.
TEST_F(Strings, DecodeBufferIsSharedRootedAndNotKeptHuge) {
    EXPECT_EQ(app()->decodeBuffer, nullptr);
    fromUtf8Bytes("abc");
    auto* shared = static_cast<StringBuffer*>(app()->decodeBuffer);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->m_classId, mrc::kClass_StringBuffer);
    EXPECT_EQ(shared->capacity, 256);
    om()->gc(mrc::kGcForced);
    EXPECT_EQ(app()->decodeBuffer, shared);
    EXPECT_FALSE(shared->isSwept());
    String* again = fromEncoded("\x82\xa0", "SJIS");
    EXPECT_EQ(app()->decodeBuffer, shared);
    EXPECT_EQ(units(again), u"\x82a0");

    String* big = fromUtf8Bytes(std::string(5000, 'q'));
    EXPECT_EQ(big->count(), 5000);
    EXPECT_EQ(app()->decodeBuffer, nullptr);
}

TEST_F(Strings, BytesAndCharsOut) {
    String* s = str(u"A\u00e9\u20ac");
    // With no encoding, each unit gives its low byte: é (0xE9) reads back as -23 as a signed byte,
    // and the euro sign (0x20AC) gives 0xAC.
    ByteArray* low = s->getBytes();
    ASSERT_EQ(low->length, 3);
    EXPECT_EQ(JArray::getByte(low, 1), -23);
    EXPECT_EQ(JArray::getByte(low, 2), static_cast<int8_t>(0xAC));

    // toCString adds a zero byte: 3 units give 4 bytes.
    ByteArray* c = s->toCString();
    ASSERT_EQ(c->length, 4);
    EXPECT_EQ(JArray::getByte(c, 3), 0);
    EXPECT_EQ(JArray::getByte(c, 0), 'A');

    CharArray* chars = s->toCharArray();
    ASSERT_EQ(chars->length, 3);
    EXPECT_EQ(JArray::getChar(chars, 2), 0x20AC);

    // getBytes with a UTF-8 name writes NUL as c0 80 and accepts "utf-8" and "UTF8" as names.
    struct Case {
        std::u16string text;
        const char* encoding;
        std::string bytes;
    } cases[] = {
        {std::u16string(1, u'\0'), "UTF-8", "\xc0\x80"},
        {u"\u20ac", "utf-8", "\xe2\x82\xac"},
        {u"A\u20ac", "UTF8", "A\xe2\x82\xac"},
    };
    for (const Case& k : cases) {
        ByteArray* b = str(k.text)->getBytes(k.encoding);
        ASSERT_NE(b, nullptr) << k.encoding;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->data), static_cast<std::size_t>(b->length)), k.bytes)
            << k.encoding;
    }
    // Only UTF-8 is written: any other name, even one the decoders read, gives null.
    host::LogCapture log;
    for (const char* name : {"ISO-8859-1", "SJIS", "UTF-16"}) EXPECT_EQ(str(u"\u20acA")->getBytes(name), nullptr) << name;
    EXPECT_EQ(str(u"A")->getBytes(mrc::newString("ISO-8859-1")), nullptr);
    EXPECT_TRUE(log.contains("unsupported encoding \"SJIS\""));
    // toUtf8 writes standard UTF-8, giving the surrogate pair as one four-byte sequence.
    EXPECT_EQ(str(u"x\u00e9\U0001F600")->toUtf8(), "x\xc3\xa9\xf0\x9f\x98\x80");
}

// A match means the string is a prefix of the text: "abc" matches "abcdef", "" matches anything,
// but "abcd" fails against "abc" and "abc" fails against "". The byte e9 compares as unit 0xE9.
// Only the ignoring-case forms let "ABC" match "abc".
TEST_F(Strings, ComparisonsWithCTextAreByPrefix) {
    struct Case {
        const char* string;
        const char* text;
        bool exact;
        bool ignoringCase;
    } cases[] = {
        {"abc", "abc", true, true},      {"abc", "abcdef", true, true}, {"abcd", "abc", false, false},
        {"", "anything", true, true},    {"ABC", "abc", false, true},   {"audio", "audio/x-wav", true, true},
        {"abc", "", false, false},       {"a\xe9", "a\xe9", true, true},
    };
    for (const Case& c : cases) {
        String* s = mrc::newString(c.string);
        EXPECT_EQ(s->equalsCString(c.text), c.exact) << c.string << " / " << c.text;
        EXPECT_EQ(s->equalsIgnoreCaseCString(c.text), c.ignoringCase) << c.string << " / " << c.text;
        std::u16string wideText = wide(c.text);
        EXPECT_EQ(s->equalsIgnoreCaseWide(wideText.c_str()), c.ignoringCase) << c.string << " / " << c.text;
    }
}

// Where this runtime deliberately differs from the JDK: case rules for ASCII letters only.
TEST_F(Strings, CaseRulesCoverAsciiLettersOnly) {
    // ß, é and É are unchanged in both directions; only a-z and A-Z are mapped.
    String* s = str(u"Stra\u00dfe \u00e9\u00c9 Zz");
    EXPECT_EQ(units(s->toUpperCase()), u"STRA\u00dfE \u00e9\u00c9 ZZ");
    EXPECT_EQ(units(s->toLowerCase()), u"stra\u00dfe \u00e9\u00c9 zz");
    EXPECT_FALSE(str(u"\u00e9")->equalsIgnoreCase(str(u"\u00c9")));
    // Ignoring case, "eLL" from index 1 of "HeLLo" matches "ELl" from index 1 of "xELl" over 3
    // units.
    EXPECT_TRUE(str(u"HeLLo")->regionMatches(true, 1, str(u"xELl"), 1, 3));
    String* upper = mrc::newString("UP");
    EXPECT_NE(upper->toUpperCase(), upper);  // always a new String
}

// concat with "", replace with an absent or identical character, trim with nothing to trim and
// toString give back the receiver, but a full-range substring gives a new String.
TEST_F(Strings, WhichOperationsReturnTheSameString) {
    String* s = mrc::newString("abc");
    EXPECT_EQ(s->concat(mrc::newString("")), s);
    EXPECT_EQ(s->replace('x', 'y'), s);
    EXPECT_EQ(s->replace('a', 'a'), s);
    EXPECT_EQ(s->trim(), s);
    EXPECT_EQ(s->toString(), s);
    EXPECT_NE(s->substring(0, 3), s);
    EXPECT_EQ(units(mrc::newString("  a b  ")->trim()), u"a b");
}

TEST_F(Strings, ValueOfForms) {
    EXPECT_EQ(narrow(String::valueOfInt(-12)), "-12");
    EXPECT_EQ(narrow(String::valueOfLong(INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(narrow(String::valueOfBoolean(true)), "true");
    EXPECT_EQ(narrow(String::valueOfBoolean(false)), "false");
    EXPECT_EQ(units(String::valueOfChar(u'\u20ac')), u"\u20ac");
    // Floats and doubles are written with six decimals.
    EXPECT_EQ(narrow(String::valueOfFloat(1.5f)), "1.500000");
    EXPECT_EQ(narrow(String::valueOfDouble(-0.25)), "-0.250000");
    EXPECT_EQ(narrow(String::valueOfObject(nullptr)), "null");
    String* s = mrc::newString("self");
    // A String passes through valueOfObject as itself.
    EXPECT_EQ(String::valueOfObject(s), s);
    EXPECT_EQ(narrow(String::valueOfObject(om()->newIntArray(0))).rfind("Object_id=9", 0), 0u);
}

// Long strings built while every allocation may move the characters of the others.
TEST_F(Strings, LongTextsSurviveCollectionsBetweenOperations) {
    // At 43 units this string is too long for the inline buffer, so its characters lie in the data
    // heap and can move under compaction.
    String* a = mrc::newString("The quick brown fox jumps over the lazy dog");
    String* b = a->toUpperCase();
    om()->gc(mrc::kGcForced);
    app()->dataHeap->compactAll();
    // The concatenation is 86 units; substring(4, 50) keeps the 39 units left of a and the first 7
    // of b, then every 'o' becomes '0'.
    String* c = a->concat(b)->substring(4, 50)->replace('o', '0');
    EXPECT_EQ(narrow(c), "quick br0wn f0x jumps 0ver the lazy d0gTHE QUI");
    EXPECT_EQ(a->indexOfString(mrc::newString("lazy")), 35);
    EXPECT_EQ(narrow(b), "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG");
}

}  // namespace
