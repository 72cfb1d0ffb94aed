#pragma once
// The advert service of tests: keeps every request in the order it came, and what would be
// on screen.

#include <string>
#include <vector>

#include "platform/ads/ad_service.h"

namespace bl {

class RecordingAdService : public AdBoard {
public:
    void handle(const AdRequest& request) override;

    const std::vector<AdRequest>& requests() const { return requests_; }
    /// The requests as text, one per request ("show interstitial", ...).
    std::vector<std::string> described() const;
    void clear() { requests_.clear(); }

private:
    std::vector<AdRequest> requests_;
};

/// The desktop's advert service: no adverts, a log line per request and the board state for
/// the screen to draw placeholders from.
class DesktopAdService : public AdBoard {
public:
    void handle(const AdRequest& request) override;
};

}  // namespace bl
