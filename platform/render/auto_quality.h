#pragma once
// The AUTO level: watches how long whole frames take and picks the level and the share of the
// window's pixels the scene is drawn at, so that nineteen frames in twenty fit the budget of a
// 60 Hz display. It steps down as soon as a short window of frames runs over, and climbs back
// only after several windows with room to spare; a step that had to be taken back is tried
// again later each time, so a machine at the edge does not flicker between two steps.
//
// The first scene of the process (the title) starts in the middle. A scene never seen after it
// starts at the cheapest step and climbs a step every window with room to spare until it first
// has to step down: its first frames then cost no more than its steady ones, where starting in
// the middle drew a race's first second on two cores at two and a half times its steady cost.
//
// Pure bookkeeping (no clock, no GL): the window's loop hands it each frame's time and the
// device asks it what to draw at.

#include <array>
#include <cstdint>

#include "platform/render/render_quality.h"

namespace bl {

class AutoQuality {
public:
    /// What AUTO draws at: a level and the share of the window's size (0.5 to 1).
    struct Pick {
        RenderQuality level = RenderQuality::High;
        float renderScale = 1.f;
        bool operator==(const Pick&) const = default;
    };

    /// The steps, dearest first.
    static constexpr std::array<Pick, 6> kSteps{{{RenderQuality::High, 1.f},
                                                 {RenderQuality::High, 0.85f},
                                                 {RenderQuality::High, 0.7f},
                                                 {RenderQuality::Low, 0.7f},
                                                 {RenderQuality::Low, 0.6f},
                                                 {RenderQuality::Low, 0.5f}}};
    /// Where the process's first scene starts: the middle, a window away from either end.
    static constexpr int kFirstStep = 2;
    /// Where a later scene never seen before starts.
    static constexpr int kNewSceneStep = static_cast<int>(kSteps.size()) - 1;
    /// Frames judged together.
    static constexpr int kWindow = 30;
    /// Frames after a new scene that are not judged (its first draws, its uploads).
    static constexpr int kSettleFrames = 10;
    /// Windows in a row with room to spare before a step up.
    static constexpr int kCalmWindows = 3;

    explicit AutoQuality(double budgetMs = 1000.0 / 60.0) : budgetMs_(budgetMs) {}

    /// One whole frame's time, in milliseconds.
    void noteFrame(double ms);
    /// A new scene (by a key that tells scenes apart): it starts at the step it last settled
    /// at, or (never seen) in the middle for the first scene and at the cheapest step for a
    /// later one; the frames of the old one are forgotten.
    void enterScene(std::uint64_t sceneKey);

    Pick pick() const { return kSteps[static_cast<std::size_t>(step_)]; }
    int step() const { return step_; }

private:
    void judge();
    void remember();

    double budgetMs_;
    int step_ = kFirstStep;
    std::array<float, kWindow> frames_{};
    int count_ = 0;
    int settle_ = kSettleFrames;
    int calm_ = 0;
    /// Climbing from a new scene's cheapest start: a step up every calm window, until the
    /// first step down.
    bool climbing_ = false;
    bool anyScene_ = false;
    std::int64_t windows_ = 0;
    /// For each step, the window before which it is not tried again, and how long it waits
    /// the next time it has to be left.
    std::array<std::int64_t, kSteps.size()> heldOffUntil_{};
    std::array<int, kSteps.size()> holdOff_{};
    /// The step each of the last few scenes settled at (no allocation: a small ring).
    struct Seen {
        std::uint64_t key = 0;
        int step = kFirstStep;
    };
    std::array<Seen, 8> seen_{};
    std::size_t nextSeen_ = 0;
    std::uint64_t scene_ = 0;
};

}  // namespace bl
