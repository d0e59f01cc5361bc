#include "engine/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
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

long millis(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); }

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
    };

    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> running;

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
                auto sprite = std::make_shared<Sprite>();
                sprite->name = r.url_;
                sprite->encoded.assign(r.text_.begin(), r.text_.end());
                std::string().swap(r.text_);  // the bytes live in the sprite now
                r.sprite_ = std::move(sprite);
                r.width_ = static_cast<int>(w);
                r.height_ = static_cast<int>(h);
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

    auto t = std::make_unique<Impl::Transfer>();
    t->request = req;
    t->cap = opts.maxBytes ? opts.maxBytes : (image ? kHttpMaxImageBytes : kHttpMaxTextBytes);
    for (auto& [name, value] : headers) {
        // "Name;" is curl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* next = curl_slist_append(t->headers, line.c_str());
        if (!next) {
            curl_slist_free_all(t->headers);
            req->finish("out of memory");
            return req;
        }
        t->headers = next;
    }
    CURL* e = curl_easy_init();
    if (!e) {
        curl_slist_free_all(t->headers);
        req->finish("could not start the request");
        return req;
    }
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, target.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects only to https: a redirect never lands on plain http, where the
    // loopback-only rule could not be checked.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(opts.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(opts.timeoutSeconds));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
    // A proxy would turn "this machine" into the proxy's machine.
    if (loopbackHttp) curl_easy_setopt(e, CURLOPT_PROXY, "");
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());

    if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        curl_slist_free_all(t->headers);
        req->finish("could not start the request");
        return req;
    }
    req->owner_ = this;
    impl_->running.emplace(e, std::move(t));
    return req;
}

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
