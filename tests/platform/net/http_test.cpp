/*
 * Sends real https requests to servers on the local machine and checks answers, failures, limits
 * and the policy on reachable hosts. A test first scripts the server's replies, then adds a
 * Network service with settings and a policy, starts requests and runs frames until they are done.
 * Results are handed over by frames, so a request does not finish unless the engine runs. Any
 * status counts as a completed answer; time-outs, oversized bodies, refused connections, bad
 * certificates and policy refusals end as failures with an error text.
 */
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/engine/log.h"
#include "tests/support/https/local_https_server.h"

namespace bl {
namespace {

using testing::LocalHttpsServer;
using Mode = LocalHttpsServer::Mode;
using Answer = LocalHttpsServer::Answer;

class HttpTest : public ::testing::Test {
protected:
    HttpTest() {
        log::setEcho(false);
        engine.setBuildList({{"Empty", {}}});
        engine.startScene(0);
    }

    /// Trusts the local server. Tests that wait for a time-out give a short one, so the suite
    /// stays quick; the others keep the default, so a loaded machine does not fail them.
    Network& install(double timeout = 10.0) {
        HttpSettings s;
        // The connect limit follows a short time-out, so 1.5 gives 1.5 for both, but it does not
        // rise above 10 s when a test asks for more.
        s.connectTimeoutSeconds = std::min(timeout, 10.0);
        s.timeoutSeconds = timeout;
        // Small on purpose: the 900 byte answer passes, while 1001 bytes are already one too many.
        s.maxBodyBytes = 1000;
        s.caFile = server.caFile();
        // Every address the tests use is on 127.0.0.1.
        return engine.addService<Network>(s, NetworkPolicy::everywhere());
    }

    /// Runs frames, a little real time apart, until every request is done; the frames run.
    int runUntilDone(const std::vector<std::shared_ptr<HttpRequest>>& requests) {
        int frames = 0;
        // A limit in real time keeps a request that never ends from hanging the suite. The loop
        // may then return with requests still open, so callers have to check isDone() themselves.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto allDone = [&] {
            return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->isDone(); });
        };
        while (!allDone() && std::chrono::steady_clock::now() < giveUp) {
            engine.runFrame(1.0 / 60.0);
            ++frames;
            // The simulated frame takes almost no real time, so the pause gives the transfers a
            // chance to move on.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return frames;
    }

    // Declared before the engine and so destroyed after it: the server is still there while the
    // engine and its Network shut down.
    LocalHttpsServer server;
    Engine engine;
};

TEST_F(HttpTest, AnyStatusIsACompletedAnswerWithItsBody) {
    server.reply("/ok", 200, R"({"a":1})");
    server.reply("/missing", 404, R"({"error":"not found"})");
    server.reply("/broken", 500, "<html>oops</html>");
    server.answer("/moved", Answer::redirect(302, server.url("/ok")));
    server.answer("/chunked", Answer::with(Mode::Chunked, 200, std::string(900, 'x')));
    Network& net = install();
    const struct {
        const char* path;
        long status;
        std::string body;
    } cases[] = {
        {"/ok", 200, R"({"a":1})"},
        {"/missing", 404, R"({"error":"not found"})"},
        {"/broken", 500, "<html>oops</html>"},
        {"/moved", 200, R"({"a":1})"},  // followed, to https
        {"/chunked", 200, std::string(900, 'x')},
    };
    std::vector<std::shared_ptr<HttpRequest>> requests;
    // All requests are started before any frame runs, so they are under way together.
    for (const auto& c : cases) requests.push_back(net.get(server.url(c.path)));
    // Nothing is handed out before a frame ends, however fast the server.
    for (const auto& r : requests) EXPECT_FALSE(r->isDone());
    runUntilDone(requests);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const HttpRequest& r = *requests[i];
        SCOPED_TRACE(cases[i].path);
        ASSERT_TRUE(r.isDone());
        EXPECT_FALSE(r.failed()) << r.error();
        EXPECT_EQ(r.responseCode(), cases[i].status);
        EXPECT_EQ(r.text(), cases[i].body);
        EXPECT_TRUE(r.error().empty());
    }
    EXPECT_EQ(net.pending(), 0u);
    const auto lines = net.described();
    ASSERT_EQ(lines.size(), 5u);
    // The line is searched for and not expected at a fixed place, because requests running
    // together may finish in any order. The redirected request adds one line, not two, which keeps
    // the total at five.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GET " + server.url("/missing") + ": 404, 21 bytes"), lines.end());
}

TEST_F(HttpTest, NetworkLevelFailuresEndTheRequestWhileFramesRunOn) {
    server.answer("/silent", Answer::with(Mode::NeverAnswer));
    server.answer("/trickle", Answer::with(Mode::Trickle, 200, std::string(100, 'x')));
    server.reply("/big", 200, std::string(1001, 'x'));
    // A chunked answer does not announce its length, so the limit has to be applied while the body
    // arrives and not from a header.
    server.answer("/bigchunks", Answer::with(Mode::Chunked, 200, std::string(5000, 'x')));
    // The first hop is https and the target plain http; the request must fail there and not follow
    // the redirect.
    server.answer("/downgrade", Answer::redirect(302, "http://" + server.host() + "/big"));
    Network& net = install(1.5);
    const std::string refused = "https://127.0.0.1:" + std::to_string(LocalHttpsServer::closedPort()) + "/json";
    const struct {
        std::string url;
        std::string error;
    } cases[] = {
        {server.url("/silent"), "Timeout"},
        {server.url("/trickle"), "Timeout"},
        {server.url("/big"), "larger than 1000 bytes"},
        {server.url("/bigchunks"), "larger than 1000 bytes"},
        {server.url("/downgrade"), "http"},
        {refused, "connect"},
    };
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (const auto& c : cases) requests.push_back(net.get(c.url));
    const int frames = runUntilDone(requests);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const HttpRequest& r = *requests[i];
        SCOPED_TRACE(cases[i].url);
        ASSERT_TRUE(r.isDone());
        EXPECT_TRUE(r.failed());
        // Holds even where the server did answer 200, as for /big: a failed request shows neither
        // the status nor a part of the body.
        EXPECT_EQ(r.responseCode(), 0);
        EXPECT_TRUE(r.text().empty());
        // Only a part of the message is compared, since the rest of the wording may come from the
        // layers below.
        EXPECT_NE(r.error().find(cases[i].error), std::string::npos) << r.error();
    }
    // The silent server held its request for the whole time-out, 1.5 s; the frame loop went on
    // meanwhile instead of waiting with it (10 ms apart, far more than a handful of frames).
    EXPECT_GT(frames, 30);
}

TEST_F(HttpTest, EveryRedirectHopMeetsThePolicy) {
    // A second server, trusted like the first, on a host the run was not given.
    LocalHttpsServer elsewhere;
    elsewhere.reply("/json", 200, R"({"city":"Elsewhere"})");
    server.reply("/ok", 200, R"({"a":1})");
    server.answer("/away", Answer::redirect(302, elsewhere.url("/json")));
    server.answer("/home", Answer::redirect(307, server.url("/ok")));
    // Redirects to itself, so the request can only end by a limit on the number of hops.
    server.answer("/loop", Answer::redirect(302, server.url("/loop")));
    testing::TempDir dir;
    const auto bundle = dir / "both.pem";
    {
        // The inner scope closes the stream, so the bundle is completely written before the
        // service is given its path. Holding both certificates, it lets either server pass the
        // certificate check, which leaves the policy as the only reason for a refusal.
        std::ofstream out(bundle);
        out << std::ifstream(server.caFile()).rdbuf() << std::ifstream(elsewhere.caFile()).rdbuf();
    }
    HttpSettings s;
    s.caFile = bundle.string();
    // The host text includes the port. Both servers share one address, so the port alone tells
    // them apart here.
    Network& net = engine.addService<Network>(s, NetworkPolicy::only({server.host()}));
    const auto away = net.get(server.url("/away"));
    const auto home = net.get(server.url("/home"));
    const auto loop = net.get(server.url("/loop"));
    runUntilDone({away, home, loop});
    EXPECT_TRUE(away->failed());
    EXPECT_NE(away->error().find("a host this run may not reach"), std::string::npos) << away->error();
    // No request reached the second server, so the hop was refused before it was made and not
    // after its answer came back.
    EXPECT_EQ(elsewhere.requestCount(), 0);
    EXPECT_FALSE(home->failed()) << home->error();
    EXPECT_EQ(home->text(), R"({"a":1})");
    EXPECT_TRUE(loop->failed());
    EXPECT_NE(loop->error().find("redirects"), std::string::npos) << loop->error();
}

TEST_F(HttpTest, AnUntrustedCertificateIsANetworkFailure) {
    server.reply("/json", 200, R"({"a":1})");
    HttpSettings s;
    s.timeoutSeconds = 2.0;
    // This CA did not sign the server's certificate, so the handshake has to fail.
    s.caFile = server.otherCaFile();
    Network& net = engine.addService<Network>(s, NetworkPolicy::everywhere());
    auto r = net.get(server.url("/json"));
    runUntilDone({r});
    ASSERT_TRUE(r->failed());
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
    // The failure comes before any request is sent, so the server has counted none.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpTest, ThePolicyKeepsRequestsOffTheNetwork) {
    server.reply("/json", 200, R"({"a":1})");
    // An engine nobody configured reaches no host at all.
    auto offline = net::get(server.url("/json"));
    // Even a refusal that needs no network is delivered by a frame, so callers meet one order of
    // events in every case.
    EXPECT_FALSE(offline->isDone());
    engine.runFrame(1.0 / 60.0);
    ASSERT_TRUE(offline->failed());
    EXPECT_EQ(offline->error(), "not sent: this run does not use the network");

    HttpSettings s;
    s.caFile = server.caFile();
    Network& net = engine.addService<Network>(s, NetworkPolicy::only({"elsewhere.example", server.host()}));
    auto allowed = net.get(server.url("/json"));
    // The same port under the name localhost. The policy compares host names as written and not
    // the machine behind them, so this one is refused.
    auto otherHost = net.get("https://localhost:" + server.host().substr(server.host().find(':') + 1) + "/json");
    auto plain = net.get("http://" + server.host() + "/json");
    auto spaced = net.get(server.url("/json x"));
    runUntilDone({allowed, otherHost, plain, spaced});
    EXPECT_FALSE(allowed->failed()) << allowed->error();
    EXPECT_EQ(otherHost->error(), "not sent: the host is not one this run may reach");
    EXPECT_EQ(plain->error(), "not sent: only https addresses are requested");
    EXPECT_EQ(spaced->error(), "not sent: only https addresses are requested");
    // Four requests were made to this one server, and only the allowed one arrived; the other
    // three were stopped before sending.
    EXPECT_EQ(server.requestCount(), 1);

    // The placeholders of a build without its settings never reach a resolver, whatever the policy.
    Network& open = engine.addService<Network>(s, NetworkPolicy::everywhere());
    auto placeholder = open.get("https://geo.buslane.example/json");
    auto invalid = open.get("https://weather.invalid:8443/weather");
    runUntilDone({placeholder, invalid});
    EXPECT_EQ(placeholder->error(), "not sent: the host is a placeholder name that never resolves");
    EXPECT_EQ(invalid->error(), "not sent: the host is a placeholder name that never resolves");

    // Letter case does not matter, and the port 443 written out equals an https address without a
    // port.
    EXPECT_TRUE(NetworkPolicy::only({"Geo.Example"}).allows("https://geo.example:443/json"));
    // The listed name must be the whole host; being its beginning is not enough.
    EXPECT_FALSE(NetworkPolicy::only({"geo.example"}).allows("https://geo.example.evil/json"));
    // What stands before the @ is user information, so the host here is evil.example.
    EXPECT_FALSE(NetworkPolicy::only({"geo.example"}).allows("https://geo.example@evil.example/json"));
}

TEST_F(HttpTest, ARequestNobodyWaitsForIsStopped) {
    server.answer("/silent", Answer::with(Mode::NeverAnswer));
    Network& net = install(1.5);
    // The returned pointer is not kept, so nobody outside the service holds the request any more.
    net.get(server.url("/silent"));  // dropped at once, as when its scene ends
    engine.runFrame(1.0 / 60.0);
    // One frame has passed, far less than the 1.5 s time-out, so the request was dropped for want
    // of an owner and not because its time ran out.
    EXPECT_EQ(net.pending(), 0u);
    EXPECT_EQ(net.described(), std::vector<std::string>{"GET " + server.url("/silent") + ": abandoned"});
}

}  // namespace
}  // namespace bl
