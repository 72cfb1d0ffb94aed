#include "platform/traffic/highway.h"

#include <algorithm>
#include <cmath>

namespace bl::highway {

int laneAt(float x) {
    // Lanes counted outwards from the median's edge; the median itself goes to the inner lane.
    float out = std::max(0.f, std::abs(x) - kMedianHalfWidth);
    int fromMiddle = std::clamp(static_cast<int>(out / kLaneWidth), 0, kLanesPerSide - 1);
    return x < 0.f ? kLanesPerSide - 1 - fromMiddle : kLanesPerSide + fromMiddle;
}

}  // namespace bl::highway
