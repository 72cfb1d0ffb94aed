/*
 * Starts HTTPS GETs and hands their results back on the thread that runs the frame. Network::get()
 * checks the address and the policy, then either parks the request in refused_ or gives the
 * transport an id and notes it in waiting_. deliver(), run from endFrame() or drain(), matches
 * finished transfers to requests by that id and adds a line to record_ for each outcome.
 */
#include "platform/net/http.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/log.h"
#include "platform/net/http_transport.h"

namespace bl {
namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is folded, so prefix must already be in lower case.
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

// The cast matters where char is signed: byte 0xC3 would be -61 and pass for a control character.
bool hasControlOrSpace(std::string_view url) {
    return std::any_of(url.begin(), url.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

/// Names kept out of the DNS for good (.example, .invalid, .test): the placeholders of a build
/// without its settings file. Asking a resolver about them only tells it what the game does.
bool reservedName(const std::string& host) {
    std::string_view name = host;
    // A ']' marks a bracketed IPv6 address, whose colons are not all port separators.
    if (const auto colon = name.rfind(':'); colon != std::string_view::npos && name.find(']') == std::string_view::npos)
        name = name.substr(0, colon);
    while (name.ends_with('.')) name.remove_suffix(1);
    // The leading dot keeps "mytest" from matching, while substr(1) catches the bare name "test".
    for (std::string_view tld : {".example", ".invalid", ".test"})
        if (name.ends_with(tld) || name == tld.substr(1)) return true;
    return false;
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

// The constructors and destructor are defined here because the header only declares HttpTransport,
// and unique_ptr needs the full type to delete it.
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
    // The transport is made for the first request that passes the checks, so a run that sends
    // nothing never creates one.
    if (!worker_) worker_ = makeHttpTransport(settings_, policy_);
    const std::uint64_t id = nextId_++;
    // waiting_ holds only a weak pointer: the caller must keep the returned request, or deliver()
    // abandons the transfer. The url is copied here before the next line moves it away.
    waiting_.push_back({id, request, url});
    worker_->add(id, std::move(url));
    return request;
}

std::vector<std::string> Network::described() const {
    std::vector<std::string> lines = record_;
    // Uses the same wording deliver() will record, so a refusal reads alike before and after the
    // frame ends.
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
        // The line is recorded first because fail() takes the reason by move.
        record_.push_back("GET " + r.request->url() + ": " + r.reason);
        r.request->fail(std::move(r.reason));
    }
    refused_.clear();
    if (!worker_) return;

    std::vector<HttpTransport::Finished> done;
    worker_->takeFinished(done);
    for (HttpTransport::Finished& f : done) {
        auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.id == f.id; });
        // An id may no longer be waiting, for example when its request was abandoned below in an
        // earlier call.
        if (it == waiting_.end()) continue;
        if (f.failed) {
            record_.push_back("GET " + it->url + ": failed: " + f.error);
            log::info("GET " + it->url + " failed: " + f.error);
        } else {
            record_.push_back("GET " + it->url + ": " + std::to_string(f.status) + ", " +
                              std::to_string(f.body.size()) + " bytes");
        }
        // The caller may have dropped the request meanwhile; its outcome is still recorded above.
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
        // Runs after the replies are matched, so a transfer that has already finished is recorded
        // with its result, not as abandoned.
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
    // With no engine there is no end of frame to deliver a refusal, so the request is failed
    // before it is returned and a waiting routine cannot hang.
    auto request = std::make_shared<HttpRequest>(url);
    request->fail("not sent: there is no engine");
    return request;
}
}  // namespace net

}  // namespace bl
