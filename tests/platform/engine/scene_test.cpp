/*
 * Covers switching scenes, looking objects up, the remembered singleton and spawning from
 * templates. The fixture registers a nearly empty scene 0 and a scene 1 with active, inactive and
 * nested objects, then starts scene 0. Most tests ask for scene 1 and run a frame, because a load
 * request takes effect at the end of a frame and until then the old scene stays active. Errors are
 * expected in some cases and are read back through the log capture.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/engine/templates.h"

namespace bl {
namespace {

class Marker : public Component {
    BL_COMPONENT(Marker)
public:
    // Tells the markers apart, so a lookup's result shows which object it came from.
    int value = 0;
};

class Counter : public Component {
    BL_COMPONENT(Counter)
public:
    // Looks the component up through Singleton, so the remembered pointer has to be given up when
    // its scene goes away.
    static Counter* Instance() { return Singleton<Counter>::instance(); }
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        log::setEcho(false);
        engine.setBuildList({
            {"Startup", [](Scene& s) { s.createObject("Boot"); }},
            {"MainMenu",
             [](Scene& s) {
                 // Marker 1 sits on an active object, 2 on an inactive one with the same tag, and
                 // 3 on a child of the first. Each lookup can thus be told by value or count to
                 // have skipped or included the right ones.
                 auto& a = s.createObject("Player");
                 a.setTag("Player");
                 a.addComponent<Marker>()->value = 1;
                 auto& b = s.createObject("Hidden");
                 b.setTag("Player");
                 b.setActive(false);
                 b.addComponent<Marker>()->value = 2;
                 auto& c = s.createObject("Body", &a);
                 c.setTag("Hi");
                 c.addComponent<Marker>()->value = 3;
                 s.createObject("Count").addComponent<Counter>();
             }},
        });
        engine.startScene(0);
    }
    Engine engine;
    LogCapture logs;
};

TEST_F(SceneTest, LoadByNameAndIndexTakesEffectAtEndOfFrame) {
    EXPECT_TRUE(engine.loadScene("MainMenu"));
    EXPECT_EQ(engine.activeSceneName(), "Startup");
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(engine.activeSceneName(), "MainMenu");
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    // Exactly zero, as the new scene has come in after this frame's time was added.
    EXPECT_EQ(engine.time().timeSinceLevelLoad, 0.0);
}

TEST_F(SceneTest, UnknownSceneLogsAndKeepsRunning) {
    EXPECT_FALSE(engine.loadScene(9));
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    EXPECT_FALSE(engine.loadScene(-1));
    // Shows that none of the refused requests was left pending: an accepted load would have
    // switched scenes here.
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(engine.activeSceneName(), "Startup");
    EXPECT_EQ(logs.count(LogLevel::Error), 3u);
}

TEST_F(SceneTest, AsyncLoadSwitchesOnceLoaded) {
    int loaded = 0;
    // Adds the build index rather than one, so the sum of 1 means scene 1 was announced exactly
    // once.
    auto sub = engine.sceneLoaded.subscribe([&](Scene& s) { loaded += s.buildIndex(); });
    auto load = engine.loadSceneAsync(1);
    // Unlike loadScene, the asynchronous load is not finished after one frame; the switch and
    // isDone come together in the second.
    engine.runFrame(1.0 / 60);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(loaded, 1);
    // The handler refers to a local variable, so it is removed before that variable goes out of
    // scope.
    engine.sceneLoaded.unsubscribe(sub);
}

TEST_F(SceneTest, FindingSkipsInactiveUnlessAsked) {
    engine.loadScene(1);
    engine.runFrame(0);
    Scene& s = engine.activeScene();
    EXPECT_EQ(s.findWithTag("Player")->name(), "Player");
    EXPECT_EQ(s.findGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(s.find("Hidden"), nullptr);
    // A slash in the name walks from parent to child.
    EXPECT_EQ(s.find("Player/Body")->tag(), "Hi");
    EXPECT_EQ(s.findObjectOfType<Marker>()->value, 1);
    EXPECT_EQ(s.findObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(s.findObjectsOfType<Marker>(true).size(), 3u);
    EXPECT_EQ(s.findComponentByClassName("Marker"), s.findObjectOfType<Marker>());
    // The search begins with the object itself, which is why marker 1 is found and not the child's
    // 3.
    EXPECT_EQ(s.findWithTag("Player")->getComponentInChildren<Marker>()->value, 1);
    std::vector<Marker*> all;
    s.findWithTag("Player")->getComponentsInChildren(all);
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(SceneTest, InstanceIsRememberedAndForgottenAcrossScenes) {
    engine.loadScene(1);
    engine.runFrame(0);
    Counter* first = Counter::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Counter::Instance(), first);
    engine.loadScene(0);
    engine.runFrame(0);
    // The object behind first is gone. A pointer still held from the earlier scene would dangle,
    // so the lookup must yield null.
    EXPECT_EQ(Counter::Instance(), nullptr);
    engine.loadScene(1);
    engine.runFrame(0);
    // Not compared with first, since a new object may happen to get the same address.
    EXPECT_NE(Counter::Instance(), nullptr);
}

TEST_F(SceneTest, TemplatesSpawnNamedClones) {
    Templates::add("PlayerCarTest", [](GameObject& root) {
        root.setTag("Player");
        root.addComponent<Marker>()->value = 42;
        root.scene().createObject("Wheel", &root).transform().setLocalPosition({1, 0, 0});
    });
    Scene& s = engine.activeScene();
    GameObject* car = s.instantiate("PlayerCarTest", {0, 0, 10}, eulerToQuat({0, 90, 0}));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "PlayerCarTest(Clone)");
    EXPECT_EQ(car->getComponent<Marker>()->value, 42);
    // The wheel's local (1, 0, 0) turns into (0, 0, -1), and adding the car's position at z = 10
    // gives z = 9.
    Vec3 wheel = car->findChild("Wheel")->transform().position();
    EXPECT_NEAR(wheel.x, 0.f, 1e-5f);
    EXPECT_NEAR(wheel.z, 9.f, 1e-5f) << "a local +x offset turned 90 degrees about y points to -z";
    EXPECT_EQ(s.instantiate("Nope", {}, identityRotation()), nullptr);
    EXPECT_TRUE(logs.contains("No template named Nope", LogLevel::Error));
    // Templates are registered for the whole process, not per scene or engine, so they are cleared
    // for the tests that follow.
    Templates::clear();
}

}  // namespace
}  // namespace bl
