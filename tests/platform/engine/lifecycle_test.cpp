/*
 * Checks the order in which the engine calls a component's hooks, and when objects become active,
 * inactive or destroyed. Small components append "label:hook" strings to a journal that the
 * fixture owns, and each test drives the engine by hand with runFrame and compares the strings
 * gathered since the last take(). Scenes are built by a lambda passed to load(), which starts
 * scene 0 and leaves an empty scene 1 to switch to. Frame lengths are chosen against a fixed step
 * of 0.02 s, so that the number of fixedUpdate calls is known beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bl {
namespace {

// A global, because components are created by the engine and have no link to the fixture. It
// points at the fixture's events from SetUp to TearDown and is null outside that span.
std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
    BL_COMPONENT(Recorder)
public:
    std::string label = "r";
    // Starts at a value that differs from field's default, so a test can tell an awake that never
    // ran (-1) from one that ran before the field was set (0).
    int seenField = -1;  // set by the author; awake must already see it
    int field = 0;
    void awake() override {
        seenField = field;
        note("awake");
    }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onMessage(std::string_view m) override { note(std::string("msg:") + std::string(m)); }

private:
    // The null check matters at teardown: gtest calls TearDown before it destroys the fixture, so
    // a hook that fires while the engine member is being destroyed finds no journal and writes
    // nothing.
    void note(const std::string& what) {
        if (journal) journal->push_back(label + ":" + what);
    }
};

/// Has per-frame work in lateUpdate only.
class LateOnly : public Component {
    BL_COMPONENT(LateOnly)
public:
    void lateUpdate() override {
        if (journal) journal->push_back("l:late");
    }
};

/// Has no per-frame work at all, like a renderer or a collider.
class Quiet : public Component {
    BL_COMPONENT(Quiet)
};

/// Keeps its per-frame work out of its public face.
class HiddenUpdate : public Component {
    BL_COMPONENT(HiddenUpdate)
protected:
    // Protected, so outside code cannot name it through HiddenUpdate, while a virtual call through
    // the base class still reaches it. The engine has to notice this override too.
    void update() override {
        if (journal) journal->push_back("h:update");
    }
};

/// Gets its per-frame work from the class it derives from.
class InheritsLate : public LateOnly {
    // Declares no hook itself. A pointer taken as &InheritsLate::lateUpdate has LateOnly's member
    // type, so the override has to be recognised although it sits one class up.
    BL_COMPONENT(InheritsLate)
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        journal = &events;
    }
    void TearDown() override { journal = nullptr; }
    // The ASSERT inside returns from this helper alone, so a failed start marks the test as failed
    // but its body runs on. The builder may capture the test's locals by reference, since the
    // scene is built within this call.
    void load(std::function<void(Scene&)> build) {
        engine.setBuildList({{"Test", std::move(build)}, {"Other", [](Scene&) {}}});
        ASSERT_TRUE(engine.startScene(0));
    }
    // Hands over the entries and leaves events empty in the same place, so the journal pointer
    // stays valid and the next expectation covers just what happened since.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    Engine engine;
};

TEST_F(LifecycleTest, FrameOrderFromAwakeToDestroy) {
    // The label is set after addComponent returns, yet the journal shows "a:awake" and not
    // "r:awake": during a scene build, awake waits until the builder has finished.
    load([](Scene& s) { s.createObject("A").addComponent<Recorder>()->label = "a"; });
    EXPECT_EQ(take(), (std::vector<std::string>{"a:awake", "a:enable"}));
    engine.runFrame(0.02);  // exactly one fixed step
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late"}));
    // The request takes effect at the end of the frame. The old scene therefore still runs its
    // fixed, update and late hooks once more before disable and destroy, and start does not come a
    // second time.
    engine.loadScene(1);
    engine.runFrame(0.02);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:fixed", "a:update", "a:late", "a:disable", "a:destroy"}));
}

TEST_F(LifecycleTest, HooksLeftToTheBaseAreDroppedWithoutChangingTheOrderOfTheRest) {
    GameObject* a = nullptr;
    load([&](Scene& s) {
        a = &s.createObject("A");
        a->addComponent<Recorder>()->label = "a";
        s.createObject("Q").addComponent<Quiet>();
        s.createObject("L").addComponent<LateOnly>();
        s.createObject("B").addComponent<Recorder>()->label = "b";
    });
    take();
    // One settled frame. Each phase goes through all objects before the next phase begins, in
    // order of creation, and Q is absent because Quiet has no hook to call.
    const std::vector<std::string> frame{"a:fixed", "b:fixed", "a:update", "b:update", "a:late", "l:late", "b:late"};
    engine.runFrame(0.02);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "b:start", "a:fixed", "b:fixed", "a:update", "b:update",
                                                "a:late", "l:late", "b:late"}));
    // Repeated because the first frame may still visit hooks that do nothing. The order has to
    // stay the same once those are dropped.
    for (int i = 0; i < 3; ++i) {
        engine.runFrame(0.02);
        EXPECT_EQ(take(), frame) << "frame " << i;
    }
    // A component gone from the middle, and one added after the dropped hooks were cleared away.
    engine.activeScene().destroy(*a);
    engine.runFrame(0.02);
    // Throws away the frame in which a was destroyed; the expectations start again from a list
    // without it.
    take();
    engine.activeScene().createObject("C").addComponent<Recorder>()->label = "c";
    // Drops c's waking entries. Outside a scene build they are written before the label is set, so
    // they would not carry "c".
    take();
    engine.runFrame(0.02);
    // The newcomer's start precedes all fixed steps, and in each later phase it comes after the
    // older components.
    EXPECT_EQ(take(), (std::vector<std::string>{"c:start", "b:fixed", "c:fixed", "b:update", "c:update", "l:late",
                                                "b:late", "c:late"}));
    // A disabled component keeps its place for when it is enabled again.
    auto* late = engine.activeScene().find("L")->getComponent<LateOnly>();
    late->setEnabled(false);
    engine.runFrame(0.02);
    EXPECT_EQ(take(), (std::vector<std::string>{"b:fixed", "c:fixed", "b:update", "c:update", "b:late", "c:late"}));
    // l:late must return between the updates and b:late, where L was created. Appending it to the
    // end on enabling would put it after c:late.
    late->setEnabled(true);
    engine.runFrame(0.02);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"b:fixed", "c:fixed", "b:update", "c:update", "l:late", "b:late", "c:late"}));
}

TEST_F(LifecycleTest, HooksAreKeptWhereverTheClassDeclaresThem) {
    // Each is added once to an active object and once to one that wakes later.
    GameObject* later = nullptr;
    load([&](Scene& s) {
        GameObject& now = s.createObject("Now");
        now.addComponent<HiddenUpdate>();
        now.addComponent<InheritsLate>();
        now.addComponent<Quiet>();
        later = &s.createObject("Later");
        // Switched off before any component is added, so these components first wake at the
        // setActive(true) further down, by a different path from those on Now.
        later->setActive(false);
        later->addComponent<HiddenUpdate>();
        // The empty setup does nothing to the component; it is there to cover the second way of
        // adding one.
        later->addComponentWith<InheritsLate>([](InheritsLate&) {});
        later->addComponent<Quiet>();
    });
    engine.runFrame(0.02);
    EXPECT_EQ(take(), (std::vector<std::string>{"h:update", "l:late"}));
    later->setActive(true);
    for (int i = 0; i < 2; ++i) {
        engine.runFrame(0.02);
        // Both objects write the same strings, so the list proves that two components ran in each
        // phase, not which came first.
        EXPECT_EQ(take(), (std::vector<std::string>{"h:update", "h:update", "l:late", "l:late"})) << "frame " << i;
    }
}

TEST_F(LifecycleTest, AuthoredFieldsAreSetBeforeAwake) {
    Recorder* r = nullptr;
    load([&](Scene& s) {
        // The field is written after addComponent has returned and awake still reads 7, because
        // awake is held back until the scene's builder ends.
        r = s.createObject("A").addComponent<Recorder>();
        r->field = 7;
    });
    EXPECT_EQ(r->seenField, 7);
    // Outside authoring, addComponentWith sets fields before awake.
    Recorder* late =
        engine.activeScene().createObject("B").addComponentWith<Recorder>([](Recorder& x) { x.field = 3; });
    EXPECT_EQ(late->seenField, 3);
}

TEST_F(LifecycleTest, ActivationFollowsParents) {
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    load([&](Scene& s) {
        parent = &s.createObject("P");
        child = &s.createObject("C", parent);
        child->addComponent<Recorder>()->label = "c";
    });
    // A frame of zero length gets the pending start out of the way, so that the entries checked
    // below come from setActive alone.
    engine.runFrame(0.0);
    take();
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(take(), (std::vector<std::string>{"c:disable"}));
    // The child is already inactive through its parent, so this adds no second disable. Its own
    // switch now keeps it off when the parent returns, and the empty take() covers both calls.
    child->setActive(false);
    parent->setActive(true);
    EXPECT_TRUE(take().empty()) << "a child switched off itself stays off";
    child->setActive(true);
    // Enable alone: awake belongs to the first activation and is not repeated.
    EXPECT_EQ(take(), (std::vector<std::string>{"c:enable"}));
}

class ChildCounter : public Component {
    BL_COMPONENT(ChildCounter)
public:
    std::size_t activeChildrenSeen = 0;
    // Counting inside the hook records what can be found at that very moment, not after the whole
    // activation has finished.
    void onEnable() override { activeChildrenSeen = gameObject().getComponentsInChildren<Recorder>().size(); }
};

TEST_F(LifecycleTest, ComponentsEnabledWithTheirObjectSeeItsChildrenActive) {
    GameObject* root = nullptr;
    ChildCounter* counter = nullptr;
    load([&](Scene& s) {
        root = &s.createObject("Vehicle");
        counter = root->addComponent<ChildCounter>();
        s.createObject("Wheel", root).addComponent<Recorder>();
        // Switched off while still building, so the hooks wait for the setActive(true) below. That
        // call delivers onEnable before it returns, as no frame runs before the count is checked.
        root->setActive(false);
    });
    root->setActive(true);
    EXPECT_EQ(counter->activeChildrenSeen, 1u);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisabledComponentSkipsUpdates) {
    GameObject* o = nullptr;
    Recorder* r = nullptr;
    load([&](Scene& s) {
        o = &s.createObject("A");
        o->setActive(false);
        r = o->addComponent<Recorder>();
    });
    engine.runFrame(0.02);
    EXPECT_TRUE(take().empty());
    o->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"r:awake", "r:enable"}));
    // Disabled before its first frame, so start has not run yet. onDisable comes at once, and the
    // frame that follows skips start along with the updates.
    r->setEnabled(false);
    engine.runFrame(0.02);
    EXPECT_EQ(take(), (std::vector<std::string>{"r:disable"}));
    r->setEnabled(true);
    engine.runFrame(0.02);
    // The start that was held back is delivered in the first frame that finds the component
    // enabled, ahead of its fixed step.
    EXPECT_EQ(take(), (std::vector<std::string>{"r:enable", "r:start", "r:fixed", "r:update", "r:late"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    load([](Scene& s) { s.createObject("A").addComponent<Recorder>(); });
    engine.runFrame(0.0);
    take();
    auto fixedCount = [&] {
        auto e = take();
        return std::count(e.begin(), e.end(), "r:fixed");
    };
    engine.runFrames(50, 1.0 / 50.0);
    EXPECT_EQ(fixedCount(), 50);
    // Also one second in total, but each frame is shorter than a step (0.0167 against 0.02). Time
    // left over carries on to the next frame, so 60 frames give 50 steps and ten of them have
    // none.
    engine.runFrames(60, 1.0 / 60.0);
    EXPECT_EQ(fixedCount(), 50);
    engine.setTimeScale(0.f);
    engine.runFrames(60, 1.0 / 60.0);
    EXPECT_EQ(fixedCount(), 0);
    EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.f);
    EXPECT_GT(engine.time().unscaledDeltaTime, 0.f);
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndEmptiesRefs) {
    GameObject* o = nullptr;
    Recorder* r = nullptr;
    load([&](Scene& s) {
        o = &s.createObject("A");
        o->setTag("Traffic");
        r = o->addComponent<Recorder>();
        s.createObject("Kid", o);
    });
    // Taken before the destroy, since the raw pointers o and r must not be used once the frame
    // below has run.
    Ref<GameObject> ro = o->ref();
    Ref<Recorder> rr(r);
    Ref<GameObject> kid(o->findChild("Kid"));
    engine.activeScene().destroy(*o);
    EXPECT_TRUE(ro) << "still there until the end of the frame";
    EXPECT_EQ(engine.activeScene().findWithTag("Traffic"), nullptr) << "but no longer found";
    engine.runFrame(0.0);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rr);
    // The child was not destroyed by name; it goes with its parent.
    EXPECT_FALSE(kid);
    EXPECT_TRUE(engine.activeScene().objects().empty());
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    GameObject* o = nullptr;
    load([&](Scene& s) { o = &s.createObject("Boom"); });
    Ref<GameObject> ref = o->ref();
    engine.activeScene().destroy(*o, 1.0);
    // 49 frames make 0.98 s and two more make 1.02 s. The 50th frame is not tested by itself,
    // because a sum of rounded 0.02s may land on either side of 1.0.
    engine.runFrames(49, 0.02);
    EXPECT_TRUE(ref);
    engine.runFrames(2, 0.02);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, MessagesReachActiveObjectsOnly) {
    GameObject* o = nullptr;
    load([&](Scene& s) {
        o = &s.createObject("Car");
        o->addComponent<Recorder>();
    });
    take();
    o->sendMessage("ChangeLines");
    // No frame has run since the call, so the message is delivered inside sendMessage itself.
    EXPECT_EQ(take(), (std::vector<std::string>{"r:msg:ChangeLines"}));
    o->setActive(false);
    take();
    o->sendMessage("ChangeLines");
    EXPECT_TRUE(take().empty());
}

}  // namespace
}  // namespace bl
