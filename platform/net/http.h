#pragma once
// HTTPS GETs for the game's web lookups. The transfers run on one worker thread of the
// network service (libcurl's multi interface); the service hands each finished reply to its
// request at the end of a frame, on the main thread, so a routine that waits on a request
// resumes with the whole answer and never races the worker.
//
//     auto request = net::get(url);
//     co_await request->finished();
//     if (request->failed()) ... request->error() ...
//     else ... request->responseCode(), request->text() ...
//
// A request either fails at the network level (no connection, name or address failure,
// time-out, an untrusted certificate, a reply over the size cap, a request the run's policy
// keeps off the network) or completes with whatever HTTP status the server answered; an error
// status is a completed answer, not a failure.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/routine.h"

namespace bl {

class HttpTransport;

/// How every request is made. Peer and host verification are always on; caFile only chooses
/// which certificates are trusted.
struct HttpSettings {
    double connectTimeoutSeconds = 10.0;
    /// The whole request, from connecting to the last byte of the body.
    double timeoutSeconds = 10.0;
    /// A body larger than this fails the request.
    std::size_t maxBodyBytes = std::size_t{64} << 10;
    /// Redirects followed (to https only, and only to hosts the policy allows).
    int maxRedirects = 5;
    /// A PEM file of trusted certificates; empty for the system's.
    std::string caFile;
};

/// Which hosts a run may reach. The default reaches none: an engine that nobody configured
/// (a test, a headless run) never touches the network.
struct NetworkPolicy {
    bool anyHost = false;
    /// "host" or "host:port", compared without regard to case; used when anyHost is off.
    std::vector<std::string> hosts;

    static NetworkPolicy everywhere() { return {true, {}}; }
    static NetworkPolicy only(std::vector<std::string> allowed) { return {false, std::move(allowed)}; }
    bool allows(std::string_view url) const;
};

class HttpRequest {
public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    /// Finished, either way.
    bool isDone() const { return done_; }
    /// Failed at the network level; no answer was received.
    bool failed() const { return done_ && failed_; }
    /// The HTTP status of a completed answer (0 until then and after a failure).
    long responseCode() const { return status_; }
    /// The body of a completed answer (empty after a failure).
    const std::string& text() const { return body_; }
    /// Why the request failed; empty when it did not.
    const std::string& error() const { return error_; }

    /// Waits until the request has finished.
    auto finished() const {
        return waitUntil([this] { return done_; });
    }

    // Set by the network service on the main thread.
    void complete(long status, std::string body);
    void fail(std::string error);

private:
    std::string url_;
    bool done_ = false;
    bool failed_ = false;
    long status_ = 0;
    std::string body_;
    std::string error_;
};

/// The engine's network layer.
class Network : public EngineService {
public:
    Network();
    Network(HttpSettings settings, NetworkPolicy policy);
    ~Network() override;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    /// Starts a GET. A request the policy does not allow, or an address that is not https,
    /// fails at the end of this frame without being sent.
    std::shared_ptr<HttpRequest> get(std::string url);

    const HttpSettings& settings() const { return settings_; }
    const NetworkPolicy& policy() const { return policy_; }

    /// What was requested and how it ended, one line each, in the order the requests finished
    /// ("GET <url>: 200, 48 bytes", "GET <url>: failed: ...", "GET <url>: not sent: ..."),
    /// then those still on their way ("GET <url>: no answer yet").
    std::vector<std::string> described() const;
    /// Requests started and not yet handed back.
    std::size_t pending() const { return waiting_.size(); }

    /// Hands finished replies to their requests.
    void endFrame(Engine& engine) override;
    /// Blocks until every request started so far has finished, then hands them out (tests).
    void drain();

private:
    struct Waiting {
        std::uint64_t id;
        std::weak_ptr<HttpRequest> request;
        std::string url;
    };

    void deliver();

    HttpSettings settings_;
    NetworkPolicy policy_;
    std::unique_ptr<HttpTransport> worker_;
    std::vector<Waiting> waiting_;
    struct Refused {
        std::shared_ptr<HttpRequest> request;
        std::string reason;
    };
    std::vector<Refused> refused_;
    std::vector<std::string> record_;
    std::uint64_t nextId_ = 1;
};

namespace net {
/// A GET through the current engine's network layer (made with the default, offline policy
/// when the engine has none). Without an engine the request fails at once.
std::shared_ptr<HttpRequest> get(std::string url);
}  // namespace net

}  // namespace bl
