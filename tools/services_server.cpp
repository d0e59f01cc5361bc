// Tile Trio's local services server: the house-ad service ("/api/app_get",
// "/api/app_statistics"), the version endpoint ("/get_version.php") and the creatives
// they name, on a loopback port. What it answers, and which faults it plays (status
// codes, delays, bodies that are not JSON, any field values), comes from a JSON file;
// every request it receives is recorded, headers included, as one JSON line.
//
//   tt_services [--config FILE] [--port N] [--record FILE] [--font FILE]
//
// Prints "listening on http://127.0.0.1:PORT" once it is ready (port 0, the default,
// takes a free one). The config file is read again whenever it changes.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "image_kit.hpp"
#include "raster.hpp"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Used when no config file is given: a working house-ad service with two promotions
// taken in turn, and a published version.
const char* kDefaultConfig = R"({
  "app_get": {
    "repeat": "cycle",
    "answers": [
      {"json": {"msg": "Success", "creative_img": "{base}/creatives/jelly-jumble.png", "creative_video": "",
                "click_url": "https://tiletrio.example/promo/jelly-jumble", "pro_code": "JELLY-01"}},
      {"json": {"msg": "Success", "creative_img": "{base}/creatives/garden-pop.png", "creative_video": "",
                "click_url": "https://tiletrio.example/promo/garden-pop", "pro_code": "GARDEN-02"}}
    ]
  },
  "app_statistics": {"json": {"msg": "Success"}},
  "get_version": {"text": "1.0.0"},
  "creatives": {
    "jelly-jumble.png": {"paint": {"width": 640, "height": 320, "theme": "jelly", "title": "Jelly Jumble"}},
    "garden-pop.png": {"paint": {"width": 640, "height": 320, "theme": "garden", "title": "Garden Pop"}}
  }
})";

std::atomic<bool> stopping{false};
std::mutex stopMutex;
std::condition_variable stopCv;

std::string nowIso() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char buf[64];
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[80];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
    return out;
}

// ---------------------------------------------------------------- creatives

struct Theme {
    uint32_t top, bottom, board, title, shadow;
    std::vector<uint32_t> tiles;
};

Theme theme(const std::string& name) {
    if (name == "garden")
        return {0x7ed957, 0x2f9e6e, 0xeafbe0,
                0xfffbe8, 0x1d6b45, {0xff6b6b, 0xffc93c, 0x6bcBff, 0xb388ff, 0xff9f43}};
    return {0xff9ad5, 0x7b5cff, 0xf3e8ff,
            0xfff6d5, 0x6a2ca8, {0xffb020, 0x3fa9ff, 0x4cd964, 0xff4f6a, 0xb25cff}};
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string encodePng(const kit::Image& img) {
    fs::path tmp = fs::temp_directory_path() /
                   ("tt-services-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()) + ".png");
    kit::savePng(img, tmp);
    std::string bytes = readFile(tmp);
    std::error_code ec;
    fs::remove(tmp, ec);
    return bytes;
}

// Text drawn at the canvas's sample resolution, centred on (cx, cy) in output pixels.
void drawText(ras::Canvas& c, TTF_Font* font, const std::string& text, float cx, float cy, kit::Rgba colour) {
    if (!font || text.empty()) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    kit::Image mask = kit::fromSurface(s);
    SDL_FreeSurface(s);
    const float f = float(c.factor());
    c.mask(mask, cx - float(mask.w) / f / 2, cy - float(mask.h) / f / 2, ras::solid(colour));
}

// A landscape promotion: gradient, a row of glossy jelly tiles, the title and a
// "PLAY" pill. Painted at start; no file needed.
std::string paintCreative(const json& desc, const std::string& fontPath) {
    const int w = std::clamp(desc.value("width", 640), 8, 4096);
    const int h = std::clamp(desc.value("height", 320), 8, 4096);
    const Theme t = theme(desc.value("theme", "jelly"));
    const std::string title = desc.value("title", "");
    const float W = float(w), H = float(h), u = std::min(W / 640.0f, H / 320.0f);
    constexpr int kFactor = 3;
    TTF_Font* titleFont = nullptr;
    TTF_Font* pillFont = nullptr;
    if (!fontPath.empty() && fs::exists(fontPath)) {
        titleFont = TTF_OpenFont(fontPath.c_str(), std::max(8, int(58 * u * kFactor)));
        pillFont = TTF_OpenFont(fontPath.c_str(), std::max(8, int(34 * u * kFactor)));
    }
    kit::Image img = ras::render(
        w, h,
        [&](ras::Canvas& c) {
            c.fill(ras::roundRect(0, 0, W, H, 28 * u), ras::vgrad(0, kit::rgb(t.top), H, kit::rgb(t.bottom)));
            // Soft sparkles.
            for (int i = 0; i < 7; ++i) {
                float x = W * (0.08f + 0.14f * float(i)), y = H * (i % 2 ? 0.16f : 0.84f);
                c.blur(ras::circle(x, y, 7 * u), ras::solid(kit::rgb(0xffffff, 0.8f)), 3 * u);
            }
            drawText(c, titleFont, title, W / 2 + 3 * u, 62 * u + 4 * u, kit::rgb(t.shadow, 0.8f));
            drawText(c, titleFont, title, W / 2, 62 * u, kit::rgb(t.title));
            // The board strip with five jelly tiles.
            const float bx0 = 60 * u, bx1 = W - 60 * u, by0 = 112 * u, by1 = 222 * u;
            c.blur(ras::roundRect(bx0, by0 + 6 * u, bx1, by1 + 6 * u, 22 * u),
                   ras::solid(kit::rgb(0x000000, 0.25f)), 6 * u);
            c.fill(ras::roundRect(bx0, by0, bx1, by1, 22 * u), ras::solid(kit::rgb(t.board, 0.92f)));
            const int n = int(t.tiles.size());
            const float pitch = (bx1 - bx0 - 20 * u) / float(n), side = pitch - 14 * u;
            for (int i = 0; i < n; ++i) {
                float x0 = bx0 + 10 * u + float(i) * pitch + 7 * u, y0 = (by0 + by1) / 2 - side / 2;
                ras::Shape tile = ras::roundRect(x0, y0, x0 + side, y0 + side, 18 * u);
                c.fill(tile, ras::vgrad(y0, kit::mix(kit::rgb(t.tiles[i]), kit::rgb(0xffffff), 0.25f),
                                        y0 + side, kit::rgb(t.tiles[i])));
                c.fillClipped(ras::ellipse(x0 + side / 2, y0 + side * 0.28f, side * 0.34f, side * 0.14f),
                              tile, ras::solid(kit::rgb(0xffffff, 0.55f)));
            }
            // The call to action.
            const float px0 = W / 2 - 120 * u, px1 = W / 2 + 120 * u, py0 = 240 * u, py1 = 298 * u;
            c.blur(ras::roundRect(px0, py0 + 5 * u, px1, py1 + 5 * u, 29 * u),
                   ras::solid(kit::rgb(0x000000, 0.3f)), 4 * u);
            c.fill(ras::roundRect(px0, py0, px1, py1, 29 * u),
                   ras::vgrad(py0, kit::rgb(0x7ee36b), py1, kit::rgb(0x2fa83a)));
            drawText(c, pillFont, "PLAY FREE", W / 2, (py0 + py1) / 2, kit::rgb(0xffffff));
        },
        kFactor);
    if (titleFont) TTF_CloseFont(titleFont);
    if (pillFont) TTF_CloseFont(pillFont);
    return encodePng(img);
}

// ---------------------------------------------------------------- config

struct Answer {
    int status = 200;
    int delayMs = 0;
    // Holds the request unanswered until the client hangs up, the server stops or
    // kHoldSeconds pass: a client's timeout fires, and the thread is freed after it.
    bool never = false;
    std::string body;
    std::string contentType = "text/plain";
};

struct Endpoint {
    std::vector<json> answers;
    bool cycle = false;
};

struct Creative {
    std::string bytes;
    std::string contentType = "image/png";
    Answer fault;  // status and delay apply to the creative too
};

struct Config {
    std::map<std::string, Endpoint> endpoints;  // "app_get", "app_statistics", "get_version"
    std::map<std::string, Creative> creatives;
};

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

json substitute(const json& j, const std::string& base) {
    if (j.is_string()) return replaceAll(j.get<std::string>(), "{base}", base);
    if (j.is_object()) {
        json out = json::object();
        for (auto& [k, v] : j.items()) out[k] = substitute(v, base);
        return out;
    }
    if (j.is_array()) {
        json out = json::array();
        for (auto& v : j) out.push_back(substitute(v, base));
        return out;
    }
    return j;
}

Answer toAnswer(const json& a, const std::string& base) {
    Answer out;
    out.status = a.value("status", 200);
    out.delayMs = std::max(0, a.value("delayMs", 0));
    out.never = a.value("neverAnswer", false);
    if (a.contains("json")) {
        out.body = substitute(a["json"], base).dump();
        out.contentType = "application/json";
    } else if (a.contains("text")) {
        out.body = replaceAll(a["text"].get<std::string>(), "{base}", base);
    }
    if (a.contains("contentType")) out.contentType = a["contentType"].get<std::string>();
    return out;
}

Config parseConfig(const std::string& text, const fs::path& configDir, const std::string& fontPath,
                   std::string& error) {
    Config cfg;
    try {
        json j = json::parse(text);
        if (!j.is_object()) throw std::runtime_error("the config is not a JSON object");
        for (const char* name : {"app_get", "app_statistics", "get_version"}) {
            Endpoint e;
            if (j.contains(name)) {
                const json& v = j[name];
                if (v.contains("answers")) {
                    for (auto& a : v["answers"]) e.answers.push_back(a);
                    e.cycle = v.value("repeat", "last") == "cycle";
                } else {
                    e.answers.push_back(v);
                }
            }
            if (e.answers.empty()) e.answers.push_back(json{{"status", 404}, {"text", "not configured"}});
            // A field of the wrong type fails here, not at the first request.
            for (auto& a : e.answers) {
                if (!a.is_object())
                    throw std::runtime_error(std::string(name) + ": an answer is not an object");
                toAnswer(a, "");
            }
            cfg.endpoints[name] = e;
        }
        if (j.contains("creatives")) {
            for (auto& [name, desc] : j["creatives"].items()) {
                Creative c;
                if (desc.contains("paint")) {
                    c.bytes = paintCreative(desc["paint"], fontPath);
                } else if (desc.contains("file")) {
                    fs::path p = desc["file"].get<std::string>();
                    if (p.is_relative()) p = configDir / p;
                    if (!fs::is_regular_file(p))
                        throw std::runtime_error("creative file not found: " + p.string());
                    c.bytes = readFile(p);
                    if (p.extension() == ".jpg" || p.extension() == ".jpeg") c.contentType = "image/jpeg";
                } else if (desc.contains("text")) {
                    c.bytes = desc["text"].get<std::string>();
                    c.contentType = "text/plain";
                }
                // Cuts the picture short: its header is whole, its pixels are not.
                if (size_t cut = desc.value("truncateToBytes", size_t(0)); cut > 0 && cut < c.bytes.size())
                    c.bytes.resize(cut);
                // Pads the picture to a given size: a creative beyond a client's cap.
                if (size_t pad = desc.value("padToBytes", size_t(0)); pad > c.bytes.size())
                    c.bytes.resize(pad, '\0');
                if (desc.contains("contentType")) c.contentType = desc["contentType"].get<std::string>();
                c.fault = toAnswer(desc, "");
                cfg.creatives[name] = std::move(c);
            }
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    return cfg;
}

// ---------------------------------------------------------------- server

class Services {
public:
    Services(fs::path configPath, std::string recordPath, std::string fontPath)
        : configPath_(std::move(configPath)),
          recordPath_(std::move(recordPath)),
          fontPath_(std::move(fontPath)) {}

    bool load(std::string& error) {
        std::string text = kDefaultConfig;
        if (!configPath_.empty()) {
            if (!fs::is_regular_file(configPath_)) {
                error = "cannot read " + configPath_.string();
                return false;
            }
            text = readFile(configPath_);
            std::error_code ec;
            mtime_ = fs::last_write_time(configPath_, ec);
        }
        Config cfg = parseConfig(text, configPath_.parent_path(), fontPath_, error);
        if (!error.empty()) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        config_ = std::move(cfg);
        counters_.clear();
        return true;
    }

    void reloadIfChanged() {
        if (configPath_.empty()) return;
        std::error_code ec;
        auto m = fs::last_write_time(configPath_, ec);
        if (ec || m == mtime_) return;
        std::lock_guard<std::mutex> lock(reloadMutex_);
        if (m == mtime_) return;
        mtime_ = m;
        std::string error;
        if (load(error))
            std::fprintf(stderr, "tt_services: reloaded %s\n", configPath_.string().c_str());
        else
            std::fprintf(stderr, "tt_services: %s: %s (keeping the previous config)\n",
                         configPath_.string().c_str(), error.c_str());
    }

    void setBase(std::string base) { base_ = std::move(base); }

    Answer answerFor(const std::string& endpoint) {
        std::lock_guard<std::mutex> lock(mutex_);
        Endpoint& e = config_.endpoints[endpoint];
        size_t& n = counters_[endpoint];
        size_t i = e.cycle ? n % e.answers.size() : std::min(n, e.answers.size() - 1);
        ++n;
        return toAnswer(e.answers[i], base_);
    }

    bool creative(const std::string& name, Creative& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = config_.creatives.find(name);
        if (it == config_.creatives.end()) return false;
        out = it->second;
        return true;
    }

    void record(const httplib::Request& req, int status) {
        json line;
        line["time"] = nowIso();
        line["method"] = req.method;
        line["path"] = req.path;
        json query = json::object();
        for (auto& [k, v] : req.params) query[k] = v;
        line["query"] = query;
        json headers = json::object();
        for (auto& [k, v] : req.headers) {
            if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
            headers[k] = v;
        }
        line["headers"] = headers;
        line["status"] = status;
        std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
        std::lock_guard<std::mutex> lock(recordMutex_);
        if (recordPath_.empty()) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        } else {
            std::ofstream out(recordPath_, std::ios::app | std::ios::binary);
            out << text;
        }
    }

private:
    fs::path configPath_;
    std::string recordPath_, fontPath_;
    fs::file_time_type mtime_{};
    std::mutex mutex_, reloadMutex_, recordMutex_;
    Config config_;
    std::map<std::string, size_t> counters_;
    std::string base_;
};

// Longer than any client's timeout: a held request is let go unanswered after it.
constexpr int kHoldSeconds = 120;

// The connection a request came on, found by its two ports (the handler is not given
// its socket); -1 when it cannot be found.
int socketOf(const httplib::Request& req) {
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_in local{}, peer{};
        socklen_t n = sizeof local, m = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n) != 0 || local.sin_family != AF_INET)
            continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &m) != 0) continue;
        if (ntohs(local.sin_port) == req.local_port && ntohs(peer.sin_port) == req.remote_port) return fd;
    }
    return -1;
}

// The client has closed its end (or the connection broke).
bool hungUp(int fd) {
    pollfd p{fd, POLLRDHUP, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
    char c;
    return ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// Waits out a configured delay, cut short when the server stops; a held request also
// ends when its client hangs up.
void delay(const Answer& a, const httplib::Request& req) {
    std::unique_lock<std::mutex> lock(stopMutex);
    if (a.never) {
        const int fd = socketOf(req);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kHoldSeconds);
        while (!stopping && std::chrono::steady_clock::now() < end && !(fd >= 0 && hungUp(fd)))
            stopCv.wait_for(lock, std::chrono::milliseconds(50), [] { return stopping.load(); });
    } else if (a.delayMs > 0) {
        stopCv.wait_for(lock, std::chrono::milliseconds(a.delayMs), [] { return stopping.load(); });
    }
}

// What a client may cost: a request (its line, headers and body) arrives whole within
// kRequestSeconds of its first byte, its head within kMaxHeadBytes and its body within
// kMaxBodyBytes (the game's requests are GETs with no body); a connection idle between
// requests for kIdleSeconds is closed. A slow or idle client therefore holds its thread
// for seconds, not for ever.
constexpr int kRequestSeconds = 5;
constexpr int kIdleSeconds = 5;
constexpr size_t kMaxHeadBytes = 16 * 1024;
constexpr size_t kMaxBodyBytes = 64 * 1024;

// A connection's socket under the per-request deadline: every read and write waits at
// most until the deadline, and a head past its cap is answered 431 at once.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(int fd, std::chrono::steady_clock::time_point deadline) : fd_(fd), deadline_(deadline) {}

    bool is_readable() const override { return waitFor(POLLIN); }
    bool is_writable() const override { return !refused_ && waitFor(POLLOUT, writeLimit()); }

    ssize_t read(char* ptr, size_t size) override {
        if (refused_ || !waitFor(POLLIN)) {
            cut_ = true;
            return -1;
        }
        if (!headDone_) size = std::min(size, kMaxHeadBytes + 1 - headBytes_);
        const ssize_t n = ::recv(fd_, ptr, size, 0);
        if (n <= 0) cut_ = true;
        if (n <= 0 || headDone_) return n;
        for (ssize_t i = 0; i < n && !headDone_; ++i) {
            tail_ = (tail_ << 8) | static_cast<unsigned char>(ptr[i]);
            head_ += static_cast<char>(std::tolower(static_cast<unsigned char>(ptr[i])));
            ++headBytes_;
            headDone_ = (tail_ & 0xffffffffu) == 0x0d0a0d0au;
        }
        // A body past its cap is answered from its length, before any of it is read.
        if (headDone_)
            if (size_t at = head_.find("\r\ncontent-length:"); at != std::string::npos) {
                const unsigned long long length = std::strtoull(head_.c_str() + at + 17, nullptr, 10);
                if (length > kMaxBodyBytes) {
                    static const char k413[] =
                        "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    ::send(fd_, k413, sizeof k413 - 1, MSG_NOSIGNAL);
                    refused_ = true;
                    return -1;
                }
            }
        if (!headDone_ && headBytes_ > kMaxHeadBytes) {
            static const char k431[] =
                "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: "
                "close\r\n\r\n";
            ::send(fd_, k431, sizeof k431 - 1, MSG_NOSIGNAL);
            refused_ = true;  // what the library would answer after this goes nowhere
            return -1;
        }
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (refused_ || !waitFor(POLLOUT, writeLimit())) return -1;
        return ::send(fd_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
    socket_t socket() const override { return fd_; }
    // The request did not arrive whole in time (or was refused): the connection ends,
    // whatever the library answered.
    bool cut() const { return cut_; }

private:
    // An answer is written after whatever the config holds it for (a delay, a hold):
    // each write gets its own time, a client that reads too slowly no more than that.
    static std::chrono::steady_clock::time_point writeLimit() {
        return std::chrono::steady_clock::now() + std::chrono::seconds(kRequestSeconds);
    }
    bool waitFor(short events) const { return waitFor(events, deadline_); }
    bool waitFor(short events, std::chrono::steady_clock::time_point until) const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd_, events, 0};
        return ::poll(&p, 1, static_cast<int>(left.count())) > 0 && (p.revents & events);
    }
    void address(bool local, std::string& ip, int& port) const {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        const int rc = local ? ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n)
                             : ::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        char buf[INET_ADDRSTRLEN] = "";
        if (rc == 0) ::inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
        ip = buf;
        port = rc == 0 ? ntohs(a.sin_port) : -1;
    }

    int fd_;
    std::chrono::steady_clock::time_point deadline_;
    size_t headBytes_ = 0;
    std::string head_;  // lower case, for its Content-Length
    uint32_t tail_ = 0;
    bool headDone_ = false, refused_ = false, cut_ = false;
};

// The library's server with its connections read under DeadlineStream's rules.
class GuardedServer : public httplib::Server {
public:
    GuardedServer() { set_payload_max_length(kMaxBodyBytes); }  // past it: 413

private:
    bool process_and_close_socket(socket_t sock) override {
        for (size_t left = keep_alive_max_count_; left > 0 && !stopping; --left) {
            pollfd p{sock, POLLIN, 0};
            if (::poll(&p, 1, kIdleSeconds * 1000) <= 0 || !(p.revents & POLLIN)) break;
            DeadlineStream strm(sock,
                                std::chrono::steady_clock::now() + std::chrono::seconds(kRequestSeconds));
            bool closed = false;
            const bool ok = process_request(strm, left == 1, closed, nullptr);
            if (!ok || closed || strm.cut()) break;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return true;
    }
};

// A thread for each connection, up to a cap far past what a test or a load script
// holds; beyond it connections wait their turn. With every slow or idle client cut off
// within seconds, held connections cannot starve a new one; a fixed pool of 64 threads
// answered none of 15 probes while 300 slow clients held it.
class ConnectionThreads : public httplib::TaskQueue {
public:
    static constexpr size_t kMaxThreads = 2048;

    void enqueue(std::function<void()> fn) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_ >= kMaxThreads) {
            waiting_.push_back(std::move(fn));
            return;
        }
        ++running_;
        std::thread([this, fn = std::move(fn)]() mutable { run(std::move(fn)); }).detach();
    }

    void shutdown() override {
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_.clear();
        idle_.wait(lock, [this] { return running_ == 0; });
    }

private:
    void run(std::function<void()> fn) {
        while (fn) {
            fn();
            std::lock_guard<std::mutex> lock(mutex_);
            fn = nullptr;
            if (!waiting_.empty()) {
                fn = std::move(waiting_.front());
                waiting_.pop_front();
            } else if (--running_ == 0) {
                idle_.notify_all();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> waiting_;
    size_t running_ = 0;
};

volatile std::sig_atomic_t signalled = 0;
void onSignal(int) { signalled = 1; }

}  // namespace

int main(int argc, char** argv) {
    std::string configPath, recordPath, fontPath;
#ifdef TT_SERVICES_FONT
    fontPath = TT_SERVICES_FONT;
#endif
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tt_services: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--config") {
            configPath = value();
        } else if (a == "--record") {
            recordPath = value();
        } else if (a == "--font") {
            fontPath = value();
        } else if (a == "--port") {
            std::string v = value();
            try {
                port = std::stoi(v);
            } catch (const std::exception&) {
                port = -1;
            }
            if (port < 0 || port > 65535) {
                std::fprintf(stderr, "tt_services: --port takes 0 to 65535, not '%s'\n", v.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: tt_services [--config FILE] [--port N] [--record FILE] [--font FILE]\n");
            return a == "--help" ? 0 : 2;
        }
    }

    kit::SdlSession sdl;
    Services services(configPath, recordPath, fontPath);
    std::string error;
    if (!services.load(error)) {
        std::fprintf(stderr, "tt_services: %s: %s\n",
                     configPath.empty() ? "built-in config" : configPath.c_str(), error.c_str());
        return 1;
    }

    // A thread and a socket a connection: as many as the system lets this process have.
    if (rlimit fds{}; ::getrlimit(RLIMIT_NOFILE, &fds) == 0 && fds.rlim_cur < fds.rlim_max) {
        fds.rlim_cur = fds.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &fds);
    }
    GuardedServer srv;
    srv.new_task_queue = [] { return new ConnectionThreads; };

    auto serveEndpoint = [&](const char* name) {
        return [&services, name](const httplib::Request& req, httplib::Response& res) {
            services.reloadIfChanged();
            Answer a = services.answerFor(name);
            services.record(req, a.status);
            delay(a, req);
            if (stopping) return;
            res.status = a.status;
            res.set_content(a.body, a.contentType.c_str());
        };
    };
    // A page served from another port of this machine (scripts/web) reaches the
    // services only with CORS: any origin may read the answers (they are the same for
    // everyone and no cookie is ever sent), with the game's own request headers.
    srv.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    srv.Options(".*", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET");
        res.set_header("Access-Control-Allow-Headers",
                       "publisherID, deviceId, creative, placementID, appPackage, action, proCode");
        res.set_header("Access-Control-Max-Age", "600");
    });
    srv.Get("/api/app_get", serveEndpoint("app_get"));
    srv.Get("/api/app_statistics", serveEndpoint("app_statistics"));
    srv.Get("/get_version.php", serveEndpoint("get_version"));
    srv.Get(R"(/creatives/([A-Za-z0-9._-]+))",
            [&services](const httplib::Request& req, httplib::Response& res) {
                services.reloadIfChanged();
                Creative c;
                if (!services.creative(req.matches[1], c)) {
                    services.record(req, 404);
                    res.status = 404;
                    res.set_content("no such creative", "text/plain");
                    return;
                }
                services.record(req, c.fault.status);
                delay(c.fault, req);
                if (stopping) return;
                res.status = c.fault.status;
                res.set_content(c.bytes, c.contentType.c_str());
            });
    // Anything else is answered 404 and recorded all the same.
    srv.Get(".*", [&services](const httplib::Request& req, httplib::Response& res) {
        services.record(req, 404);
        res.status = 404;
        res.set_content("not found", "text/plain");
    });

    int bound =
        port == 0 ? srv.bind_to_any_port("127.0.0.1") : (srv.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "tt_services: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(bound);
    services.setBase(base);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Stops outside the signal handler: held answers are let go, then the server ends.
    std::thread watcher([&srv] {
        while (!signalled) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        {
            std::lock_guard<std::mutex> lock(stopMutex);
            stopping = true;
        }
        stopCv.notify_all();
        srv.stop();
        // Connections kept alive would hold the workers for seconds; every record is
        // already on disk, so the process can end now.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::fflush(stdout);
        std::_Exit(0);
    });
    std::printf("listening on %s\n", base.c_str());
    std::fflush(stdout);
    srv.listen_after_bind();
    signalled = 1;
    watcher.join();
    return 0;
}
