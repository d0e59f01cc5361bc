// The platform half of the HTTP client, used only by http.cpp and a transport.
//
// http.cpp holds every rule the platforms share: which addresses may be fetched,
// header and timeout checks, the answer cap, redirects, image checks and the error
// texts a caller reads. A transport only moves bytes: http_curl.cpp over libcurl's
// multi interface; another platform (the browser's fetch) brings its own file
// defining the same two functions.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http.h"

namespace eng::net {

// A URL read the way the transport will fetch it; a part it can't read stays empty.
struct UrlParts {
    std::string scheme, host;
    std::string port;  // the scheme's default when the URL names none
    std::string full;  // the whole URL, normalized
};
// Empty when `url` parses (any scheme); else why not.
std::string parseUrl(const std::string& url, UrlParts& out);

// One request on its way: what this hop asks for, and the answer as it comes in.
struct Transfer {
    virtual ~Transfer() = default;

    std::shared_ptr<HttpRequest> request;
    std::string url;  // normalized, http or https
    HttpHeaders headers;
    bool loopbackHttp = false;  // plain http to this machine: no proxy may stand between
    size_t cap = 0;             // largest answer body
    uint64_t maxDecoded = 0;    // images: largest picture once decoded, in bytes
    long connectMs = 0, timeoutMs = 0;

    // The transport hands over the answer here.
    std::string body;
    std::string statusLine;  // the last one, fit for logs
    bool tooLarge = false;
    // Appends to the body; false (and too large) when that would pass the cap.
    bool takeBody(const char* data, size_t n);
    void takeHeader(std::string_view line);

    // The client's own bookkeeping across redirects.
    std::string origin;  // of the URL the caller asked for
    int redirects = 0;
    std::chrono::steady_clock::time_point deadline;
};

// How a transfer ended, as the transport saw it.
struct Outcome {
    std::string error;                    // the transport's words for a failure; empty when an answer came
    bool overCap = false;                 // the transport itself stopped an answer at the cap
    long status = 0;                      // 0 when no answer arrived
    std::optional<std::string> location;  // a redirect's target, resolved against the URL
};

class Transport {
public:
    virtual ~Transport() = default;
    // False when the transport could not be set up: every request is then refused.
    virtual bool ready() const = 0;
    // Why it is not ready, for the request it refuses.
    virtual std::string unready() const { return "could not start the request"; }
    virtual std::unique_ptr<Transfer> newTransfer() = 0;
    // Starts `t`; empty on success, else why not, with nothing of it left behind.
    virtual std::string begin(Transfer& t, const std::string& caFile) = 0;
    // Stops a transfer that began and frees what it held.
    virtual void end(Transfer& t) = 0;
    // Moves every transfer on without blocking and hands each one that finished to
    // `done`, which may end it and begin it again.
    virtual void poll(const std::function<void(Transfer&, const Outcome&)>& done) = 0;
    // The words for a request whose time ran out before it could be sent.
    virtual std::string timedOut() const = 0;
};

std::unique_ptr<Transport> makeTransport();

#ifndef __EMSCRIPTEN__
// The shared library the desktop's transport opens on its first request.
inline constexpr const char* kCurlLibrary = "libcurl.so.4";
// Opens `library` instead on the next request (the tests' missing library); a
// transport already started keeps the one it has.
void useCurlLibrary(const std::string& library);
#endif

}  // namespace eng::net
