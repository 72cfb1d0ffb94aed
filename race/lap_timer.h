#pragma once
// The lap race's clock and the stored time of the last finished race.
//
// LapTimeManager's clock is one for the whole process: it survives scene changes, counts only
// in frames in which a LapTimeManager is active, and is set back to zero by the finish
// (StartRace) and at each lap race's "GO!" (LapRaceStart), so a race lost or left half-way does
// not hand its time to the next. Tenths of a second carry their sub-tenth remainder into the next second, so the
// clock keeps time at any frame rate.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

class LapTimeManager : public Component {
    BL_COMPONENT(LapTimeManager)
public:
    static inline int MinuteCount = 0;
    static inline int SecondCount = 0;
    /// Tenths of a second, 0 to below 10 after each frame's roll-over.
    static inline float MilliCount = 0.f;
    /// The last text shown for the tenths.
    static inline std::string MilliDisplay;

    /// The clock in seconds (for reports).
    static double seconds() { return MinuteCount * 60.0 + SecondCount + static_cast<double>(MilliCount) / 10.0; }

    Ref<GameObject> MinuteBox;
    Ref<GameObject> SecondBox;
    Ref<GameObject> MilliBox;

    void update() override;

private:
    // What the boxes show, so a text is made only when it changes.
    long shownTenths_ = -1;
    int shownSeconds_ = -1;
    int shownMinutes_ = -1;
};

class DisplayLapTime : public Component {
    BL_COMPONENT(DisplayLapTime)
public:
    int MinCount = 0;
    int SecCount = 0;
    float MilliCount = 0.f;
    Ref<GameObject> MinDisplay;
    Ref<GameObject> SecDisplay;
    Ref<GameObject> MilliDisplay;

    void start() override;
};

/// "05:" for 5, "12:" for 12: minutes or seconds as the clock and the finish show them.
std::string twoDigitsWithColon(int value);

}  // namespace bl
