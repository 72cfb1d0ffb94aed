#pragma once
// The small map of the circuit in a corner of the race screen: the lap's outline drawn from
// the track itself, and a dot for every racer where it is now, the player's in the player's
// colour and the leader ringed. The racers come from the race manager's rank board, or, in the
// lap race (which has no race manager), from its own standings. A switch on the settings'
// CONTROLS page turns it off; the choice is kept in the save.

#include <cstddef>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/render/color.h"

namespace bl {

class GameObject;
class Image;
class LapStandings;
class RectTransform;
class Text;
namespace racekit {
class Track;
}  // namespace racekit

class TrackMap : public Component {
    BL_COMPONENT(TrackMap)
public:
    /// The circuit; when empty, the active race manager's track is taken at the start.
    const racekit::Track* track = nullptr;
    /// The lap race's standings; when empty, the active race manager's rank board is read.
    Ref<LapStandings> lapStandings;
    /// The map's rectangle (point-anchored): the outline and the dots are laid inside it.
    Ref<RectTransform> area;
    Rgba playerColor{0.f, 1.f, 0.f, 1.f};
    Rgba racerColor{1.f, 1.f, 1.f, 1.f};
    Rgba leaderColor{1.f, 0.3f, 0.2f, 1.f};  // apart from both player colours (green, gold)
    Rgba outlineColor{1.f, 1.f, 1.f, 0.55f};

    static constexpr int kOutlineSegments = 56;
    static constexpr int kMaxDots = 12;
    static constexpr float kDotSize = 12.f;

    /// Where a world point falls on the map, in the area's units from its centre.
    Vec2 mapPoint(Vec3 world) const;

    struct Shown {
        const GameObject* racer = nullptr;
        Ref<Image> dot;
        bool isPlayer = false;
    };
    /// The dots shown this frame, in place order (the leader first).
    const std::vector<Shown>& shown() const { return shown_; }
    /// The ring behind the leader's dot.
    Image* leaderMark() const;

protected:
    void start() override;
    void lateUpdate() override;

private:
    void build();
    void place(const GameObject& racer, bool isPlayer);

    bool built_ = false;
    Vec2 centre_{0.f};
    float scale_ = 1.f;
    std::vector<Ref<Image>> dots_;  // the other racers'
    std::size_t nextDot_ = 0;
    bool playerPlaced_ = false;
    Ref<Image> playerDot_;
    Ref<Image> leader_;
    std::vector<Shown> shown_;
};

/// The CONTROLS page's switch of the track map: a tap turns it on or off for every race.
class TrackMapSwitch : public Component {
    BL_COMPONENT(TrackMapSwitch)
public:
    Ref<Text> caption;
    void toggle();

protected:
    void start() override;

private:
    void show();
};

/// Whether the save has the track map on (the default).
bool trackMapOn();

}  // namespace bl
