// The web build's transfers: the browser's own fetch, on the page's only thread. Its callbacks
// come between animation frames, so a finished transfer simply waits in a list until the
// network service takes it at the end of the next frame, as it would from the desktop's worker.
//
// The browser decides which certificates it trusts and how long a connection may take, so the
// settings' CA file and connect time-out have no say here; the whole-request time-out and the
// size cap hold as on the desktop, and the service has already refused every address that is
// not https.

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/net/http_transport.h"

namespace bl {
namespace {

class FetchTransport final : public HttpTransport {
public:
    explicit FetchTransport(const HttpSettings& s) : settings_(s) {}
    ~FetchTransport() override {
        for (auto& [id, t] : running_) emscripten_fetch_close(t.fetch);
    }
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    void add(std::uint64_t id, std::string url) override {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        // Zero would mean no time-out at all; a request always has one.
        attr.timeoutMSecs = static_cast<unsigned>(std::clamp(settings_.timeoutSeconds * 1000.0, 1.0, 3600.0 * 1000.0));
        attr.userData = this;
        attr.onsuccess = &FetchTransport::onDone;
        attr.onerror = &FetchTransport::onDone;
        attr.onprogress = &FetchTransport::onProgress;
        Transfer& t = running_[id];
        t.id = id;
        t.startedMs = emscripten_get_now();
        // The fetch may call back before it returns (an address the browser refuses outright):
        // until then the transfer is found by the id it is being started for.
        pendingId_ = id;
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
        pendingId_ = 0;
        auto it = running_.find(id);
        if (it == running_.end()) return;  // answered (and closed) already
        it->second.fetch = fetch;
        fetchIds_[fetch] = id;
    }

    void cancel(std::uint64_t id) override {
        auto it = running_.find(id);
        if (it == running_.end()) return;
        close(it->second.fetch);
        running_.erase(it);
    }

    void takeFinished(std::vector<Finished>& out) override {
        out.clear();
        out.swap(finished_);
    }

    // A page cannot wait on itself: the answers come only once this frame has returned.
    void waitIdle() override {}

private:
    struct Transfer {
        std::uint64_t id = 0;
        emscripten_fetch_t* fetch = nullptr;
        double startedMs = 0.0;
    };

    static void onDone(emscripten_fetch_t* fetch) { static_cast<FetchTransport*>(fetch->userData)->done(fetch); }
    static void onProgress(emscripten_fetch_t* fetch) {
        static_cast<FetchTransport*>(fetch->userData)->progress(fetch);
    }

    std::uint64_t idOf(emscripten_fetch_t* fetch) const {
        auto it = fetchIds_.find(fetch);
        return it != fetchIds_.end() ? it->second : pendingId_;
    }

    void close(emscripten_fetch_t* fetch) {
        if (!fetch) return;
        fetchIds_.erase(fetch);
        emscripten_fetch_close(fetch);
    }

    void progress(emscripten_fetch_t* fetch) {
        // Loaded so far, or the length the server announced: either beyond the cap ends it.
        const auto loaded = static_cast<std::size_t>(fetch->dataOffset + fetch->numBytes);
        const auto announced = static_cast<std::size_t>(fetch->totalBytes);
        if (loaded <= settings_.maxBodyBytes && announced <= settings_.maxBodyBytes) return;
        const std::uint64_t id = idOf(fetch);
        finished_.push_back({id, true, 0, {}, overCapText()});
        running_.erase(id);
        close(fetch);
    }

    void done(emscripten_fetch_t* fetch) {
        const std::uint64_t id = idOf(fetch);
        auto it = running_.find(id);
        if (it == running_.end()) {
            close(fetch);
            return;
        }
        Finished f{id, true, 0, {}, {}};
        const auto bytes = static_cast<std::size_t>(fetch->numBytes);
        if (fetch->status != 0) {
            // Any status the server answered is an answer; the browser calls the ones outside
            // 2xx errors, the game does not.
            if (bytes > settings_.maxBodyBytes) {
                f.error = overCapText();
            } else {
                f.failed = false;
                f.status = fetch->status;
                if (fetch->data && bytes > 0) f.body.assign(fetch->data, bytes);
            }
        } else if (emscripten_get_now() - it->second.startedMs >= settings_.timeoutSeconds * 1000.0 - 1.0) {
            f.error = "timed out after " + std::to_string(settings_.timeoutSeconds) + " s";
        } else {
            // The browser tells a page no more than this (a refused connection, a name that
            // does not resolve, an untrusted certificate, a host that does not allow the page).
            f.error = "the browser could not reach the host";
        }
        finished_.push_back(std::move(f));
        running_.erase(it);
        close(fetch);
    }

    std::string overCapText() const {
        return "the reply is larger than " + std::to_string(settings_.maxBodyBytes) + " bytes";
    }

    HttpSettings settings_;
    std::unordered_map<std::uint64_t, Transfer> running_;
    std::unordered_map<emscripten_fetch_t*, std::uint64_t> fetchIds_;
    std::uint64_t pendingId_ = 0;
    std::vector<Finished> finished_;
};

}  // namespace

// The browser follows a page's redirects itself, under its own rules (CORS): the policy is
// checked on the address the game asks for.
std::unique_ptr<HttpTransport> makeHttpTransport(const HttpSettings& settings, const NetworkPolicy& /*policy*/) {
    return std::make_unique<FetchTransport>(settings);
}

}  // namespace bl
