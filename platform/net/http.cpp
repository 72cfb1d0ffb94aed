#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <unordered_map>

#include "platform/engine/log.h"

namespace bl {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != prefix[i]) return false;
    return true;
}

constexpr std::string_view kHttps = "https://";

/// "host[:port]" in lower case, without the default port, or empty for a malformed address.
std::string normalHost(std::string_view authority) {
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string host;
    host.reserve(authority.size());
    for (char c : authority) host.push_back(lower(c));
    if (host.size() > 4 && host.ends_with(":443")) host.resize(host.size() - 4);
    return host;
}

/// The host part of an https address, or empty.
std::string hostOf(std::string_view url) {
    if (!startsWithNoCase(url, kHttps)) return {};
    std::string_view rest = url.substr(kHttps.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    return normalHost(rest);
}

bool hasControlOrSpace(std::string_view url) {
    return std::any_of(url.begin(), url.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

/// Names kept out of the DNS for good (.example, .invalid, .test): the placeholders of a build
/// without its settings file. Asking a resolver about them only tells it what the game does.
bool reservedName(const std::string& host) {
    std::string_view name = host;
    if (const auto colon = name.rfind(':'); colon != std::string_view::npos && name.find(']') == std::string_view::npos)
        name = name.substr(0, colon);
    while (name.ends_with('.')) name.remove_suffix(1);
    for (std::string_view tld : {".example", ".invalid", ".test"})
        if (name.ends_with(tld) || name == tld.substr(1)) return true;
    return false;
}

long milliseconds(double seconds) {
    // Zero would mean "no time-out" to curl; a request always has one.
    const double ms = std::clamp(seconds * 1000.0, 1.0, 3600.0 * 1000.0);
    return static_cast<long>(ms);
}

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool NetworkPolicy::allows(std::string_view url) const {
    const std::string host = hostOf(url);
    if (host.empty()) return false;
    if (anyHost) return true;
    return std::any_of(hosts.begin(), hosts.end(), [&](const std::string& h) { return normalHost(h) == host; });
}

void HttpRequest::complete(long status, std::string body) {
    done_ = true;
    failed_ = false;
    status_ = status;
    body_ = std::move(body);
    error_.clear();
}

void HttpRequest::fail(std::string error) {
    done_ = true;
    failed_ = true;
    status_ = 0;
    body_.clear();
    error_ = std::move(error);
}

// The worker owns the multi handle and every easy handle; the main thread only hands it jobs
// and takes finished results, both under the mutex.
struct Network::Worker {
    struct Job {
        std::uint64_t id;
        std::string url;
    };
    struct Finished {
        std::uint64_t id;
        bool failed;
        long status;
        std::string body;
        std::string error;
    };
    struct Transfer {
        std::uint64_t id = 0;
        CURL* easy = nullptr;
        std::string body;
        std::size_t cap = 0;
        bool overCap = false;
        std::array<char, CURL_ERROR_SIZE> errorText{};
    };

    explicit Worker(const HttpSettings& s) : settings(s) {
        initialiseCurl();
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& [id, t] : transfers) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
        }
        curl_multi_cleanup(multi);
    }

    void add(std::uint64_t id, std::string url) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back({id, std::move(url)});
            ++unfinished;
        }
        curl_multi_wakeup(multi);
    }
    void cancel(std::uint64_t id) {
        {
            std::lock_guard lock(mutex);
            cancels.push_back(id);
        }
        curl_multi_wakeup(multi);
    }
    void takeFinished(std::vector<Finished>& out) {
        std::lock_guard lock(mutex);
        out.swap(finished);
    }
    void waitIdle() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return unfinished == 0; });
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        if (bytes > t->cap - t->body.size()) {
            // Refusing the chunk ends the transfer: a reply over the cap is a failed request.
            t->overCap = true;
            return 0;
        }
        t->body.append(data, bytes);
        return bytes;
    }

    void start(Job& job) {
        auto t = std::make_unique<Transfer>();
        t->id = job.id;
        t->cap = settings.maxBodyBytes;
        CURL* e = curl_easy_init();
        t->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(settings.maxRedirects, 0)));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(settings.connectTimeoutSeconds));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(settings.timeoutSeconds));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
        // A proxy from the environment is honoured, but never for this machine itself.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Buslane");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText.data());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(multi, e);
        transfers.emplace(t->id, std::move(t));
    }

    Finished result(Transfer& t, CURLcode code) const {
        Finished f{t.id, true, 0, {}, {}};
        if (code == CURLE_OK) {
            f.failed = false;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &f.status);
            f.body = std::move(t.body);
        } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            f.error = "the reply is larger than " + std::to_string(settings.maxBodyBytes) + " bytes";
        } else {
            f.error = curl_easy_strerror(code);
            if (t.errorText[0] != '\0') f.error += std::string(": ") + t.errorText.data();
        }
        return f;
    }

    void finish(std::uint64_t id, Finished* f) {
        auto it = transfers.find(id);
        if (it == transfers.end()) return;
        curl_multi_remove_handle(multi, it->second->easy);
        curl_easy_cleanup(it->second->easy);
        transfers.erase(it);
        std::lock_guard lock(mutex);
        if (f) finished.push_back(std::move(*f));
        if (--unfinished == 0) idle.notify_all();
    }

    void run() {
        std::vector<Job> jobs;
        std::vector<std::uint64_t> dropped;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stop) return;
                jobs.swap(incoming);
                dropped.swap(cancels);
            }
            for (Job& job : jobs) start(job);
            jobs.clear();
            for (std::uint64_t id : dropped) finish(id, nullptr);
            dropped.clear();

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                if (!t) continue;
                Finished f = result(*t, msg->data.result);
                finish(t->id, &f);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    HttpSettings settings;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<Job> incoming;
    std::vector<std::uint64_t> cancels;
    std::vector<Finished> finished;
    std::size_t unfinished = 0;
    bool stop = false;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers;  // worker thread only
    std::thread thread;
};

Network::Network() = default;
Network::Network(HttpSettings settings, NetworkPolicy policy)
    : settings_(std::move(settings)), policy_(std::move(policy)) {}
Network::~Network() = default;

std::shared_ptr<HttpRequest> Network::get(std::string url) {
    auto request = std::make_shared<HttpRequest>(url);
    const char* refusal = nullptr;
    if (!startsWithNoCase(url, kHttps) || hostOf(url).empty() || hasControlOrSpace(url))
        refusal = "only https addresses are requested";
    else if (!policy_.allows(url))
        refusal = policy_.anyHost || !policy_.hosts.empty() ? "the host is not one this run may reach"
                                                            : "this run does not use the network";
    else if (reservedName(hostOf(url)))
        refusal = "the host is a placeholder name that never resolves";
    if (refusal) {
        log::info("GET " + url + " not sent: " + refusal);
        // Handed back at the end of the frame, like an answer, so callers see one order of events.
        refused_.push_back({request, std::string("not sent: ") + refusal});
        return request;
    }
    if (!worker_) worker_ = std::make_unique<Worker>(settings_);
    const std::uint64_t id = nextId_++;
    waiting_.push_back({id, request, url});
    worker_->add(id, std::move(url));
    return request;
}

std::vector<std::string> Network::described() const {
    std::vector<std::string> lines = record_;
    for (const Refused& r : refused_) lines.push_back("GET " + r.request->url() + ": " + r.reason);
    for (const Waiting& w : waiting_) lines.push_back("GET " + w.url + ": no answer yet");
    return lines;
}

void Network::endFrame(Engine& /*engine*/) {
    if (waiting_.empty() && refused_.empty()) return;
    deliver();
}

void Network::drain() {
    if (worker_) worker_->waitIdle();
    deliver();
}

void Network::deliver() {
    for (Refused& r : refused_) {
        record_.push_back("GET " + r.request->url() + ": " + r.reason);
        r.request->fail(std::move(r.reason));
    }
    refused_.clear();
    if (!worker_) return;

    std::vector<Worker::Finished> done;
    worker_->takeFinished(done);
    for (Worker::Finished& f : done) {
        auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.id == f.id; });
        if (it == waiting_.end()) continue;
        if (f.failed) {
            record_.push_back("GET " + it->url + ": failed: " + f.error);
            log::info("GET " + it->url + " failed: " + f.error);
        } else {
            record_.push_back("GET " + it->url + ": " + std::to_string(f.status) + ", " +
                              std::to_string(f.body.size()) + " bytes");
        }
        if (auto request = it->request.lock()) {
            if (f.failed)
                request->fail(std::move(f.error));
            else
                request->complete(f.status, std::move(f.body));
        }
        waiting_.erase(it);
    }
    // Nobody waits for these any more (their routine ended with its scene): stop them.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->request.expired()) {
            worker_->cancel(it->id);
            record_.push_back("GET " + it->url + ": abandoned");
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace net {
std::shared_ptr<HttpRequest> get(std::string url) {
    if (Engine* e = Engine::current()) return e->service<Network>().get(std::move(url));
    auto request = std::make_shared<HttpRequest>(url);
    request->fail("not sent: there is no engine");
    return request;
}
}  // namespace net

}  // namespace bl
