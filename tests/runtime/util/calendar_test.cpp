// Calendar, Date and TimeZone: the packed fields and their HOUR/AM_PM rules, the cut-over, the
// clocks the constructors read, the zone's checks and rules, and the text forms. The field
// computations over many instants are compared with the JDK in the oracle test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/clock.h"
#include "runtime/core/arrays.h"
#include "runtime/util/calendar.h"
#include "runtime/util/date.h"
#include "runtime/util/time_zone.h"
#include "tests/runtime/util/date_fixture.h"

namespace {

using namespace mrc::test;
using Cal = java_util_Calendar;

// Fixture helpers: a calendar placed at an instant, its fields as one string, and the seven date
// and time fields set one by one. With no zone the calendar is in the default zone, which
// TheDefaultZoneAndTheAvailableIds shows has raw offset 0 and no daylight time, so at(0) reads
// 1970-01-01 00:00 UTC.
class Calendars : public DateTest {
protected:
    // The zone is chosen before the instant is set, so the fields later read by get() are computed
    // in that zone.
    static Cal* at(int64_t millis, java_util_TimeZone* zone = nullptr) {
        Cal* c = zone ? Cal::getInstanceInZone(zone) : Cal::getInstance();
        c->setTimeInMillis(millis);
        return c;
    }
    // "year-month-day hour:minute:second.ms dow" from get(), month counted from 1.
    static std::string fields(Cal* c) {
        char b[80];
        // MONTH is counted from 0, hence the + 1. DAY_OF_WEEK is printed as a number with Sunday
        // as 1, so the epoch, a Thursday, prints as 5.
        std::snprintf(b, sizeof b, "%d-%02d-%02d %02d:%02d:%02d.%03d %d", c->get(Cal::YEAR), c->get(Cal::MONTH) + 1,
                      c->get(Cal::DATE), c->get(Cal::HOUR_OF_DAY), c->get(Cal::MINUTE), c->get(Cal::SECOND),
                      c->get(Cal::MILLISECOND), c->get(Cal::DAY_OF_WEEK));
        return b;
    }
    // MONTH is 0-based, as the calendar stores it. HOUR_OF_DAY is set directly, and as
    // HourAndAmPmCombineInEitherOrder shows, that drops any pending HOUR or AM_PM, so a calendar
    // set here reads the hour given.
    static void setDate(Cal* c, int32_t y, int32_t m, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0,
                        int32_t ms = 0) {
        c->set(Cal::YEAR, y);
        c->set(Cal::MONTH, m);
        c->set(Cal::DATE, d);
        c->set(Cal::HOUR_OF_DAY, h);
        c->set(Cal::MINUTE, mi);
        c->set(Cal::SECOND, s);
        c->set(Cal::MILLISECOND, ms);
    }
};

// Both directions at the epoch: the fields of 1970-01-01 give time 0, and one millisecond earlier
// falls on Wednesday 31 December 1969 (day of week 4).
TEST_F(Calendars, EpochIsThursdayFirstOfJanuary1970) {
    Cal* c = Cal::getInstance();
    setDate(c, 1970, 0, 1);
    EXPECT_EQ(c->getTimeInMillis(), 0);
    EXPECT_EQ(fields(at(0)), "1970-01-01 00:00:00.000 5");
    EXPECT_EQ(fields(at(-1)), "1969-12-31 23:59:59.999 4");
}

// Each instant is turned into fields, and those fields are set into a new calendar, which must
// give the same instant back. The day before the cut-over is Julian 4 October and the cut-over
// itself is Gregorian 15 October. 365 days before Julian 5 October 1582 is 5 October 1581, because
// the Julian February of 1582 has 28 days. The two year-0 cases are one day apart: 29 February,
// then 1 March.
TEST_F(Calendars, JulianBeforeTheCutOverGregorianFromIt) {
    const int64_t cutover = Cal::kGregorianCutover;
    struct Case {
        int64_t time;
        const char* fields;
    } cases[] = {
        {cutover, "1582-10-15 00:00:00.000 6"},
        {cutover - 1, "1582-10-04 23:59:59.999 5"},
        {cutover - kDay, "1582-10-04 00:00:00.000 5"},
        {cutover - 365 * kDay, "1581-10-05 00:00:00.000 5"},
        // Julian leap years: every fourth, year 0 (1 BC) included.
        {-62035977600000LL, "4-03-01 00:00:00.000 7"},
        {-62162294400000LL, "0-02-29 00:00:00.000 1"},
        {-62162208000000LL, "0-03-01 00:00:00.000 2"},
    };
    for (const Case& k : cases) {
        Cal* c = at(k.time);
        EXPECT_EQ(fields(c), k.fields) << k.time;
        // A fresh calendar, so nothing of the first one carries over and the time comes only from
        // the seven fields set.
        Cal* back = Cal::getInstance();
        setDate(back, c->get(Cal::YEAR), c->get(Cal::MONTH), c->get(Cal::DATE), c->get(Cal::HOUR_OF_DAY),
                c->get(Cal::MINUTE), c->get(Cal::SECOND), c->get(Cal::MILLISECOND));
        EXPECT_EQ(back->getTimeInMillis(), k.time) << k.fields;
    }
    // The skipped days of October 1582 are read as Julian dates.
    Cal* skipped = Cal::getInstance();
    // 10 October 1582 lies in the skipped days. Read as Julian, it is six days after Julian 4
    // October (cut-over minus one day), so it falls at cut-over plus five days, which is Gregorian
    // 20 October.
    setDate(skipped, 1582, 9, 10);
    EXPECT_EQ(skipped->getTimeInMillis(), cutover + 5 * kDay);
}

// Hours of 1 January 1970 in the default zone. Midnight reads as HOUR 12 with AM_PM 0 and noon as
// HOUR 12 with AM_PM 1, so HOUR runs 1 to 12 rather than 0 to 11, while HOUR_OF_DAY keeps 0 to 23.
TEST_F(Calendars, HourRunsOneToTwelveWithAmPm) {
    struct Case {
        int32_t hourOfDay, hour, amPm;
    } cases[] = {{0, 12, 0}, {1, 1, 0}, {11, 11, 0}, {12, 12, 1}, {13, 1, 1}, {23, 11, 1}};
    for (const Case& k : cases) {
        // Half past the hour keeps the instant inside that hour, away from its boundary.
        Cal* c = at(k.hourOfDay * kHour + 30 * 60000);
        EXPECT_EQ(c->get(Cal::HOUR), k.hour) << k.hourOfDay;
        EXPECT_EQ(c->get(Cal::AM_PM), k.amPm) << k.hourOfDay;
        EXPECT_EQ(c->get(Cal::HOUR_OF_DAY), k.hourOfDay);
    }
}

// Each case starts from 9:00, applies its sets in order, and then reads HOUR_OF_DAY. HOUR and
// AM_PM combine whichever comes first: HOUR 3 then AM_PM 1 gives 15. A lone HOUR is taken as it is
// (7 gives 7). HOUR_OF_DAY wraps out-of-range values: 25 gives 1 and -1 gives 23.
TEST_F(Calendars, HourAndAmPmCombineInEitherOrder) {
    struct Step {
        int32_t field, value;
    };
    struct Case {
        std::vector<Step> steps;
        int32_t hourOfDay;
    } cases[] = {
        {{{Cal::HOUR, 3}, {Cal::AM_PM, 1}}, 15},
        {{{Cal::AM_PM, 0}, {Cal::HOUR, 12}}, 0},
        {{{Cal::AM_PM, 1}, {Cal::HOUR, 12}}, 12},
        {{{Cal::AM_PM, 1}, {Cal::HOUR, 5}}, 17},
        {{{Cal::HOUR, 12}, {Cal::AM_PM, 0}}, 0},
        {{{Cal::HOUR, 12}, {Cal::AM_PM, 1}}, 12},
        {{{Cal::HOUR, 7}}, 7},
        {{{Cal::HOUR, 15}}, 12},             // at most 12
        {{{Cal::AM_PM, 1}}, 9},              // waits for an hour
        {{{Cal::HOUR_OF_DAY, 25}}, 1},
        {{{Cal::HOUR_OF_DAY, -1}}, 23},
        {{{Cal::HOUR, 3}, {Cal::HOUR_OF_DAY, 5}, {Cal::AM_PM, 1}}, 5},  // HOUR_OF_DAY drops the pending hour
        {{{Cal::AM_PM, 1}, {Cal::HOUR_OF_DAY, 5}, {Cal::HOUR, 2}}, 2},  // and the pending AM_PM
        {{{Cal::HOUR, 4}, {Cal::AM_PM, 1}, {Cal::AM_PM, 0}}, 16},       // the second AM_PM waits again
    };
    for (const Case& k : cases) {
        // Only the lone-AM_PM case expects 9, so an expected 9 there shows the starting hour was
        // left alone.
        Cal* c = at(9 * kHour);
        std::string trace;
        for (const Step& s : k.steps) {
            c->set(s.field, s.value);
            // The field ids and values are printed with a failure so the case can be told apart.
            trace += std::to_string(s.field) + "=" + std::to_string(s.value) + " ";
        }
        EXPECT_EQ(c->get(Cal::HOUR_OF_DAY), k.hourOfDay) << trace;
    }
}

// Field ids the calendar has no slot for. get returns 0 and set stores nothing, and each leaves
// ArrayIndexOutOfBoundsException with the message "default" pending; takeException takes it, so
// the next check starts clean.
TEST_F(Calendars, FieldsOutsideTheTenRaiseAndChangeNothing) {
    Cal* c = at(123456789);
    for (int32_t field : {0, 3, 4, 6, 8, 15, -1}) {
        EXPECT_EQ(c->get(field), 0);
        EXPECT_EQ(takeException(), "ArrayIndexOutOfBoundsException: default") << field;
        c->set(field, 1);
        EXPECT_EQ(takeException(), "ArrayIndexOutOfBoundsException: default") << field;
    }
    // The refused sets did not mark the time stale: the instant is still the one set at the start.
    EXPECT_TRUE(c->isTimeSet);
    EXPECT_EQ(c->getTimeInMillis(), 123456789);
}

// set stores each value masked to its field's width rather than checking it. As the expectations
// show, 17 & 15 = 1, 33 & 31 = 1 and 71 & 63 = 7, and 1029 gives 5, a 10-bit field. YEAR keeps -44
// with its sign.
TEST_F(Calendars, SetStoresIntoThePackedBits) {
    Cal* c = at(0);
    c->set(Cal::YEAR, -44);
    c->set(Cal::MONTH, 17);        // 4 bits
    c->set(Cal::DATE, 33);         // 5 bits
    c->set(Cal::MINUTE, 64 + 7);   // 6 bits
    c->set(Cal::SECOND, 59);
    c->set(Cal::MILLISECOND, 1024 + 5);
    EXPECT_EQ(c->get(Cal::YEAR), -44);
    EXPECT_EQ(c->get(Cal::MONTH), 1);
    EXPECT_EQ(c->get(Cal::DATE), 1);
    EXPECT_EQ(c->get(Cal::MINUTE), 7);
    EXPECT_EQ(c->get(Cal::SECOND), 59);
    EXPECT_EQ(c->get(Cal::MILLISECOND), 5);
    // Any set marks the time as not computed and clears the cached day of week, so the next read
    // must compute both again.
    EXPECT_FALSE(c->isTimeSet);
    EXPECT_EQ(c->dayOfWeek, 0);
    EXPECT_EQ(c->fieldsSet, 0u);
    // DAY_OF_WEEK computes the time and the fields again: 1 February 45 BC was a Monday (Julian).
    EXPECT_EQ(c->get(Cal::DAY_OF_WEEK), 2);
    // Year -44 counts 1 BC as year 0, so it is 45 BC. The instant is midnight of Julian 1 February
    // 45 BC, plus the 7 minutes, 59 seconds and 5 ms set; the hour stays 0 from at(0).
    EXPECT_EQ(c->getTimeInMillis(), -63553248000000LL + 7 * 60000 + 59000 + 5);
    EXPECT_TRUE(c->isTimeSet);
}

// Month 13 of 2023 is taken as February 2024. 1 January 2024 is day 19723 after the epoch, and 31
// + 4 more days give 19758.
TEST_F(Calendars, DatesPastTheirMonthRollOverIntoTheDaysTheyName) {
    Cal* c = at(0);
    setDate(c, 2023, 13, 5);
    EXPECT_EQ(c->computeJulianDay(true, 2023), Cal::kEpochJulianDay + 19758);  // 5 February 2024
    // Fixed days, half an hour: 1 April 0:00 to 30 September 1:00, ten and a half hours east.
    java_util_TimeZone* fix = zone({"FIX", 10 * kHour + 1800000, 3, 1, 0, 0, 8, 30, 0, 3600000, 1800000});
    // Each case gives wall-clock fields, a zone (null for the default) and the expected instant.
    // Example: 31 April 2023 12:00 in FIX becomes 1 May, inside its daylight period, so the offset
    // is 10.5 + 0.5 = 11 hours, and the instant is 19478 days + 12 h - 11 h. 31 September becomes
    // 1 October, after daylight time ended on 30 September, so only the 10.5-hour raw offset
    // applies.
    struct Case {
        int32_t year, month, day, hour;
        java_util_TimeZone* zone;
        int64_t time;
        const char* is;
    } cases[] = {
        {2023, 1, 31, 0, nullptr, 19419 * kDay, "31 February: 3 March"},
        {2023, 3, 31, 0, nullptr, 19478 * kDay, "31 April: 1 May"},
        {2024, 2, 0, 0, nullptr, 19782 * kDay, "day 0 of March: 29 February"},
        {2024, 0, 0, 0, nullptr, 19722 * kDay, "day 0 of January: 31 December"},
        {2023, 12, 5, 0, nullptr, 19727 * kDay, "month 12: January of the next year"},
        {2023, 13, 5, 0, nullptr, 19758 * kDay, "month 13: February of the next year"},
        {2023, 1, 29, 0, nullptr, 19417 * kDay, "29 February of a common year: 1 March"},
        // The zone's offset is that of the day reached.
        {2023, 8, 31, 12, fix, 19631 * kDay + 12 * kHour - 10 * kHour - 1800000, "31 September: 1 October, standard"},
        {2023, 3, 31, 12, fix, 19478 * kDay + 12 * kHour - 11 * kHour, "31 April: 1 May, daylight"},
    };
    // A new calendar for each case, so no field left from an earlier case enters the computation.
    // The takeException check shows that rolling over raises nothing.
    for (const Case& k : cases) {
        Cal* d = k.zone ? Cal::getInstanceInZone(k.zone) : Cal::getInstance();
        setDate(d, k.year, k.month, k.day, k.hour);
        EXPECT_EQ(d->getTimeInMillis(), k.time) << k.is;
        EXPECT_EQ(takeException(), "") << k.is;
    }
}

// The expected values show which clock each constructor reads. Cal::getInstance reads the wall
// clock, dropping the 123 ms below the second. Date::newInstance reads the tick count, so 5000 ms
// gives second 5 of the epoch.
TEST_F(Calendars, ConstructorsReadTheWallClockAndTheTickCount) {
    host::ManualWallClock wall(1234567890123);
    host::ManualClock ticks(5000);
    Cal* now = Cal::getInstance();
    EXPECT_EQ(now->getTimeInMillis(), 1234567890000);
    // 1234567890 seconds after the epoch is Friday 13 February 2009, 23:31:30 UTC, and Friday is
    // 6.
    EXPECT_EQ(fields(now), "2009-02-13 23:31:30.000 6");
    java_util_Date* date = java_util_Date::newInstance();
    EXPECT_EQ(date->getTime(), 5000);
    EXPECT_EQ(date->calendar->get(Cal::SECOND), 5);
    // 0xFFFFFFFF + 2 wraps the 32-bit count to 1, yet the Date reads 0x100000001: its time comes
    // from a count that carries past 32 bits.
    ticks.set(0xFFFFFFFFu);
    ticks.advance(2);  // the tick count wraps, the date goes on
    EXPECT_EQ(java_util_Date::newInstance()->getTime(), 0x100000001LL);
}

// setTimeZone on a calendar whose time is computed keeps the instant and recomputes the fields, so
// epoch midnight UTC reads as 1:00 in Central Europe.
TEST_F(Calendars, ZoneChangesKeepTheInstantOrReadTheFieldsInTheNewZone) {
    java_util_TimeZone* cet = zone(kCentralEurope);
    Cal* c = at(0);
    c->setTimeZone(cet);
    EXPECT_EQ(c->getTimeInMillis(), 0);
    EXPECT_EQ(c->get(Cal::HOUR_OF_DAY), 1);
    // Fields set and not yet computed are read in the new zone.
    Cal* d = at(0);
    d->set(Cal::HOUR_OF_DAY, 5);
    // HOUR_OF_DAY 5 is still pending when the zone changes, so it is read as 5:00 Central European
    // time, which is 4:00 UTC.
    d->setTimeZone(cet);
    EXPECT_EQ(d->getTimeInMillis(), 4 * kHour);
    EXPECT_EQ(d->getTimeZone(), cet);
    // Summer: the daylight offset is found.
    Cal* summer = at(1719835200000LL, cet);  // 2024-07-01 12:00 UTC
    EXPECT_EQ(summer->get(Cal::HOUR_OF_DAY), 14);
    EXPECT_EQ(summer->dstOffset, 3600000);
    // The daylight offset is cleared by hand, and computeDstOffset finds it again without a new
    // time being set.
    summer->dstOffset = 0;
    summer->computeDstOffset();
    EXPECT_EQ(summer->dstOffset, 3600000);
}

// equals needs another Calendar with the same time and the same zone: the same instant in Central
// Europe, a Date of that time, and null are all unequal. before and after compare times, but a
// Date argument gives false even though 1000 is before 5000.
TEST_F(Calendars, EqualsBeforeAndAfterCompareTimesAndZones) {
    java_util_TimeZone* cet = zone(kCentralEurope);
    Cal* a = at(1000);
    Cal* b = at(1000);
    Cal* later = at(2000);
    EXPECT_TRUE(a->equals(a));
    EXPECT_TRUE(a->equals(b));
    EXPECT_FALSE(a->equals(later));
    EXPECT_FALSE(a->equals(at(1000, cet)));
    EXPECT_FALSE(a->equals(java_util_Date::newInstance(1000)));
    EXPECT_FALSE(a->equals(nullptr));
    EXPECT_TRUE(a->before(later));
    EXPECT_FALSE(a->after(later));
    EXPECT_TRUE(later->after(a));
    EXPECT_FALSE(a->before(b));
    EXPECT_FALSE(a->before(java_util_Date::newInstance(5000)));
}

// getTime returns the same Date object on each call, and that Date follows later changes to the
// calendar's time (777, then 888). setTime copies a Date's time into another calendar.
TEST_F(Calendars, GetTimeHandsOutOneDate) {
    Cal* c = at(777);
    java_util_Date* first = c->getTime();
    EXPECT_EQ(first->getTime(), 777);
    c->setTimeInMillis(888);
    EXPECT_EQ(c->getTime(), first);
    EXPECT_EQ(first->getTime(), 888);
    Cal* other = Cal::getInstance();
    other->setTime(first);
    EXPECT_EQ(other->getTimeInMillis(), 888);
}

// Date's toString prints day name, month name, wall time, zone id and year; Cal::toText prints the
// numbers, with the offset as +hhmm. The printed offset is the raw one: 1 July 2024 shows 14:00,
// daylight time included, yet still CET and +0100. The default zone, whose id is null, prints as
// GMT, and years are padded to four digits (0481, 0000).
TEST_F(Calendars, TextForms) {
    java_util_TimeZone* cet = zone(kCentralEurope);
    // A zone 5:30 behind UTC with every rule field 0, so it has no daylight time. The saving is
    // still 3600000 because case P of RulesAreDecodedOrRefused shows a non-positive saving is
    // refused even with no rules.
    java_util_TimeZone* india = java_util_TimeZoneImpl::newInstance(-(5 * kHour + 30 * 60000), mrc::newString("X"),
                                                                    0, 0, 0, 0, 0, 0, 0, 0, 3600000);
    struct Case {
        int64_t time;
        java_util_TimeZone* zone;
        const char* date;
        const char* calendar;
    } cases[] = {
        {0, nullptr, "Thu Jan 01 00:00:00 GMT 1970", "1970 01 01 00 00 00 +0000"},
        {0, cet, "Thu Jan 01 01:00:00 CET 1970", "1970 01 01 01 00 00 +0100"},
        {1719835200000LL, cet, "Mon Jul 01 14:00:00 CET 2024", "2024 07 01 14 00 00 +0100"},
        {0, india, "Wed Dec 31 18:30:00 X 1969", "1969 12 31 18 30 00 -0530"},
        {-46974902400000LL, nullptr, "Wed Jun 03 00:00:00 GMT 0481", "0481 06 03 00 00 00 +0000"},
        {-62167392000000LL, nullptr, "Thu Jan 01 00:00:00 GMT 0000", "0000 01 01 00 00 00 +0000"},
    };
    for (const Case& k : cases) {
        java_util_Date* date = java_util_Date::newInstance(k.time);
        // The Date's own calendar moves to the zone, keeping the instant and recomputing the
        // fields.
        if (k.zone) date->calendar->setTimeZone(k.zone);
        EXPECT_EQ(narrow(date->toString()), k.date);
        EXPECT_EQ(narrow(Cal::toText(date->calendar)), k.calendar);
    }
    // Both formatters print "null" for a null argument.
    EXPECT_EQ(narrow(java_util_Date::formatText(nullptr)), "null");
    EXPECT_EQ(narrow(Cal::toText(nullptr)), "null");
    // A month the name table does not have raises instead of reading past it.
    Cal* c = at(0);
    // MONTH 12 fits the 4-bit field. The time is then marked as set and a day of week is given, so
    // formatText takes the fields as they stand and meets month 12 itself.
    c->set(Cal::MONTH, 12);
    c->isTimeSet = true;
    c->dayOfWeek = 1;
    EXPECT_EQ(java_util_Date::formatText(c), nullptr);
    // takePendingName checks only the exception's class name.
    EXPECT_EQ(takePendingName(), "ArrayIndexOutOfBoundsException");
}

class Dates : public DateTest {};

// hashCode folds the 64-bit time into 32 bits as the high half XOR the low half. So 0x123456789
// gives 1 ^ 0x23456789, and -1, whose halves are equal, gives 0.
TEST_F(Dates, EqualsAndHashCodeFollowTheTime) {
    java_util_Date* a = java_util_Date::newInstance(0x123456789LL);
    java_util_Date* b = java_util_Date::newInstance(0x123456789LL);
    EXPECT_TRUE(a->equals(b));
    EXPECT_EQ(a->hashCode(), 0x1 ^ 0x23456789);
    EXPECT_EQ(java_util_Date::newInstance(-1)->hashCode(), 0);
    b->setTime(5);
    EXPECT_FALSE(a->equals(b));
    EXPECT_EQ(b->getTime(), 5);
    // The time is held in the Date's own time field, which getTime reads back.
    EXPECT_EQ(b->time, 5);
    // A Calendar is not equal to a Date.
    EXPECT_FALSE(a->equals(Cal::getInstance()));
    // A Date without a calendar keeps its own time.
    auto* bare = mrc::newObject<java_util_Date>();
    bare->setTime(42);
    EXPECT_EQ(bare->getTime(), 42);
}

class TimeZones : public DateTest {};

// The default zone is one shared object with raw offset 0, no daylight time, a null id, and offset
// 0 even for a July date. getAvailableIDs returns the same two-element array on each call (GMT,
// then UTC), and after a forced collection it is still at the same address with its strings
// intact.
TEST_F(TimeZones, TheDefaultZoneAndTheAvailableIds) {
    java_util_TimeZone* zone = java_util_TimeZone::getDefault();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone, java_util_TimeZone::getDefault());
    EXPECT_EQ(zone->getRawOffset(), 0);
    EXPECT_FALSE(zone->useDaylightTime());
    EXPECT_EQ(zone->getID(), nullptr);
    EXPECT_EQ(zone->getOffset(1, 2024, 6, 1, 2, 0), 0);
    ObjectArray* ids = java_util_TimeZone::getAvailableIDs();
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->length, 2);
    EXPECT_EQ(narrow(static_cast<String*>(ids->elements()[0])), "GMT");
    EXPECT_EQ(narrow(static_cast<String*>(ids->elements()[1])), "UTC");
    EXPECT_EQ(java_util_TimeZone::getAvailableIDs(), ids);
    om()->gc(mrc::kGcForced);
    EXPECT_EQ(java_util_TimeZone::getAvailableIDs(), ids);
    EXPECT_EQ(narrow(static_cast<String*>(ids->elements()[1])), "UTC");
}

// Each case passes getOffset one bad argument and checks the message. Month must be 0 to 11,
// millis 0 to 86399999, day from 1 to the month's length, day of week 1 to 7, and era 0 or 1. 31
// April is refused, but 29 February 2023 is accepted, so the length checked for February is 29
// whatever the year. The last case accepts era 0 at the last millisecond of the day.
TEST_F(TimeZones, GetOffsetChecksItsArguments) {
    java_util_TimeZone* cet = zone(kCentralEurope);
    struct Case {
        int32_t era, year, month, day, dayOfWeek, millis;
        const char* exception;
    } cases[] = {
        {1, 2024, 12, 1, 1, 0, "IllegalArgumentException: Illegal month 12"},
        {1, 2024, -1, 1, 1, 0, "IllegalArgumentException: Illegal month -1"},
        {1, 2024, 0, 1, 1, 86400000, "IllegalArgumentException: Illegal arguments"},
        {1, 2024, 0, 1, 1, -1, "IllegalArgumentException: Illegal arguments"},
        {1, 2024, 0, 0, 1, 0, "IllegalArgumentException: Illegal arguments"},
        {1, 2024, 3, 31, 1, 0, "IllegalArgumentException: Illegal arguments"},
        {1, 2024, 0, 1, 0, 0, "IllegalArgumentException: Illegal arguments"},
        {1, 2024, 0, 1, 8, 0, "IllegalArgumentException: Illegal arguments"},
        {2, 2024, 0, 1, 1, 0, "IllegalArgumentException: Illegal arguments"},
        {1, 2023, 1, 29, 4, 0, ""},
        {0, 2024, 6, 1, 2, 86399999, ""},
    };
    // The offset returned is not checked here, only the exception left pending; takeException also
    // clears it before the next case.
    for (const Case& k : cases) {
        cet->getOffset(k.era, k.year, k.month, k.day, k.dayOfWeek, k.millis);
        EXPECT_EQ(takeException(), k.exception) << k.month << " " << k.day << " " << k.millis;
    }
}

// Rules are given as month, day, day of week and time, for the start and then the end. A day with
// day of week 0 decodes to a fixed date (mode 1). A day with a positive weekday counts that
// weekday in the month, -1 being the last (mode 2). A negative weekday means the weekday on or
// after the day (mode 3) or, with a negative day, on or before it (mode 4); both are stored
// positive.
TEST_F(TimeZones, RulesAreDecodedOrRefused) {
    struct Case {
        ZoneRules rules;
        const char* exception;
        int32_t startMode, startDay, startDayOfWeek, endMode, endDay, endDayOfWeek;
    } cases[] = {
        {kCentralEurope, "", 2, -1, 1, 2, -1, 1},
        {{"M1", 0, 3, 1, 0, 0, 7, 31, 0, 0, 3600000}, "", 1, 1, 0, 1, 31, 0},
        {{"M34", 0, 2, 8, -1, 0, 10, -7, -1, 0, 1800000}, "", 3, 8, 1, 4, 7, 1},
        {{"A", 0, 12, 1, 0, 0, 8, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal start month 12", 0, 0, 0, 0, 0, 0},
        {{"B", 0, 2, 1, 0, -1, 8, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal start time -1", 0, 0, 0, 0, 0, 0},
        {{"C", 0, 2, 1, 0, 86400001, 8, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal start time 86400001", 0, 0, 0, 0, 0, 0},
        {{"D", 0, 2, 1, 8, 0, 8, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal start day of week 8", 0, 0, 0, 0, 0, 0},
        {{"E", 0, 2, 1, -9, 0, 8, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal start day of week 9", 0, 0, 0, 0, 0, 0},
        {{"F", 0, 2, 6, 1, 0, 8, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal start day of week in month 6", 0, 0, 0, 0, 0, 0},
        {{"G", 0, 2, -6, 1, 0, 8, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal start day of week in month -6", 0, 0, 0, 0, 0, 0},
        {{"H", 0, 1, 30, 0, 0, 8, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal start day 30", 0, 0, 0, 0, 0, 0},
        {{"I", 0, 1, -3, 0, 0, 8, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal start day -3", 0, 0, 0, 0, 0, 0},
        {{"J", 0, 3, -31, -1, 0, 8, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal start day 31", 0, 0, 0, 0, 0, 0},
        {{"K", 0, 2, 1, 0, 0, -1, 1, 0, 0, 3600000}, "IllegalArgumentException: Illegal end month -1", 0, 0, 0, 0, 0, 0},
        {{"L", 0, 2, 1, 0, 0, 8, 1, 0, 86400000, 3600000}, "", 1, 1, 0, 1, 1, 0},
        {{"N", 0, 2, 1, 0, 0, 8, 9, 2, 0, 3600000}, "IllegalArgumentException: Illegal end day of week in month 9", 0, 0, 0, 0, 0, 0},
        {{"O", 0, 2, 1, 0, 0, 8, 1, 0, 0, 0}, "IllegalArgumentException: Illegal DST savings", 0, 0, 0, 0, 0, 0},
        {{"P", 0, 0, 0, 0, 0, 0, 0, 0, 0, -5}, "IllegalArgumentException: Illegal DST savings", 0, 0, 0, 0, 0, 0},
    };
    // In E, the day of week -9 is refused as 9 because a negative weekday is negated before the
    // check. In J, -31 becomes 31, too many for April. A negative day with weekday 0 (I) is
    // refused as given. An end time of exactly 86400000 (L) is taken, while a start time of
    // 86400001 (C) is not.
    for (const Case& k : cases) {
        // The zone is allocated first and the constructor method is called on it, so a refusal
        // still leaves an object whose daylight setting can be read.
        auto* z = mrc::newObject<java_util_TimeZoneImpl>();
        const ZoneRules& r = k.rules;
        z->TimeZoneImplWithRules(r.raw, mrc::newString(r.id), r.startMonth, r.startDay, r.startDayOfWeek, r.startTime,
                                 r.endMonth, r.endDay, r.endDayOfWeek, r.endTime, r.saving);
        EXPECT_EQ(takeException(), k.exception) << r.id;
        if (*k.exception) {
            EXPECT_FALSE(z->useDaylightTime()) << r.id;
            continue;
        }
        EXPECT_TRUE(z->useDaylightTime()) << r.id;
        EXPECT_EQ(z->startMode, k.startMode) << r.id;
        EXPECT_EQ(z->startDay, k.startDay) << r.id;
        EXPECT_EQ(z->startDayOfWeek, k.startDayOfWeek) << r.id;
        EXPECT_EQ(z->endMode, k.endMode) << r.id;
        EXPECT_EQ(z->endDay, k.endDay) << r.id;
        EXPECT_EQ(z->endDayOfWeek, k.endDayOfWeek) << r.id;
    }
}

// getOffset takes the wall time in standard time and returns raw plus saving inside the daylight
// period. In Central Europe, daylight time starts at 2:00 standard on 31 March 2024 and ends on 27
// October at 2:00 standard, which is 3:00 daylight. The southern zone is in daylight time across
// the new year, from the first Sunday of October (6 October 2024) to the last Sunday of February.
TEST_F(TimeZones, DaylightPeriodsInEachHemisphere) {
    // Southern: from the first Sunday of October to the last Sunday of February.
    java_util_TimeZone* south = zone({"S", -3 * 3600000, 9, 1, 1, 0, 1, -1, 1, 0, 3600000});
    java_util_TimeZone* cet = zone(kCentralEurope);
    // Central Europe's raw offset, one hour.
    const int32_t raw = 3600000;
    struct Case {
        java_util_TimeZone* zone;
        int32_t year, month, day, dayOfWeek, millis, offset;
    } cases[] = {
        // 31 March 2024 (Sunday), 2:00 wall is 2:00 standard.
        {cet, 2024, 2, 31, 1, 7199999, raw},
        {cet, 2024, 2, 31, 1, 7200000, raw + 3600000},
        // 27 October 2024, 3:00 daylight time is 2:00 standard.
        {cet, 2024, 9, 27, 1, 3599999, raw + 3600000},
        {cet, 2024, 9, 27, 1, 7199999, raw + 3600000},
        {cet, 2024, 9, 27, 1, 7200000, raw},
        {cet, 2024, 0, 15, 2, 0, raw},
        {south, 2024, 0, 15, 2, 0, -3 * 3600000 + 3600000},
        {south, 2024, 5, 15, 7, 0, -3 * 3600000},
        {south, 2024, 9, 6, 1, 0, -3 * 3600000 + 3600000},
        {south, 2024, 9, 5, 7, 86399999, -3 * 3600000},
        // The last Sunday of February: the 25th in 2024, the 22nd in the common year 1970, whose
        // February has no 29th Sunday (daylight time ends at midnight daylight time, 23:00
        // standard the day before).
        {south, 2024, 1, 24, 7, 82799999, -3 * 3600000 + 3600000},
        {south, 2024, 1, 24, 7, 82800000, -3 * 3600000},
        {south, 1970, 1, 21, 7, 82799999, -3 * 3600000 + 3600000},
        {south, 1970, 1, 21, 7, 82800000, -3 * 3600000},
        {south, 1970, 1, 28, 7, 0, -3 * 3600000},
    };
    // Era 1 is AD, and each case's day of week matches its date: 15 January 2024 is a Monday, 2.
    for (const Case& k : cases) {
        EXPECT_EQ(k.zone->getOffset(1, k.year, k.month, k.day, k.dayOfWeek, k.millis), k.offset)
            << k.year << "-" << k.month + 1 << "-" << k.day << " " << k.millis;
        EXPECT_EQ(takeException(), "");
    }
}

}  // namespace
