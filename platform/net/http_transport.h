#pragma once
// What moves the bytes of the network service's requests: libcurl on a worker thread on the
// desktop (http_curl.cpp), the browser's fetch on the page's one thread on the web
// (http_fetch.cpp). The service keeps the policy, the record and the hand-over at the end of a
// frame; a transport only runs the transfers it is given under the settings' limits.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http.h"

namespace bl {

class HttpTransport {
public:
    struct Finished {
        std::uint64_t id;
        bool failed;
        long status;
        std::string body;
        std::string error;
    };

    virtual ~HttpTransport() = default;
    /// Starts a GET of an address the service has already checked.
    virtual void add(std::uint64_t id, std::string url) = 0;
    /// Stops a transfer nobody waits for; it is never reported.
    virtual void cancel(std::uint64_t id) = 0;
    /// Moves the transfers finished since the last call into `out` (which it replaces).
    virtual void takeFinished(std::vector<Finished>& out) = 0;
    /// Blocks until every transfer started has finished, where the transport can block.
    virtual void waitIdle() = 0;
};

/// `policy` is met by every redirect hop too, where the transport follows them itself.
std::unique_ptr<HttpTransport> makeHttpTransport(const HttpSettings& settings, const NetworkPolicy& policy);

}  // namespace bl
