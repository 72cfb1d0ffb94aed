#include "scenes/track_map_view.h"

#include "platform/engine/game_object.h"
#include "platform/ui/ui_authoring.h"
#include "race/track_map.h"

namespace bl::scenes {

TrackMap& addTrackMap(GameObject& hud, Rgba playerColor, const racekit::Track* track) {
    // Steering pads reach 150 up from the foot; the standings come down to about 380.
    GameObject& box = ui::panel(hud, "TrackMap", ui::at(ui::Anchor::BottomLeft, {20.f, 166.f}, {190.f, 190.f}),
                                rgba(0.f, 0.f, 0.f, 0.35f));
    box.getComponent<Image>()->raycastTarget = false;
    return *box.addComponentWith<TrackMap>([&](TrackMap& m) {
        m.track = track;
        m.area = box.getComponent<RectTransform>();
        m.playerColor = playerColor;
    });
}

}  // namespace bl::scenes
