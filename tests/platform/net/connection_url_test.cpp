/*
 * Tests how ParseConnectionURL splits connection URLs and which connection class the connector
 * builds for a name. The fixture's parse helper starts every output at a marker value, null or
 * port -7, so an output the parser never writes stays visible. One table checks how scheme, host,
 * port, path and query are cut from well-formed URLs. Malformed URLs must be logged and leave
 * every output untouched. Opening names checks that only case-sensitive "http" and "socket"
 * prefixes yield a connection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/http_connection.h"
#include "platform/net/socket_connection.h"
#include "tests/platform/net/net_fixture.h"

namespace mrc::test {
namespace {

class ConnectionUrlTest : public NetTest {
protected:
    struct Parts {
        String* scheme = nullptr;
        String* host = nullptr;
        // -7 marks a port the parser never wrote; the malformed-URL test expects it to survive the
        // call.
        int32_t port = -7;
        String* path = nullptr;
        String* query = nullptr;
        String* fragment = nullptr;
    };
    static Parts parse(String* url) {
        Parts p;
        ParseConnectionURL(url, p.scheme, p.host, p.port, p.path, p.query, p.fragment);
        return p;
    }
};

TEST_F(ConnectionUrlTest, SplitsSchemeHostPortPathAndQuery) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int32_t port;
        const char* path;
        const char* query;  // "<null>" for none
    };
    const std::vector<Case> cases = {
        {"http://server:8080/a/b?x=1", "http", "server", 8080, "/a/b", "?x=1"},
        {"socket://host:5000", "socket", "host", 5000, "", "<null>"},
        {"http://host/a:b", "http", "host", 0, "/a:b", "<null>"},
        {"http://host", "http", "host", 0, "", "<null>"},
        {"http://h/?", "http", "h", 0, "/", "?"},
        {"http://h/p?q?r/s", "http", "h", 0, "/p", "?q?r/s"},
        {"http://h:/p", "http", "h", 0, "/p", "<null>"},
        {"http://h:12ab/p", "http", "h", 12, "/p", "<null>"},
        {"x://:7", "x", "", 7, "", "<null>"},
        {"://h", "", "h", 0, "", "<null>"},
        {"a://b://c/d", "a", "b", 0, "//c/d", "<null>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Parts p = parse(string(c.url));
        EXPECT_EQ(text(p.scheme), c.scheme);
        EXPECT_EQ(text(p.host), c.host);
        EXPECT_EQ(p.port, c.port);
        EXPECT_EQ(text(p.path), c.path);
        EXPECT_EQ(text(p.query), c.query);
        // No URL here has a '#', and the fragment stays null in every case.
        EXPECT_EQ(p.fragment, nullptr);
    }
}

TEST_F(ConnectionUrlTest, UrlWithoutSchemeSeparatorIsReportedAndParsesNothing) {
    // Said once per run and place (the compiler may make the two checks' reports one call): the
    // second URL without a separator goes unsaid.
    host::LogCapture log;
    // Log lines add up across the loop: the second URL adds no report of its own, and the null URL
    // may add one more.
    const std::size_t saidAtMost[] = {1, 1, 2};
    int i = 0;
    for (String* url : {string("http:/host/a"), string("host"), static_cast<String*>(nullptr)}) {
        Parts p = parse(url);
        EXPECT_GE(log.lines().size(), 1u);
        EXPECT_LE(log.lines().size(), saidAtMost[i++]);
        EXPECT_EQ(p.scheme, nullptr);
        EXPECT_EQ(p.host, nullptr);
        EXPECT_EQ(p.port, -7);
        EXPECT_EQ(p.path, nullptr);
    }
    // Every report begins with the function's name, checked as a prefix by rfind at position 0.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.rfind("ParseConnectionURL at ", 0), 0u) << line;
    EXPECT_EQ(takePending(), 0);
}

TEST_F(ConnectionUrlTest, ConnectorPicksTheClassByCaseSensitivePrefix) {
    // With the data connection on, a null result can only come from the prefix.
    host::setDataConnectionAvailable(true);
    for (const char* name : {"HTTP://host/", "file://x", "Socket://h:1", "ftp://h/"})
        EXPECT_EQ(open(name), nullptr) << name;
    // "httpx" still begins with "http", so it opens an HttpConnection.
    Object* http = open("httpx://127.0.0.1/");
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(http->classId(), kClass_javax_microedition_io_HttpConnection);
    host::LogCapture log;
    // A socket name with no "://" still builds a SocketConnection; the failed parse and the bad
    // address only go to the log.
    Object* socket = open("socket:no-separator");
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->classId(), kClass_javax_microedition_io_SocketConnection);
    EXPECT_TRUE(log.contains("ParseConnectionURL"));
    EXPECT_TRUE(log.contains("WinSocketClient::Connect-> Invalid address"));
    EXPECT_EQ(takePending(), 0);
}

}  // namespace
}  // namespace mrc::test
