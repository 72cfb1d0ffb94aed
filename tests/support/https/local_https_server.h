#pragma once
// An HTTPS server on 127.0.0.1 for the web lookups' tests, with a certificate made for it in a
// temporary folder. Each path answers the way the test tells it to: a reply, an answer that
// never comes, a body that trickles in a byte a second, a redirect.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace httplib {
class SSLServer;
}

namespace bl::testing {

/// A self-signed certificate for 127.0.0.1 and its key, as PEM files.
struct TestCertificate {
    std::string certFile;
    std::string keyFile;
};
/// Writes a new certificate and key into dir under the given base name.
TestCertificate makeCertificate(const TempDir& dir, const std::string& name);

class LocalHttpsServer {
public:
    enum class Mode { Reply, NeverAnswer, Trickle, Chunked, Redirect };
    struct Answer {
        Mode mode = Mode::Reply;
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        /// Redirect: the Location header.
        std::string location;

        static Answer with(Mode mode, int status = 200, std::string body = {}) {
            Answer a;
            a.mode = mode;
            a.status = status;
            a.body = std::move(body);
            return a;
        }
        static Answer redirect(int status, std::string location) {
            Answer a = with(Mode::Redirect, status);
            a.location = std::move(location);
            return a;
        }
    };

    LocalHttpsServer();
    ~LocalHttpsServer();
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    void answer(const std::string& path, Answer a);
    void reply(const std::string& path, int status, std::string body) {
        answer(path, Answer::with(Mode::Reply, status, std::move(body)));
    }

    /// "127.0.0.1:<port>".
    std::string host() const;
    std::string url(const std::string& path) const { return "https://" + host() + path; }
    /// The certificate the server presents: trusting it makes the server trusted.
    const std::string& caFile() const { return cert_.certFile; }
    /// A certificate of another key: trusting only it leaves the server untrusted.
    const std::string& otherCaFile() const { return other_.certFile; }
    /// Requests received so far, at any path.
    int requestCount() const;

    /// A port on 127.0.0.1 where nothing listens (connections are refused).
    static int closedPort();

private:
    TempDir dir_;
    TestCertificate cert_;
    TestCertificate other_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stop_ = false;
    int requests_ = 0;
    std::map<std::string, Answer> answers_;
};

}  // namespace bl::testing
