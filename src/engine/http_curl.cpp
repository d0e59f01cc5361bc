// The HTTP transport over libcurl's multi interface, pumped on the main thread.
#include <curl/curl.h>

#include <map>
#include <mutex>

#include "engine/http_transport.h"

namespace eng::net {

namespace {

void globalInit() {
    static std::once_flag once;
    // Never cleaned up: other parts of the process may still use curl at exit.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlTransfer : Transfer {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    size_t n = size * count;
    return static_cast<Transfer*>(user)->takeBody(data, n) ? n : 0;  // anything but n aborts
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    size_t n = size * count;
    static_cast<Transfer*>(user)->takeHeader(std::string_view(data, n));
    return n;
}

class CurlTransport final : public Transport {
public:
    CurlTransport() {
        globalInit();
        multi_ = curl_multi_init();
    }
    ~CurlTransport() override {
        if (multi_) curl_multi_cleanup(multi_);
    }

    bool ready() const override { return multi_ != nullptr; }
    std::unique_ptr<Transfer> newTransfer() override { return std::make_unique<CurlTransfer>(); }

    std::string begin(Transfer& transfer, const std::string& caFile) override {
        auto& t = static_cast<CurlTransfer&>(transfer);
        std::string why = configure(t, caFile);
        if (!why.empty()) {
            freeHandles(t);  // never added to the multi handle
            return why;
        }
        active_[t.easy] = &t;
        return {};
    }

    void end(Transfer& transfer) override {
        auto& t = static_cast<CurlTransfer&>(transfer);
        active_.erase(t.easy);
        curl_multi_remove_handle(multi_, t.easy);
        freeHandles(t);
    }

    void poll(const std::function<void(Transfer&, const Outcome&)>& done) override {
        int still = 0;
        curl_multi_perform(multi_, &still);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            // Copied first: the message dies with its handle.
            CURL* easy = m->easy_handle;
            CURLcode rc = m->data.result;
            auto it = active_.find(easy);
            if (it == active_.end()) continue;
            Outcome o;
            if (rc != CURLE_OK) o.error = curl_easy_strerror(rc);
            o.overCap = rc == CURLE_FILESIZE_EXCEEDED;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &o.status);
            char* location = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
                o.location = location;
            done(*it->second, o);
        }
    }

    std::string timedOut() const override { return curl_easy_strerror(CURLE_OPERATION_TIMEDOUT); }

private:
    static void freeHandles(CurlTransfer& t) {
        if (t.easy) curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headerList);
        t.easy = nullptr;
        t.headerList = nullptr;
    }

    // Creates and sets up the curl handle for the transfer's URL; empty on success.
    std::string configure(CurlTransfer& t, const std::string& caFile) {
        for (auto& [name, value] : t.headers) {
            // "Name;" is curl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            curl_slist* next = curl_slist_append(t.headerList, line.c_str());
            if (!next) return "out of memory";
            t.headerList = next;
        }
        CURL* e = curl_easy_init();
        if (!e) return "could not start the request";
        t.easy = e;
        // Every option must take: a refused one (an old curl, a TLS library without
        // a minimum version) would quietly weaken the request.
        std::string failed;
        auto set = [&](CURLoption option, const char* name, auto value) {
            if (!failed.empty()) return;
            CURLcode rc = curl_easy_setopt(e, option, value);
            if (rc != CURLE_OK)
                failed = std::string("could not set up the request: ") + name + " refused (" +
                         curl_easy_strerror(rc) + ")";
        };
        set(CURLOPT_URL, "URL", t.url.c_str());
        set(CURLOPT_HTTPGET, "HTTPGET", 1L);
        set(CURLOPT_NOSIGNAL, "NOSIGNAL", 1L);
        set(CURLOPT_PROTOCOLS_STR, "PROTOCOLS_STR", "http,https");
        // Redirects are the client's to follow, so that the game's own headers never
        // travel to a host the caller did not name.
        set(CURLOPT_FOLLOWLOCATION, "FOLLOWLOCATION", 0L);
        set(CURLOPT_SSL_VERIFYPEER, "SSL_VERIFYPEER", 1L);
        set(CURLOPT_SSL_VERIFYHOST, "SSL_VERIFYHOST", 2L);
        set(CURLOPT_SSLVERSION, "SSLVERSION", static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        if (!caFile.empty()) set(CURLOPT_CAINFO, "CAINFO", caFile.c_str());
        set(CURLOPT_CONNECTTIMEOUT_MS, "CONNECTTIMEOUT_MS", t.connectMs);
        set(CURLOPT_TIMEOUT_MS, "TIMEOUT_MS", t.timeoutMs);
        set(CURLOPT_MAXFILESIZE_LARGE, "MAXFILESIZE_LARGE", static_cast<curl_off_t>(t.cap));
        // A proxy would turn "this machine" into the proxy's machine.
        if (t.loopbackHttp) set(CURLOPT_PROXY, "PROXY", "");
        if (t.headerList) set(CURLOPT_HTTPHEADER, "HTTPHEADER", t.headerList);
        set(CURLOPT_WRITEFUNCTION, "WRITEFUNCTION", &onBody);
        set(CURLOPT_WRITEDATA, "WRITEDATA", static_cast<void*>(static_cast<Transfer*>(&t)));
        set(CURLOPT_HEADERFUNCTION, "HEADERFUNCTION", &onHeader);
        set(CURLOPT_HEADERDATA, "HEADERDATA", static_cast<void*>(static_cast<Transfer*>(&t)));
        if (!failed.empty()) return failed;
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) return "could not start the request";
        return {};
    }

    CURLM* multi_ = nullptr;
    std::map<CURL*, CurlTransfer*> active_;
};

}  // namespace

std::unique_ptr<Transport> makeTransport() { return std::make_unique<CurlTransport>(); }

// Parses `url` the way curl will fetch it.
std::string parseUrl(const std::string& url, UrlParts& out) {
    CURLU* u = curl_url();
    if (!u) return "out of memory";
    std::string why;
    char *scheme = nullptr, *host = nullptr, *port = nullptr, *full = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        why = "invalid URL";
    } else {
        out.scheme = scheme;
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) out.host = host;
        if (curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port) out.port = port;
        if (curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK && full) out.full = full;
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_free(full);
    curl_url_cleanup(u);
    return why;
}

}  // namespace eng::net
