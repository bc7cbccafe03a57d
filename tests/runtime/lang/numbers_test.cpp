/*
 * Checks the numeric side of the runtime: wrapper parsing and text forms, the Math natives and the
 * fixed-point helpers. The parsing tests pin behaviour like the C library's: bad or out-of-range
 * text yields a value and never an exception, and a radix other than 10 is logged and ignored.
 * Tests that build runtime strings run in the RuntimeTest fixture, while the Math and fixed-point
 * tests need no runtime and use plain TEST.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/core/log_sinks.h"
#include "runtime/lang/numbers.h"
#include "runtime/lang/string.h"
#include "tests/runtime/lang/text_support.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

using namespace mrc::test;

class Numbers : public RuntimeTest {};

// Parsing reads like the C library and never raises: the cases where the JDK would throw.
TEST_F(Numbers, ParsingReadsLikeTheCLibrary) {
    // The rows follow strtol-like rules: leading blanks are skipped, one sign is allowed, and
    // digits are read up to the first other character, so '3.9' stops at the dot and '0x10' at the
    // x, leaving 0. Overflow clamps to the type's limits, so 2147483648 is INT32_MAX as an int but
    // exact as a long.
    struct Case {
        std::u16string text;
        int32_t asInt;
        int64_t asLong;
    } cases[] = {
        {u"12abc", 12, 12},
        {u"abc", 0, 0},
        {u"", 0, 0},
        {u"  \t-42 ", -42, -42},
        {u"+-1", 0, 0},
        {u"- 1", 0, 0},
        {u"2147483648", INT32_MAX, 2147483648},
        {u"-2147483649", INT32_MIN, -2147483649},
        {u"99999999999999999999", INT32_MAX, INT64_MAX},
        {u"-99999999999999999999", INT32_MIN, INT64_MIN},
        {u"3.9", 3, 3},
        {u"0x10", 0, 0},
        {std::u16string(u"7\0" u"8", 3), 7, 7},  // the C string ends at the first zero byte
        {u"\u0131\u0132", 12, 12},                // only the characters' low bytes are read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(java_lang_Integer::parseInt(str(c.text)), c.asInt) << hexUnits(c.text);
        EXPECT_EQ(java_lang_Long::parseLong(str(c.text)), c.asLong) << hexUnits(c.text);
    }
    // Null text reads as 0 instead of raising, and no row leaves an exception pending.
    EXPECT_EQ(java_lang_Integer::parseInt(nullptr), 0);
    EXPECT_EQ(mrc::StringToInt(mrc::newString("8080")), 8080);
    EXPECT_EQ(app()->getPendingException(), nullptr);
}

// A radix other than 10 is logged with a message containing 'base == 10', and the text is read in
// decimal anyway: 'ff' gives 0, and '101' in radix 2 gives 101, not 5.
TEST_F(Numbers, OtherRadixesAreReportedAndReadInBase10) {
    host::LogCapture log;
    EXPECT_EQ(java_lang_Integer::parseInt(mrc::newString("ff"), 16), 0);
    EXPECT_TRUE(log.contains("base == 10"));
    log.clear();
    EXPECT_EQ(java_lang_Long::parseLong(mrc::newString("101"), 2), 101);
    EXPECT_TRUE(log.contains("base == 10"));
    log.clear();
    EXPECT_EQ(java_lang_Integer::parseInt(mrc::newString("101"), 10), 101);
    EXPECT_FALSE(log.contains("base == 10"));
}

TEST_F(Numbers, TextForms) {
    EXPECT_EQ(narrow(java_lang_Integer::toBinaryString(5)), "101");
    EXPECT_EQ(narrow(java_lang_Integer::toBinaryString(0)), "0");
    // The argument is taken as unsigned, so INT32_MIN prints as a 1 and 31 zeros, and -1 prints as
    // eight f's.
    EXPECT_EQ(narrow(java_lang_Integer::toBinaryString(INT32_MIN)), "1" + std::string(31, '0'));
    EXPECT_EQ(narrow(java_lang_Integer::toHexString(-1)), "ffffffff");
    EXPECT_EQ(narrow(java_lang_Integer::toHexString(0xABC)), "abc");
    EXPECT_EQ(narrow(java_lang_Long::toString(4294967296)), "4294967296");
    EXPECT_EQ(narrow(java_lang_Integer::toString(-7)), "-7");
    // Floating values print as "%f" (the JDK would print 1.5 and 1.0E10).
    EXPECT_EQ(narrow(java_lang_Float::toString(1.5f)), "1.500000");
    EXPECT_EQ(narrow(java_lang_Double::toString(1e10)), "10000000000.000000");
    // In %f, -1e300 is the sign, 301 integer digits, the point and 6 decimals: 1 + 301 + 1 + 6 =
    // 309.
    EXPECT_EQ(narrow(java_lang_Double::toString(-1e300)).size(), 309u);
    // Reading stops at the x after taking the exponent, giving 25.
    EXPECT_FLOAT_EQ(java_lang_Float::parseFloat(mrc::newString(" 2.5e1x")), 25.0f);
    EXPECT_EQ(java_lang_Double::parseDouble(mrc::newString("junk")), 0.0);
    // A NaN with a payload comes back as 0x7FC00000, so the payload is not kept.
    EXPECT_EQ(java_lang_Float::floatToIntBits(std::nanf("7")), 0x7FC00000);
    EXPECT_EQ(java_lang_Float::floatToIntBits(-2.0f), static_cast<int32_t>(0xC0000000));
    EXPECT_EQ(java_lang_Float::intBitsToFloat(0x3F800000), 1.0f);
    EXPECT_EQ(java_lang_Double::doubleToLongBits(1.0), INT64_C(0x3FF0000000000000));
    EXPECT_EQ(java_lang_Double::longBitsToDouble(INT64_C(0x4000000000000000)), 2.0);
}

TEST(MathNatives, IntegerRules) {
    // Negating the lowest value wraps back to itself, for int and long alike.
    EXPECT_EQ(java_lang_Math::abs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(java_lang_Math::abs(-5), 5);
    EXPECT_EQ(java_lang_Math::abs(INT64_MIN), INT64_MIN);
    EXPECT_EQ(java_lang_Math::abs(int64_t{-9}), 9);
    EXPECT_EQ(java_lang_Math::max(-1, 3), 3);
    EXPECT_EQ(java_lang_Math::min(-1, 3), -1);
    EXPECT_EQ(java_lang_Math::maxLong(INT64_MIN, -1), -1);
    EXPECT_EQ(java_lang_Math::minLong(INT64_MAX, 0), 0);
}

// The float rules as stated: comparisons pick b unless a wins outright, so NaN and signed zeros
// follow the order of the arguments (the JDK would give NaN, -0.0 and 0.0).
TEST(MathNatives, FloatRulesFollowTheComparisons) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // max(NaN, 1) gives 1 because NaN > 1 is false and b wins; with the arguments swapped, the NaN
    // is returned.
    EXPECT_EQ(java_lang_Math::max(nan, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(java_lang_Math::max(1.0f, nan)));
    EXPECT_EQ(java_lang_Math::min(static_cast<double>(nan), 2.0), 2.0);
    // 0 < -0 is false, so min returns b, here -0.0; with the arguments swapped it returns +0.0.
    EXPECT_TRUE(std::signbit(java_lang_Math::min(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(java_lang_Math::min(-0.0f, 0.0f)));
    EXPECT_TRUE(std::signbit(java_lang_Math::abs(-0.0)));  // -0.0 >= 0 holds, so x is returned
    EXPECT_EQ(java_lang_Math::abs(-2.5f), 2.5f);
    EXPECT_EQ(java_lang_Math::abs(-2.5), 2.5);

    // Each float version must match the double function rounded to float, bit for bit.
    EXPECT_EQ(java_lang_Math::sqrt(2.0f), static_cast<float>(std::sqrt(2.0)));
    EXPECT_EQ(java_lang_Math::sin(1.0f), static_cast<float>(std::sin(1.0)));
    EXPECT_EQ(java_lang_Math::cos(1.0f), static_cast<float>(std::cos(1.0)));
    EXPECT_EQ(java_lang_Math::tan(0.5f), static_cast<float>(std::tan(0.5)));
    EXPECT_EQ(java_lang_Math::asin(0.5f), static_cast<float>(std::asin(0.5)));
    EXPECT_EQ(java_lang_Math::acos(0.5f), static_cast<float>(std::acos(0.5)));
    EXPECT_EQ(java_lang_Math::atan2(1.0f, -1.0f), static_cast<float>(std::atan2(1.0, -1.0)));
    EXPECT_EQ(java_lang_Math::sqrt(9.0), 3.0);
    EXPECT_EQ(java_lang_Math::ceil(-1.5), -1.0);
    EXPECT_EQ(java_lang_Math::floor(-1.5), -2.0);
    EXPECT_DOUBLE_EQ(java_lang_Math::toRadians(180.0), M_PI);
    // The expected value narrows PI to float and multiplies by 180f before dividing by PI in
    // double, so the result is close to 180 but not exact, hence the separate EXPECT_NEAR.
    EXPECT_DOUBLE_EQ(java_lang_Math::toDegrees(M_PI), static_cast<double>(static_cast<float>(M_PI) * 180.0f) / M_PI);
    EXPECT_NEAR(java_lang_Math::toDegrees(M_PI), 180.0, 1e-4);
}

TEST(FixedPoint, SquareRootSineAndArcs) {
    for (uint32_t n : {0u, 1u, 3u, 4u, 15u, 16u, 65535u, 65536u, 0xFFFFFFFFu}) {
        // The bounds are checked in 64 bits: for 0xFFFFFFFF, r = 65535, and (r + 1)^2 = 2^32 would
        // overflow 32 bits.
        auto r = static_cast<uint64_t>(mrc::fixed::isqrt(n));
        EXPECT_LE(r * r, n);
        EXPECT_GT((r + 1) * (r + 1), n);
    }
    const int32_t one = mrc::fixed::kOne;
    EXPECT_EQ(mrc::fixed::sinDegrees(0), 0);
    EXPECT_EQ(mrc::fixed::sinDegrees(1 * one), 1144);
    EXPECT_EQ(mrc::fixed::sinDegrees(2 * one), 2287);
    // Results use 65536 for 1.0. Angles wrap, so 450 degrees equals 90, and 359.5 mirrors 0.5 with
    // the sign flipped.
    EXPECT_EQ(mrc::fixed::sinDegrees(90 * one), 65536);
    EXPECT_EQ(mrc::fixed::sinDegrees(450 * one), 65536);
    EXPECT_EQ(mrc::fixed::sinDegrees(-90 * one), -65536);
    EXPECT_EQ(mrc::fixed::sinDegrees(one / 2), 572);  // halfway between 0 and 1144
    EXPECT_EQ(mrc::fixed::sinDegrees(359 * one + one / 2), -572);

    // Fixed results are scaled back by 65536 and must be within 2e-4 of the C library's value in
    // radians.
    auto near = [](int32_t fixedValue, double expected) { return std::abs(fixedValue / 65536.0 - expected) < 2e-4; };
    for (double x : {0.0, 0.25, 0.5, 1.0, 2.0, 10.0, -0.5, -4.0})
        EXPECT_TRUE(near(mrc::fixed::atan(static_cast<int32_t>(x * one)), std::atan(x))) << "atan " << x;
    for (double x : {0.0, 0.3, 0.5, 0.9, 1.0, -0.5, -1.0}) {
        EXPECT_TRUE(near(mrc::fixed::acos(static_cast<int32_t>(x * one)), std::acos(x))) << "acos " << x;
        EXPECT_TRUE(near(mrc::fixed::asin(static_cast<int32_t>(x * one)), std::asin(x))) << "asin " << x;
    }
}

}  // namespace
