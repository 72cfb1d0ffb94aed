// The levels of the scene-selection page: one per race of the circuit table, fifteen to a page
// in five columns of three. Each level is a play button under a lock image and a buy button,
// both naming the race (its type, circuit, direction, day or night, laps) and what a win pays;
// the column's LevelUnlock component takes the lock away once the level is bought. With more
// races than one page holds, arrows under the grid turn the pages.

#include <algorithm>
#include <string>
#include <vector>

#include "garage/level_unlock.h"
#include "platform/engine/number_format.h"
#include "platform/racekit/race_rules.h"
#include "platform/ui/graphic.h"
#include "scenes/build_list.h"
#include "scenes/garage_layout.h"
#include "scenes/race_scenes.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

constexpr int kColumns = 5;
constexpr int kRows = 3;  // a column is one unlock group of three levels
/// The band of the page the grid is centred in, in canvas units: from above the back button and
/// the page arrows (this far up from the page's bottom) to under the two highway choices (whose
/// lower edge is 165 down from its top). On a 16:9 screen the grid just fills it.
constexpr float kGridBottom = 100.f;
constexpr float kGridTopInset = 174.f;
constexpr float kRowPitch = 92.f;
constexpr float kGridHeight = kRows * kRowPitch;
constexpr float kColumnPitch = 240.f;
constexpr int kLabelSize = 17;

LevelUnlockGroup& addGroup(GameObject& column, int group) {
    switch (group) {
        case 0: return *column.addComponent<LevelUnlock>();
        case 1: return *column.addComponent<LevelUnlock1>();
        case 2: return *column.addComponent<LevelUnlock2>();
        case 3: return *column.addComponent<LevelUnlock3>();
        case 4: return *column.addComponent<LevelUnlock4>();
        default: {
            auto* more = column.addComponent<LevelUnlockMore>();
            more->setFirstLevel(group * kRows + 1);
            return *more;
        }
    }
}

/// What a level's buttons say of its race: the type, where and when, and what a win pays.
std::string raceLines(const RaceSceneInfo& race, int slot) {
    return std::string(racekit::rulesOf(race.type).title) + "\n" + raceSetting(race) + "\n" + formatInteger(race.laps) +
           (race.laps == 1 ? " LAP" : " LAPS") + " - WIN " + moneyText(1000 * LevelUnlockGroup::difficulty(slot));
}

void smallLabel(Button& b) {
    if (Text* label = b.gameObject().getComponentInChildren<Text>(true)) {
        label->fontSize = kLabelSize;
        label->bestFit = true;
    }
}

/// The highest level the table sells, so the page has a slot for each.
int levelCount() {
    int most = 0;
    for (const RaceSceneInfo& race : raceScenes()) most = std::max(most, race.level);
    return most;
}

}  // namespace

void buildLevels(GameObject& scenePage, GameObject& popups, GameObject& confirm) {
    GameObject& bought = popup(popups, "LevelBoughtPopup", "Level unlocked!");
    GameObject& broke = popup(popups, "LevelNotEnoughMoney", "Not enough money\nfor this level");

    const int levels = levelCount();
    const int groups = (levels + kRows - 1) / kRows;
    const int pageCount = std::max(1, (groups + kColumns - 1) / kColumns);
    // Centred in the band between the back button and the highway choices, however tall the
    // screen makes the page.
    GameObject& band = ui::group(scenePage, "LevelBand", ui::fill(0.f, kGridBottom, 0.f, kGridTopInset));
    GameObject& holder =
        ui::group(band, "Levels", ui::centered({0.f, 0.f}, {kColumnPitch * kColumns - 10.f, kGridHeight}));
    auto* pages = holder.addComponent<LevelPages>();
    std::vector<GameObject*> pageObjects;
    for (int p = 0; p < pageCount; ++p) {
        GameObject& page = ui::group(holder, "LevelPage" + formatInteger(p + 1), ui::fill());
        // The first page shows from the first tap on: the pages' own start comes a frame later.
        page.setActive(p == 0);
        pages->pages.emplace_back(&page);
        pageObjects.push_back(&page);
    }

    for (int group = 0; group < groups; ++group) {
        GameObject& page = *pageObjects[static_cast<std::size_t>(group / kColumns)];
        GameObject& column = ui::group(
            page, "LevelGroup" + formatInteger(group + 1),
            at(Anchor::Left, {kColumnPitch * static_cast<float>(group % kColumns), 0.f}, {230.f, kGridHeight}));
        LevelUnlockGroup& unlock = addGroup(column, group);
        unlock.popupbought = &bought;
        unlock.popupnotenoughmoney = &broke;
        Ref<GameObject>* locks[] = {&unlock.Image, &unlock.Image1, &unlock.Image2};
        Ref<GameObject>* buys[] = {&unlock.button1, &unlock.button2, &unlock.button3};
        const std::string className(unlock.className());
        for (int slot = 0; slot < kRows; ++slot) {
            const int level = group * kRows + slot + 1;
            const RaceSceneInfo* race = raceAtLevel(level);
            // A slot the table sells nothing for stays empty rather than selling a blank.
            if (!race) continue;
            const std::string n = formatInteger(level);
            GameObject& cell =
                ui::group(column, "Level" + n,
                          at(Anchor::Top, {0.f, -kRowPitch * static_cast<float>(slot)}, {220.f, kRowPitch - 8.f}));
            const int difficulty = LevelUnlockGroup::difficulty(slot);
            // The level's price sets the race's difficulty, and so its opponents and its pay;
            // then the scene choice.
            Button& play = menuButton(cell, "PlayLevel" + n, ui::fill(), "LevelPages.chooseDifficulty", difficulty,
                                      raceLines(*race, slot));
            ui::also(play, "Quelm_MainMenuHandler.SelectScenehere", race->index);
            smallLabel(play);
            // The lock covers the play button and stops its taps; the buy button sits on it and
            // says the same of the race, with the price.
            *locks[slot] = &ui::panel(cell, "LockLevel" + n, ui::fill(), palette::lock);
            const int price = LevelUnlockGroup::price(slot);
            Button& buy =
                menuButton(cell, "BuyLevel" + n, ui::fill(6.f), className + ".buyScene" + formatInteger(slot + 1),
                           column, raceLines(*race, slot) + "\nUNLOCK " + moneyText(price), palette::quiet);
            smallLabel(buy);
            const std::string what = "level " + n + ", " + std::string(racekit::rulesOf(race->type).title);
            askFirst(
                buy, confirm, [what] { return what; }, [price] { return price; });
            *buys[slot] = &buy.gameObject();
        }
    }

    if (pageCount < 2) return;
    // Under the grid, between the page's back button and its right edge.
    GameObject& turner = ui::group(scenePage, "LevelPageTurner", at(Anchor::Bottom, {80.f, 18.f}, {520.f, 76.f}));
    menuButton(turner, "PreviousLevelPage", at(Anchor::Left, {0.f, 0.f}, {120.f, 72.f}), "LevelPages.previousPage", {},
               "<", palette::quiet);
    pages->label = &ui::text(turner, "PageNumber", ui::centered({0.f, 0.f}, {240.f, 60.f}), "PAGE 1 / 1", 26);
    menuButton(turner, "NextLevelPage", at(Anchor::Right, {0.f, 0.f}, {120.f, 72.f}), "LevelPages.nextPage", {}, ">",
               palette::quiet);
}

}  // namespace bl::scenes::garage
