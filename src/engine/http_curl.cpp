// The HTTP transport over libcurl's multi interface, pumped on the main thread.
// libcurl is opened on the first request, not with the program: with its TLS,
// Kerberos and LDAP libraries it is a third of what the dynamic linker loads, and
// most starts make no request before their first frame. Without it the game plays
// on offline and every request says why.
#include <curl/curl.h>
#include <dlfcn.h>

#include <deque>
#include <map>
#include <mutex>

#include "engine/http_transport.h"
#include "engine/log.h"

namespace eng::net {

namespace {

// The libcurl calls this file makes, found in the library once it is opened.
struct CurlApi {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    std::string missing;  // why the calls are not there; empty when they are
};

// Opens `library` and finds every call; the table says why not when it cannot.
CurlApi openCurl(const std::string& library) {
    CurlApi a;
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        a.missing = "the network is unavailable: cannot load " + library + " (" + (e ? e : "not found") + ")";
        return a;
    }
    // Never closed: a transfer's callbacks and curl's own threads outlive any one client.
    auto find = [&](auto& slot, const char* name) {
        if (!a.missing.empty()) return;
        void* f = dlsym(lib, name);
        if (!f) a.missing = "the network is unavailable: " + library + " has no " + name;
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(f);
    };
    find(a.global_init, "curl_global_init");
    find(a.multi_init, "curl_multi_init");
    find(a.multi_cleanup, "curl_multi_cleanup");
    find(a.multi_remove_handle, "curl_multi_remove_handle");
    find(a.multi_perform, "curl_multi_perform");
    find(a.multi_info_read, "curl_multi_info_read");
    find(a.multi_add_handle, "curl_multi_add_handle");
    find(a.easy_strerror, "curl_easy_strerror");
    find(a.easy_getinfo, "curl_easy_getinfo");
    find(a.easy_cleanup, "curl_easy_cleanup");
    find(a.easy_init, "curl_easy_init");
    find(a.easy_setopt, "curl_easy_setopt");
    find(a.slist_free_all, "curl_slist_free_all");
    find(a.slist_append, "curl_slist_append");
    find(a.url, "curl_url");
    find(a.url_set, "curl_url_set");
    find(a.url_get, "curl_url_get");
    find(a.free, "curl_free");
    find(a.url_cleanup, "curl_url_cleanup");
    if (a.missing.empty() && a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        a.missing = "the network is unavailable: " + library + " could not start";
    // Never cleaned up: other parts of the process may still use curl at exit.
    return a;
}

std::mutex loadMutex;
std::string libraryName = kCurlLibrary;
const CurlApi* current = nullptr;

// The calls, loaded on first use (once per library name; the tables live for the
// process, so a transport keeps the one it started with). Logs once when they are
// missing.
const CurlApi& load() {
    std::lock_guard<std::mutex> lock(loadMutex);
    if (!current) {
        static std::deque<CurlApi> tables;
        current = &tables.emplace_back(openCurl(libraryName));
        if (!current->missing.empty()) Log::error(current->missing + "; online features are off");
    }
    return *current;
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
    CurlTransport() = default;
    ~CurlTransport() override {
        if (multi_) api().multi_cleanup(multi_);
    }

    // The library is opened here, by the first request.
    bool ready() const override {
        if (!api_) {
            api_ = &load();
            if (api_->missing.empty()) multi_ = api_->multi_init();
        }
        return multi_ != nullptr;
    }
    std::string unready() const override {
        return api_ && !api_->missing.empty() ? api_->missing : "could not start the request";
    }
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
        api().multi_remove_handle(multi_, t.easy);
        freeHandles(t);
    }

    void poll(const std::function<void(Transfer&, const Outcome&)>& done) override {
        int still = 0;
        api().multi_perform(multi_, &still);
        int left = 0;
        while (CURLMsg* m = api().multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            // Copied first: the message dies with its handle.
            CURL* easy = m->easy_handle;
            CURLcode rc = m->data.result;
            auto it = active_.find(easy);
            if (it == active_.end()) continue;
            Outcome o;
            if (rc != CURLE_OK) o.error = api().easy_strerror(rc);
            o.overCap = rc == CURLE_FILESIZE_EXCEEDED;
            api().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &o.status);
            char* location = nullptr;
            if (api().easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
                o.location = location;
            done(*it->second, o);
        }
    }

    std::string timedOut() const override {
        return api_ && api_->missing.empty() ? api_->easy_strerror(CURLE_OPERATION_TIMEDOUT)
                                             : "Timeout was reached";
    }

private:
    void freeHandles(CurlTransfer& t) const {
        if (t.easy) api().easy_cleanup(t.easy);
        api().slist_free_all(t.headerList);
        t.easy = nullptr;
        t.headerList = nullptr;
    }

    // Creates and sets up the curl handle for the transfer's URL; empty on success.
    std::string configure(CurlTransfer& t, const std::string& caFile) {
        for (auto& [name, value] : t.headers) {
            // "Name;" is curl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            curl_slist* next = api().slist_append(t.headerList, line.c_str());
            if (!next) return "out of memory";
            t.headerList = next;
        }
        CURL* e = api().easy_init();
        if (!e) return "could not start the request";
        t.easy = e;
        // Every option must take: a refused one (an old curl, a TLS library without
        // a minimum version) would quietly weaken the request.
        std::string failed;
        auto set = [&](CURLoption option, const char* name, auto value) {
            if (!failed.empty()) return;
            CURLcode rc = api().easy_setopt(e, option, value);
            if (rc != CURLE_OK)
                failed = std::string("could not set up the request: ") + name + " refused (" +
                         api().easy_strerror(rc) + ")";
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
        if (api().multi_add_handle(multi_, e) != CURLM_OK) return "could not start the request";
        return {};
    }

    const CurlApi& api() const { return *api_; }

    mutable const CurlApi* api_ = nullptr;
    mutable CURLM* multi_ = nullptr;
    std::map<CURL*, CurlTransfer*> active_;
};

}  // namespace

std::unique_ptr<Transport> makeTransport() { return std::make_unique<CurlTransport>(); }

void useCurlLibrary(const std::string& library) {
    std::lock_guard<std::mutex> lock(loadMutex);
    libraryName = library;
    current = nullptr;
}

// Parses `url` the way curl will fetch it.
std::string parseUrl(const std::string& url, UrlParts& out) {
    const CurlApi& curl = load();
    if (!curl.missing.empty()) return curl.missing;
    CURLU* u = curl.url();
    if (!u) return "out of memory";
    std::string why;
    char *scheme = nullptr, *host = nullptr, *port = nullptr, *full = nullptr;
    if (curl.url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl.url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        why = "invalid URL";
    } else {
        out.scheme = scheme;
        if (curl.url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) out.host = host;
        if (curl.url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port) out.port = port;
        if (curl.url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK && full) out.full = full;
    }
    curl.free(scheme);
    curl.free(host);
    curl.free(port);
    curl.free(full);
    curl.url_cleanup(u);
    return why;
}

}  // namespace eng::net
