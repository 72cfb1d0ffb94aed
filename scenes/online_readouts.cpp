#include "scenes/online_readouts.h"

#include <array>

#include "online/locating.h"
#include "online/skytem.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/ui_authoring.h"

namespace bl::scenes {
namespace {

// Just in front of the back wall (its face is at z = -11.9), high enough to clear the vehicles.
constexpr float kWallZ = -11.8f;
constexpr float kLeftX = -4.f;
constexpr Rgba kLocationColor{0.8f, 0.85f, 0.9f, 1.f};
constexpr Rgba kTemperatureColor{0.95f, 0.78f, 0.15f, 1.f};

/// A line of text on the wall, read from the showroom: a text faces away from its reader, so
/// its right is the wall's -x.
Text3D& wallText(GameObject& parent, std::string name, Vec3 position, float size, Rgba color) {
    Text3D& t = ui::text3d(parent, std::move(name), position, {}, size, color);
    t.gameObject().transform().setEulerAngles({0.f, 180.f, 0.f});
    return t;
}

class WallReadouts : public Component {
    BL_COMPONENT(WallReadouts)
public:
    std::array<Ref<Text3D>, 6> texts;
    Ref<GameObject> shownWith;

protected:
    void update() override {
        const GameObject* with = shownWith.get();
        const bool on = !with || with->activeInHierarchy();
        if (on == shown_) return;
        shown_ = on;
        for (const Ref<Text3D>& t : texts)
            if (Text3D* text = t.get()) text->setEnabled(on);
    }

private:
    bool shown_ = true;
};

}  // namespace

void showReadoutsWith(GameObject& readouts, GameObject& shownWith) {
    if (auto* w = readouts.getComponent<WallReadouts>()) w->shownWith = &shownWith;
}

GameObject& buildOnlineReadouts(Scene& scene) {
    GameObject& where = scene.createObject("Locating");
    // High on the wall, left of the vehicle and near enough the middle to stay in sight on a
    // 4:3 screen, whose view is narrower.
    where.transform().setPosition({kLeftX, -0.8f, kWallZ});
    auto* locating = where.addComponent<Locating>();
    locating->textState = &wallText(where, "State", {0.f, 6.2f, 0.f}, 0.3f, kLocationColor);
    locating->textContinent = &wallText(where, "Continent", {0.f, 5.4f, 0.f}, 0.3f, kLocationColor);
    locating->textCountry = &wallText(where, "Country", {0.f, 4.6f, 0.f}, 0.4f, kLocationColor);
    locating->textCity = &wallText(where, "City", {0.f, 3.7f, 0.f}, 0.3f, kLocationColor);

    GameObject& weather = scene.createObject("Skytem");
    weather.transform().setPosition({kLeftX + 4.5f, -0.8f, kWallZ});
    auto* skytem = weather.addComponent<Skytem>();
    // The number ends where the degree sign begins, whatever its width.
    Text3D& tem = wallText(weather, "Temperature", {0.f, 5.1f, 0.f}, 0.7f, kTemperatureColor);
    tem.anchor = TextAnchor::MiddleRight;
    Text3D& sign = wallText(weather, "Degree", {-0.1f, 5.1f, 0.f}, 0.7f, kTemperatureColor);
    sign.anchor = TextAnchor::MiddleLeft;
    skytem->tem = &tem;
    skytem->sign = &sign;

    GameObject& wall = scene.createObject("WallReadouts");
    wall.addComponentWith<WallReadouts>([&](WallReadouts& w) {
        w.texts = {locating->textState, locating->textContinent, locating->textCountry, locating->textCity, skytem->tem,
                   skytem->sign};
    });
    return wall;
}

}  // namespace bl::scenes
