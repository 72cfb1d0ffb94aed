#include "platform/traffic/highway.h"

#include <algorithm>
#include <cmath>

namespace bl::highway {

int laneAt(float x) {
    int lane = static_cast<int>(std::lround(x / kLaneWidth + 2.5f));
    return std::clamp(lane, 0, kLaneCount - 1);
}

}  // namespace bl::highway
