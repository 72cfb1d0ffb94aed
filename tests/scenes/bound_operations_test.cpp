// Every operation a scene's widgets are bound to is one the program has registered. The
// registrations are static objects beside the components' code, in static libraries: a file the
// linker leaves out takes its registrations with it, and its buttons do nothing (a warning at
// build time, an error at the tap). Walking every scene of the build list finds such a button
// before a player does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/purchase_confirm.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/ui/bound_action.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/slider.h"
#include "tests/support/game_test.h"

namespace bl {
namespace {

class BoundOperationsTest : public testing::GameTest {};

/// The bound operations of the scene that are not registered, as "widget: operation".
std::vector<std::string> unregistered(const Scene& scene) {
    std::vector<std::string> missing;
    auto check = [&](const GameObject& widget, const std::vector<BoundAction>& actions) {
        for (const BoundAction& a : actions)
            if (!Operations::find(a.operation())) missing.push_back(widget.name() + ": " + a.operation());
    };
    for (const Button* b : scene.findObjectsOfType<Button>(true)) check(b->gameObject(), b->onClick);
    for (const Slider* s : scene.findObjectsOfType<Slider>(true)) check(s->gameObject(), s->onValueChanged);
    for (const EventTrigger* t : scene.findObjectsOfType<EventTrigger>(true)) {
        check(t->gameObject(), t->onPointerDown);
        check(t->gameObject(), t->onPointerUp);
    }
    // A purchase that asks first keeps its button's own actions behind the confirmation.
    for (const ConfirmedPurchase* p : scene.findObjectsOfType<ConfirmedPurchase>(true))
        check(p->gameObject(), p->actions);
    return missing;
}

TEST_F(BoundOperationsTest, EveryWidgetOfEverySceneIsBoundToARegisteredOperation) {
    int walked = 0;
    for (int index = 0; index < static_cast<int>(engine.buildList().size()); ++index) {
        if (!engine.inBuildList(index)) continue;
        ASSERT_TRUE(engine.startScene(index)) << index;
        engine.runFrames(2, 1.0 / 60.0);
        const Scene& scene = engine.activeScene();
        for (const std::string& m : unregistered(scene)) ADD_FAILURE() << scene.name() << ": " << m;
        ++walked;
    }
    EXPECT_GT(walked, 2) << "the build list has the game's scenes";
}

}  // namespace
}  // namespace bl
