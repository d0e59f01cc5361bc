// The client's rules, shared by every platform; the transport moves the bytes
// (http_transport.h).
#include "engine/http.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#include "engine/http_transport.h"
#include "engine/platform.h"
#include "engine/world.h"

namespace eng {

namespace {

// World -> its client. Leaked on purpose so that a world outliving main's statics
// can still unregister.
struct Registry {
    std::mutex mutex;
    std::map<World*, Http*> clients;
};
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isLoopbackIpv4(const std::string& host) {
    int parts = 0, value = -1, digits = 0, first = -1;
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (digits == 0 || value > 255) return false;
            if (parts == 0) first = value;
            ++parts;
            value = -1;
            digits = 0;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(host[i])) || ++digits > 3) return false;
        value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
    }
    return parts == 4 && first == 127;
}

bool isLoopbackHost(const std::string& hostIn) {
    std::string host = lower(hostIn);
    return host == "localhost" || host == "[::1]" || isLoopbackIpv4(host);
}

// Checks `url` against the scheme rules as the transport reads it; on success gives
// its normalized form.
std::string classify(const std::string& url, std::string* normalized, bool* loopbackHttp) {
    net::UrlParts u;
    if (std::string why = net::parseUrl(url, u); !why.empty()) return why;
    std::string s = lower(u.scheme);
    bool http = s == "http";
    if (!http && s != "https") return "unsupported URL scheme \"" + s + "\"";
    if (u.host.empty()) return "invalid URL";
    if (http && !isLoopbackHost(u.host)) return "plain http is only allowed to this machine; use https";
    if (u.full.empty()) return "invalid URL";
    if (normalized) *normalized = u.full;
    if (loopbackHttp) *loopbackHttp = http;
    return {};
}

bool isTokenChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string checkHeader(const std::string& name, const std::string& value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), isTokenChar)) return "invalid header name";
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return "invalid value for header \"" + name + "\"";
    return {};
}

const char* reasonPhrase(long code) {
    switch (code) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 410:
            return "Gone";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return nullptr;
    }
}

// "HTTP/1.1 404 Not Found" as the server sent it; HTTP/2 sends no reason, so a known
// one is added.
std::string statusError(const std::string& statusLine, long code) {
    std::string line = statusLine;
    if (line.empty()) line = "HTTP " + std::to_string(code);
    // "HTTP/x NNN" alone: no reason phrase followed.
    size_t sp = line.find(' ');
    if (sp != std::string::npos && line.find(' ', sp + 1) == std::string::npos)
        if (const char* r = reasonPhrase(code)) line += std::string(" ") + r;
    return line;
}

uint32_t be32(const std::string& b, size_t i) {
    auto u = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(b[i + k])); };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}
uint32_t be16(const std::string& b, size_t i) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[i])) << 8) |
           static_cast<unsigned char>(b[i + 1]);
}

// Width and height from a PNG or JPEG header, and the bytes a pixel takes while it is
// decoded (8 at 16 bits a sample, else 4); false when the bytes are neither.
bool imageInfo(const std::string& b, uint32_t& w, uint32_t& h, uint32_t& bytesPerPixel) {
    static const char kPng[] = "\x89PNG\r\n\x1a\n";
    bytesPerPixel = 4;
    if (b.size() >= 8 && b.compare(0, 8, kPng, 8) == 0) {
        if (b.size() < 26 || b.compare(12, 4, "IHDR") != 0) return false;
        w = be32(b, 16);
        h = be32(b, 20);
        if (static_cast<unsigned char>(b[24]) == 16) bytesPerPixel = 8;
        return true;
    }
    if (b.size() < 3 || b.compare(0, 3, "\xFF\xD8\xFF") != 0) return false;
    // Walk the JPEG segments up to the first frame header, which holds the size.
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF) return false;
        unsigned m = static_cast<unsigned char>(b[i + 1]);
        if (m == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {  // markers without a length
            i += 2;
            continue;
        }
        if (m == 0xDA || m == 0xD9) return false;  // scan data or end before any frame
        uint32_t len = be16(b, i + 2);
        if (len < 2) return false;
        bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return false;
            if (static_cast<unsigned char>(b[i + 4]) > 8) bytesPerPixel = 8;
            h = be16(b, i + 5);
            w = be16(b, i + 7);
            return true;
        }
        i += 2 + len;
    }
    return false;
}

std::string mib(uint64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(bytes) / (1u << 20));
    return buf;
}

std::atomic<long> decodeCount{0};

Http::ImageDecoder& imageDecoder() {
    static Http::ImageDecoder decoder;
    return decoder;
}

long millis(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); }

constexpr double kMaxTimeoutSeconds = 86400;

// Empty when `seconds` can be a timeout; else why not, naming the value.
std::string checkTimeout(const char* what, double seconds) {
    if (std::isfinite(seconds) && seconds > 0 && seconds <= kMaxTimeoutSeconds) return {};
    std::ostringstream v;
    v << seconds;
    return std::string(what) + " must be a number of seconds above 0 and at most 86400, not " + v.str();
}

// "scheme://host:port" in lower case, the port filled in; empty when it can't be read.
std::string originOf(const std::string& url) {
    net::UrlParts u;
    if (!net::parseUrl(url, u).empty() || u.host.empty() || u.port.empty()) return {};
    return lower(u.scheme) + "://" + lower(u.host) + ":" + u.port;
}

bool isRedirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }
constexpr int kMaxRedirects = 3;

}  // namespace

// ---------------------------------------------------------------- transfers

namespace net {

bool Transfer::takeBody(const char* data, size_t n) {
    if (n > cap - std::min(cap, body.size())) {
        tooLarge = true;
        return false;
    }
    body.append(data, n);
    return true;
}

void Transfer::takeHeader(std::string_view line) {
    if (line.substr(0, 5) != "HTTP/") return;
    // The last status line wins (redirects, "100 Continue"). It goes into logs: no
    // control characters, bounded length.
    std::string s;
    for (char c : line.substr(0, 200)) s += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    statusLine = std::move(s);
}

}  // namespace net

// Pictures decoded on a thread of the client's own, one at a time, so a large one
// never holds up a frame; results are taken back on the main thread by the pump.
class DecodeWorker {
public:
    struct Job {
        std::shared_ptr<HttpRequest> request;
        std::vector<uint8_t> bytes;
        Http::ImageDecoder decoder;  // a copy: the process-wide one may be replaced meanwhile
        bool ok = false;
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    ~DecodeWorker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void submit(std::unique_ptr<Job> job) {
        if (!platform::backgroundThreads()) {
            // The browser page runs no threads: the picture is decoded here and now.
            decode(*job);
            std::lock_guard<std::mutex> lock(mutex_);
            done_.push_back(std::move(job));
            ++pending_;
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        todo_.push_back(std::move(job));
        ++pending_;
        wake_.notify_all();
    }

    // Jobs finished so far; with `wait`, every job submitted so far.
    std::vector<std::unique_ptr<Job>> take(bool wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wait) finished_.wait(lock, [this] { return done_.size() == pending_; });
        std::vector<std::unique_ptr<Job>> out;
        for (auto& j : done_) out.push_back(std::move(j));
        pending_ -= done_.size();
        done_.clear();
        return out;
    }

    size_t pending() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return pending_;
    }

private:
    static void decode(Job& job) {
        job.ok = job.decoder(job.bytes, job.width, job.height, job.rgba) && job.width > 0 && job.height > 0 &&
                 job.rgba.size() == static_cast<size_t>(job.width) * static_cast<size_t>(job.height) * 4;
        std::vector<uint8_t>().swap(job.bytes);
        ++decodeCount;
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || !todo_.empty(); });
            if (stop_) return;
            std::unique_ptr<Job> job = std::move(todo_.front());
            todo_.pop_front();
            lock.unlock();
            decode(*job);
            lock.lock();
            done_.push_back(std::move(job));
            finished_.notify_all();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::unique_ptr<Job>> todo_;
    std::vector<std::unique_ptr<Job>> done_;
    size_t pending_ = 0;  // submitted and not yet taken
    bool stop_ = false;
    std::thread thread_;
};

struct Http::Impl {
    std::unique_ptr<net::Transport> transport = net::makeTransport();
    std::map<net::Transfer*, std::unique_ptr<net::Transfer>> running;
    std::string caFile_;
    DecodeWorker decoder;

    // A decoded picture back on the main thread: the request finishes with its texture.
    static void decoded(DecodeWorker::Job& job) {
        HttpRequest& r = *job.request;
        if (r.done()) return;  // cancelled meanwhile
        if (!job.ok) {
            r.finish("not an image", true);
            return;
        }
        r.width_ = job.width;
        r.height_ = job.height;
        auto pixels = std::make_shared<const std::vector<uint8_t>>(std::move(job.rgba));
        r.texture_ = std::make_shared<Texture>(r.url_, job.width, job.height, std::move(pixels));
        std::string().swap(r.text_);
        r.sprite_ =
            Sprite::create(r.texture_, Rect{0, 0, float(job.width), float(job.height)}, {0.5f, 0.5f}, 100.0f);
        r.finish({});
    }

    // Sends the transfer's current hop with the time it has left; empty on success.
    std::string begin(net::Transfer& t) {
        const auto left =
            std::chrono::duration<double>(t.deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return transport->timedOut();
        t.timeoutMs = millis(left);
        return transport->begin(t, caFile_);
    }

    // A redirect answer: where it points when it is to be followed, else empty with
    // `error` set when it must not be (empty `error`: the answer stands as it is).
    static std::string nextHop(net::Transfer& t, const net::Outcome& o, std::string& error,
                               bool& loopbackHttp) {
        if (!o.location) return {};
        if (++t.redirects > kMaxRedirects) {
            error = "too many redirects";
            return {};
        }
        std::string normalized;
        if (classify(*o.location, &normalized, &loopbackHttp).empty() && !loopbackHttp) return normalized;
        // Only https: on plain http the loopback-only rule could not be kept.
        error = "redirect refused: only https addresses are followed";
        return {};
    }

    // A transfer the transport has finished: follows a redirect or completes the request.
    void finished(net::Transfer& done, const net::Outcome& o) {
        auto it = running.find(&done);
        if (it == running.end()) return;
        auto t = std::move(it->second);
        running.erase(it);
        if (o.error.empty() && !t->tooLarge && isRedirect(o.status)) {
            std::string error;
            bool loopbackHttp = false;
            std::string next = nextHop(*t, o, error, loopbackHttp);
            if (!error.empty()) {
                transport->end(*t);
                t->request->finish(std::move(error), true);
                return;
            }
            if (!next.empty()) {
                transport->end(*t);
                // Another host gets the request without the game's own headers.
                if (originOf(next) != t->origin) t->headers.clear();
                t->body.clear();
                t->statusLine.clear();
                t->url = std::move(next);
                t->loopbackHttp = loopbackHttp;
                if (std::string why = begin(*t); !why.empty()) {
                    t->request->finish(std::move(why));
                    return;
                }
                net::Transfer* key = t.get();
                running.emplace(key, std::move(t));
                return;
            }
        }
        complete(*t, o);
    }

    void complete(net::Transfer& t, const net::Outcome& o) {
        transport->end(t);
        HttpRequest& r = *t.request;
        r.status_ = o.status;
        r.text_ = std::move(t.body);
        std::string error;
        bool refused = true;
        if (t.tooLarge || o.overCap) {
            error = "answer too large";
        } else if (!o.error.empty()) {
            error = o.error;
            refused = false;
        } else if (o.status >= 400) {
            error = statusError(t.statusLine, o.status);
            refused = false;
        } else if (r.image_) {
            uint32_t w = 0, h = 0, bytesPerPixel = 4;
            if (!imageInfo(r.text_, w, h, bytesPerPixel) || w == 0 || h == 0) {
                error = "not an image";
            } else if (w > static_cast<uint32_t>(kHttpMaxImageSide) ||
                       h > static_cast<uint32_t>(kHttpMaxImageSide)) {
                error = "image too large";
            } else if (const uint64_t decoded = uint64_t(w) * h * bytesPerPixel; decoded > t.maxDecoded) {
                // Refused from its header: a small file can hold a picture of gigabytes.
                error = "image too large: " + std::to_string(w) + " x " + std::to_string(h) + " pixels" +
                        (bytesPerPixel > 4 ? " at 16 bits" : "") + " take " + mib(decoded) +
                        " decoded (at most " + mib(t.maxDecoded) + ")";
            } else if (imageDecoder()) {
                auto job = std::make_unique<DecodeWorker::Job>();
                job->request = t.request;
                job->bytes.assign(r.text_.begin(), r.text_.end());
                std::string().swap(r.text_);
                job->decoder = imageDecoder();
                decoder.submit(std::move(job));
                return;  // finished by the pump once decoded
            } else {
                std::vector<uint8_t> bytes(r.text_.begin(), r.text_.end());
                const int dw = static_cast<int>(w), dh = static_cast<int>(h);
                r.width_ = dw;
                r.height_ = dh;
                r.texture_ = std::make_shared<Texture>(r.url_, dw, dh, std::move(bytes));
                std::string().swap(r.text_);  // the bytes live in the texture now
                r.sprite_ =
                    Sprite::create(r.texture_, Rect{0, 0, float(dw), float(dh)}, {0.5f, 0.5f}, 100.0f);
            }
        }
        // Read before the move: the order in which a call's arguments are made is the
        // compiler's (clang moves the text out first, g++ last).
        const bool turnedDown = refused && !error.empty();
        r.finish(std::move(error), turnedDown);
    }
};

HttpRequest::~HttpRequest() = default;

void HttpRequest::finish(std::string error, bool refused) {
    error_ = std::move(error);
    refused_ = refused;
    owner_ = nullptr;
    *done_ = true;
}

void HttpRequest::cancel() {
    if (owner_) owner_->cancel(this);
}

// ---------------------------------------------------------------- client

Http::Http() : impl_(std::make_unique<Impl>()) {}

Http::~Http() {
    if (world_) {
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        auto it = reg.clients.find(world_);
        if (it != reg.clients.end() && it->second == this) reg.clients.erase(it);
    }
    auto running = std::move(impl_->running);
    for (auto& [key, t] : running) {
        impl_->transport->end(*t);
        t->request->finish("cancelled");
    }
    // Pictures being decoded: the worker finishes the one in hand, then stops.
    for (auto& job : impl_->decoder.take(true))
        if (!job->request->done()) job->request->finish("cancelled");
}

Http& Http::of(World& world) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.clients.find(&world);
    if (it != reg.clients.end()) return *it->second;
    // The pump owns the client, so the client goes when the world drops its pumps.
    auto http = std::make_shared<Http>();
    http->world_ = &world;
    http->waitForDecodes_ = world.backend().fixedFrameTime();
    reg.clients[&world] = http.get();
    world.addFramePump([http] { http->pump(); });
    return *http;
}

std::string Http::checkUrl(const std::string& url) { return classify(url, nullptr, nullptr); }

void Http::setCertificateAuthorities(const std::string& pemFile) { impl_->caFile_ = pemFile; }

std::shared_ptr<HttpRequest> Http::get(const std::string& url, HttpHeaders headers, HttpOptions opts) {
    return start(url, std::move(headers), opts, false);
}

std::shared_ptr<HttpRequest> Http::getImage(const std::string& url, HttpHeaders headers, HttpOptions opts) {
    return start(url, std::move(headers), opts, true);
}

std::shared_ptr<HttpRequest> Http::start(const std::string& url, HttpHeaders headers, HttpOptions opts,
                                         bool image) {
    std::shared_ptr<HttpRequest> req(new HttpRequest());
    req->url_ = url;
    req->image_ = image;

    std::string target;
    bool loopbackHttp = false;
    if (std::string why = classify(url, &target, &loopbackHttp); !why.empty()) {
        req->finish(std::move(why), true);
        return req;
    }
    for (auto& [name, value] : headers)
        if (std::string why = checkHeader(name, value); !why.empty()) {
            req->finish(std::move(why), true);
            return req;
        }
    if (!impl_->transport->ready()) {
        req->finish(impl_->transport->unready());
        return req;
    }

    for (auto [what, seconds] : {std::pair{"connect timeout", opts.connectTimeoutSeconds},
                                 std::pair{"timeout", opts.timeoutSeconds}})
        if (std::string why = checkTimeout(what, seconds); !why.empty()) {
            req->finish(std::move(why), true);
            return req;
        }

    std::unique_ptr<net::Transfer> t = impl_->transport->newTransfer();
    t->request = req;
    t->cap = opts.maxBytes ? opts.maxBytes : (image ? kHttpMaxImageBytes : kHttpMaxTextBytes);
    t->maxDecoded = opts.maxDecodedBytes ? opts.maxDecodedBytes : kHttpMaxDecodedBytes;
    t->headers = std::move(headers);
    t->origin = originOf(target);
    t->connectMs = millis(opts.connectTimeoutSeconds);
    t->deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(opts.timeoutSeconds));
    t->url = std::move(target);
    t->loopbackHttp = loopbackHttp;
    if (std::string why = impl_->begin(*t); !why.empty()) {
        req->finish(std::move(why));
        return req;
    }
    req->owner_ = this;
    net::Transfer* key = t.get();
    impl_->running.emplace(key, std::move(t));
    return req;
}

void Http::setImageDecoder(ImageDecoder decoder) { imageDecoder() = std::move(decoder); }

void Http::pump() {
    if (!impl_->running.empty())
        impl_->transport->poll([this](net::Transfer& t, const net::Outcome& o) { impl_->finished(t, o); });
    if (impl_->decoder.pending() == 0) return;
    for (auto& job : impl_->decoder.take(waitForDecodes_)) Impl::decoded(*job);
}

size_t Http::inFlight() const { return impl_->running.size() + impl_->decoder.pending(); }

long Http::decodesDone() { return decodeCount.load(); }

void Http::cancel(HttpRequest* request) {
    for (auto it = impl_->running.begin(); it != impl_->running.end(); ++it) {
        if (it->second->request.get() != request) continue;
        auto t = std::move(it->second);
        impl_->running.erase(it);
        impl_->transport->end(*t);
        request->finish("cancelled");
        return;
    }
    // Being decoded: it finishes now; the pump drops the picture when it comes.
    if (!request->done()) request->finish("cancelled");
}

}  // namespace eng
