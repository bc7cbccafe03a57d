/*
 * Checks the fixed class table, subclass tests and the creation of objects by class id, using the
 * runtime that each RuntimeTest fixture starts. Names, ids and superclass ids are read straight
 * from the static arrays. instanceOf, Class::forName and the store's class records are checked
 * against the same numbers. NewInstanceFactory is checked for which ids it creates and which
 * factories it refuses, and every factory a test sets is put back before the test ends. The last
 * tests check Object's default equals, hashCode, toString and clone, and the header of a new
 * Thread object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/core/log_sinks.h"
#include "runtime/io/io_classes.h"
#include "runtime/lang/string.h"
#include "runtime/lang/throwable.h"
#include "runtime/util/util_classes.h"
#include "tests/runtime/lang/text_support.h"
#include "tests/runtime/runtime_fixture.h"

namespace {

using mrc::test::narrow;
using mrc::test::RuntimeTest;

class ObjectModel : public RuntimeTest {};

// A plain TEST, with no runtime started, because the tables are static arrays; Game (115) has the
// superclass 116, so a superclass id may come after its subclass in the table.
TEST(ClassTable, IdsNamesAndSuperclasses) {
    struct Case {
        int id;
        const char* name;
        int32_t super;
    } cases[] = {
        {0, "Object", mrc::kNoSuperclass},
        {4, "ObjectArray", 0},
        {15, "java_io_ByteArrayInputStream", 21},
        {27, "java_lang_ArrayIndexOutOfBoundsException", 37},
        {48, "java_lang_Thread", 0},
        {55, "java_util_Hashtable_Entry", 0},
        {65, "java_util_TimerThread", 48},
        {68, "java_util_Vector", 0},
        {88, "javax_microedition_lcdui_game_GameCanvas", 80},
        {111, "javax_microedition_rms_RecordStoreNotOpenException", 108},
        {115, "Game", 116},
        {116, "QXLib", 80},
        {120, "KetraKRVD", 100},
        {125, "WM_JSound_SND", 0},
    };
    // Each failure is streamed with its id, so a bad row can be found among the cases.
    for (const auto& c : cases) {
        EXPECT_STREQ(mrc::kClassNames[c.id], c.name) << c.id;
        EXPECT_EQ(mrc::kSuperclassIds[c.id], c.super) << c.id;
    }
}

// The object of class 27 is an instance of its own id, of its superclass 37 and of every id up its
// chain to Object (0); ids off that chain answer false, and so does null even against Object.
TEST_F(ObjectModel, InstanceOfWalksTheSuperclassChain) {
    auto* e = mrc::newThrowable(mrc::kClass_java_lang_ArrayIndexOutOfBoundsException);
    for (int id : {27, 37, 45, 33, 49, 0}) EXPECT_TRUE(Object::instanceOf(e, id)) << id;
    for (int id : {26, 32, 22, 2}) EXPECT_FALSE(Object::instanceOf(e, id)) << id;
    EXPECT_FALSE(Object::instanceOf(nullptr, 0));
}

// The ids 126 and -1 and the Runnable id give null, and so does String until add<String>()
// installs a factory for it.
TEST_F(ObjectModel, NewInstanceYieldsNullForUnknownIds) {
    EXPECT_EQ(mrc::NewInstanceFactory::newInstance(126), nullptr);
    EXPECT_EQ(mrc::NewInstanceFactory::newInstance(-1), nullptr);
    EXPECT_EQ(mrc::NewInstanceFactory::newInstance(mrc::kClass_java_lang_Runnable), nullptr);
    mrc::NewInstanceFactory::add<String>();
    Object* s = mrc::NewInstanceFactory::newInstance(mrc::kClass_String);
    ASSERT_NE(s, nullptr);
    // A new object's header carries its class id and starts collectable and marked.
    EXPECT_EQ(s->m_classId, mrc::kClass_String);
    EXPECT_EQ(s->m_collectable, 1);
    EXPECT_EQ(s->m_mark, 1);
    // The factory table outlives the test, so String's entry is cleared again for the tests that
    // follow.
    mrc::NewInstanceFactory::setFactory(mrc::kClass_String, nullptr);
}

// Every class of the runtime that translated code may create by id comes out with its id and a
// fresh header; no other id gives an object, and no factory can be set for one.
TEST_F(ObjectModel, NewInstanceCreatesEveryListedRuntimeClassAndNothingElse) {
    // Registering the io and util classes installs their factories, so that every id in runtimeIds
    // is listed.
    mrc::registerIoClasses();
    mrc::registerUtilClasses();
    const int runtimeIds[] = {0,  2,  3,  15, 16, 17, 18, 19, 20, 24, 25, 27, 29, 33, 35, 36, 37, 38, 42, 44,
                              45, 48, 49, 50, 52, 53, 56, 57, 58, 59, 60, 62, 65, 67, 68};
    for (int id : runtimeIds) {
        SCOPED_TRACE(mrc::kClassNames[id]);
        EXPECT_TRUE(mrc::NewInstanceFactory::isListed(id));
        Object* o = mrc::NewInstanceFactory::newInstance(id);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->m_classId, id);
        EXPECT_EQ(o->m_collectable, id == mrc::kClass_java_lang_Thread ? 0 : 1);  // a Thread until its run ends
        EXPECT_EQ(o->m_mark, 1);
        EXPECT_TRUE(Object::instanceOf(o, id));
    }
    // The capture collects what setFactory logs when it refuses an id, such as the line checked
    // for class 43.
    host::LogCapture log;
    int listed = 0;
    // Listed ids are only counted; for every other id, add<Object>() and an explicit factory are
    // both tried, and newInstance must still give null.
    for (int id = 0; id < mrc::kClassCount; ++id) {
        if (mrc::NewInstanceFactory::isListed(id)) {
            ++listed;
            continue;
        }
        mrc::NewInstanceFactory::add<Object>();  // refused for any id but Object's own
        mrc::NewInstanceFactory::setFactory(id, [] { return mrc::newObject<Object>(); });
        EXPECT_EQ(mrc::NewInstanceFactory::newInstance(id), nullptr) << mrc::kClassNames[id];
    }
    EXPECT_EQ(listed, 57);  // the listed classes and the MIDlet's
    EXPECT_TRUE(log.contains("NewInstanceFactory::setFactory(): class 43 is not created by id"));
}

// Dots in the query match the underscores of the table names, and the first name that begins with
// the query wins; the empty string therefore matches Object (0), the first entry.
TEST_F(ObjectModel, ClassForNameMatchesByPrefix) {
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"java.util.Vector", 68},
        {"java.util.Hashtable", 55},  // the first name that begins with it
        {"", 0},
        {"Game", 115},
        {"no.such.Class", -1},
    };
    for (const auto& c : cases) {
        mrc::ClassRecord* r = Class::forName(c.name);
        EXPECT_EQ(r ? r->classId : -1, c.expected) << c.name;
    }
    // The overload that takes a runtime String resolves the same way.
    EXPECT_EQ(Class::forName(mrc::newString("java.util.Random"))->classId, 60);
    // getClass of Vector's record (68) yields its table name with the underscores kept, and null
    // yields null.
    EXPECT_EQ(narrow(Object::getClass(statics()->findClassById(68))), "java_util_Vector");
    EXPECT_EQ(Object::getClass(nullptr), nullptr);
}

// EOFException's record names superclass 22 and is a subclass of 33 but not of 45, unlike class
// 27, which is an instance of both.
TEST_F(ObjectModel, ClassRecordsAndSubclassTest) {
    mrc::ClassRecord* r = statics()->findClassById(mrc::kClass_java_io_EOFException);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "java_io_EOFException");
    EXPECT_EQ(r->superclassId, 22);
    EXPECT_TRUE(mrc::StaticClass::isSubclassOf(r, 33));
    EXPECT_FALSE(mrc::StaticClass::isSubclassOf(r, 45));
    EXPECT_EQ(statics()->findClassById(126), nullptr);
    auto* e = mrc::newThrowable(mrc::kClass_java_io_EOFException);
    // findClassRecord maps an object to the same record that its class id finds.
    EXPECT_EQ(statics()->findClassRecord(e), r);
}

// equals is identity, and hashCode is the object's address cut to 32 bits; toString prints the
// class name, the id and the same 32 bits in hex.
TEST_F(ObjectModel, ObjectOperations) {
    auto* a = mrc::newObject<Object>();
    auto* b = mrc::newObject<Object>();
    EXPECT_TRUE(a->equals(a));
    EXPECT_FALSE(a->equals(b));
    EXPECT_EQ(a->hashCode(), static_cast<int32_t>(reinterpret_cast<uintptr_t>(a)));
    char expected[48];
    std::snprintf(expected, sizeof expected, "Object_id=0 @0x%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(a)));
    EXPECT_EQ(narrow(a->toString()), expected);
    EXPECT_EQ(a->getInterface(mrc::kClass_java_lang_Runnable), nullptr);

    // Object's clone gives null and logs one line that names the call site without a stack trace.
    host::LogCapture log;
    EXPECT_EQ(a->clone(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u) << "no stack trace without call names";
    EXPECT_EQ(log.lines()[0].rfind("clone at Object::clone()+0x", 0), 0u) << log.lines()[0];
}

// A Thread made through newObject starts with m_collectable 0, so it is not collected while it
// runs.
TEST_F(ObjectModel, ThreadObjectsStartUncollectable) {
    auto* t = mrc::newObject<Object>(mrc::kClass_java_lang_Thread);
    EXPECT_EQ(t->m_collectable, 0);
    EXPECT_EQ(t->m_classId, mrc::kClass_java_lang_Thread);
}

}  // namespace
