/*
 * Runs a small TLS server on a loopback port, with throwaway self-signed certificates, and gives
 * each GET path the behaviour a test registered for it. The constructor writes the certificates,
 * installs one catch-all handler and starts the listening thread. The handler looks its answer up
 * under mutex_, which also guards the request count and stop_. Handlers that stall wait on
 * stopping_, so the destructor can wake them before it joins the thread.
 */
#include "tests/support/https/local_https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include <httplib.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace bl::testing {
namespace {

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so ext is still freed here.
void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

void writePem(const std::string& path, auto write) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    // The PEM writers return 1 on success. The file is closed before the result is acted on, so a
    // failed write leaves no open handle.
    const bool ok = write(f) == 1;
    std::fclose(f);
    if (!ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace

TestCertificate makeCertificate(const TempDir& dir, const std::string& name) {
    // Certificates made here share one issuer name, so each takes the next serial to stay
    // distinct.
    static long serial = 1;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("cannot make a key");
    // X.509 versions count from zero: 2 means v3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Starts a minute in the past, so a slight clock difference doesn't make the certificate not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, subject);
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // Clients connecting by IP address match this entry, not a DNS name.
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers every field set above.
    X509_sign(cert, key, EVP_sha256());

    TestCertificate out{(dir / (name + ".crt")).string(), (dir / (name + ".key")).string()};
    writePem(out.certFile, [&](FILE* f) { return PEM_write_X509(f, cert); });
    writePem(out.keyFile, [&](FILE* f) { return PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

LocalHttpsServer::LocalHttpsServer() : cert_(makeCertificate(dir_, "server")), other_(makeCertificate(dir_, "other")) {
    server_ = std::make_unique<httplib::SSLServer>(cert_.certFile.c_str(), cert_.keyFile.c_str());
    if (!server_->is_valid()) throw std::runtime_error("the test server could not load its certificate");
    // One request a connection, so that stopping never waits out an idle keep-alive.
    server_->set_keep_alive_max_count(1);
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Answer a;
        {
            // Held only while counting and copying the answer: replying or stalling under it would
            // block other requests. Unknown paths are counted too.
            std::lock_guard lock(mutex_);
            ++requests_;
            auto it = answers_.find(req.path);
            if (it == answers_.end()) {
                res.status = 404;
                res.set_content(R"({"error":"no such path"})", "application/json");
                return;
            }
            a = it->second;
        }
        res.status = a.status;
        switch (a.mode) {
            case Mode::Reply: res.set_content(a.body, a.contentType); break;
            case Mode::Redirect: res.set_redirect(a.location, a.status); break;
            case Mode::NeverAnswer: {
                std::unique_lock lock(mutex_);
                // Waiting releases mutex_, so other requests and the destructor can still take it.
                stopping_.wait(lock, [this] { return stop_; });
                break;
            }
            case Mode::Chunked:
                // The provider runs after this handler returns, so it owns a copy of the body. A
                // 2500-byte body goes out as 1000, 1000 and 500.
                res.set_chunked_content_provider(a.contentType, [body = a.body](std::size_t, httplib::DataSink& sink) {
                    for (std::size_t at = 0; at < body.size(); at += 1000)
                        if (!sink.write(body.data() + at, std::min<std::size_t>(1000, body.size() - at))) return false;
                    sink.done();
                    return true;
                });
                break;
            case Mode::Trickle:
                res.set_chunked_content_provider(
                    a.contentType, [this, body = a.body](std::size_t offset, httplib::DataSink& sink) {
                        // offset counts the bytes already sent, and each call sends one more. A
                        // false return aborts the transfer, which happens as soon as stop_ is set.
                        if (offset >= body.size()) {
                            sink.done();
                            return true;
                        }
                        if (!sink.write(body.data() + offset, 1)) return false;
                        std::unique_lock lock(mutex_);
                        return !stopping_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; });
                    });
                break;
        }
    });
    // Binding before the thread starts means port_ is known once the constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server could not bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() does nothing to a server that has not begun listening, so wait until it has.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpsServer::~LocalHttpsServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so a handler about to wait cannot miss it; stalled handlers must
        // finish before the join can.
        stop_ = true;
    }
    stopping_.notify_all();
    server_->stop();
    thread_.join();
}

void LocalHttpsServer::answer(const std::string& path, Answer a) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(a);
}

std::string LocalHttpsServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

int LocalHttpsServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int LocalHttpsServer::closedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one, which getsockname reads back. The result is 0 if
    // either call fails.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(s);
    return port;
}

}  // namespace bl::testing
