#include "platform/render/auto_quality.h"

#include <algorithm>

namespace bl {
namespace {

// Room to spare: the window's worst but one under this share of the budget.
constexpr double kCalmShare = 0.7;
// Far over: more than this share of the budget skips a step on the way down.
constexpr double kFarOverShare = 1.5;
// Windows a step waits after it was left the first time; doubled each time after.
constexpr int kFirstHoldOff = 4;
constexpr int kMostHoldOff = 256;

}  // namespace

void AutoQuality::noteFrame(double ms) {
    if (settle_ > 0) {
        --settle_;
        return;
    }
    frames_[static_cast<std::size_t>(count_++)] = static_cast<float>(ms);
    if (count_ == kWindow) {
        judge();
        count_ = 0;
    }
}

void AutoQuality::judge() {
    ++windows_;
    std::array<float, kWindow> sorted = frames_;
    // The nearest-rank 95th percentile of thirty frames is the second worst.
    std::nth_element(sorted.begin(), sorted.end() - 2, sorted.end());
    const double p95 = sorted[kWindow - 2];
    const int last = static_cast<int>(kSteps.size()) - 1;
    if (p95 > budgetMs_) {
        calm_ = 0;
        climbing_ = false;
        if (step_ == last) return;
        // The step being left waits before it is tried again, longer each time.
        auto& hold = holdOff_[static_cast<std::size_t>(step_)];
        hold = hold == 0 ? kFirstHoldOff : std::min(hold * 2, kMostHoldOff);
        heldOffUntil_[static_cast<std::size_t>(step_)] = windows_ + hold;
        step_ = std::min(last, step_ + (p95 > budgetMs_ * kFarOverShare ? 2 : 1));
        remember();
        return;
    }
    if (p95 >= budgetMs_ * kCalmShare || step_ == 0) {
        calm_ = 0;
        return;
    }
    if (++calm_ < (climbing_ ? 1 : kCalmWindows)) return;
    calm_ = 0;
    if (windows_ < heldOffUntil_[static_cast<std::size_t>(step_ - 1)]) return;
    --step_;
    remember();
}

void AutoQuality::remember() {
    for (Seen& s : seen_)
        if (s.key == scene_ && scene_ != 0) {
            s.step = step_;
            return;
        }
    if (scene_ == 0) return;
    seen_[nextSeen_] = {scene_, step_};
    nextSeen_ = (nextSeen_ + 1) % seen_.size();
}

void AutoQuality::enterScene(std::uint64_t sceneKey) {
    if (sceneKey == scene_) return;
    scene_ = sceneKey;
    count_ = 0;
    calm_ = 0;
    settle_ = kSettleFrames;
    step_ = anyScene_ ? kNewSceneStep : kFirstStep;
    climbing_ = anyScene_;
    anyScene_ = anyScene_ || sceneKey != 0;
    for (const Seen& s : seen_)
        if (s.key == sceneKey && sceneKey != 0) {
            step_ = s.step;
            climbing_ = false;
        }
}

}  // namespace bl
