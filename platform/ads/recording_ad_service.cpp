/*
 * Records or logs each request, then passes it to AdBoard::handle; without that call the banner
 * and interstitial state would no longer follow the requests.
 */
#include "platform/ads/recording_ad_service.h"

#include "platform/engine/log.h"

namespace bl {

void RecordingAdService::handle(const AdRequest& request) {
    requests_.push_back(request);
    AdBoard::handle(request);
}

std::vector<std::string> RecordingAdService::described() const {
    std::vector<std::string> out;
    out.reserve(requests_.size());
    for (const AdRequest& r : requests_) out.push_back(r.describe());
    return out;
}

void DesktopAdService::handle(const AdRequest& request) {
    log::info("Advert: " + request.describe());
    AdBoard::handle(request);
}

}  // namespace bl
