/*
 * Runs HTTPS GET requests with libcurl on one worker thread. add and cancel queue their orders
 * under the mutex and wake the worker; its loop in run starts new transfers, drops cancelled ones,
 * lets curl move bytes into each Transfer and reads which have ended. An ended transfer is either
 * sent on by follow to a redirect's target, keeping its id, or turned into a Finished that waits
 * for takeFinished.
 */
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/engine/log.h"
#include "platform/net/http_transport.h"

namespace bl {
namespace {

long milliseconds(double seconds) {
    // Zero would mean "no time-out" to curl; a request always has one.
    const double ms = std::clamp(seconds * 1000.0, 1.0, 3600.0 * 1000.0);
    return static_cast<long>(ms);
}

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The worker owns the multi handle and every easy handle; the main thread only hands it jobs
// and takes finished results, both under the mutex.
class CurlTransport final : public HttpTransport {
public:
    struct Job {
        std::uint64_t id;
        std::string url;
    };
    // One request across its redirect hops. curl holds raw pointers to this object and its error
    // buffer, so it lives behind a unique_ptr and its address stays put when the map grows.
    struct Transfer {
        std::uint64_t id = 0;
        CURL* easy = nullptr;
        std::string url;
        int redirects = 0;
        std::string body;
        std::size_t cap = 0;
        bool overCap = false;
        std::array<char, CURL_ERROR_SIZE> errorText{};
    };

    CurlTransport(const HttpSettings& s, NetworkPolicy p) : settings(s), policy(std::move(p)) {
        initialiseCurl();
        multi = curl_multi_init();
        // Started last, once multi exists and the members are built, because run uses them at
        // once.
        thread = std::thread([this] { run(); });
    }
    ~CurlTransport() override {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        // Ends the worker's poll early, so join need not wait out its one-second time-out.
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& [id, t] : transfers) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
        }
        curl_multi_cleanup(multi);
    }

    void add(std::uint64_t id, std::string url) override {
        {
            std::lock_guard lock(mutex);
            incoming.push_back({id, std::move(url)});
            ++unfinished;
        }
        curl_multi_wakeup(multi);
    }
    void cancel(std::uint64_t id) override {
        {
            std::lock_guard lock(mutex);
            cancels.push_back(id);
        }
        curl_multi_wakeup(multi);
    }
    void takeFinished(std::vector<Finished>& out) override {
        std::lock_guard lock(mutex);
        out.swap(finished);
    }
    // Results are stored under the same lock that lowers the count, so a takeFinished after this
    // returns finds them.
    void waitIdle() override {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return unfinished == 0; });
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        // body never exceeds cap, so the subtraction cannot wrap. With a cap of 1000 and 900 bytes
        // held, a chunk of 100 is taken and one of 101 refused.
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
        t->url = job.url;
        CURL* e = curl_easy_init();
        t->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        // Redirects are followed here, one hop at a time, so each hop meets the run's policy:
        // curl would follow one to any host.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(settings.connectTimeoutSeconds));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(settings.timeoutSeconds));
        // Stops a reply whose announced length is over the cap before its body arrives; onBody
        // catches those that announce none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
        // A proxy from the environment is honoured, but never for this machine itself.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Buslane");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransport::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText.data());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(multi, e);
        transfers.emplace(t->id, std::move(t));
    }

    // An HTTP status such as 404 or 500 is still a success here, since curl reports CURLE_OK once
    // the reply is complete; failed stays true when the transfer itself broke.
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

    /// Where a redirect answer sends the transfer, or nothing for any other answer.
    static std::optional<std::string> redirectTarget(Transfer& t) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 300 || status > 399) return std::nullopt;
        char* location = nullptr;
        // curl resolves a relative Location against the current address. The string belongs to the
        // easy handle, hence the copy; it is null for a 3xx without a Location, which is then
        // handed back as an ordinary answer.
        curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
        if (location == nullptr) return std::nullopt;
        return std::string(location);
    }

    /// Follows a redirect when the run may go there: the same transfer, started again at the
    /// new address. Otherwise the failure to hand back.
    std::optional<Finished> follow(Transfer& t, const std::string& target) {
        const auto failure = [&](std::string why) {
            return std::optional<Finished>(Finished{t.id, true, 0, {}, std::move(why)});
        };
        // With a limit of 2, counts 0 and 1 pass and the third redirect is refused.
        if (t.redirects >= std::max(settings.maxRedirects, 0))
            return failure("more than " + std::to_string(settings.maxRedirects) + " redirects");
        if (target.size() < 8 || !std::equal(target.begin(), target.begin() + 8, "https://", [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return failure("redirected to " + log::printable(target, 200) + ", which is not https");
        if (!policy.allows(target))
            return failure("redirected to " + log::printable(target, 200) + ", a host this run may not reach");
        ++t.redirects;
        t.url = target;
        // Drops the redirect's own body, which would otherwise sit in front of the real reply and
        // use up part of the cap.
        t.body.clear();
        // A completed handle has to leave the multi handle before adding it can start it anew; its
        // other options stay set.
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_setopt(t.easy, CURLOPT_URL, t.url.c_str());
        curl_multi_add_handle(multi, t.easy);
        return std::nullopt;
    }

    // Ends a transfer and reports f, or nothing when f is null for a cancel. An id no longer in
    // the map is ignored, so a cancel that arrives after completion does not lower unfinished
    // twice.
    void finish(std::uint64_t id, Finished* f) {
        auto it = transfers.find(id);
        if (it == transfers.end()) return;
        // curl still points into the Transfer, so its handle is cleaned up before erase frees it.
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
            // New jobs go before cancels: if 7 is added and cancelled between two turns, it must
            // be in the map for finish to drop it.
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
                if (msg->data.result == CURLE_OK)
                    if (const auto target = redirectTarget(*t)) {
                        std::optional<Finished> refused = follow(*t, *target);
                        if (refused) finish(t->id, &*refused);
                        continue;
                    }
                // The result code is read first: finish removes the handle, after which msg may no
                // longer be used, and erases *t.
                Finished f = result(*t, msg->data.result);
                finish(t->id, &f);
            }
            // Sleeps for at most a second, less when curl has work or a wakeup comes. A wakeup
            // sent before the poll starts still ends it, so a job queued just after the swap is
            // not held up.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    HttpSettings settings;
    NetworkPolicy policy;
    CURLM* multi = nullptr;
    // Guards incoming, cancels, finished, unfinished and stop.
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

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport(const HttpSettings& settings, const NetworkPolicy& policy) {
    return std::make_unique<CurlTransport>(settings, policy);
}

}  // namespace bl
