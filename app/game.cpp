#include "app/game.h"

#include <charconv>
#include <cstdio>

#include "platform/engine/number_format.h"
#include "core/settings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/store/save_store.h"
#include "scenes/build_list.h"

namespace bl::app {
namespace {

/// The build index a --scene value names, or -1.
int resolveScene(const Engine& engine, const std::string& scene) {
    int index = -1;
    auto [p, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    if (ec == std::errc() && p == scene.data() + scene.size())
        return index >= 0 && index < static_cast<int>(engine.buildList().size()) ? index : -1;
    return engine.buildIndexOf(scene);
}

}  // namespace

int runGame(const Options& options) {
    BuildSettings settings = BuildSettings::defaults();
    if (options.settingsPath) {
        SettingsLoad load = loadSettings(*options.settingsPath);
        if (!load.ok()) {
            std::fprintf(stderr, "buslane: %s\n", load.error.c_str());
            return 2;
        }
        settings = load.settings;
    }
    setCurrentCulture(settings.culture);
    setCurrentSettings(settings);
    Random::seed(options.seed);

    Engine engine;
    scenes::registerTemplates();
    engine.setBuildList(scenes::buildList());

    if (options.listScenes) {
        for (std::size_t i = 0; i < engine.buildList().size(); ++i)
            std::printf("%zu %s\n", i, engine.buildList()[i].name.c_str());
        return 0;
    }

    int startIndex = resolveScene(engine, options.scene);
    if (startIndex < 0) {
        std::fprintf(stderr, "buslane: --scene %s is not in the build list (see --list-scenes)\n",
                     options.scene.c_str());
        return 2;
    }

    std::unique_ptr<SaveStore> store = SaveStore::open(options.savePath.value_or(SaveStore::defaultPath()));
    SaveStore::setActive(store.get());
    // Progress is committed at every scene change and at the end, besides the store's own
    // batching (pump), so a crash loses at most a moment of play.
    // Through the active store, not this one: the engine outlives it and says goodbye to its
    // last scene after the store has closed.
    engine.sceneUnloading.subscribe([](Scene&) {
        if (SaveStore* s = SaveStore::active()) s->flush();
    });
    engine.addFrameEndHook([](Engine&) {
        if (SaveStore* s = SaveStore::active()) s->pump();
    });

    if (!options.headless) log::info("No window support in this build yet; running headless");

    if (!engine.startScene(startIndex)) return 1;
    const double frameTime = 1.0 / options.fps;
    std::optional<std::int64_t> limit = frameLimit(options);
    if (!limit) log::info("Running until the game quits (use --frames or --seconds to stop earlier)");
    for (std::int64_t frame = 0; (!limit || frame < *limit) && !engine.quitRequested(); ++frame)
        engine.runFrame(frameTime);

    store->flush();
    SaveStore::setActive(nullptr);
    return 0;
}

}  // namespace bl::app
