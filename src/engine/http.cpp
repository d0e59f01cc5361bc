#include "engine/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>

#include "engine/world.h"

namespace eng {

namespace {

void globalInit() {
    static std::once_flag once;
    // Never cleaned up: other parts of the process may still use curl at exit.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

// Parses `url` the way curl will; on success gives curl's normalized form.
std::string classify(const std::string& url, std::string* normalized, bool* loopbackHttp) {
    CURLU* u = curl_url();
    if (!u) return "out of memory";
    std::string why;
    char* scheme = nullptr;
    char* host = nullptr;
    char* full = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        why = "invalid URL";
    } else {
        std::string s = lower(scheme);
        bool http = s == "http";
        if (!http && s != "https") {
            why = "unsupported URL scheme \"" + s + "\"";
        } else if (curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host) {
            why = "invalid URL";
        } else if (http && !isLoopbackHost(host)) {
            why = "plain http is only allowed to this machine; use https";
        } else if (curl_url_get(u, CURLUPART_URL, &full, 0) != CURLUE_OK) {
            why = "invalid URL";
        } else {
            if (normalized) *normalized = full;
            if (loopbackHttp) *loopbackHttp = http;
        }
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(full);
    curl_url_cleanup(u);
    return why;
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
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 410: return "Gone";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return nullptr;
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
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[i])) << 8) | static_cast<unsigned char>(b[i + 1]);
}

// Width and height from a PNG or JPEG header; false when the bytes are neither.
bool imageSize(const std::string& b, uint32_t& w, uint32_t& h) {
    static const char kPng[] = "\x89PNG\r\n\x1a\n";
    if (b.size() >= 8 && b.compare(0, 8, kPng, 8) == 0) {
        if (b.size() < 24 || b.compare(12, 4, "IHDR") != 0) return false;
        w = be32(b, 16);
        h = be32(b, 20);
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
            h = be16(b, i + 5);
            w = be16(b, i + 7);
            return true;
        }
        i += 2 + len;
    }
    return false;
}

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
    CURLU* u = curl_url();
    if (!u) return {};
    std::string out;
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
        out = lower(scheme) + "://" + lower(host) + ":" + port;
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return out;
}

bool isRedirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }
constexpr int kMaxRedirects = 3;

}  // namespace

// ---------------------------------------------------------------- transfers

struct Http::Impl {
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        std::string statusLine;
        size_t cap = 0;
        bool tooLarge = false;
        // Redirects are followed here, not by curl, so that the game's own headers
        // never travel to a host the caller did not name.
        HttpHeaders headerPairs;
        std::string origin;  // of the URL the caller asked for
        int redirects = 0;
        long connectMs = 0;
        std::chrono::steady_clock::time_point deadline;
    };

    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    std::string caFile_;

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (n > t->cap - std::min(t->cap, t->body.size())) {
            t->tooLarge = true;
            return 0;  // anything but n aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        std::string_view line(data, n);
        if (line.substr(0, 5) == "HTTP/") {
            // The last status line wins (redirects, "100 Continue"). It goes into logs:
            // no control characters, bounded length.
            std::string s;
            for (char c : line.substr(0, 200)) s += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
            while (!s.empty() && s.back() == ' ') s.pop_back();
            t->statusLine = std::move(s);
        }
        return n;
    }

    // Creates and sets up the curl handle for `url`; empty on success, else why not.
    std::string configure(Transfer& t, const std::string& url, bool loopbackHttp) {
        for (auto& [name, value] : t.headerPairs) {
            // "Name;" is curl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            curl_slist* next = curl_slist_append(t.headers, line.c_str());
            if (!next) return "out of memory";
            t.headers = next;
        }
        const auto left = std::chrono::duration<double>(t.deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return curl_easy_strerror(CURLE_OPERATION_TIMEDOUT);
        CURL* e = curl_easy_init();
        if (!e) return "could not start the request";
        t.easy = e;
        // Every option must take: a refused one (an old curl, a TLS library without
        // a minimum version) would quietly weaken the request.
        std::string failed;
        auto set = [&](CURLoption option, const char* name, auto value) {
            if (!failed.empty()) return;
            CURLcode rc = curl_easy_setopt(e, option, value);
            if (rc != CURLE_OK) failed = std::string("could not set up the request: ") + name + " refused (" +
                                         curl_easy_strerror(rc) + ")";
        };
        set(CURLOPT_URL, "URL", url.c_str());
        set(CURLOPT_HTTPGET, "HTTPGET", 1L);
        set(CURLOPT_NOSIGNAL, "NOSIGNAL", 1L);
        set(CURLOPT_PROTOCOLS_STR, "PROTOCOLS_STR", "http,https");
        set(CURLOPT_FOLLOWLOCATION, "FOLLOWLOCATION", 0L);
        set(CURLOPT_SSL_VERIFYPEER, "SSL_VERIFYPEER", 1L);
        set(CURLOPT_SSL_VERIFYHOST, "SSL_VERIFYHOST", 2L);
        set(CURLOPT_SSLVERSION, "SSLVERSION", static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        if (!caFile_.empty()) set(CURLOPT_CAINFO, "CAINFO", caFile_.c_str());
        set(CURLOPT_CONNECTTIMEOUT_MS, "CONNECTTIMEOUT_MS", t.connectMs);
        set(CURLOPT_TIMEOUT_MS, "TIMEOUT_MS", millis(left));
        set(CURLOPT_MAXFILESIZE_LARGE, "MAXFILESIZE_LARGE", static_cast<curl_off_t>(t.cap));
        // A proxy would turn "this machine" into the proxy's machine.
        if (loopbackHttp) set(CURLOPT_PROXY, "PROXY", "");
        if (t.headers) set(CURLOPT_HTTPHEADER, "HTTPHEADER", t.headers);
        set(CURLOPT_WRITEFUNCTION, "WRITEFUNCTION", &Impl::onBody);
        set(CURLOPT_WRITEDATA, "WRITEDATA", static_cast<void*>(&t));
        set(CURLOPT_HEADERFUNCTION, "HEADERFUNCTION", &Impl::onHeader);
        set(CURLOPT_HEADERDATA, "HEADERDATA", static_cast<void*>(&t));
        if (!failed.empty()) return failed;
        if (curl_multi_add_handle(multi, e) != CURLM_OK) return "could not start the request";
        return {};
    }

    // Frees a transfer's curl side that never got going.
    static void discard(Transfer& t) {
        if (t.easy) curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    // A redirect answer: where it points when it is to be followed, else empty with
    // `error` set when it must not be (empty `error`: the answer stands as it is).
    std::string nextHop(Transfer& t, std::string& error, bool& loopbackHttp) {
        char* location = nullptr;
        if (curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) return {};
        const std::string target = location;
        if (++t.redirects > kMaxRedirects) {
            error = "too many redirects";
            return {};
        }
        std::string normalized;
        if (classify(target, &normalized, &loopbackHttp).empty() && !loopbackHttp) return normalized;
        // Only https: on plain http the loopback-only rule could not be kept.
        error = "redirect refused: only https addresses are followed";
        return {};
    }

    // Detaches and frees the curl side of a transfer.
    void release(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    void complete(Transfer& t, CURLcode rc) {
        long code = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        release(t);
        HttpRequest& r = *t.request;
        r.status_ = code;
        r.text_ = std::move(t.body);
        std::string error;
        if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            error = "answer too large";
        } else if (rc != CURLE_OK) {
            error = curl_easy_strerror(rc);
        } else if (code >= 400) {
            error = statusError(t.statusLine, code);
        } else if (r.image_) {
            uint32_t w = 0, h = 0;
            if (!imageSize(r.text_, w, h) || w == 0 || h == 0) {
                error = "not an image";
            } else if (w > static_cast<uint32_t>(kHttpMaxImageSide) || h > static_cast<uint32_t>(kHttpMaxImageSide)) {
                error = "image too large";
            } else {
                std::vector<uint8_t> bytes(r.text_.begin(), r.text_.end());
                int dw = static_cast<int>(w), dh = static_cast<int>(h);
                if (imageDecoder() && (!imageDecoder()(bytes, dw, dh) || dw <= 0 || dh <= 0)) {
                    error = "not an image";
                } else {
                    r.width_ = dw;
                    r.height_ = dh;
                    r.texture_ = std::make_shared<Texture>(r.url_, dw, dh, std::move(bytes));
                    std::string().swap(r.text_);  // the bytes live in the texture now
                    r.sprite_ = Sprite::create(r.texture_, Rect{0, 0, float(dw), float(dh)}, {0.5f, 0.5f}, 100.0f);
                }
            }
        }
        r.finish(std::move(error));
    }
};

HttpRequest::~HttpRequest() = default;

void HttpRequest::finish(std::string error) {
    error_ = std::move(error);
    owner_ = nullptr;
    *done_ = true;
}

void HttpRequest::cancel() {
    if (owner_) owner_->cancel(this);
}

// ---------------------------------------------------------------- client

Http::Http() : impl_(std::make_unique<Impl>()) {
    globalInit();
    impl_->multi = curl_multi_init();
}

Http::~Http() {
    if (world_) {
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        auto it = reg.clients.find(world_);
        if (it != reg.clients.end() && it->second == this) reg.clients.erase(it);
    }
    auto running = std::move(impl_->running);
    for (auto& [easy, t] : running) {
        impl_->release(*t);
        t->request->finish("cancelled");
    }
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

Http& Http::of(World& world) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.clients.find(&world);
    if (it != reg.clients.end()) return *it->second;
    // The pump owns the client, so the client goes when the world drops its pumps.
    auto http = std::make_shared<Http>();
    http->world_ = &world;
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
        req->finish(std::move(why));
        return req;
    }
    for (auto& [name, value] : headers)
        if (std::string why = checkHeader(name, value); !why.empty()) {
            req->finish(std::move(why));
            return req;
        }
    if (!impl_->multi) {
        req->finish("could not start the request");
        return req;
    }

    for (auto [what, seconds] : {std::pair{"connect timeout", opts.connectTimeoutSeconds},
                                 std::pair{"timeout", opts.timeoutSeconds}})
        if (std::string why = checkTimeout(what, seconds); !why.empty()) {
            req->finish(std::move(why));
            return req;
        }

    auto t = std::make_unique<Impl::Transfer>();
    t->request = req;
    t->cap = opts.maxBytes ? opts.maxBytes : (image ? kHttpMaxImageBytes : kHttpMaxTextBytes);
    t->headerPairs = std::move(headers);
    t->origin = originOf(target);
    t->connectMs = millis(opts.connectTimeoutSeconds);
    t->deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(opts.timeoutSeconds));
    if (std::string why = impl_->configure(*t, target, loopbackHttp); !why.empty()) {
        Impl::discard(*t);
        req->finish(std::move(why));
        return req;
    }
    CURL* e = t->easy;
    req->owner_ = this;
    impl_->running.emplace(e, std::move(t));
    return req;
}

void Http::setImageDecoder(ImageDecoder decoder) { imageDecoder() = std::move(decoder); }

void Http::pump() {
    if (impl_->running.empty()) return;
    int still = 0;
    curl_multi_perform(impl_->multi, &still);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(impl_->multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        // Copied first: the message dies with its handle.
        CURL* easy = m->easy_handle;
        CURLcode rc = m->data.result;
        auto it = impl_->running.find(easy);
        if (it == impl_->running.end()) continue;
        auto t = std::move(it->second);
        impl_->running.erase(it);
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        if (rc == CURLE_OK && !t->tooLarge && isRedirect(code)) {
            std::string error;
            bool loopbackHttp = false;
            std::string next = impl_->nextHop(*t, error, loopbackHttp);
            if (!error.empty()) {
                impl_->release(*t);
                t->request->finish(std::move(error));
                continue;
            }
            if (!next.empty()) {
                impl_->release(*t);
                // Another host gets the request without the game's own headers.
                if (originOf(next) != t->origin) t->headerPairs.clear();
                t->body.clear();
                t->statusLine.clear();
                if (std::string why = impl_->configure(*t, next, loopbackHttp); !why.empty()) {
                    Impl::discard(*t);
                    t->request->finish(std::move(why));
                    continue;
                }
                CURL* hop = t->easy;
                impl_->running.emplace(hop, std::move(t));
                continue;
            }
        }
        impl_->complete(*t, rc);
    }
}

size_t Http::inFlight() const { return impl_->running.size(); }

void Http::cancel(HttpRequest* request) {
    for (auto it = impl_->running.begin(); it != impl_->running.end(); ++it) {
        if (it->second->request.get() != request) continue;
        auto t = std::move(it->second);
        impl_->running.erase(it);
        impl_->release(*t);
        request->finish("cancelled");
        return;
    }
}

}  // namespace eng
