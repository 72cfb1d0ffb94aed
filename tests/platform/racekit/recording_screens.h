#pragma once
// Race screens that write down every call the race kit makes, in order, with the race state at
// the time, so a test can compare the sequence with what the screens expect.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/racekit/race_director.h"
#include "platform/racekit/race_screens.h"

namespace bl::racekit::testing {

class RecordingScreens : public RaceScreens {
public:
    std::vector<std::string> calls;
    /// The race whose state UpdateUIPanels notes down; may stay empty.
    const RaceDirector* director = nullptr;
    bool started = false;

    void awake() override { setCurrent(this); }
    void start() override { started = true; }

    void UpdateUIPanels() override {
        static constexpr const char* kStates[] = {"grid", "racing", "paused", "complete", "knocked out", "replay"};
        calls.push_back(std::string("UpdateUIPanels ") +
                        (director ? kStates[static_cast<int>(director->raceState())] : "-"));
    }
    // The screens clear their standings when they start: a refresh before then would be lost.
    void RefreshInRaceStandings() override {
        calls.push_back(started ? "RefreshInRaceStandings" : "RefreshInRaceStandings before the screens started");
    }
    void SetCountDownText(std::string_view value) override {
        calls.push_back(fmt::format("SetCountDownText {}", value));
    }
    void DisableRacePanelChildren() override { calls.push_back("DisableRacePanelChildren"); }
    void SetFinishedText(std::string_view word) override { calls.push_back(fmt::format("SetFinishedText {}", word)); }
    void SetFailRace(std::string_view title, std::string_view reason) override {
        calls.push_back(fmt::format("SetFailRace {} / {}", title, reason));
    }
    void ShowRaceInfo(std::string_view info, float time, Rgba c) override {
        calls.push_back(fmt::format("ShowRaceInfo {} {} {}{}{}", info, time, c.r, c.g, c.b));
    }
    void ShowDriftRaceInfo(std::string_view info, Rgba c) override {
        calls.push_back(fmt::format("ShowDriftRaceInfo {} {}{}{}{}", info, c.r, c.g, c.b, c.a));
    }
    void ScreenFadeOut(float speed) override { calls.push_back(fmt::format("ScreenFadeOut {}", speed)); }
    void ScreenFadeIn(float speed, std::string_view scene) override {
        calls.push_back(fmt::format("ScreenFadeIn {} {}", speed, scene));
    }

    /// The calls that start with prefix, in order.
    std::vector<std::string> only(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.starts_with(prefix)) out.push_back(c);
        return out;
    }
};

}  // namespace bl::racekit::testing
