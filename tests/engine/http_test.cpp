// The web client against a real server on 127.0.0.1, driven frame by frame through a
// world, and the JSON record helper.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/headless/headless_backend.h"
#include "engine/http.h"
#include "engine/http_transport.h"
#include "engine/json_record.h"
#include "engine/store.h"
#include "engine/task.h"
#include "engine/world.h"

#ifdef TT_HAVE_HTTPLIB
#include <httplib.h>
#endif

using namespace eng;

namespace {

// Both constructor arguments of the world are members declared above it, because members are built
// in declaration order and torn down in reverse. The backend and the store therefore exist before
// the world and are still there while it is destroyed. A test that needs a second client makes a
// second TestWorld, since Http::of gives each world its own.
struct TestWorld {
    HeadlessBackend backend;
    MemoryStore store;
    World world{backend, store};
};

// ---------------------------------------------------------------- refused requests

TEST(HttpRefusal, UrlRules) {
    struct Case {
        const char* url;
        const char* why;  // empty: allowed
    } cases[] = {
        {"https://example.com/api/app_get", ""},
        {"HTTPS://Example.COM/x?y=1", ""},
        {"http://127.0.0.1:8080/get_version.php?package=a.b", ""},
        {"http://127.255.10.2/", ""},
        {"http://localhost/", ""},
        {"http://LOCALHOST:9/", ""},
        {"http://[::1]:99/", ""},
        {"http://2130706433/", ""},  // curl reads it as 127.0.0.1, and so do the rules
        {"http://example.com/", "plain http is only allowed to this machine; use https"},
        {"http://128.0.0.1/", "plain http is only allowed to this machine; use https"},
        {"http://127.0.0.0.1/", "plain http is only allowed to this machine; use https"},
        {"http://127.0.0.1.example.com/", "plain http is only allowed to this machine; use https"},
        {"http://localhost.example.com/", "plain http is only allowed to this machine; use https"},
        {"http://127.0.0.1@example.com/", "plain http is only allowed to this machine; use https"},
        {"http://[::2]/", "plain http is only allowed to this machine; use https"},
        {"ftp://127.0.0.1/file", "unsupported URL scheme \"ftp\""},
        {"file:///etc/passwd", "unsupported URL scheme \"file\""},
        {"javascript:alert(1)", "invalid URL"},
        {"", "invalid URL"},
        {"no scheme here", "invalid URL"},
    };
    for (const Case& c : cases) EXPECT_EQ(Http::checkUrl(c.url), c.why) << c.url;
}

// Both kinds of request must be over before the call returns, so no frame is stepped here. A
// refused request still comes back as a real object, with status 0, no sprite and its reason in
// error().
TEST(HttpRefusal, RefusedRequestsFinishAtOnceWithoutTraffic) {
    TestWorld tw;
    Http& http = Http::of(tw.world);
    // The header cases use a loopback URL that passes the URL rules, so the header is what gets
    // refused. In the "proCode" case the first header is fine, which shows that checking goes on
    // past it and that the message names the bad one.
    struct Case {
        const char* url;
        HttpHeaders headers;
        const char* error;
    } cases[] = {
        {"http://example.com/", {}, "plain http is only allowed to this machine; use https"},
        {"ftp://127.0.0.1/", {}, "unsupported URL scheme \"ftp\""},
        {"http://127.0.0.1:1/", {{"deviceId", "x\r\nInjected: 1"}}, "invalid value for header \"deviceId\""},
        {"http://127.0.0.1:1/", {{"ok", "1"}, {"proCode", "a\nb"}}, "invalid value for header \"proCode\""},
        {"http://127.0.0.1:1/", {{"Bad\r\nName", "1"}}, "invalid header name"},
        {"http://127.0.0.1:1/", {{"a:b", "1"}}, "invalid header name"},
        {"http://127.0.0.1:1/", {{"", "1"}}, "invalid header name"},
    };
    for (const Case& c : cases) {
        for (bool image : {false, true}) {
            auto req = image ? http.getImage(c.url, c.headers) : http.get(c.url, c.headers);
            EXPECT_TRUE(req->done()) << c.url;
            EXPECT_TRUE(*req->doneFlag());
            EXPECT_FALSE(req->ok());
            EXPECT_EQ(req->error(), c.error) << c.url;
            EXPECT_EQ(req->status(), 0);
            EXPECT_EQ(req->sprite(), nullptr);
            EXPECT_EQ(http.inFlight(), 0u) << "never handed to curl: " << c.url;
        }
    }
}

// NaN compares false with everything, so a check written as "too small or too large" would let it
// through. The table also holds two finite values outside the range: 0, because the lower bound is
// excluded, and 1e300, far above 86400.
TEST(HttpRefusal, TimeoutsThatAreNotFiniteAreRefusedNamingTheValue) {
    TestWorld tw;
    Http& http = Http::of(tw.world);
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    // Each case sets one timeout and leaves the other at its default, so the message has to tell
    // which of the two was wrong.
    struct Case {
        HttpOptions opts;
        const char* error;
    } cases[] = {
        {{.connectTimeoutSeconds = nan},
         "connect timeout must be a number of seconds above 0 and at most 86400, not nan"},
        {{.timeoutSeconds = inf}, "timeout must be a number of seconds above 0 and at most 86400, not inf"},
        {{.timeoutSeconds = -inf}, "timeout must be a number of seconds above 0 and at most 86400, not -inf"},
        {{.timeoutSeconds = 0}, "timeout must be a number of seconds above 0 and at most 86400, not 0"},
        {{.connectTimeoutSeconds = 1e300},
         "connect timeout must be a number of seconds above 0 and at most 86400, not 1e+300"},
    };
    for (const Case& c : cases) {
        auto req = http.get("http://127.0.0.1:1/", {}, c.opts);
        EXPECT_TRUE(req->done());
        EXPECT_EQ(req->error(), c.error);
        EXPECT_EQ(http.inFlight(), 0u);
    }
}

TEST(HttpRefusal, AnOptionCurlRefusesFailsTheRequestNamingIt) {
    TestWorld tw;
    Http& http = Http::of(tw.world);
    // curl refuses option strings longer than 8 MB.
    http.setCertificateAuthorities(std::string(9 << 20, 'a'));
    // The string is 9 * 1048576 = 9437184 bytes, above the limit. Setting it reports nothing here;
    // the refusal shows up on the next request, which must finish at once and not stay in flight.
    auto req = http.get("http://127.0.0.1:1/");
    EXPECT_TRUE(req->done());
    EXPECT_NE(req->error().find("could not set up the request: CAINFO refused"), std::string::npos)
        << req->error();
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST(HttpRefusal, WithoutTheCurlLibraryEveryRequestSaysSoAndTheWorldGoesOn) {
    // The choice of library is shared by the whole process, so it must be put back for later tests
    // even if this one is left early. Being declared first, this object is destroyed last, after
    // the worlds below.
    struct Restore {
        ~Restore() { net::useCurlLibrary(net::kCurlLibrary); }
    } restore;
    net::useCurlLibrary("libtiletrio-no-such-curl.so.0");
    {
        // This world and its client live in a block of their own, so they are gone before the real
        // library is chosen again below.
        TestWorld tw;
        Http& http = Http::of(tw.world);
        for (bool image : {false, true}) {
            auto req = image ? http.getImage("https://example.com/a.png") : http.get("http://127.0.0.1:1/");
            EXPECT_TRUE(req->done());
            EXPECT_FALSE(req->ok());
            EXPECT_NE(req->error().find("cannot load libtiletrio-no-such-curl.so.0"), std::string::npos)
                << req->error();
            EXPECT_EQ(http.inFlight(), 0u);
        }
        // The world has to keep running frames although its client never got a library.
        for (int i = 0; i < 3; ++i) tw.world.step();
    }
    // The real library is opened again by the next request.
    net::useCurlLibrary(net::kCurlLibrary);
    TestWorld tw;
    Http& http = Http::of(tw.world);
    // One request in flight is the proof that the library was loaded, so the answer does not
    // matter. The short timeouts bound the attempt, and the cancel below ends it without waiting
    // for a result.
    auto req = http.get("http://127.0.0.1:1/", {}, {.connectTimeoutSeconds = 0.2, .timeoutSeconds = 0.2});
    EXPECT_EQ(req->error().find("cannot load"), std::string::npos) << req->error();
    EXPECT_EQ(http.inFlight(), 1u);
    req->cancel();
}

// ---------------------------------------------------------------- JSON records

TEST(HttpJsonRecord, FillsFieldsByExactKey) {
    // The starting values differ from what an empty or zeroed field would hold. A field that
    // readField left alone can thus be told from one it set to an empty text, 0 or false.
    struct Record {
        std::string msg = "unset", code = "unset";
        int number = -1;
        bool flag = false;
    };
    // The last four columns count only where object is true; in the other rows they are filler.
    // 4294967296 is 2 to the 32nd and would become 0 if cut to 32 bits, so the expected -1 shows
    // it was skipped. 1e400 is beyond the largest double, about 1.8e308, and it makes the whole
    // text fail, including the good "msg" before it.
    struct Case {
        const char* text;
        bool object;
        const char* msg;
        const char* code;
        int number;
        bool flag;
    } cases[] = {
        {R"({"msg":"Success","code":"p-1","number":4,"flag":true})", true, "Success", "p-1", 4, true},
        {R"({"Msg":"Success"})", true, "unset", "unset", -1, false},                   // keys match exactly
        {R"({})", true, "unset", "unset", -1, false},                                  // missing keys
        {R"({"msg":null,"number":"4","flag":1})", true, "unset", "unset", -1, false},  // wrong types
        {R"({"msg":["a"],"number":1.5,"flag":"true"})", true, "unset", "unset", -1, false},
        {R"({"number":4294967296})", true, "unset", "unset", -1, false},  // beyond 32 bits
        {R"({"number":-2147483648})", true, "unset", "unset", INT32_MIN, false},
        {R"({"code":12345})", true, "unset", "12345", -1, false},  // number as text
        {R"({"msg":"é\n\"x\""})", true, "é\n\"x\"", "unset", -1, false},
        {"", false, "", "", 0, false},
        {"Success", false, "", "", 0, false},
        {R"({"msg":"Success")", false, "", "", 0, false},  // cut short
        {R"({"msg":"Success"} trailing)", false, "", "", 0, false},
        {R"(["msg","Success"])", false, "", "", 0, false},  // not an object
        {R"("Success")", false, "", "", 0, false},
        {"1.0.4", false, "", "", 0, false},
        {R"({"msg":"Success","number":1e400})", false, "", "", 0, false},  // past a double
        {R"({"msg":"Success","code":-1e400})", false, "", "", 0, false},
    };
    for (const Case& c : cases) {
        auto obj = parseObject(c.text);
        // This has to stop the test on a mismatch, because the lines below dereference the result.
        ASSERT_EQ(obj.has_value(), c.object) << c.text;
        if (!obj) continue;
        Record r;
        // The four reads are independent: a missing key or a wrong type leaves that one field at
        // its starting value and does not disturb the others.
        readField(*obj, "msg", r.msg);
        readField(*obj, "code", r.code);
        readField(*obj, "number", r.number);
        readField(*obj, "flag", r.flag);
        EXPECT_EQ(r.msg, c.msg) << c.text;
        EXPECT_EQ(r.code, c.code) << c.text;
        EXPECT_EQ(r.number, c.number) << c.text;
        EXPECT_EQ(r.flag, c.flag) << c.text;
    }
}

// A parser that calls itself for each level could run out of stack on texts like these. The first
// is an array that is never closed, so it gives no object. The second closes all its 100000 levels
// inside an object, and value() would throw if no object came back, so that text has to be
// accepted.
TEST(HttpJsonRecord, DeepNestingIsRefusedWithoutCrashing) {
    std::string deep(200000, '[');
    EXPECT_FALSE(parseObject(deep).has_value());
    std::string nested = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(parseObject("{\"a\":" + nested + "}").value().is_discarded());
}

// ---------------------------------------------------------------- real loopback server

#ifdef TT_HAVE_HTTPLIB

// A 2 x 3 RGBA PNG: width and height differ so a swap would show.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                              0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06,
                              0x00, 0x00, 0x00, 0xb9, 0xea, 0xde, 0x81, 0x00, 0x00, 0x00, 0x14, 0x49, 0x44,
                              0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x41, 0x08,
                              0x02, 0xa1, 0x02, 0xff, 0x01, 0x9b, 0x7f, 0x0b, 0xf5, 0x55, 0x94, 0x2c, 0x21,
                              0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The length is passed along because the array contains zero bytes; a string built from the
// pointer alone would end at the first of them.
std::string pngBytes() { return std::string(reinterpret_cast<const char*>(kPng), sizeof kPng); }

// JPEG segments up to the frame header of a 5 x 4 picture.
std::string jpegBytes() {
    // There is no picture data after the frame header, so these bytes suit tests that read only
    // the size, with no decoder installed.
    const unsigned char b[] = {0xFF, 0xD8,                                                  // start
                               0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00, 0x01,  // JFIF
                               0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11,
                               0x08, 0x00, 0x04, 0x00, 0x05,  // 4 high, 5 wide
                               0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

// A small web server on its own thread. The constructor registers the answers, binds a port,
// starts the thread and returns once the loop runs, so a test can use url() straight away.
// Handlers run on the server's threads, not the test's, so what they share with the test is either
// atomic or guarded by the mutex.
class LoopbackServer {
public:
    LoopbackServer() {
        // One request per connection: no idle keep-alive worker delays the shutdown.
        srv_.set_keep_alive_max_count(1);
        // A header that was not sent reads as an empty string, so a request with neither header
        // gets back just "|".
        srv_.Get("/echo", [this](const httplib::Request& q, httplib::Response& r) {
            ++echoHits;
            r.set_content(q.get_header_value("publisherID") + "|" + q.get_header_value("creative"),
                          "text/plain");
        });
        srv_.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("nothing here", "text/plain");
        });
        // This answer and the next differ by one byte: the first is exactly at the cap and must
        // pass, the second is the smallest that must fail.
        srv_.Get("/exact", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(kHttpMaxTextBytes, 'x'), "text/plain");
        });
        srv_.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(kHttpMaxTextBytes + 1, 'x'), "text/plain");
        });
        // No length announced: the cap has to catch it while the bytes arrive.
        srv_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& r) {
            // The server calls this again and again with the number of bytes sent so far, and each
            // call adds 64 KB. The stream ends by itself at twice the cap, so a client that missed
            // the cap would get a full answer and fail the test instead of reading forever.
            r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 2 * kHttpMaxTextBytes) {
                    sink.done();
                    return true;
                }
                std::string chunk(64 * 1024, 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        srv_.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is checked before sleeping and after each wake, so a request that
            // comes after release() is answered at once. If nobody releases it, the handler still
            // answers after 20 seconds.
            cv_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
            r.set_content("late", "text/plain");
        });
        // The target is worked out when a request arrives. At this point in the constructor no
        // port is bound yet, so url() would build an address with port -1.
        srv_.Get("/redirect",
                 [this](const httplib::Request&, httplib::Response& r) { r.set_redirect(url("/echo")); });
        srv_.Get(R"(/img/(\w+))", [](const httplib::Request& q, httplib::Response& r) {
            std::string kind = q.matches[1];
            // Each request gets its own copy, so the "huge" case can change a byte without
            // spoiling the picture for later requests.
            std::string png = pngBytes();
            if (kind == "png") r.set_content(png, "image/png");
            if (kind == "jpeg") r.set_content(jpegBytes(), "image/jpeg");
            if (kind == "text") r.set_content("<html>not a picture</html>", "text/html");
            if (kind == "cut") r.set_content(png.substr(0, 16), "image/png");
            if (kind == "huge") {
                png[17] = 0x01;  // width 65536 + 2: the header claims a giant picture
                r.set_content(png, "image/png");
            }
            if (kind == "missing") r.status = 404;
        });
        // The system picks a free port, so test runs side by side do not collide. Binding here,
        // before the thread starts, means port_ is set before anything can read it.
        port_ = srv_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { srv_.listen_after_bind(); });
        // stop() before the loop runs would be lost; wait for it to run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!srv_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters. Handlers still waiting in "/slow" are let go first, or the shutdown could
    // have to wait out their 20 seconds. The join comes last and cannot be left out: destroying a
    // thread that was not joined ends the program.
    ~LoopbackServer() {
        release();
        srv_.stop();
        thread_.join();
    }
    void release() {
        {
            // The flag is set under the lock so that a handler about to sleep cannot miss it, and
            // the lock is dropped before the wake-up so that woken handlers can take it. The flag
            // is never reset: from then on "/slow" answers immediately.
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Written by the server's threads and read by the test.
    std::atomic<int> echoHits{0};

private:
    httplib::Server srv_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
};

// A loopback port with nobody listening: served once, then shut.
int closedPort() {
    // The port was handed out by the system a moment ago, so it is a valid one that was free. The
    // server has to be seen running before it is stopped, and the thread is joined before the
    // server it refers to goes out of scope.
    httplib::Server s;
    int port = s.bind_to_any_port("127.0.0.1");
    std::thread t([&] { s.listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!s.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.stop();
    t.join();
    return port;
}

// Steps frames until `cond` holds; bounded by wall-clock time, not frames, so a slow
// machine gets the same chance as a fast one.
bool runUntil(World& world, const std::function<bool()>& cond, double seconds = 30) {
    // The condition is tested before the clock and before the first step, so one that already
    // holds costs no frame. The short sleep gives the server and the client's worker time to run
    // between frames.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        world.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct HttpLoopback : ::testing::Test {
    // These tests read pictures by their header alone unless one installs a decoder: a
    // renderer made by an earlier test in this process leaves the real one installed.
    HttpLoopback() { Http::setImageDecoder(nullptr); }
    // The decoder is shared by the whole process, and a test may install one that refers to its
    // own local variables. It must be removed when the test ends, or a later download would call
    // into variables that are gone.
    ~HttpLoopback() override { Http::setImageDecoder(nullptr); }

    LoopbackServer server;  // declared first: outlives the world and its client
    TestWorld tw;
    Http& http = Http::of(tw.world);

    // A timeout is recorded as a failure but does not stop the test; the request is returned
    // either way, so callers can chain straight onto it.
    std::shared_ptr<HttpRequest> finish(std::shared_ptr<HttpRequest> req) {
        EXPECT_TRUE(runUntil(tw.world, [&] { return req->done(); })) << req->url();
        return req;
    }
};

TEST_F(HttpLoopback, TextAnswerCarriesTheRequestHeaders) {
    auto req = finish(http.get(server.url("/echo"), {{"publisherID", "pub-7"}, {"creative", "native"}}));
    EXPECT_TRUE(req->ok()) << req->error();
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->status(), 200);
    EXPECT_EQ(req->text(), "pub-7|native");
    EXPECT_EQ(http.inFlight(), 0u);

    // An empty value is sent as an empty header, not refused.
    EXPECT_TRUE(finish(http.get(server.url("/echo"), {{"proCode", ""}}))->ok());

    // "localhost" counts as this machine as well.
    auto local = finish(
        http.get("http://localhost:" + std::to_string(server.port()) + "/echo", {{"publisherID", "p"}}));
    EXPECT_TRUE(local->ok()) << local->error();
    EXPECT_EQ(local->text(), "p|");
}

// The status tells how far a request got. An answer that is too large still shows 200, because the
// status line came before the body; a timeout or a refused connection shows 0, because no status
// line came at all. With the 1000 byte limit, "/echo" passes with its single "|" and "/exact" does
// not.
TEST_F(HttpLoopback, FailuresCarryTheirErrorText) {
    HttpOptions quick;
    quick.timeoutSeconds = 0.5;
    HttpOptions small;
    small.maxBytes = 1000;
    struct Case {
        std::string url;
        HttpOptions opts;
        std::string error;
        long status;
    } cases[] = {
        {server.url("/missing"), {}, "HTTP/1.1 404 Not Found", 404},
        {server.url("/exact"), {}, "", 200},  // exactly at the cap is fine
        {server.url("/big"), {}, "answer too large", 200},
        {server.url("/big-chunked"), {}, "answer too large", 200},
        {server.url("/echo"), small, "", 200},
        {server.url("/exact"), small, "answer too large", 200},
        {server.url("/slow"), quick, "Timeout was reached", 0},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", {}, "Couldn't connect to server", 0},
    };
    for (const Case& c : cases) {
        auto req = finish(http.get(c.url, {}, c.opts));
        EXPECT_EQ(req->error(), c.error) << c.url;
        EXPECT_EQ(req->ok(), c.error.empty()) << c.url;
        EXPECT_EQ(req->status(), c.status) << c.url;
    }
    auto missing = finish(http.get(server.url("/missing")));
    EXPECT_EQ(missing->text(), "nothing here");  // an error status keeps its body
}

// The target is on this same machine, and a direct request to it would be allowed, so the refusal
// comes from the redirect rule alone. The hit count is read on the server's side and shows that
// the second request was never sent.
TEST_F(HttpLoopback, RedirectsNeverFollowToPlainHttp) {
    auto req = finish(http.get(server.url("/redirect")));
    EXPECT_FALSE(req->ok());
    EXPECT_EQ(req->error(), "redirect refused: only https addresses are followed");
    EXPECT_EQ(server.echoHits.load(), 0);
}

TEST_F(HttpLoopback, ImageDownloads) {
    // refused() separates the client's own verdict on the content from a failure reported by the
    // server, which is why the 404 row has false there.
    struct Case {
        const char* kind;
        std::string error;
        int width, height;
        std::string bytes;
        bool refused;  // by the client's own rules, not on the way
    } cases[] = {
        {"png", "", 2, 3, pngBytes(), false},        {"jpeg", "", 5, 4, jpegBytes(), false},
        {"text", "not an image", 0, 0, "", true},    {"cut", "not an image", 0, 0, "", true},
        {"huge", "image too large", 0, 0, "", true}, {"missing", "HTTP/1.1 404 Not Found", 0, 0, "", false},
    };
    for (const Case& c : cases) {
        std::string url = server.url(std::string("/img/") + c.kind);
        auto req = finish(http.getImage(url));
        EXPECT_EQ(req->error(), c.error) << c.kind;
        EXPECT_EQ(req->refused(), c.refused) << c.kind;
        EXPECT_EQ(req->imageWidth(), c.width) << c.kind;
        EXPECT_EQ(req->imageHeight(), c.height) << c.kind;
        if (c.error.empty()) {
            ASSERT_NE(req->sprite(), nullptr) << c.kind;
            ASSERT_NE(req->texture(), nullptr) << c.kind;
            // With no decoder installed the texture keeps the downloaded bytes exactly as they
            // came, and the size is read from their header.
            EXPECT_EQ(std::string(req->texture()->encoded().begin(), req->texture()->encoded().end()),
                      c.bytes);
            EXPECT_EQ(req->texture()->width(), c.width);
            EXPECT_EQ(req->sprite()->name, url);
            EXPECT_TRUE(req->sprite()->path.empty());
        } else {
            EXPECT_EQ(req->sprite(), nullptr) << c.kind;
        }
    }
    // A picture bigger than the image cap is refused like any other answer.
    HttpOptions tiny;
    // The picture is 77 bytes long, so a limit of 50 stops it.
    tiny.maxBytes = 50;
    auto capped = finish(http.getImage(server.url("/img/png"), {}, tiny));
    EXPECT_EQ(capped->error(), "answer too large");
    EXPECT_TRUE(capped->refused());
}

TEST_F(HttpLoopback, APictureIsDecodedOnceOnTheWorkerThreadAndItsPixelsKept) {
    // The decoder below writes to these locals from the worker thread. The test reads them only
    // after finish() has seen the request done.
    std::atomic<int> calls{0};
    std::thread::id where;
    bool decodes = true;
    // The decoder reports through its reference arguments: width, height and four bytes per pixel,
    // here 2 * 3 * 4 = 24. Its return value says whether the picture could be read.
    Http::setImageDecoder([&](const std::vector<uint8_t>&, int& w, int& h, std::vector<uint8_t>& rgba) {
        ++calls;
        where = std::this_thread::get_id();
        w = 2;
        h = 3;
        rgba.assign(2 * 3 * 4, 0x7f);
        return decodes;
    });
    auto req = finish(http.getImage(server.url("/img/png")));
    EXPECT_TRUE(req->ok()) << req->error();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_NE(where, std::this_thread::get_id());
    ASSERT_TRUE(req->texture() && req->texture()->pixels());
    EXPECT_EQ(*req->texture()->pixels(), std::vector<uint8_t>(24, 0x7f));
    EXPECT_TRUE(req->texture()->encoded().empty());  // the bytes are not kept beside the pixels
    EXPECT_EQ(http.inFlight(), 0u);
    // A picture the decoder cannot read is refused.
    decodes = false;
    // The installed decoder refers to the flag, so changing the flag is enough. It still fills in
    // a size and pixels, but its false result decides.
    auto broken = finish(http.getImage(server.url("/img/png")));
    EXPECT_EQ(broken->error(), "not an image");
    EXPECT_TRUE(broken->refused());
}

// A component that sends one request and waits for it in a coroutine, recording what it saw on
// waking and on which thread. The tests set url after adding the component and before the first
// step, which works because Start runs during a step. The request is kept in a member so that a
// test can take hold of it.
struct Fetcher : Component {
    std::string url;
    std::shared_ptr<HttpRequest> req;
    bool resumed = false;
    std::string text;
    std::thread::id thread;

    void Start() override { StartCoroutine(run()); }
    Task run() {
        req = Http::of(world()).get(url);
        co_await req->wait();
        resumed = true;
        text = req->text();
        thread = std::this_thread::get_id();
    }
};

TEST_F(HttpLoopback, SequenceResumesOnTheMainThreadInTheFrameTheAnswerLands) {
    auto* f = tw.world.createObject("fetcher").addComponent<Fetcher>();
    f->url = server.url("/echo");
    bool lateResume = false;
    // This runs at the end of a frame. A request that is done while its coroutine still sleeps
    // means the wake-up slipped to a later frame. The request is null until Start has run, hence
    // the first check.
    tw.world.afterFrame = [&] {
        if (f->req && f->req->done() && !f->resumed) lateResume = true;
    };
    ASSERT_TRUE(runUntil(tw.world, [&] { return f->resumed; }));
    EXPECT_FALSE(lateResume);
    EXPECT_EQ(f->text, "|");
    EXPECT_EQ(f->thread, std::this_thread::get_id());
    // The hook refers to locals of this test, while the world belongs to the fixture and lives
    // longer.
    tw.world.afterFrame = nullptr;
}

// Cancelling takes effect inside the call, with no frame in between: the request is done and no
// longer counted as in flight. Destroying a world must have the same effect on what its client
// still has running.
TEST_F(HttpLoopback, CancelAndWorldEndFinishRunningRequests) {
    auto cancelled = http.get(server.url("/slow"));
    for (int i = 0; i < 3; ++i) tw.world.step();
    ASSERT_FALSE(cancelled->done());
    cancelled->cancel();
    EXPECT_TRUE(cancelled->done());
    EXPECT_EQ(cancelled->error(), "cancelled");
    EXPECT_EQ(http.inFlight(), 0u);
    cancelled->cancel();  // a second cancel is harmless

    // Holding the request here keeps it alive past its world, so its final state can be read after
    // the block.
    std::shared_ptr<HttpRequest> orphan;
    {
        auto other = std::make_unique<TestWorld>();
        auto* fetcher = other->world.createObject("fetcher").addComponent<Fetcher>();
        fetcher->url = server.url("/slow");
        // One step is enough for Start to run and send the request.
        other->world.step();
        orphan = fetcher->req;
        ASSERT_NE(orphan, nullptr);
        for (int i = 0; i < 3; ++i) other->world.step();
        EXPECT_EQ(Http::of(other->world).inFlight(), 1u);
        EXPECT_NE(&Http::of(other->world), &http);
        // The world goes with its waiting sequence and its client.
    }
    EXPECT_TRUE(orphan->done());
    EXPECT_EQ(orphan->error(), "cancelled");
    orphan->cancel();  // its client is gone: nothing to reach

    // The first world's client is untouched.
    server.release();
    // "/slow" now answers without waiting because of the release above. A full answer shows that
    // this client still works after its own cancel and after the other client's end.
    auto after = finish(http.get(server.url("/slow")));
    EXPECT_TRUE(after->ok()) << after->error();
    EXPECT_EQ(after->text(), "late");
}

#else

// Built without the server library, the suite fails here rather than passing with the loopback
// tests silently left out.
TEST(HttpLoopback, NeedsTheServerLibrary) {
    FAIL() << "the loopback tests need tt_tests linked with cpp-httplib (pkg-config cpp-httplib) "
              "and TT_HAVE_HTTPLIB defined";
}

#endif

}  // namespace
