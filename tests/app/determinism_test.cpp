/*
 * Plays the same seeded run twice and compares a hash of the world after every frame, so a
 * difference is caught at the frame where it first shows. Each run gets its own temporary save,
 * the same random seed and a fixed time step, with the autopilot service added in place of live
 * input. The hash covers object transforms, moving bodies, the player's readout and the save
 * entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/traffic/run_views.h"
#include "platform/ui/ui_input.h"
#include "scenes/build_list.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

/// FNV-1a over the bytes of the world a player could see change.
class WorldHash {
public:
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the value, so it suits only types without pointers or padding; 0.f
    // and -0.f count as different.
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

std::uint64_t hashWorld(Engine& engine, const SaveStore& store) {
    WorldHash h;
    Scene& scene = engine.activeScene();
    h.add(scene.buildIndex());
    for (const auto& o : scene.objects()) {
        const Transform& t = o->transform();
        h.add(t.localPosition());
        h.add(t.localRotation());
        h.add(o->activeSelf());
        // Bodies outside the physics world add nothing, so entering or leaving it also changes the
        // bytes hashed.
        if (auto* body = o->getComponent<Rigidbody>(); body && body->inWorld()) {
            h.add(body->velocity());
            h.add(body->angularVelocity());
        }
    }
    if (auto* player = scene.findObjectOfType<PlayerRunView>()) {
        PlayerRunReadout r = player->readout();
        for (float f :
             {r.score, r.speed, r.distance, r.highSpeedTotal, r.opposideDirectionTotal, r.timeLeft, r.bombHealth})
            h.add(f);
        for (int i : {r.combo, r.nearMisses, r.crashes, r.money}) h.add(i);
    }
    for (const SaveEntry& e : store.entries()) {
        h.add(e.key.data(), e.key.size());
        std::visit(
            [&](const auto& v) {
                // A string's own bytes hold a heap address that can differ between equal runs, so
                // its characters are hashed instead.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                    h.add(v.data(), v.size());
                else
                    h.add(v);
            },
            e.value);
    }
    return h.value();
}

std::vector<std::uint64_t> seededRun(int mode, int frames) {
    testing::TempDir dir;
    auto store = SaveStore::open(dir / "save.db");
    SaveStore::setActive(store.get());
    store->setInt(keys::selectedModeIndex, mode);
    // Seeded before the engine exists, so that draws made while the scene is set up repeat too.
    Random::seed(42);
    std::vector<std::uint64_t> hashes;
    {
        // This scope destroys the engine while the store is still active and open.
        Engine engine;
        scenes::registerTemplates();
        engine.setBuildList(scenes::buildList());
        enableUiInput(engine);
        engine.addService<Autopilot>();
        engine.startScene(scene_table::kHighwayDay);
        hashes.reserve(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            engine.runFrame(1.0 / 60);
            hashes.push_back(hashWorld(engine, *store));
        }
    }
    SaveStore::setActive(nullptr);
    return hashes;
}

TEST(DeterminismTest, TheSameSeededRunRepeatsFrameByFrame) {
    log::setEcho(false);
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        // At 60 frames a second, 2400 frames are 40 seconds of play.
        auto first = seededRun(mode, 2400);
        auto second = seededRun(mode, 2400);
        ASSERT_EQ(first.size(), second.size());
        for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "the runs part at frame " << i;
    }
}

}  // namespace
}  // namespace bl
