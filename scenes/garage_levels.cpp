// The fifteen levels of the scene-selection page, in five columns of three. Each level is a
// play button under a lock image and a buy button; the column's LevelUnlock component takes
// the lock away once the level is bought.

#include <array>

#include "core/scene_table.h"
#include "garage/level_unlock.h"
#include "platform/engine/number_format.h"
#include "platform/ui/graphic.h"
#include "scenes/build_list.h"
#include "scenes/garage_layout.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

/// The scene each level's play button loads: the two traffic runs, then every circuit race,
/// and round again for the dearer levels.
constexpr int kDay = scene_table::kHighwayDay;
constexpr int kNight = scene_table::kHighwayNight;
constexpr std::array<int, 15> kLevelScenes = {
    kDay,
    kNight,
    scene_table::kOvalCircuit,
    scene_table::kHairpinKnockout,
    scene_table::kHillsTimeTrial,
    scene_table::kOvalSpeedTrap,
    scene_table::kHillsCheckpoints,
    scene_table::kHairpinElimination,
    scene_table::kHairpinDrift,
    kNight,
    scene_table::kOvalCircuit,
    scene_table::kHairpinElimination,
    scene_table::kHillsTimeTrial,
    scene_table::kHairpinDrift,
    kDay,
};
constexpr int kPrices[] = {1000, 2000, 3000};
/// The grid's place on the page, in canvas units from the page's bottom edge.
constexpr float kGridBottom = 110.f;
constexpr float kRowPitch = 88.f;
constexpr float kGridHeight = 3.f * kRowPitch;

LevelUnlockGroup& addGroup(GameObject& column, int group) {
    switch (group) {
        case 0: return *column.addComponent<LevelUnlock>();
        case 1: return *column.addComponent<LevelUnlock1>();
        case 2: return *column.addComponent<LevelUnlock2>();
        case 3: return *column.addComponent<LevelUnlock3>();
        default: return *column.addComponent<LevelUnlock4>();
    }
}

}  // namespace

void buildLevels(GameObject& scenePage, GameObject& popups, GameObject& confirm) {
    GameObject& bought = popup(popups, "LevelBoughtPopup", "Level unlocked!");
    GameObject& broke = popup(popups, "LevelNotEnoughMoney", "Not enough money\nfor this level");

    // Under the two highway choices and above the page's back button, each clear of the other,
    // so every button on the page takes its own taps.
    GameObject& grid = ui::group(scenePage, "Levels", at(Anchor::Bottom, {0.f, kGridBottom}, {1200.f, kGridHeight}));
    for (int group = 0; group < 5; ++group) {
        GameObject& column =
            ui::group(grid, "LevelGroup" + formatInteger(group + 1),
                      at(Anchor::Left, {240.f * static_cast<float>(group), 0.f}, {230.f, kGridHeight}));
        LevelUnlockGroup& unlock = addGroup(column, group);
        unlock.popupbought = &bought;
        unlock.popupnotenoughmoney = &broke;
        Ref<GameObject>* locks[] = {&unlock.Image, &unlock.Image1, &unlock.Image2};
        Ref<GameObject>* buys[] = {&unlock.button1, &unlock.button2, &unlock.button3};
        const std::string className(unlock.className());
        for (int slot = 0; slot < 3; ++slot) {
            const int level = group * 3 + slot + 1;
            const std::string n = formatInteger(level);
            GameObject& cell =
                ui::group(column, "Level" + n,
                          at(Anchor::Top, {0.f, -kRowPitch * static_cast<float>(slot)}, {220.f, kRowPitch - 8.f}));
            menuButton(cell, "PlayLevel" + n, ui::fill(), "Quelm_MainMenuHandler.SelectScenehere",
                       kLevelScenes[static_cast<std::size_t>(level - 1)], "LEVEL " + n);
            // The lock covers the play button and stops its taps; the buy button sits on it.
            *locks[slot] = &ui::panel(cell, "LockLevel" + n, ui::fill(), palette::lock);
            Button& buy =
                menuButton(cell, "BuyLevel" + n, ui::fill(8.f), className + ".buyScene" + formatInteger(slot + 1),
                           column, "LEVEL " + n + "\nUNLOCK " + formatInteger(kPrices[slot]), palette::quiet);
            // Two lines in a short cell: which level, and what it costs.
            if (Text* label = buy.gameObject().getComponentInChildren<Text>(true)) label->fontSize = 22;
            const int price = kPrices[slot];
            askFirst(
                buy, confirm, [n] { return "level " + n; }, [price] { return price; });
            *buys[slot] = &buy.gameObject();
        }
    }
}

}  // namespace bl::scenes::garage
