/*
 * Tests that Connector picks a connection factory by the name's scheme prefix and returns the
 * connection or one of its streams. Schemes are registered per test with registerScheme, and
 * TearDown removes them by registering nullptr. openFake records every call in g_opened and
 * returns a FakeConnection. That connection always serves three fixed input bytes and offers its
 * output side only when the name lacks "readonly". openFailing raises IOException, so the tests
 * can check that the exception reaches the caller as a pending exception and that the call returns
 * null.
 */
#include <gtest/gtest.h>

#include "platform/io/connector.h"
#include "runtime/io/byte_array_input_stream.h"
#include "runtime/io/byte_array_output_stream.h"
#include "runtime/io/data_input_stream.h"
#include "runtime/io/data_output_stream.h"
#include "tests/platform/io/files_fixture.h"

namespace mrc::test {
namespace {

using Connector = javax_microedition_io_Connector;

// A connection over fixed bytes that can hand out both stream interfaces, or only the input one.
class FakeConnection : public Object,
                       public javax_microedition_io_InputConnection,
                       public javax_microedition_io_OutputConnection {
public:
    using Base = Object;
    // Reports kClass_Object as its class, so the stream interfaces are reached only through
    // getInterface.
    static constexpr uint16_t kClassId = kClass_Object;

    // Returns a pointer cast to the requested interface, or null. The output side is offered only
    // when writable, which lets a read-only name be opened but refuse output streams.
    void* getInterface(int32_t id) override {
        if (id == kClass_javax_microedition_io_InputConnection) return static_cast<javax_microedition_io_InputConnection*>(this);
        if (id == kClass_javax_microedition_io_OutputConnection && writable)
            return static_cast<javax_microedition_io_OutputConnection*>(this);
        return nullptr;
    }
    void close() override { closed = true; }
    // Bytes 0, 0x2A and 'z': a big-endian readShort reads 0x002A, then readByte reads 'z'.
    java_io_InputStream* openInputStream() override {
        ByteArray* bytes = om()->newByteArray(3);
        bytes->elements()[0] = 0;
        bytes->elements()[1] = 0x2A;
        bytes->elements()[2] = 'z';
        return java_io_ByteArrayInputStream::newInstance(bytes);
    }
    java_io_DataInputStream* openDataInputStream() override {
        return java_io_DataInputStream::newInstance(openInputStream());
    }
    // The data output stream wraps this ByteArrayOutputStream, which the tests reach through its
    // out field.
    java_io_OutputStream* openOutputStream() override { return java_io_ByteArrayOutputStream::newInstance(); }
    java_io_DataOutputStream* openDataOutputStream() override {
        return java_io_DataOutputStream::newInstance(openOutputStream());
    }

    // writable is set by openFake from the name; closed is set only by close().
    bool writable;
    bool closed;
};

struct Opened {
    std::string name;
    int32_t mode;
    bool timeouts;
};
// Every factory call in order, cleared in SetUp so each test sees only its own calls.
std::vector<Opened> g_opened;

Object* openFake(String* name, int32_t mode, bool timeouts) {
    g_opened.push_back({name->toUtf8(), mode, timeouts});
    auto* c = newObject<FakeConnection>();
    // Any name containing "readonly" yields a connection without the output interface.
    c->writable = name->toUtf8().find("readonly") == std::string::npos;
    return c;
}

Object* openFailing(String*, int32_t, bool) {
    // Leaves IOException pending; Connector's callers then see null along with that exception.
    raise(kClass_java_io_IOException);
    return nullptr;
}

class ConnectorTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        g_opened.clear();
    }
    // Registering nullptr removes a scheme, and removal runs before the base TearDown.
    void TearDown() override {
        Connector::registerScheme("fake", nullptr);
        Connector::registerScheme("fail", nullptr);
        Connector::registerScheme("fa", nullptr);
        FilesTest::TearDown();
    }
};

TEST_F(ConnectorTest, NamesNoSchemeServesGiveNull) {
    Connector::registerScheme("fake", openFake);
    for (const char* name : {"file://x", "http://host/", "FAKE://x", "fak", ""}) {
        EXPECT_EQ(Connector::open(string(name), Connector::READ), nullptr) << name;
        EXPECT_EQ(Connector::openDataInputStream(string(name)), nullptr) << name;
        EXPECT_EQ(Connector::openOutputStream(string(name)), nullptr) << name;
    }
    EXPECT_TRUE(g_opened.empty());
    host::LogCapture log;
    // A null name logs a NullPointer message but leaves no exception pending.
    EXPECT_EQ(Connector::open(nullptr, 1), nullptr);
    EXPECT_TRUE(log.contains("NullPointer"));
    EXPECT_EQ(takePending(), 0);
}

// The recorded modes are 1 for the input shortcuts, 2 for the output ones and 3 for a plain open,
// with timeouts false unless passed.
TEST_F(ConnectorTest, ShortcutsOpenTheConnectionAndTakeItsDataStreams) {
    Connector::registerScheme("fake", openFake);
    java_io_DataInputStream* in = Connector::openDataInputStream(string("fake://a"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->readShort(), 0x2A);
    EXPECT_EQ(in->readByte(), 'z');
    java_io_InputStream* plain = Connector::openInputStream(string("fake://b"));
    ASSERT_NE(plain, nullptr);
    // Even the plain input shortcut returns a DataInputStream.
    EXPECT_EQ(plain->classId(), kClass_java_io_DataInputStream);
    // writeInt is big-endian, so 0x01020304 reaches the byte array as 1, 2, 3, 4.
    auto* out = static_cast<java_io_DataOutputStream*>(Connector::openOutputStream(string("fake://c")));
    ASSERT_NE(out, nullptr);
    out->writeInt(0x01020304);
    EXPECT_EQ(bytes(static_cast<java_io_ByteArrayOutputStream*>(out->out)->toByteArray()), (Bytes{1, 2, 3, 4}));
    // The factory is still called and recorded, as the expected list shows, but the missing
    // interface makes the shortcut return null.
    EXPECT_EQ(Connector::openDataOutputStream(string("fake://readonly")), nullptr);  // no OutputConnection
    auto* both = static_cast<FakeConnection*>(Connector::open(string("fake://d")));
    ASSERT_NE(both, nullptr);
    EXPECT_FALSE(both->closed);
    const std::vector<std::tuple<std::string, int32_t, bool>> expected = {
        {"fake://a", 1, false}, {"fake://b", 1, false}, {"fake://c", 2, false}, {"fake://readonly", 2, false},
        {"fake://d", 3, false}};
    ASSERT_EQ(g_opened.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::tie(g_opened[i].name, g_opened[i].mode, g_opened[i].timeouts), expected[i]);
    EXPECT_NE(Connector::open(string("fake://e"), 1, true), nullptr);
    EXPECT_TRUE(g_opened.back().timeouts);
}

TEST_F(ConnectorTest, FactoryExceptionsReachTheCaller) {
    Connector::registerScheme("fail", openFailing);
    EXPECT_EQ(Connector::openDataInputStream(string("fail://x")), nullptr);
    EXPECT_EQ(takePending(), kClass_java_io_IOException);
    EXPECT_EQ(Connector::openDataOutputStream(string("fail://x")), nullptr);
    EXPECT_EQ(takePending(), kClass_java_io_IOException);
}

TEST_F(ConnectorTest, FirstRegisteredPrefixWinsAndRemovalForgetsIt) {
    Connector::registerScheme("fake", openFake);
    Connector::registerScheme("fa", openFailing);  // also a prefix of "fake://", but later
    EXPECT_NE(Connector::open(string("fake://x"), 1), nullptr);
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(Connector::open(string("fail://x"), 1), nullptr);
    EXPECT_EQ(takePending(), kClass_java_io_IOException);
    Connector::registerScheme("fake", nullptr);
    EXPECT_EQ(Connector::open(string("fake://x"), 1), nullptr);
    EXPECT_EQ(takePending(), kClass_java_io_IOException);
    // Registering an existing prefix again swaps its factory without moving it.
    Connector::registerScheme("fa", openFake);  // replaced in place
    EXPECT_NE(Connector::open(string("fake://x"), 1), nullptr);
    // With no prefix left, open returns null and leaves no exception.
    Connector::registerScheme("fa", nullptr);
    EXPECT_EQ(Connector::open(string("fake://x"), 1), nullptr);
    EXPECT_EQ(takePending(), 0);
}

}  // namespace
}  // namespace mrc::test
