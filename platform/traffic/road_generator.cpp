#include "platform/traffic/road_generator.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/colliders.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_device.h"
#include "platform/render/shapes.h"
#include "platform/traffic/highway.h"
#include "platform/traffic/roadside.h"
#include "platform/traffic/run_views.h"

namespace bl {
namespace {

// The lamps' night parts stay objects of their own: they are switched on for a night run.
struct LampLook {
    MaterialRef lamp = [] {
        MaterialRef m = MaterialLibrary::shared("Road/LampHead", rgba(1.f, 0.85f, 0.55f));
        m->setEmissionColor(rgba(1.f, 0.8f, 0.45f));
        return m;
    }();
    MaterialRef glow = [] {
        MaterialRef m = MaterialLibrary::shared("Road/LampGlow", rgba(1.f, 0.85f, 0.55f, 0.6f));
        m->setEmissionColor(rgba(1.f, 0.8f, 0.45f));
        m->setSoftEdge(true);
        return m;
    }();
    MaterialRef pool = [] {
        MaterialRef m = MaterialLibrary::shared("Road/LampPool", rgba(1.f, 0.8f, 0.5f, 0.4f));
        m->setEmissionColor(rgba(0.6f, 0.45f, 0.25f));
        m->setSoftEdge(true);
        return m;
    }();
};

std::int64_t slotAt(float z) { return static_cast<std::int64_t>(std::lround(z / highway::kPieceLength)); }

}  // namespace

void RoadGenerator::awake() {
    if (pieceCount < 3) pieceCount = 3;
    piecesBehind = std::clamp(piecesBehind, 0, pieceCount - 2);
    Scene& s = scene();
    GameObject& ground = s.createObject("Ground", &gameObject());
    ground.setLayer(kRoadLayer);
    ground.addComponent<PlaneCollider>();
    // The land to the horizon, under the verges; it follows the player in whole tiles of its
    // grass, so the grass does not swim.
    const roadside::RoadsideArt& art = roadside::art();
    GameObject& land = s.createObject("Land", &gameObject());
    // Nothing casts a sun shadow beyond the rails, so the land does not look one up.
    auto* landRenderer = land.addComponent<MeshRenderer>(art.land, art.landMaterial);
    landRenderer->castShadows = false;
    landRenderer->receiveShadows = false;
    land.transform().setPosition({0.f, -0.04f, 0.f});
    land_ = Ref<Transform>(&land.transform());

    float z = -piecesBehind * highway::kPieceLength;
    if (Transform* t = followed()) z += t->position().z;
    firstZ_ = std::floor(z / highway::kPieceLength) * highway::kPieceLength;
    for (int i = 0; i < pieceCount; ++i) {
        GameObject& piece = s.createObject("RoadPiece" + std::to_string(i), &gameObject());
        piece.transform().setPosition({0.f, 0.f, firstZ_ + static_cast<float>(i) * highway::kPieceLength});
        buildPiece(piece, i);
        pieces_.push_back(piece.ref());
        dress(i);
    }
}

void RoadGenerator::start() {
    bool night = false;
    if (auto* run = scene().findObjectOfType<GamePlayView>()) night = run->readout().dayOrNight == RunLighting::Night;
    for (Ref<GameObject>& part : nightParts_)
        if (GameObject* o = part.get()) o->setActive(night);
    roadside::setNight(night);
}

void RoadGenerator::buildPiece(GameObject& piece, int index) {
    static const LampLook look;
    using namespace highway;
    const roadside::RoadsideArt& art = roadside::art();
    const float half = kPieceLength * 0.5f;
    PieceParts parts;
    // The surface is drawn at 0, where the endless plane the wheels touch is.
    piece.addComponent<MeshRenderer>(art.asphalt, art.asphaltMaterial)->castShadows = false;
    GameObject& furniture = piece.scene().createObject("Furniture", &piece);
    // The furniture is long and low: in the sun's map it would cost a whole piece's worth of
    // texels for shadows a rail's width across.
    furniture.addComponent<MeshRenderer>(art.furniture[static_cast<std::size_t>(index % 2)], art.paletteMaterial)
        ->castShadows = false;
    for (int side : {-1, 1}) {
        // The rails' colliders: the beam and posts drawn in the furniture stand on their face.
        GameObject& rail = piece.scene().createObject(side < 0 ? "BarrierLeft" : "BarrierRight", &piece);
        rail.transform().setLocalPosition({static_cast<float>(side) * kBarrierX, kBarrierHeight * 0.5f, half});
        rail.transform().setLocalScale({kBarrierThickness, kBarrierHeight, kPieceLength});
        rail.setLayer(kRoadLayer);
        rail.addComponent<BoxCollider>();
        // A lamp post every other piece on each side, staggered, gives the eye something to
        // judge speed by and a pool of light every forty metres at night.
        if ((index + (side > 0 ? 1 : 0)) % 2 == 0) {
            const float headX = static_cast<float>(side) * (kBarrierX + 1.f - 2.2f);
            nightParts_.push_back(
                shapes::box(piece, "LampHead", {headX, 7.85f, half}, {0.7f, 0.12f, 0.4f}, look.lamp).ref());
            nightParts_.push_back(shapes::plane(piece, "LampPool",
                                                {headX - static_cast<float>(side) * 1.5f, 0.03f, half},
                                                {12.f, 1.f, 16.f}, look.pool)
                                      .ref());
            // A halo round the lamp, facing down the road where the driver looks from.
            nightParts_.push_back(shapes::plane(piece, "LampHalo", {headX, 7.8f, half - 0.3f}, {2.2f, 1.f, 1.4f},
                                                look.glow, {-90.f, 0.f, 0.f})
                                      .ref());
        }
        const std::size_t k = side < 0 ? 0 : 1;
        GameObject& scenery = piece.scene().createObject(side < 0 ? "SceneryLeft" : "SceneryRight", &piece);
        // Beyond the rails the sun's shadows would cost the map more than they show.
        auto* dressing = scenery.addComponent<MeshRenderer>(nullptr, art.sceneryMaterial);
        dressing->castShadows = false;
        dressing->receiveShadows = false;
        parts.scenery[k] = Ref<MeshRenderer>(dressing);
        GameObject& windows = piece.scene().createObject(side < 0 ? "WindowsLeft" : "WindowsRight", &piece);
        auto* lit = windows.addComponent<MeshRenderer>(nullptr, art.windowMaterial);
        lit->castShadows = false;
        lit->receiveShadows = false;
        parts.windows[k] = Ref<MeshRenderer>(lit);
    }
    GameObject& gantry = piece.scene().createObject("Gantry", &piece);
    parts.gantry = Ref<MeshRenderer>(gantry.addComponent<MeshRenderer>(nullptr, art.paletteMaterial));
    parts_.push_back(parts);
}

void RoadGenerator::dress(int index) {
    GameObject* piece = pieces_[static_cast<std::size_t>(index)].get();
    if (!piece || static_cast<std::size_t>(index) >= parts_.size()) return;
    const roadside::RoadsideArt& art = roadside::art();
    const std::int64_t slot = slotAt(piece->transform().localPosition().z);
    PieceParts& parts = parts_[static_cast<std::size_t>(index)];
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& sides = k == 0 ? art.left : art.right;
        parts.dressing[k] = roadside::dressingFor(slot, static_cast<int>(k), static_cast<int>(sides.size()));
        const roadside::SideDressing& d = sides[static_cast<std::size_t>(parts.dressing[k])];
        if (MeshRenderer* r = parts.scenery[k].get()) r->setMesh(parts.far ? d.farScenery : d.scenery);
        // A side without a building has no windows: a renderer with no mesh draws nothing.
        if (MeshRenderer* r = parts.windows[k].get()) r->setMesh(d.windows);
    }
    const int gantry = roadside::gantryFor(slot, static_cast<int>(art.gantries.size()));
    if (MeshRenderer* r = parts.gantry.get())
        r->setMesh(gantry < 0 ? nullptr : art.gantries[static_cast<std::size_t>(gantry)]);
}

Transform* RoadGenerator::followed() {
    if (!target) {
        if (GameObject* player = scene().findWithTag("Player")) target = Ref<Transform>(&player->transform());
    }
    return target.get();
}

void RoadGenerator::update() {
    Transform* t = followed();
    if (!t || pieces_.empty()) return;
    const float z = t->position().z;
    const float keepFrom = z - static_cast<float>(piecesBehind) * highway::kPieceLength;
    // Leapfrog the rearmost piece to the front while it lies wholly behind what we keep.
    int moves = 0;
    while (firstZ_ + highway::kPieceLength < keepFrom && moves < pieceCount) {
        GameObject* piece = pieces_[static_cast<std::size_t>(first_)].get();
        float newZ = firstZ_ + static_cast<float>(pieceCount) * highway::kPieceLength;
        if (piece) piece->transform().setPosition({0.f, 0.f, newZ});
        dress(first_);
        first_ = (first_ + 1) % pieceCount;
        firstZ_ += highway::kPieceLength;
        ++moves;
    }
    // A teleport far ahead (or back) skips leapfrogging: lay the whole ring out again.
    if (moves == pieceCount || firstZ_ > keepFrom + highway::kPieceLength) {
        firstZ_ = std::floor(keepFrom / highway::kPieceLength) * highway::kPieceLength;
        for (int i = 0; i < pieceCount; ++i) {
            GameObject* piece = pieces_[static_cast<std::size_t>((first_ + i) % pieceCount)].get();
            if (piece)
                piece->transform().setPosition({0.f, 0.f, firstZ_ + static_cast<float>(i) * highway::kPieceLength});
            dress((first_ + i) % pieceCount);
        }
    }
    refineDressing(z);
    if (Transform* land = land_.get()) {
        const float tile = roadside::art().landTile;
        land->setPosition({0.f, land->position().y, std::floor(z / tile) * tile});
    }
}

void RoadGenerator::refineDressing(float followedZ) {
    const roadside::RoadsideArt& art = roadside::art();
    const RenderService* render = engine().findService<RenderService>();
    const bool full = !render || settingsFor(render->quality()).fullScenery;
    for (std::size_t i = 0; i < parts_.size() && i < pieces_.size(); ++i) {
        const GameObject* piece = pieces_[i].get();
        if (!piece) continue;
        PieceParts& parts = parts_[i];
        const bool far = !full || piece->transform().localPosition().z - followedZ > roadside::kFullDetailAhead;
        if (far == parts.far) continue;
        parts.far = far;
        for (std::size_t k = 0; k < 2; ++k) {
            const auto& sides = k == 0 ? art.left : art.right;
            const roadside::SideDressing& d = sides[static_cast<std::size_t>(parts.dressing[k])];
            if (MeshRenderer* r = parts.scenery[k].get()) r->setMesh(far ? d.farScenery : d.scenery);
        }
    }
}

float RoadGenerator::startZ() const { return firstZ_; }
float RoadGenerator::endZ() const { return firstZ_ + static_cast<float>(pieceCount) * highway::kPieceLength; }

}  // namespace bl
