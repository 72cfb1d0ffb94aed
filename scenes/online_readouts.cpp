#include "scenes/online_readouts.h"

#include <string>

#include "online/locating.h"
#include "online/skytem.h"
#include "online/wall_readouts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"
#include "platform/ui/ui_authoring.h"

namespace bl::scenes {
namespace {

// The read-outs are lines on a screen hung on the back wall (its face is at z = -11.9), left of
// the vehicle: a garage's notice board, not words floating in the room. The board's middle is
// where the wall stays in sight beside the vehicle on a 4:3 screen, whose view is narrowest,
// and clear of the title above and the buttons below on every screen.
constexpr float kWallZ = -11.9f;
constexpr Vec3 kBoardCentre{-2.f, 4.1f, kWallZ + 0.06f};
constexpr Vec2 kBoardSize{6.f, 2.2f};
constexpr Rgba kLocationColor{0.8f, 0.85f, 0.9f, 1.f};
constexpr Rgba kTemperatureColor{0.95f, 0.78f, 0.15f, 1.f};

/// A line of text on the board, read from the showroom: a text faces away from its reader, so
/// its right is the wall's -x. Positions are the board's own, from its middle.
Text3D& boardText(GameObject& parent, std::string name, Vec2 at, float size, Rgba color, TextAnchor anchor) {
    Text3D& t = ui::text3d(parent, std::move(name), {at.x, at.y, 0.07f}, {}, size, color);
    t.gameObject().transform().setEulerAngles({0.f, 180.f, 0.f});
    t.anchor = anchor;
    return t;
}

}  // namespace

void showReadoutsWith(GameObject& readouts, GameObject& shownWith) {
    if (auto* w = readouts.getComponent<WallReadouts>()) w->shownWith = &shownWith;
}

GameObject& buildOnlineReadouts(Scene& scene) {
    GameObject& board = scene.createObject("StatusBoard");
    board.transform().setPosition(kBoardCentre);
    const MaterialRef frame = MaterialLibrary::shared("Garage/BoardFrame", rgba(0.22f, 0.23f, 0.26f));
    const MaterialRef face = MaterialLibrary::shared("Garage/BoardFace", rgba(0.02f, 0.025f, 0.03f));
    const MaterialRef trim = MaterialLibrary::shared("Garage/BoardTrim", rgba(0.95f, 0.78f, 0.15f));
    shapes::box(board, "Frame", {0.f, 0.f, 0.f}, {kBoardSize.x + 0.2f, kBoardSize.y + 0.2f, 0.06f}, frame);
    shapes::box(board, "Face", {0.f, 0.f, 0.03f}, {kBoardSize.x, kBoardSize.y, 0.04f}, face);
    shapes::box(board, "Trim", {0.f, kBoardSize.y * 0.5f + 0.1f, 0.04f}, {kBoardSize.x + 0.2f, 0.08f, 0.04f}, trim);

    // Where the player is on the left of the board, from its left edge (the wall's +x). The
    // lookup's state ("Locating...", "No Internet") is across the middle while the other lines
    // are empty, and empty once they are filled.
    const float left = kBoardSize.x * 0.5f - 0.3f;
    // The lookups stand apart from the board, which hides with the main screen: a hidden object
    // would stop their routines.
    GameObject& where = scene.createObject("Locating");
    where.transform().setPosition(kBoardCentre);
    auto* locating = where.addComponent<Locating>();
    locating->textCountry = &boardText(where, "Country", {left, 0.55f}, 0.26f, colors::white, TextAnchor::MiddleLeft);
    locating->textState = &boardText(where, "State", {0.f, 0.f}, 0.26f, kLocationColor, TextAnchor::MiddleCenter);
    locating->textCity = &boardText(where, "City", {left, 0.f}, 0.2f, kLocationColor, TextAnchor::MiddleLeft);
    locating->textContinent =
        &boardText(where, "Continent", {left, -0.55f}, 0.2f, kLocationColor, TextAnchor::MiddleLeft);

    // The temperature large at the right; the number ends where the degree sign begins,
    // whatever its width.
    GameObject& weather = scene.createObject("Skytem");
    weather.transform().setPosition(kBoardCentre);
    auto* skytem = weather.addComponent<Skytem>();
    const float right = -kBoardSize.x * 0.5f + 0.6f;
    skytem->tem = &boardText(weather, "Temperature", {right, 0.f}, 0.4f, kTemperatureColor, TextAnchor::MiddleRight);
    skytem->sign = &boardText(weather, "Degree", {right - 0.1f, 0.f}, 0.4f, kTemperatureColor, TextAnchor::MiddleLeft);

    GameObject& wall = scene.createObject("WallReadouts");
    wall.addComponentWith<WallReadouts>([&](WallReadouts& w) {
        w.texts = {locating->textState, locating->textContinent, locating->textCountry, locating->textCity, skytem->tem,
                   skytem->sign};
        w.board = &board;
        for (std::size_t i = 0; i < w.places.size(); ++i) {
            const Ref<Text3D> place = i == 0   ? locating->textCountry
                                      : i == 1 ? locating->textCity
                                               : locating->textContinent;
            w.places[i] = {place, place ? place->characterSize : 0.f};
        }
    });
    return wall;
}

}  // namespace bl::scenes
