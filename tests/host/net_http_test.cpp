/*
 * Tests the host's HTTP client, its URL splitter and its connection manager against loopback
 * servers that play scripted answers. The HttpClient fixture remaps port 80 to each server's port
 * and then opens a session, a connection and a request as the device's client does. Its fetch
 * sends the request and drains the body into a Response, or records the send or read error taken
 * from netLastError. Each LoopbackServer records the request head it read, so tests can check the
 * bytes that went on the wire. The port remaps and the abort flag are process-wide, so SetUp and
 * TearDown reset them around every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "host/core/clock.h"
#include "host/core/log_sinks.h"
#include "host/core/sync.h"
#include "host/net/connmgr.h"
#include "host/net/http.h"
#include "host/net/net.h"
#include "tests/support/loopback_server.h"

using namespace std::string_literals;
using testsupport::LoopbackPeer;
using testsupport::LoopbackServer;

namespace {

// The flags the device's HTTP client opens every request with.
constexpr uint32_t kClientFlags = 0x04403100;

// A server that reads one request head, records it, then writes the given pieces and closes.
LoopbackServer::Handler answer(std::vector<std::string> pieces) {
    // The handler keeps its own copy of the pieces because it runs on the server's thread after
    // answer has returned. A failed write means the client has closed, so the rest of the pieces
    // are dropped.
    return [pieces](LoopbackPeer& peer) {
        peer.record(peer.readUntil("\r\n\r\n"));
        for (const auto& p : pieces) {
            if (!peer.write(p)) return;
        }
    };
}

// The defaults mark steps that never happened. status stays -1 until a response head is read.
// contentLength starts at -2, so a test can tell "never read" apart from the -1 the client reports
// for a body without Content-Length.
struct Response {
    bool sent = false;
    uint32_t sendError = 0;
    int status = -1;
    std::string statusText;
    std::string raw;
    int64_t contentLength = -2;
    std::string body;
    bool readFailed = false;
    uint32_t readError = 0;
};

class HttpClient : public ::testing::Test {
protected:
    // Transfers stay aborted until cleared: a test that stops between its abort and its clearing
    // must not leave the next one's requests failing.
    void SetUp() override { host::abortHttpTransfers(false); }
    // setPortRemap changes state for the whole process. Clearing it keeps a later test's port 80
    // from reaching a server this test has already closed.
    void TearDown() override {
        host::clearPortRemaps();
        host::abortHttpTransfers(false);
    }

    // Opens, sends and drains a request the way the device's client does: ask what is
    // available, read that much, stop at a read of 0.
    std::unique_ptr<host::HttpRequest> open(uint16_t serverPort, const std::string& object,
                                            const std::vector<std::string>& accept = {}) {
        host::setPortRemap(80, serverPort);
        // The session and the connection are stored in the fixture, so they stay open for as long
        // as the test keeps using the returned request.
        m_session = host::InternetSession::open("CeHttp");
        m_session->setTimeouts(m_timeouts);
        m_connection = m_session->connect("127.0.0.1", 80);
        return m_connection->openRequest("GET", object, "HTTP/1.0", accept, kClientFlags);
    }

    Response fetch(uint16_t serverPort, const std::string& object = "/", const std::string& headers = "",
                   const std::vector<std::string>& accept = {}) {
        Response r;
        auto request = open(serverPort, object, accept);
        // send writes the request and reads the response head. When it fails, no later query has
        // anything to report, so only the error is kept.
        r.sent = request->send(headers);
        if (!r.sent) {
            r.sendError = host::netLastError();
            return r;
        }
        r.status = request->statusCode();
        r.statusText = request->statusText();
        r.raw = request->rawHeaders();
        r.contentLength = request->contentLength();
        uint32_t available = 0;
        // The guard bounds the loop at 100000 rounds, so a client that keeps reporting data cannot
        // hang the test. The loop also ends when queryDataAvailable fails.
        for (int guard = 0; guard < 100000 && request->queryDataAvailable(available); ++guard) {
            // The chunk is sized to what was reported available, but readFile may return fewer
            // bytes. Only the got bytes are appended.
            std::string chunk(available, '\0');
            uint32_t got = 0;
            if (!request->readFile(chunk.data(), available, got)) {
                r.readFailed = true;
                r.readError = host::netLastError();
                break;
            }
            // A read of 0 bytes is the end of the body. A failed read is different: it is recorded
            // with its error, as in a 10-byte body that breaks off after "abcd".
            if (got == 0) break;
            r.body.append(chunk, 0, got);
        }
        return r;
    }

    host::LogCapture m_log;
    // The device's own: every test but the stalled server's waits on what the server does (an
    // answer, a close), which a busy machine delays by seconds.
    host::HttpTimeouts m_timeouts;
    std::unique_ptr<host::InternetSession> m_session;
    std::unique_ptr<host::InternetConnection> m_connection;
};

// Splits a request head at CRLF and stops at the empty line that ends it, or at a tail with no
// CRLF. For example, "GET / HTTP/1.0\r\nHost: h\r\n\r\n" gives the two lines "GET / HTTP/1.0" and
// "Host: h".
std::vector<std::string> headerLines(const std::string& head) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos || end == pos) break;
        lines.push_back(head.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

TEST_F(HttpClient, RequestGoesToPort80ThroughTheRemapWithAgentAcceptAndHeaderBlock) {
    LoopbackServer server(answer({"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}));

    Response r = fetch(server.port(), "/a/b?x=1", "k:v;k2:v2;", {"text/plain"});
    ASSERT_TRUE(r.sent);
    EXPECT_EQ(r.body, "ok");

    auto lines = headerLines(server.records().at(0));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "GET /a/b?x=1 HTTP/1.0");
    // Only the request line has a fixed place, so the other header lines are sorted before they
    // are compared. The caller's "k:v;k2:v2;" block goes out unchanged as a single line.
    std::vector<std::string> rest(lines.begin() + 1, lines.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"Accept: text/plain", "Connection: Keep-Alive", "Host: 127.0.0.1",
                                              "Pragma: no-cache", "User-Agent: CeHttp", "k:v;k2:v2;"}));
}

TEST_F(HttpClient, RequestLineCarriesTheObjectSafely) {
    // Bytes that could end or split the request line are sent percent-encoded: space, '#', CR, LF,
    // control bytes, non-ASCII bytes and NUL. An empty object becomes "/". The s suffix on the
    // last case keeps its embedded NUL inside the std::string.
    struct Case {
        std::string object;
        std::string requestLine;
    } cases[] = {
        {"", "GET / HTTP/1.0"},
        {"?q=1", "GET /?q=1 HTTP/1.0"},
        {"/a b#c", "GET /a%20b%23c HTTP/1.0"},
        {"/x\r\nEvil: 1\x01\xC3\xA9\0"s, "GET /x%0D%0AEvil:%201%01%C3%A9%00 HTTP/1.0"},
    };
    for (const auto& c : cases) {
        LoopbackServer server(answer({"HTTP/1.0 204 No Content\r\n\r\n"}));
        Response r = fetch(server.port(), c.object);
        ASSERT_TRUE(r.sent) << c.object;
        auto lines = headerLines(server.records().at(0));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.requestLine);
        // rfind with position 0 tests whether a line starts with "Accept". Since no accept types
        // were given, no line may start that way.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Accept", 0) == 0; }), 0)
            << "no accept types, no Accept header";
    }
}

TEST_F(HttpClient, ResponsesGiveStatusRawHeadersAndBody) {
    // Each case scripts the server's bytes, sometimes split over several writes, and gives the
    // view the client should report. Bare line feeds in the raw headers come back as CRLF, and a
    // 100 Continue head is skipped so only the final head is reported. Control bytes in a value
    // show as spaces while a tab is kept, and a repeated Content-Length with the same value is
    // accepted.
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        int status;
        std::string statusText;
        std::string raw;
        int64_t contentLength;
        std::string body;
    } cases[] = {
        {"200 with the body in pieces",
         {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 11\r\n\r\nhel", "lo ", "world"},
         200, "OK", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 11\r\n\r\n", 11, "hello world"},
        {"404 keeps its body",
         {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope"},
         404, "Not Found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\n", 4, "nope"},
        {"no Content-Length: the body runs to the close",
         {"HTTP/1.0 200 OK\r\nServer: t\r\n\r\n", "abc", "def"},
         200, "OK", "HTTP/1.0 200 OK\r\nServer: t\r\n\r\n", -1, "abcdef"},
        {"bare line feeds come out as CRLF",
         {"HTTP/1.0 200 OK\nX-A: 1\nContent-Length: 1\n\nz"},
         200, "OK", "HTTP/1.0 200 OK\r\nX-A: 1\r\nContent-Length: 1\r\n\r\n", 1, "z"},
        {"an interim response is not reported",
         {"HTTP/1.1 100 Continue\r\nX-Early: 1\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n"},
         201, "Created", "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n", 0, ""},
        {"an interim response whose code follows two spaces",
         {"HTTP/1.1  100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
         200, "OK", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n", 2, "ok"},
        {"Content-Length twice, the same",
         {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\ncontent-length:  2\r\n\r\nok"},
         200, "OK", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\ncontent-length:  2\r\n\r\n", 2, "ok"},
        {"stray control bytes in a value",
         {"HTTP/1.0 200 OK\r\nX-B: a\x07" "b\x1b\tc\r\nContent-Length: 0\r\n\r\n"},
         200, "OK", "HTTP/1.0 200 OK\r\nX-B: a b \tc\r\nContent-Length: 0\r\n\r\n", 0, ""},
    };
    for (const auto& c : cases) {
        // All cases share one loop, so SCOPED_TRACE labels any failure with the case's name.
        SCOPED_TRACE(c.name);
        LoopbackServer server(answer(c.pieces));
        Response r = fetch(server.port());
        ASSERT_TRUE(r.sent) << r.sendError;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.statusText, c.statusText);
        EXPECT_EQ(r.raw, c.raw);
        EXPECT_EQ(r.contentLength, c.contentLength);
        EXPECT_EQ(r.body, c.body);
        EXPECT_FALSE(r.readFailed);
    }
}

TEST_F(HttpClient, RawHeadersCopyOutWithTheSizeProtocol) {
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n";
    LoopbackServer server(answer({head}));
    auto request = open(server.port(), "/");
    ASSERT_TRUE(request->send());

    // The raw headers copy out with a size protocol. A null buffer or a short one fails with
    // kErrInsufficientBuffer, leaves the buffer untouched and sets length to the size needed, NUL
    // included. This head is 38 bytes, so 39 is asked for. Once the copy succeeds, length reports
    // 38, without the NUL.
    uint32_t length = 0;
    EXPECT_FALSE(request->queryRawHeaders(nullptr, length));
    EXPECT_EQ(host::netLastError(), host::kErrInsufficientBuffer);
    EXPECT_EQ(length, head.size() + 1);

    std::vector<char> small(head.size(), 'x');
    length = static_cast<uint32_t>(small.size());
    EXPECT_FALSE(request->queryRawHeaders(small.data(), length));
    EXPECT_EQ(length, head.size() + 1);
    EXPECT_EQ(small[0], 'x') << "nothing written into a short buffer";

    std::vector<char> fits(length);
    ASSERT_TRUE(request->queryRawHeaders(fits.data(), length));
    EXPECT_EQ(length, head.size());
    EXPECT_EQ(std::string(fits.data()), head);
}

TEST_F(HttpClient, LargeBodyStreamsThroughABoundedBuffer) {
    std::string body(8 * 1024 * 1024, '\0');
    // Each byte depends on its position, so a range that is lost, repeated or moved makes the
    // comparison fail. A body of one repeated byte would hide such faults.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 2654435761u) >> 13);
    LoopbackServer server(answer({"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n", body}));

    auto request = open(server.port(), "/big");
    ASSERT_TRUE(request->send());
    EXPECT_EQ(request->contentLength(), static_cast<int64_t>(body.size()));
    std::string got;
    uint32_t available = 0, most = 0;
    std::vector<char> chunk(100000);
    // The loop stops once no data is reported available. A chunk of 100000 bytes may be smaller
    // than what is available, so readFile is asked for at most that much per round.
    for (int guard = 0; guard < 100000 && request->queryDataAvailable(available) && available > 0; ++guard) {
        // most keeps the largest amount ever reported available. The bound checked below shows
        // that the client did not take in the whole 8 MiB body before the reader drained it.
        most = std::max(most, available);
        uint32_t n = 0;
        ASSERT_TRUE(request->readFile(chunk.data(), static_cast<uint32_t>(chunk.size()), n));
        got.append(chunk.data(), n);
    }
    EXPECT_EQ(got.size(), body.size());
    EXPECT_TRUE(got == body);
    EXPECT_LE(most, host::kHttpBodyBufferBytes + 16384);
}

TEST_F(HttpClient, BodyBytesArriveBeforeTheBodyIsComplete) {
    std::promise<void> readFirst;
    auto firstRead = readFirst.get_future();
    std::atomic<bool> serverWaitedInVain{false};
    LoopbackServer server([&](LoopbackPeer& peer) {
        peer.readUntil("\r\n\r\n");
        peer.write("HTTP/1.0 200 OK\r\nContent-Length: 8\r\n\r\nfirst");
        // The server holds back "end" until the client has read the first bytes. If the client
        // waited for the whole 8-byte body before returning any of it, this wait would run its
        // full 60 seconds and set the flag.
        if (firstRead.wait_for(std::chrono::seconds(60)) != std::future_status::ready) serverWaitedInVain = true;
        peer.write("end");
    });
    auto request = open(server.port(), "/");
    ASSERT_TRUE(request->send());
    char buf[16] = {};
    uint32_t available = 0, n = 0;
    ASSERT_TRUE(request->queryDataAvailable(available));
    ASSERT_GT(available, 0u);
    // Reads exactly the amount reported available, which is some or all of "first".
    ASSERT_TRUE(request->readFile(buf, available, n));
    std::string got(buf, n);
    readFirst.set_value();
    while (request->readFile(buf, sizeof buf, n) && n > 0) got.append(buf, n);
    EXPECT_EQ(got, "firstend");
    EXPECT_FALSE(serverWaitedInVain);
}

TEST_F(HttpClient, ReadFileFillsTheBufferAcrossPieces) {
    // There is no Content-Length, so the body runs until the close. readFile keeps reading across
    // the separate writes until its buffer is full: "ab", "cd" and "ef" give "abcde", then "f",
    // then 0 at the end.
    LoopbackServer server(answer({"HTTP/1.0 200 OK\r\n\r\n", "ab", "cd", "ef"}));
    auto request = open(server.port(), "/");
    ASSERT_TRUE(request->send());
    char buf[5];
    uint32_t n = 0;
    ASSERT_TRUE(request->readFile(buf, 5, n));
    EXPECT_EQ(std::string(buf, n), "abcde");
    ASSERT_TRUE(request->readFile(buf, 5, n));
    EXPECT_EQ(std::string(buf, n), "f");
    ASSERT_TRUE(request->readFile(buf, 5, n));
    EXPECT_EQ(n, 0u);
}

TEST_F(HttpClient, NetworkWaitsCountAsParked) {
    // The counters are statics so the hooks, which are lambdas with no capture, can reach them.
    static std::atomic<int> entered{0};
    static std::atomic<int> left{0};
    entered = 0;
    left = 0;
    host::setBlockingHooks({[] { ++entered; }, [] { ++left; }});
    LoopbackServer server(answer({"HTTP/1.0 200 OK\r\n\r\n", "body"}));
    Response r = fetch(server.port());
    // The hooks are global, so they are cleared right after the fetch and later waits do not
    // count. Equal entered and left counts show that every wait that began also ended.
    host::setBlockingHooks({});
    EXPECT_EQ(r.body, "body");
    EXPECT_GE(entered.load(), 2) << "the send and the body reads wait";
    EXPECT_EQ(entered.load(), left.load());
}

TEST_F(HttpClient, MalformedOrOversizedResponsesFailTheSend) {
    struct Case {
        const char* name;
        std::string response;
        uint32_t error;
    } cases[] = {
        {"no status line", "HELLO\r\n\r\n", host::kErrHttpInvalidServerResponse},
        {"a status code that is no number", "HTTP/1.0 abc OK\r\n\r\n", host::kErrHttpInvalidServerResponse},
        {"nothing at all", "", host::kErrHttpInvalidServerResponse},
        {"one header line over the limit",
         "HTTP/1.0 200 OK\r\nX-Big: " + std::string(70000, 'a') + "\r\n\r\n", host::kErrHttpInvalidServerResponse},
        {"many lines over the limit",
         [] {
             // Each of these lines is 52 to 55 bytes long, so none is long on its own. Together
             // the 2000 lines come to more than 100000 bytes.
             std::string s = "HTTP/1.0 200 OK\r\n";
             for (int i = 0; i < 2000; ++i) s += "X-Line-" + std::to_string(i) + ": " + std::string(40, 'b') + "\r\n";
             return s + "\r\n";
         }(),
         host::kErrHttpInvalidServerResponse},
        {"a header line without colon", "HTTP/1.0 200 OK\r\nno colon here\r\n\r\n", host::kErrHttpInvalidServerResponse},
        {"a NUL byte in a header", "HTTP/1.0 200 OK\r\nX-A: a\0b\r\n\r\n"s, host::kErrHttpInvalidServerResponse},
        {"headers cut off", "HTTP/1.0 200 OK\r\nContent-Len", host::kErrHttpInvalidServerResponse},
        {"Content-Length fields that disagree", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\nContent-Length: 2\r\n\r\nok",
         host::kErrHttpInvalidServerResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(answer({c.response}));
        Response r = fetch(server.port());
        EXPECT_FALSE(r.sent);
        EXPECT_EQ(r.sendError, c.error);
    }
    // m_log gathers the log lines of every case. The logged URL keeps the requested port 80, not
    // the server's remapped port.
    EXPECT_TRUE(m_log.contains("http: failed GET http://127.0.0.1:80/"));
    EXPECT_TRUE(m_log.contains("Content-Length fields disagree"));
}

TEST_F(HttpClient, ABodyThatBreaksOffFailsAfterTheBytesThatCame) {
    // The head promises 10 bytes, but the server closes after 4. The client delivers "abcd" first,
    // and only the next read fails, with kErrInternetConnectionAborted.
    LoopbackServer server(answer({"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabcd"}));
    Response r = fetch(server.port());
    ASSERT_TRUE(r.sent);
    EXPECT_EQ(r.body, "abcd");
    EXPECT_TRUE(r.readFailed);
    EXPECT_EQ(r.readError, host::kErrInternetConnectionAborted);
}

// The receive timeout counts on the device's clock, which moves here only once the server has
// stalled: the client gives up on that event, never because a busy machine was slow to answer (ten
// minutes of the real clock would outlast the server's patience).
TEST_F(HttpClient, StalledServerTimesOut) {
    // The receive timeout is ten minutes, counted on the ManualClock, which only the stalled
    // server moves. A machine that is merely slow therefore cannot trigger the timeout.
    constexpr uint32_t kReceiveMs = 600000;
    m_timeouts.receiveMs = kReceiveMs;
    host::ManualClock clock;
    // The test runs twice. When the server stalls before any answer, send fails with a timeout.
    // When it stalls after the head and 2 of the 5 body bytes, send succeeds, "ab" is delivered,
    // and then the read times out.
    for (bool headersFirst : {false, true}) {
        SCOPED_TRACE(headersFirst ? "stalls in the body" : "stalls before the headers");
        // Each step of the handler moves the clock by one whole receive timeout, so the client's
        // next check finds the timeout expired. The 6000-step bound ends the handler even if the
        // client never closes.
        LoopbackServer server([&](LoopbackPeer& peer) {
            peer.readUntil("\r\n\r\n");
            if (headersFirst) peer.write("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nab");
            // Stalled: time passes until the client gives up and closes (a minute at most).
            for (int step = 0; step < 6000 && !peer.clientClosed(10); ++step) clock.advance(kReceiveMs);
        });
        Response r = fetch(server.port());
        if (headersFirst) {
            ASSERT_TRUE(r.sent);
            EXPECT_EQ(r.body, "ab");
            EXPECT_EQ(r.readError, host::kErrInternetTimeout);
        } else {
            EXPECT_FALSE(r.sent);
            EXPECT_EQ(r.sendError, host::kErrInternetTimeout);
        }
    }
}

// An abort left on by a test that stopped before clearing it does not reach the next test.
class HttpClientAfterALeftAbort : public HttpClient {
protected:
    // Sets the abort first, as a test that stopped early would have left it. The base SetUp must
    // clear it, and the one test of this fixture proves that by a request going through.
    void SetUp() override {
        host::abortHttpTransfers(true);
        HttpClient::SetUp();
    }
};

TEST_F(HttpClientAfterALeftAbort, RequestsGoThrough) {
    LoopbackServer ok(answer({"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}));
    Response r = fetch(ok.port());
    ASSERT_TRUE(r.sent);
    EXPECT_EQ(r.body, "ok");
}

// The runtime's end aborts a transfer that waits on a silent server, and every later one, long
// before any timeout; cleared, requests work again.
TEST_F(HttpClient, AbortedTransfersFailAtOnceUntilCleared) {
    // Timeouts far beyond the waits below: only the abort can end the transfer in time.
    m_timeouts = {600000, 600000};
    // requested is set once the server has read the request head. The abort below therefore hits a
    // transfer that is already waiting for an answer.
    std::atomic<bool> requested{false};
    LoopbackServer silent([&](LoopbackPeer& peer) {
        peer.readUntil("\r\n\r\n");
        requested = true;
        peer.readSome(10000);  // until the client gives up and closes
    });
    // fetch blocks on the silent server, so it runs on another thread while this one waits up to
    // 60 seconds for the request to arrive.
    auto waiting = std::async(std::launch::async, [&] { return fetch(silent.port()); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!requested.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(requested.load());
    host::abortHttpTransfers(true);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    Response r = waiting.get();
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.sendError, host::kErrInternetConnectionAborted);
    // While the abort flag stays set, a request to a server that would answer also fails at send,
    // with kErrInternetConnectionAborted.
    LoopbackServer ok(answer({"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}));
    r = fetch(ok.port());
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.sendError, host::kErrInternetConnectionAborted);
    host::abortHttpTransfers(false);
    LoopbackServer again(answer({"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}));
    r = fetch(again.port());
    ASSERT_TRUE(r.sent);
    EXPECT_EQ(r.body, "ok");
}

TEST_F(HttpClient, RefusedConnectionFailsTheSend) {
    // Nothing listens on this port, so the connection is refused. send fails with
    // kErrInternetCannotConnect and the status is never read.
    Response r = fetch(testsupport::unusedLoopbackPort());
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.sendError, host::kErrInternetCannotConnect);
    EXPECT_EQ(r.status, -1);
}

TEST_F(HttpClient, BadArgumentsAndMisuseAreRefused) {
    auto session = host::InternetSession::open("CeHttp");
    // A user agent containing CR/LF is refused. So are host names that are empty or that hold a
    // space, a slash, a port, user info or an unclosed bracket, and port 0.
    EXPECT_EQ(host::InternetSession::open("Ce\r\nHttp"), nullptr);
    for (const char* hostName : {"", "a b", "x/y", "h:80", "user@h", "[::1"}) {
        EXPECT_EQ(session->connect(hostName, 80), nullptr) << hostName;
    }
    EXPECT_EQ(session->connect("h", 0), nullptr);
    auto connection = session->connect("127.0.0.1", 80);
    ASSERT_NE(connection, nullptr);
    // Refused as well: a verb with a space, a version other than HTTP/1.0 or 1.1, and an accept
    // type containing CR/LF.
    EXPECT_EQ(connection->openRequest("GE T", "/", "HTTP/1.0", {}, 0), nullptr);
    EXPECT_EQ(connection->openRequest("GET", "/", "HTTP/2", {}, 0), nullptr);
    EXPECT_EQ(connection->openRequest("GET", "/", "HTTP/1.0", {"a\r\nb"}, 0), nullptr);

    auto request = connection->openRequest("GET", "/", "HTTP/1.0", {}, 0);
    ASSERT_NE(request, nullptr);
    // n starts at 7 to show that a refused read still writes 0 to it. A request that was never
    // sent reports kErrInternetIncorrectHandleState, status -1 and empty raw headers.
    uint32_t n = 7;
    char buf[4];
    EXPECT_FALSE(request->readFile(buf, sizeof buf, n));
    EXPECT_EQ(host::netLastError(), host::kErrInternetIncorrectHandleState);
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(request->queryDataAvailable(n));
    EXPECT_EQ(request->statusCode(), -1);
    EXPECT_EQ(request->rawHeaders(), "");

    LoopbackServer server(answer({"HTTP/1.0 200 OK\r\n\r\n"}));
    auto sent = open(server.port(), "/");
    // In the header block "no colon\r\nX-Ok: 1", the line without a colon is dropped and logged
    // while X-Ok still goes out. A second send on the same request is refused.
    ASSERT_TRUE(sent->send("no colon\r\nX-Ok: 1"));
    EXPECT_FALSE(sent->send());
    EXPECT_EQ(host::netLastError(), host::kErrInternetIncorrectHandleState);
    EXPECT_TRUE(m_log.contains("dropped request header line \"no colon\""));
    EXPECT_NE(server.records().at(0).find("\r\nX-Ok: 1\r\n"), std::string::npos);
}

TEST(CrackUrl, SplitsUrlsAndRefusesBrokenOnes) {
    // An http URL with no port or an empty port gets 80, and https gets 443. User info is dropped,
    // the query or fragment goes to extra, a bracketed IPv6 host keeps its brackets, and a colon
    // in the path is not read as a port. URLs without a scheme or host, or with a port above
    // 65535, a non-digit port or a space in the host, fail with kErrInternetInvalidUrl.
    struct Case {
        const char* url;
        bool ok;
        const char* scheme;
        const char* host;
        uint16_t port;
        const char* path;
        const char* extra;
    } cases[] = {
        {"http://server:8080/a/b?x=1", true, "http", "server", 8080, "/a/b", "?x=1"},
        {"http://host", true, "http", "host", 80, "", ""},
        {"https://u:p@host/p#f", true, "https", "host", 443, "/p", "#f"},
        {"socket://host:5000", true, "socket", "host", 5000, "", ""},
        {"http://host/a:b", true, "http", "host", 80, "/a:b", ""},
        {"http://[::1]:81/", true, "http", "[::1]", 81, "/", ""},
        {"http://host:/x", true, "http", "host", 80, "/x", ""},
        {"host/x", false, "", "", 0, "", ""},
        {"http://", false, "", "", 0, "", ""},
        {"http://host:99999/", false, "", "", 0, "", ""},
        {"http://host:8x/", false, "", "", 0, "", ""},
        {"http://bad host/", false, "", "", 0, "", ""},
    };
    host::LogCapture log;
    for (const auto& c : cases) {
        host::UrlParts parts;
        ASSERT_EQ(host::crackUrl(c.url, parts), c.ok) << c.url;
        if (!c.ok) {
            EXPECT_EQ(host::netLastError(), host::kErrInternetInvalidUrl);
            continue;
        }
        EXPECT_EQ(parts.scheme, c.scheme) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
        EXPECT_EQ(parts.path, c.path) << c.url;
        EXPECT_EQ(parts.extra, c.extra) << c.url;
    }
}

TEST(ConnectionManager, EstablishesMapsAndReleases) {
    host::LogCapture log;
    // The held count is process-wide, so it is compared with the count before the test, not with a
    // fixed number.
    int before = host::heldConnectionCount();
    host::ConnectionHandle handle = host::kNoConnection;
    uint32_t status = 0;
    ASSERT_TRUE(host::establishConnectionSync({}, 10000, handle, status));
    EXPECT_EQ(status, host::kConnStatusConnected);
    EXPECT_NE(handle, host::kNoConnection);
    EXPECT_EQ(host::heldConnectionCount(), before + 1);

    // destination starts as Work, so the check below shows that the call wrote Internet. An empty
    // string or text that is not a URL returns false.
    host::NetDestination destination = host::NetDestination::Work;
    EXPECT_TRUE(host::mapUrlToDestination("http://www.example.com/", destination));
    EXPECT_EQ(destination, host::NetDestination::Internet);
    EXPECT_FALSE(host::mapUrlToDestination("", destination));
    EXPECT_FALSE(host::mapUrlToDestination("no url", destination));

    EXPECT_TRUE(host::releaseConnection(handle, 30));
    // A second release of the same handle fails and is logged. The held count drops back by only
    // one.
    EXPECT_FALSE(host::releaseConnection(handle, 30));
    EXPECT_TRUE(log.contains("release of unknown connection"));
    EXPECT_EQ(host::heldConnectionCount(), before);

    host::ConnectionRequest disabled;
    disabled.disabled = true;
    EXPECT_FALSE(host::establishConnectionSync(disabled, 10000, handle, status));
    EXPECT_EQ(status, host::kConnStatusDisabled);

    // With no data connection, establishing fails with status kConnStatusFailed, resets the handle
    // to kNoConnection and sets kErrInternetCannotConnect. The flag is process-wide, so it is
    // restored at once and later establishes are not affected.
    host::setDataConnectionAvailable(false);
    EXPECT_FALSE(host::establishConnectionSync({}, 10000, handle, status));
    host::setDataConnectionAvailable(true);
    EXPECT_EQ(status, host::kConnStatusFailed);
    EXPECT_EQ(handle, host::kNoConnection);
    EXPECT_EQ(host::netLastError(), host::kErrInternetCannotConnect);
}

}  // namespace
