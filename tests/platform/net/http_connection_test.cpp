/*
 * Tests the HTTP connection end to end against a loopback server that port 80 is routed to,
 * whatever port the URL names. Opening only parses the URL; the request goes out with the first
 * accessor or stream that needs the response, and that response is reused until the method changes
 * or the connection closes. Failures show as status -1, null results and a pending IOException
 * read with takePending. The cases cover which responses yield a body stream, how request
 * properties fold into a single header line, progress on large bodies, and the connection
 * outliving collections. The last tests drive the header parser and the client's buffers directly.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/http_connection.h"
#include "runtime/io/input_stream.h"
#include "tests/platform/net/net_fixture.h"

namespace mrc::test {
namespace {

using Http = javax_microedition_io_HttpConnection;

class HttpConnectionTest : public NetTest {
protected:
    // A connection to the server through port 80, whatever port the URL names.
    Http* connect(const LoopbackServer& server, std::string_view url = "http://127.0.0.1:8080/a/b?x=1") {
        // The URL's own port is never dialled; it only shows up through getPort.
        routePort80(server);
        return as<Http>(open(url), kClass_javax_microedition_io_HttpConnection);
    }
};

TEST_F(HttpConnectionTest, GetOf200ServesTheBodyAndSendsOneRequest) {
    // "X-Empty:" has no value, so its lookup must give an empty string rather than null.
    LoopbackServer server(answer("HTTP/1.0 200 OK\r\nContent-Length: 5\r\ncontent-type: text/plain\r\n"
                                 "X-Empty:\r\n\r\nhello"));
    Http* http = connect(server);
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(server.accepted(), 0);  // connecting names the server, no request yet

    EXPECT_EQ(http->getResponseCode(), 200);
    // The second call reuses the first response: accepted stays at 1 below.
    EXPECT_EQ(http->getResponseCode(), 200);
    EXPECT_EQ(text(http->getResponseMessage()), "OK");
    EXPECT_EQ(http->getLength(), 5);
    EXPECT_EQ(text(http->getType()), "text/plain");
    EXPECT_EQ(text(http->getHeaderField(string("X-Empty"))), "");
    java_io_InputStream* in = http->openInputStream();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(readAll(in), "hello");
    // The data stream serves the same body again without a new request, so the first read left the
    // body in place.
    java_io_DataInputStream* data = http->openDataInputStream();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(readAll(data), "hello");
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(server.accepted(), 1);

    ASSERT_EQ(server.records().size(), 1u);
    const std::string request = server.records()[0];
    // The request line carries only the path and query, followed by HTTP/1.0.
    EXPECT_EQ(request.rfind("GET /a/b?x=1 HTTP/1.0\r\n", 0), 0u) << request;
    for (const char* line : {"\r\nHost: 127.0.0.1\r\n", "\r\nUser-Agent: CeHttp\r\n", "\r\nPragma: no-cache\r\n"})
        EXPECT_NE(request.find(line), std::string::npos) << line << " in " << request;
    // Accept is absent unless it is set as a request property.
    EXPECT_EQ(request.find("Accept:"), std::string::npos) << request;
}

// A runtime's end leaves every transfer aborted until the next start (a shell test's shutdown):
// the next test's requests still go through.
class HttpAfterARuntimeEndTest : public HttpConnectionTest {
protected:
    void SetUp() override {
        // Transfers are aborted before the fixture starts, as after a runtime's end; the request
        // below must still get through.
        host::abortHttpTransfers(true);
        HttpConnectionTest::SetUp();
    }
};

TEST_F(HttpAfterARuntimeEndTest, RequestsGoThrough) {
    LoopbackServer server(answer("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    Http* http = connect(server);
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(http->getResponseCode(), 200);
    EXPECT_EQ(readAll(http->openInputStream()), "ok");
}

// A failed request has no stream: reading it fails the test instead of crashing the program.
TEST_F(HttpConnectionTest, ReadingTheMissingStreamOfAFailedRequestFailsTheTest) {
    // readAll reports a nonfatal test failure with this message for a null stream instead of
    // dereferencing it.
    EXPECT_NONFATAL_FAILURE(readAll(nullptr), "no stream to read: the request failed");
}

TEST_F(HttpConnectionTest, AccessorsGiveTheParsedUrl) {
    LoopbackServer server(answer("HTTP/1.0 204 No Content\r\n\r\n"));
    Http* http = connect(server, "http://127.0.0.1:8080/a/b?x=1");
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(text(http->getURL()), "http://127.0.0.1:8080/a/b?x=1");
    EXPECT_EQ(text(http->getProtocol()), "http");
    EXPECT_EQ(text(http->getHost()), "127.0.0.1");
    EXPECT_EQ(http->getPort(), 8080);
    EXPECT_EQ(text(http->getFile()), "/a/b");
    EXPECT_EQ(text(http->getQuery()), "?x=1");
    EXPECT_EQ(http->getRef(), nullptr);
    EXPECT_EQ(text(http->getRequestMethod()), "GET");
    EXPECT_EQ(http->getEncoding(), nullptr);
    EXPECT_EQ(http->getRequestProperty(string("Accept")), nullptr);
    // With no response yet, indexed header lookups give null and nothing is sent.
    EXPECT_EQ(http->getHeaderField(0), nullptr);
    EXPECT_EQ(http->getHeaderFieldKey(0), nullptr);
    // Without a response this gives 0, not the default 7 passed in.
    EXPECT_EQ(http->getHeaderFieldInt(string("x"), 7), 0);
    EXPECT_EQ(http->getDate(), 0);
    EXPECT_EQ(server.accepted(), 0);  // none of these sends
}

// What openInputStream makes of answers, good and malformed.
TEST_F(HttpConnectionTest, ResponsesDecideTheStream) {
    struct Case {
        const char* what;
        std::string response;
        int32_t status;
        const char* body;  // null: java_io_IOException
    };
    // Status -1 means the transfer itself failed, e.g. Content-Length 10 with 5 bytes sent; a 404,
    // or a 200 with a missing or zero Content-Length, keeps its status but gets no stream.
    const std::vector<Case> cases = {
        {"200 with a body", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", 200, "ok"},
        {"404", "HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nnop", 404, nullptr},
        {"no Content-Length", "HTTP/1.0 200 OK\r\n\r\nbody", 200, nullptr},
        {"Content-Length 0", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 200, nullptr},
        {"negative Content-Length", "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nbody", -1, nullptr},
        {"Content-Length not a number", "HTTP/1.0 200 OK\r\nContent-Length: many\r\n\r\nbody", -1, nullptr},
        {"header without value", "HTTP/1.0 200 OK\r\nX-A:\r\nX-B: \r\nContent-Length: 2\r\n\r\nhi", 200, "hi"},
        // The transfer itself refuses these; the parser would take them (HttpHeaderParser below).
        {"header line without ':'", "HTTP/1.0 200 OK\r\nno colon here\r\nContent-Length: 2\r\n\r\nhi", -1, nullptr},
        {"bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 3\n\nabc", 200, "abc"},
        {"status line of one word", "HTTP/1.0\r\nContent-Length: 1\r\n\r\nx", -1, nullptr},
        {"nothing at all", "", -1, nullptr},
        {"body shorter than announced", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nshort", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(answer(c.response));
        Http* http = connect(server);
        ASSERT_NE(http, nullptr);
        java_io_InputStream* in = http->openInputStream();
        if (c.body) {
            ASSERT_NE(in, nullptr);
            EXPECT_EQ(readAll(in), c.body);
            EXPECT_EQ(takePending(), 0);
        } else {
            EXPECT_EQ(in, nullptr);
            EXPECT_EQ(takePending(), kClass_java_io_IOException);
        }
        // Read after the stream attempt, the status still comes from the same single request, as
        // accepted stays 1.
        EXPECT_EQ(http->getResponseCode(), c.status);
        EXPECT_EQ(server.accepted(), 1);
    }
}

TEST_F(HttpConnectionTest, HeaderNamesAreExactAndLongValuesComeWhole) {
    // A 20000-character value checks that long header values come back whole.
    const std::string longValue(20000, 'v');
    LoopbackServer server(answer("HTTP/1.0 200 Fine By Me\r\nContent-Type: text/html\r\nX-Long: " + longValue +
                                 "\r\nX-Twice: first\r\nX-Twice: second\r\nContent-Length: 1\r\n\r\n!"));
    Http* http = connect(server);
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(text(http->getResponseMessage()), "Fine By Me");
    EXPECT_EQ(text(http->getHeaderField(string("X-Long"))), longValue);
    // With a repeated header name, the first value wins.
    EXPECT_EQ(text(http->getHeaderField(string("X-Twice"))), "first");
    EXPECT_EQ(text(http->getHeaderField(string("Content-Type"))), "text/html");
    EXPECT_EQ(takePending(), 0);
    // Header names match case-sensitively: getType asks for "content-type", which misses
    // "Content-Type", and each miss gives null with an IOException pending.
    EXPECT_EQ(http->getType(), nullptr);  // asks "content-type"
    EXPECT_EQ(takePending(), kClass_java_io_IOException);
    EXPECT_EQ(http->getHeaderField(string("x-long")), nullptr);
    EXPECT_EQ(takePending(), kClass_java_io_IOException);
    EXPECT_EQ(server.accepted(), 1);
}

TEST_F(HttpConnectionTest, OnlyGetIsSentAndMethodChangesSendAgain) {
    LoopbackServer server(answer("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nz"));
    Http* http = connect(server);
    ASSERT_NE(http, nullptr);
    // A method other than GET is refused without contacting the server: no stream, an IOException,
    // and status -1.
    http->setRequestMethod(string("POST"));
    EXPECT_EQ(http->openInputStream(), nullptr);
    EXPECT_EQ(takePending(), kClass_java_io_IOException);
    EXPECT_EQ(http->getResponseCode(), -1);
    // A null method also leaves the status at -1 and sends nothing.
    http->setRequestMethod(nullptr);
    EXPECT_EQ(http->getResponseCode(), -1);
    EXPECT_EQ(server.accepted(), 0);

    // The method name matches regardless of case, so "get" sends.
    http->setRequestMethod(string("get"));
    EXPECT_EQ(http->getResponseCode(), 200);
    EXPECT_EQ(server.accepted(), 1);
    // Setting the method again drops the response, so the next stream sends a second request.
    http->setRequestMethod(string("GET"));  // a new request on the same connection
    ASSERT_NE(http->openInputStream(), nullptr);
    EXPECT_EQ(server.accepted(), 2);
}

TEST_F(HttpConnectionTest, RequestPropertiesFormOneHeaderBlock) {
    LoopbackServer server(answer("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nz"));
    Http* http = connect(server);
    ASSERT_NE(http, nullptr);
    // Accept becomes its own header line; every other property is joined into one line as
    // "Name:value;" in name order, so X-A comes before X-B although it was set after it.
    http->setRequestProperty(string("Accept"), string("text/x-level"));
    http->setRequestProperty(string("X-B"), string("2"));
    http->setRequestProperty(string("X-A"), string("1"));
    http->setRequestProperty(string("X-A"), string("9"));  // the first value stays
    // A value holding CR LF is dropped, so none of it reaches the request.
    http->setRequestProperty(string("X-Evil"), string("a\r\nInjected: 1"));
    // An empty value and a null name are dropped too.
    http->setRequestProperty(string("X-None"), string(""));
    http->setRequestProperty(nullptr, string("v"));
    EXPECT_EQ(http->getResponseCode(), 200);
    // A 300-character value pushes the joined line past its limit.
    http->setRequestProperty(string("X-L"), string(std::string(300, 'l')));
    EXPECT_EQ(http->getResponseCode(), 200);

    auto requests = server.records();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("\r\nAccept: text/x-level\r\n"), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("\r\nX-A:1;X-B:2;\r\n"), std::string::npos) << requests[0];
    EXPECT_EQ(requests[0].find("Injected"), std::string::npos);
    EXPECT_EQ(requests[0].find("X-None"), std::string::npos);
    // Accept went into the first request only; the block is cut at 255 characters.
    EXPECT_EQ(requests[1].find("Accept:"), std::string::npos) << requests[1];
    // "X-A:1;X-B:2;X-L:" is 16 characters, so 255 - 16 = 239 'l's fit before the cut.
    const std::string block = "X-A:1;X-B:2;X-L:" + std::string(255 - 16, 'l');
    EXPECT_NE(requests[1].find("\r\n" + block + "\r\n"), std::string::npos) << requests[1];
}

TEST_F(HttpConnectionTest, LargeBodyArrivesWholeWithProgress) {
    // Each report must not go backwards and must never exceed the expected total.
    struct Progress : net::HttpProgressListener {
        void progress(int32_t received, int32_t expected) override {
            EXPECT_GE(received, last);
            EXPECT_GE(expected, received);
            last = received;
            ++calls;
        }
        int32_t last = 0;
        int calls = 0;
    } progress;
    std::string body(300000, '\0');
    // The bytes cover every value including zero, and the i / 251 term shifts the pattern, so a
    // dropped, repeated or reordered chunk changes the content.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + i / 251);
    LoopbackServer server(answer("HTTP/1.0 200 OK\r\nContent-Length: 300000\r\n\r\n" + body));
    Http* http = connect(server);
    ASSERT_NE(http, nullptr);
    // The listener is set before openInputStream, which is what sends the request.
    static_cast<HttpConnectionImpl*>(http)->client()->setListener(&progress);
    java_io_InputStream* in = http->openInputStream();
    ASSERT_NE(in, nullptr);
    // Before any read, the stream already holds the whole body.
    EXPECT_EQ(in->available(), 300000);
    EXPECT_EQ(readAll(in), body);
    EXPECT_GT(progress.calls, 0);
    EXPECT_EQ(progress.last, 300000);
}

TEST_F(HttpConnectionTest, NoDataConnectionOrNoServerFailsTheRequest) {
    {
        LoopbackServer server(answer("HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nz"));
        // The data connection is off only while opening, yet the request made later still fails,
        // so the connection remembers the state it was opened in.
        host::setDataConnectionAvailable(false);
        Http* http = connect(server);
        host::setDataConnectionAvailable(true);
        ASSERT_NE(http, nullptr);
        EXPECT_EQ(http->openInputStream(), nullptr);
        EXPECT_EQ(takePending(), kClass_java_io_IOException);
        EXPECT_EQ(http->getResponseCode(), -1);
        EXPECT_EQ(http->getResponseMessage(), nullptr);
        EXPECT_EQ(takePending(), kClass_java_io_IOException);
        EXPECT_EQ(server.accepted(), 0);
    }
    // Port 80 now leads to a loopback port with no listener, so the connection is refused.
    host::setPortRemap(80, testsupport::unusedLoopbackPort());
    Http* refused = as<Http>(open("http://127.0.0.1/"), kClass_javax_microedition_io_HttpConnection);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->openDataInputStream(), nullptr);
    EXPECT_EQ(takePending(), kClass_java_io_IOException);
    // After the failed request, the length reads as 0.
    EXPECT_EQ(refused->getLength(), 0);
}

// The error of a failed request stays readable after the client has closed for it, until the
// next request.
TEST_F(HttpConnectionTest, AFailedRequestKeepsItsErrorUntilTheNext) {
    host::setPortRemap(80, testsupport::unusedLoopbackPort());
    // The client is used directly so that its error code can be read.
    net::WinInetHttpClient client;
    ASSERT_TRUE(client.Connect(u"http://127.0.0.1/"));
    // SendByGet gives -1 when refused, and the error stays readable after the call returns.
    EXPECT_EQ(client.SendByGet(u"/", u""), -1);
    EXPECT_NE(client.lastError(), 0u);
    LoopbackServer server(answer("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    routePort80(server);
    // A new Connect clears the previous error before any request is sent.
    ASSERT_TRUE(client.Connect(u"http://127.0.0.1/"));
    EXPECT_EQ(client.lastError(), 0u);
    EXPECT_EQ(client.SendByGet(u"/", u""), 200);
    EXPECT_EQ(client.lastError(), 0u);
}

TEST_F(HttpConnectionTest, ConnectionKeepsItsStringsAcrossCollections) {
    LoopbackServer server(answer("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    routePort80(server);
    // An https URL still builds an HttpConnection; port 99 only shows in the parsed URL.
    Object* connection = open("https://127.0.0.1:99/p/q?r=s");
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->classId(), kClass_javax_microedition_io_HttpConnection);
    for (uint16_t id : {kClass_Object, kClass_javax_microedition_io_Connection,
                        kClass_javax_microedition_io_ContentConnection, kClass_javax_microedition_io_HttpConnection,
                        kClass_javax_microedition_io_InputConnection, kClass_javax_microedition_io_OutputConnection})
        EXPECT_TRUE(Object::instanceOf(connection, id)) << id;
    EXPECT_FALSE(Object::instanceOf(connection, kClass_javax_microedition_io_SocketConnection));
    // StreamConnection is not offered, although the input and output interfaces are.
    EXPECT_EQ(connection->getInterface(kClass_javax_microedition_io_StreamConnection), nullptr);

    // Two collections run while only the connection holds its parsed strings; the accessors below
    // show they were kept alive.
    om()->gc(0);
    om()->gc(0);
    auto* http = as<Http>(connection, kClass_javax_microedition_io_HttpConnection);
    EXPECT_EQ(text(http->getURL()), "https://127.0.0.1:99/p/q?r=s");
    EXPECT_EQ(text(http->getHost()), "127.0.0.1");
    EXPECT_EQ(text(http->getFile()), "/p/q");
    EXPECT_EQ(text(http->getQuery()), "?r=s");
    EXPECT_EQ(text(http->getRequestMethod()), "GET");
    EXPECT_EQ(readAll(http->openInputStream()), "ok");  // https still goes as plain HTTP to port 80

    auto* out = as<javax_microedition_io_OutputConnection>(connection, kClass_javax_microedition_io_OutputConnection);
    ASSERT_NE(out, nullptr);
    // Only the data output stream is provided; the plain output stream gives null.
    EXPECT_EQ(out->openOutputStream(), nullptr);
    EXPECT_NE(out->openDataOutputStream(), nullptr);
    out->close();
    EXPECT_EQ(http->getResponseCode(), -1);  // closing dropped the response, and sends nothing new
    EXPECT_EQ(server.accepted(), 1);
}

// ---- the header parser and the client's buffers -------------------------------------------------

TEST(HttpHeaderParser, AcceptsWhatServersSend) {
    // Each case gives raw header text with its expected status, status text and header map.
    struct Case {
        const char16_t* raw;
        int32_t status;
        const char16_t* text;
        std::vector<std::pair<std::u16string, std::u16string>> headers;
    };
    // The cases show the parser's rules: runs of spaces in the status text become one space; a
    // non-numeric status gives -1 but keeps the text; a bare LF ends a line; a line without ':' is
    // skipped; ":" gives an empty name; a value keeps everything after the first ':' with one
    // leading space removed ("Location:  /x" gives " /x"); and the first of two equal names wins.
    const std::vector<Case> cases = {
        {u"HTTP/1.0 200 OK\r\nA: 1\r\nB:2\r\n\r\n", 200, u"OK", {{u"A", u"1"}, {u"B", u"2"}}},
        {u"HTTP/1.1 404  Not   Found\r\n\r\n", 404, u"Not Found", {}},
        {u"HTTP/1.0 200\r\n", 200, u"", {}},
        {u"HTTP/1.0\r\n", -1, u"", {}},
        {u"HTTP/1.0 abc Odd\r\n", -1, u"Odd", {}},
        {u"", -1, u"", {}},
        {u"HTTP/1.0 301 Moved\nLocation:  /x\nNoColon\n:\nEmpty:\nK: v: w\r\nK: later\n", 301, u"Moved",
         {{u"", u""}, {u"Empty", u""}, {u"K", u"v: w"}, {u"Location", u" /x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.raw, c.raw + std::char_traits<char16_t>::length(c.raw)));
        net::ParsedResponseHeader parsed = net::parseResponseHeader(c.raw);
        EXPECT_EQ(parsed.status, c.status);
        EXPECT_TRUE(parsed.statusText == c.text);
        // Any non-empty input counts as having a status line, even "HTTP/1.0\r\n", whose status is
        // -1.
        EXPECT_EQ(parsed.hasStatusLine, c.raw[0] != 0);
        net::HttpHeaderMap expected(c.headers.begin(), c.headers.end());
        EXPECT_TRUE(parsed.headers == expected);
    }
}

TEST(HttpHeaderParser, NumbersReadLikeTheLibraryDoes) {
    // Leading spaces are skipped, one sign is read, digits stop at the first non-digit, an empty
    // or non-numeric start gives 0, and overflow clamps to the int32 range.
    const std::vector<std::pair<const char16_t*, int32_t>> cases = {
        {u"5", 5},   {u"  42abc", 42}, {u"-5", -5},       {u"+7", 7}, {u"", 0}, {u"x1", 0},
        {u"99999999999", 2147483647},  {u"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(net::headerNumber(text), value);
}

TEST(HttpClientBuffers, CopiesOnlyWhatFits) {
    net::WinInetHttpClient client;
    // The first value set for a name stays; empty names and names holding ':' are refused.
    EXPECT_TRUE(client.SetRequestHeader(u"Key", u"value"));
    EXPECT_FALSE(client.SetRequestHeader(u"Key", u"other"));
    EXPECT_FALSE(client.SetRequestHeader(u"", u"v"));
    EXPECT_FALSE(client.SetRequestHeader(u"K:ey", u"v"));
    char16_t buffer[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    // Sizes count char16_t units including the terminator: 5 cannot hold "value" plus its end, so
    // the call fails, reports 6 and leaves the buffer untouched; with 6 it succeeds and reports
    // the length, 5.
    uint32_t size = 5;
    EXPECT_FALSE(client.GetRequestHeader(u"Key", buffer, size));
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(buffer[0], u'#');
    size = 6;
    EXPECT_TRUE(client.GetRequestHeader(u"Key", buffer, size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::u16string(buffer), u"value");
    size = 6;
    // Names match case-sensitively, and a miss sets size to 0.
    EXPECT_FALSE(client.GetRequestHeader(u"key", buffer, size));
    EXPECT_EQ(size, 0u);
    // Before any request, status text, raw headers and content are all unavailable, and the status
    // is -1.
    EXPECT_FALSE(client.GetStatusText(buffer, size));
    EXPECT_FALSE(client.GetRawHeaders(buffer, size));
    uint8_t bytes[4];
    EXPECT_FALSE(client.GetContent(bytes, sizeof bytes));
    EXPECT_EQ(client.GetStatusCode(), -1);
    EXPECT_EQ(client.SendByGet(u"/", u""), -1);  // never connected
}

}  // namespace
}  // namespace mrc::test
