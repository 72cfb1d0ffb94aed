#pragma once
// The automatic gearbox and engine speed of a vehicle. Each forward gear covers a share of the
// top speed; it shifts up near the top of a gear and down well below it (so it never hunts
// between two), and for a moment while it shifts the engine drives nothing.

#include <array>

namespace bl {

struct GearboxTuning {
    int gears = 6;
    /// The share of the top speed at which each gear runs out of revs, lowest first.
    std::array<float, 8> gearTop{0.2f, 0.36f, 0.52f, 0.68f, 0.84f, 1.f, 1.f, 1.f};
    float idleRpm = 800.f;
    float maxRpm = 6500.f;
    float shiftSeconds = 0.25f;
    /// Up when this share of a gear's range is used, down below this share of the lower one.
    float upShiftAt = 0.94f;
    float downShiftAt = 0.75f;
};

class Gearbox {
public:
    explicit Gearbox(GearboxTuning tuning = {}) : tuning_(tuning) {}

    /// Advances by dt seconds: speed is the share of the top speed (0 to 1, forward or back),
    /// throttle 0 to 1.
    void update(float speedShare, float throttle, bool engineRunning, float dt);
    /// How much the gear multiplies the engine's pull: low gears pull hardest.
    float pull() const;

    /// 1 to the number of gears.
    int currentGear() const { return gear_; }
    float rpm() const { return rpm_; }
    /// 0 at idle to 1 at the red line.
    float rpmShare() const;
    bool changingGear() const { return shiftLeft_ > 0.f; }
    const GearboxTuning& tuning() const { return tuning_; }
    void setTuning(const GearboxTuning& tuning);
    void reset();

private:
    float gearTop(int gear) const;
    GearboxTuning tuning_;
    int gear_ = 1;
    float rpm_ = 0.f;
    float shiftLeft_ = 0.f;
};

}  // namespace bl
