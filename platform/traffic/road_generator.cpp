#include "platform/traffic/road_generator.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/colliders.h"
#include "platform/render/material.h"
#include "platform/render/shapes.h"
#include "platform/traffic/highway.h"
#include "platform/traffic/run_views.h"

namespace bl {
namespace {

struct RoadLook {
    MaterialRef asphalt = MaterialLibrary::shared("Road/Asphalt", rgba(0.22f, 0.22f, 0.24f));
    MaterialRef paint = MaterialLibrary::shared("Road/Lines", rgba(0.95f, 0.95f, 0.9f));
    MaterialRef edge = MaterialLibrary::shared("Road/EdgeLine", rgba(0.95f, 0.8f, 0.2f));
    MaterialRef barrier = MaterialLibrary::shared("Road/Barrier", rgba(0.7f, 0.72f, 0.75f));
    MaterialRef grass = MaterialLibrary::shared("Road/Verge", rgba(0.25f, 0.45f, 0.2f));
    MaterialRef post = MaterialLibrary::shared("Road/Post", rgba(0.35f, 0.35f, 0.38f));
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

}  // namespace

void RoadGenerator::awake() {
    if (pieceCount < 3) pieceCount = 3;
    piecesBehind = std::clamp(piecesBehind, 0, pieceCount - 2);
    Scene& s = scene();
    GameObject& ground = s.createObject("Ground", &gameObject());
    ground.setLayer(kRoadLayer);
    ground.addComponent<PlaneCollider>();

    float z = -piecesBehind * highway::kPieceLength;
    if (Transform* t = followed()) z += t->position().z;
    firstZ_ = std::floor(z / highway::kPieceLength) * highway::kPieceLength;
    for (int i = 0; i < pieceCount; ++i) {
        GameObject& piece = s.createObject("RoadPiece" + std::to_string(i), &gameObject());
        piece.transform().setPosition({0.f, 0.f, firstZ_ + static_cast<float>(i) * highway::kPieceLength});
        buildPiece(piece, i);
        pieces_.push_back(piece.ref());
    }
}

void RoadGenerator::start() {
    bool night = false;
    if (auto* run = scene().findObjectOfType<GamePlayView>()) night = run->readout().dayOrNight == RunLighting::Night;
    for (Ref<GameObject>& part : nightParts_)
        if (GameObject* o = part.get()) o->setActive(night);
}

void RoadGenerator::buildPiece(GameObject& piece, int index) {
    static const RoadLook look;
    using namespace highway;
    const float half = kPieceLength * 0.5f;
    // The surface is drawn a hair below 0; the endless plane at 0 is what the wheels touch.
    shapes::box(piece, "Asphalt", {0.f, -0.05f, half}, {2.f * kRoadHalfWidth + 1.f, 0.1f, kPieceLength}, look.asphalt);
    shapes::box(piece, "VergeLeft", {-kRoadHalfWidth - 15.f, -0.06f, half}, {28.f, 0.1f, kPieceLength}, look.grass);
    shapes::box(piece, "VergeRight", {kRoadHalfWidth + 15.f, -0.06f, half}, {28.f, 0.1f, kPieceLength}, look.grass);
    // The double line between the carriageways, where vehicles are put back: paint only.
    shapes::box(piece, "MedianLineA", {-kMedianHalfWidth + 0.1f, 0.005f, half}, {0.15f, 0.01f, kPieceLength},
                look.edge);
    shapes::box(piece, "MedianLineB", {kMedianHalfWidth - 0.1f, 0.005f, half}, {0.15f, 0.01f, kPieceLength}, look.edge);
    for (int side : {-1, 1}) {
        for (int divider = 1; divider < kLanesPerSide; ++divider) {
            float x = static_cast<float>(side) * (kMedianHalfWidth + static_cast<float>(divider) * kLaneWidth);
            for (int dash = 0; dash < 4; ++dash)
                shapes::box(piece, "Dash", {x, 0.005f, 2.5f + 10.f * static_cast<float>(dash)}, {0.12f, 0.01f, 3.f},
                            look.paint);
        }
        float edgeX = static_cast<float>(side) * (kRoadHalfWidth - 0.2f);
        shapes::box(piece, "EdgeLine", {edgeX, 0.005f, half}, {0.15f, 0.01f, kPieceLength}, look.paint);
        GameObject& rail = shapes::box(piece, side < 0 ? "BarrierLeft" : "BarrierRight",
                                       {static_cast<float>(side) * kBarrierX, kBarrierHeight * 0.5f, half},
                                       {kBarrierThickness, kBarrierHeight, kPieceLength}, look.barrier);
        rail.setLayer(kRoadLayer);
        rail.addComponent<BoxCollider>();
        // A lamp post every other piece on each side, staggered, gives the eye something to
        // judge speed by and a pool of light every forty metres at night.
        if ((index + (side > 0 ? 1 : 0)) % 2 == 0) {
            float postX = static_cast<float>(side) * (kBarrierX + 1.f);
            shapes::box(piece, "Post", {postX, 4.f, half}, {0.25f, 8.f, 0.25f}, look.post);
            shapes::box(piece, "PostArm", {postX - static_cast<float>(side) * 1.2f, 8.f, half}, {2.4f, 0.2f, 0.3f},
                        look.post);
            const float headX = postX - static_cast<float>(side) * 2.2f;
            shapes::box(piece, "LampHousing", {headX, 7.98f, half}, {0.8f, 0.16f, 0.45f}, look.post);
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
    }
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
        }
    }
}

float RoadGenerator::startZ() const { return firstZ_; }
float RoadGenerator::endZ() const { return firstZ_ + static_cast<float>(pieceCount) * highway::kPieceLength; }

}  // namespace bl
