#pragma once
// What the lap race shows beside its clock and lap counter: the places of the four racers with
// their names, the clock as one readable time ("01:05.3"), what the race pays (said on the
// loading panel, before the start), and a restart for the pause and lose screens.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"

namespace bl {

class GameObject;
class Text;
namespace racekit {
class Track;
}  // namespace racekit

/// The live standings of the lap race, by distance raced (laps round the track and the way
/// along the lap), worked out from where each racer is: the lap race has no race manager.
class LapStandings : public Component {
    BL_COMPONENT(LapStandings)
public:
    struct Racer {
        Ref<GameObject> body;
        std::string name;
        bool isPlayer = false;
    };
    struct Row {
        Ref<Text> position;
        Ref<Text> name;
    };
    const racekit::Track* track = nullptr;
    /// The racers; an inactive body (a vehicle not chosen) takes no place.
    std::vector<Racer> racers;
    /// One row per place, first place first.
    std::vector<Row> rows;
    /// "2 / 4": the player's place (optional).
    Ref<Text> place;
    Rgba playerColor{0.95f, 0.78f, 0.15f, 1.f};
    Rgba normalColor{1.f, 1.f, 1.f, 1.f};

    /// Indexes into racers, first place first (only racers on the track).
    const std::vector<std::size_t>& order() const { return order_; }
    /// The player's place from 1, 0 when the player is not on the track.
    int playerPlace() const { return playerPlace_; }
    /// Metres raced by racer i since the start (negative behind the line at the start).
    float distanceRaced(std::size_t i) const { return i < progress_.size() ? progress_[i].raced : 0.f; }

protected:
    void start() override;
    void fixedUpdate() override;
    void update() override;

private:
    struct Progress {
        int hint = -1;
        int laps = 0;
        float along = 0.f;
        float raced = 0.f;
        bool known = false;
    };
    std::vector<Progress> progress_;
    std::vector<std::size_t> order_;
    int playerPlace_ = 0;
};

/// The lap clock as one time: minutes, seconds and tenths, "01:05.3".
class LapClockText : public Component {
    BL_COMPONENT(LapClockText)
public:
    Ref<Text> text;

protected:
    void start() override;
    void update() override;

private:
    long shown_ = -1;
};

/// Restarts the lap race: the entry fee of the stored difficulty again, or free for a race that
/// pays nothing (entered without a difficulty). Too little money shows notEnoughMoney.
class LapRestart : public Component {
    BL_COMPONENT(LapRestart)
public:
    Ref<GameObject> notEnoughMoney;
    /// The price line on each restart button (optional): "FREE" or "$500".
    std::vector<Ref<Text>> prices;

    /// What a restart costs now: 0 when the race pays nothing.
    static int price();
    /// What a win pays at the stored difficulty, 0 for none: said before the race.
    static int reward();
    /// The line the loading panel says of the race's pay.
    static std::string payLine();

    void Restart();
    /// Closes notEnoughMoney.
    void CloseNotEnoughMoney();

protected:
    void start() override;

private:
    bool leaving_ = false;
};

}  // namespace bl
