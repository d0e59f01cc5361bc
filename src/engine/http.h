// Web requests, pumped once per frame on the main thread: no worker threads, so a
// request's result lands between two frames and the sequence waiting on it resumes on
// the main thread in that same frame. The rules below are every platform's (http.cpp);
// the bytes travel through a transport (http_transport.h; libcurl's multi interface in
// http_curl.cpp).
//
// Safety rules every request follows:
//  - https with peer and host verification; plain http only to this machine
//    (localhost, 127.0.0.0/8, [::1]); no other scheme. A refused address never
//    reaches the network: the request comes back finished with an error at once.
//  - TLS 1.2 at least. Every option set on a transfer must take, or the request
//    fails with the option's name ("could not set up the request: ...").
//  - Redirects: at most 3, and only to https (a redirect can't downgrade to http,
//    not even to a loopback address). A redirect to another origin (scheme, host or
//    port) is followed without the caller's headers: they are meant for the service
//    the caller named.
//  - Timeouts must be finite, above 0 and at most a day, else the request is refused.
//  - Connect and total timeouts; a cap on the answer size ("answer too large").
//  - Header names must be plain tokens and values may not hold CR, LF or NUL, so a
//    value can't smuggle in another header.
//
// Lifetime: `Http::of(world)` creates the world's client on first use and hands it to
// the world as a frame pump; the pump owns it, so it dies with the world, after the
// world's objects and sequences are gone. On destruction every request still running
// finishes with the error "cancelled" and its transfer is freed. A request object
// may outlive its client safely. Everything here runs on the world's (main) thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/task.h"
#include "engine/types.h"

namespace eng {

class World;
class Http;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

inline constexpr size_t kHttpMaxTextBytes = 1u << 20;   // 1 MiB
inline constexpr size_t kHttpMaxImageBytes = 8u << 20;  // 8 MiB
// Decoding a bigger picture could take gigabytes from a few compressed megabytes.
inline constexpr int kHttpMaxImageSide = 8192;
// A picture's decoded size, read from its header before any decoding: width x height
// x 4 bytes (8 at 16 bits a sample, as the decoder works then).
inline constexpr uint64_t kHttpMaxDecodedBytes = uint64_t(kHttpMaxImageSide) * kHttpMaxImageSide * 4;

struct HttpOptions {
    double connectTimeoutSeconds = 10;
    double timeoutSeconds = 30;  // the whole request, redirects included
    // Largest answer accepted; 0 takes the default of the kind (text or image).
    size_t maxBytes = 0;
    // Images: the largest picture once decoded; 0 takes kHttpMaxDecodedBytes. A caller
    // that shows a picture small sets what it can show ("image too large" above it).
    uint64_t maxDecodedBytes = 0;
};

class HttpRequest {
public:
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    const std::string& url() const { return url_; }
    bool done() const { return *done_; }
    // Turns true when the request has finished (for WaitUntilDone).
    std::shared_ptr<bool> doneFlag() const { return done_; }
    // `co_await request->wait();` in a sequence: returns once the request has finished.
    WaitUntilDone wait() const { return WaitUntilDone{done_}; }

    // Finished without any error.
    bool ok() const { return *done_ && error_.empty(); }
    // The HTTP status of the last answer; 0 when none arrived.
    long status() const { return status_; }
    // The answer body as it came, the body of an error status included. A successful
    // image request hands its bytes to the sprite instead and leaves this empty.
    const std::string& text() const { return text_; }
    // Empty on success. Otherwise curl's text for a network error ("Couldn't connect
    // to server", "Timeout was reached"), the status line for an HTTP error status
    // ("HTTP/1.1 404 Not Found"), "answer too large", "not an image", "cancelled", or
    // why the request was refused before it was sent.
    const std::string& error() const { return error_; }
    // The client's own rules turned the request or its answer down (the address, a
    // header, a timeout, a redirect, an answer too large, not an image, an image too
    // large), as opposed to a failure on the way or an HTTP error status.
    bool refused() const { return refused_; }

    // Image requests that succeeded: the texture holding the downloaded PNG or JPEG
    // bytes, named after the URL, a sprite covering all of it, and the picture's size
    // in pixels read from its header. Null and 0 otherwise.
    TextureRef texture() const { return texture_; }
    SpriteRef sprite() const { return sprite_; }
    int imageWidth() const { return width_; }
    int imageHeight() const { return height_; }

    // Stops a running request: it finishes at once with the error "cancelled". No
    // effect once finished.
    void cancel();

private:
    friend class Http;
    HttpRequest() = default;
    void finish(std::string error, bool refused = false);

    std::string url_;
    std::shared_ptr<bool> done_ = std::make_shared<bool>(false);
    long status_ = 0;
    std::string text_;
    std::string error_;
    bool refused_ = false;
    bool image_ = false;
    TextureRef texture_;
    SpriteRef sprite_;
    int width_ = 0, height_ = 0;
    Http* owner_ = nullptr;  // set while the request runs
};

class Http {
public:
    // A client pumped by hand (tools, tests); inside a world use `of`.
    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // The world's client, created and registered as a frame pump on first use.
    static Http& of(World& world);

    // GET with request headers sent in the order given; the answer is text.
    std::shared_ptr<HttpRequest> get(const std::string& url, HttpHeaders headers = {}, HttpOptions opts = {});
    // GET whose answer must be a PNG or JPEG picture (else the error "not an image").
    std::shared_ptr<HttpRequest> getImage(const std::string& url, HttpHeaders headers = {},
                                          HttpOptions opts = {});

    // Moves every running request on without blocking and finishes those that are done.
    void pump();
    // Requests still running.
    size_t inFlight() const;

    // Why `url` may not be fetched; empty when it may.
    static std::string checkUrl(const std::string& url);

    // Decodes a downloaded picture in full into RGBA pixels (four bytes each, row after
    // row), giving its size; false when it cannot. The SDL renderer installs one, so a
    // picture that is broken past its header fails its request ("not an image")
    // instead of drawing as a placeholder, and the texture holds the pixels, so nothing
    // decodes it again. Without one only the header is read and the texture keeps the
    // bytes. Set on the main thread; it runs on the client's worker thread, one
    // picture at a time, and its result comes back in a later pump. Where the frame
    // time is fixed (headless) the pump waits for it, so the request finishes in the
    // frame its download did, every run alike.
    using ImageDecoder = std::function<bool(const std::vector<uint8_t>& bytes, int& width, int& height,
                                            std::vector<uint8_t>& rgba)>;
    static void setImageDecoder(ImageDecoder decoder);
    // Whether pump() waits for pictures being decoded (a client of a world: when the
    // world's frame time is fixed; a client pumped by hand: yes).
    void setWaitForDecodes(bool wait) { waitForDecodes_ = wait; }
    // Pictures decoded on the worker thread so far (tests).
    static long decodesDone();

    // Trusts the certificates in this PEM file instead of the system's, for requests
    // started from now on (a private service; the tests' own loopback TLS server).
    void setCertificateAuthorities(const std::string& pemFile);

private:
    friend class HttpRequest;
    struct Impl;
    std::shared_ptr<HttpRequest> start(const std::string& url, HttpHeaders headers, HttpOptions opts,
                                       bool image);
    void cancel(HttpRequest* request);
    std::unique_ptr<Impl> impl_;
    World* world_ = nullptr;  // the world this client belongs to, if any
    bool waitForDecodes_ = true;
};

}  // namespace eng
