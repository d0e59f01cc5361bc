// The HTTP transport over the browser's fetch(), polled on the main thread like the
// desktop's curl transport. The browser keeps the connection; this file moves the
// request's headers in and the answer out, stopping at the cap as it arrives.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/http_transport.h"

// Defined in library_tiletrio.js; a request is a number, its answer kept in the page
// until it is taken and freed.
extern "C" {
int tt_fetch_start(const char* url, const char* headersJson, int timeoutMs, double cap);
int tt_fetch_state(int id);     // 0 running, 1 finished
char* tt_fetch_result(int id);  // JSON: status, statusText, error, overCap; malloc'd
int tt_fetch_body_size(int id);
void tt_fetch_body_copy(int id, char* to);
void tt_fetch_free(int id);           // also stops a request still running
char* tt_url_parse(const char* url);  // JSON: error or scheme, host, port, href; malloc'd
}

namespace eng::net {

namespace {

struct FetchTransfer : Transfer {
    int id = 0;
};

nlohmann::json takeJson(char* text) {
    nlohmann::json j = nlohmann::json::parse(text ? text : "", nullptr, false);
    std::free(text);
    return j.is_object() ? j : nlohmann::json::object();
}

class FetchTransport final : public Transport {
public:
    bool ready() const override { return true; }
    std::unique_ptr<Transfer> newTransfer() override { return std::make_unique<FetchTransfer>(); }

    std::string begin(Transfer& transfer, const std::string& /*caFile: the browser's own*/) override {
        auto& t = static_cast<FetchTransfer&>(transfer);
        nlohmann::json headers = nlohmann::json::object();
        for (auto& [name, value] : t.headers) headers[name] = value;
        const int timeout = static_cast<int>(std::min<long>(t.timeoutMs, 0x7fffffff));
        t.id = tt_fetch_start(t.url.c_str(), headers.dump().c_str(), timeout, static_cast<double>(t.cap));
        if (t.id <= 0) return "could not start the request";
        active_[t.id] = &t;
        return {};
    }

    void end(Transfer& transfer) override {
        auto& t = static_cast<FetchTransfer&>(transfer);
        if (t.id <= 0) return;
        active_.erase(t.id);
        tt_fetch_free(t.id);
        t.id = 0;
    }

    void poll(const std::function<void(Transfer&, const Outcome&)>& done) override {
        std::vector<FetchTransfer*> finished;
        for (auto& [id, t] : active_)
            if (tt_fetch_state(id) == 1) finished.push_back(t);
        for (FetchTransfer* t : finished) {
            nlohmann::json r = takeJson(tt_fetch_result(t->id));
            Outcome o;
            o.error = r.value("error", "");
            o.overCap = r.value("overCap", false);
            o.status = r.value("status", 0L);
            if (o.error.empty()) {
                // The browser hands no status line: one is made the way HTTP/1.1 sends it.
                const std::string reason = r.value("statusText", "");
                t->takeHeader(reason.empty() ? "HTTP/2 " + std::to_string(o.status)
                                             : "HTTP/1.1 " + std::to_string(o.status) + " " + reason);
                const int size = tt_fetch_body_size(t->id);
                std::string body(static_cast<size_t>(size > 0 ? size : 0), '\0');
                if (size > 0) tt_fetch_body_copy(t->id, body.data());
                if (!t->takeBody(body.data(), body.size())) o.overCap = true;
            }
            done(*t, o);
        }
    }

    std::string timedOut() const override { return "Timeout was reached"; }

private:
    std::map<int, FetchTransfer*> active_;
};

}  // namespace

std::unique_ptr<Transport> makeTransport() { return std::make_unique<FetchTransport>(); }

// Parses `url` the way the browser will fetch it.
std::string parseUrl(const std::string& url, UrlParts& out) {
    nlohmann::json j = takeJson(tt_url_parse(url.c_str()));
    if (j.empty() || j.contains("error")) return "invalid URL";
    out.scheme = j.value("scheme", "");
    out.host = j.value("host", "");
    out.port = j.value("port", "");
    out.full = j.value("href", "");
    return {};
}

}  // namespace eng::net
