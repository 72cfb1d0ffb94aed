// The garage's screens: the main button row, the vehicle choice, the mode and scene choice,
// the lap race's difficulties, credits, options, the quit confirmation, the privacy notice,
// the loading screen and the pop-ups.

#include <iterator>

#include "core/scene_table.h"
#include "garage/buttons.h"
#include "garage/link_note.h"
#include "garage/main_menu_handler.h"
#include "online/demo_script.h"
#include "online/rating.h"
#include "platform/engine/operations.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/graphic.h"
#include "scenes/build_list.h"
#include "scenes/garage_layout.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

constexpr const char* kNoteOp = "LinkNote.say";

constexpr const char* kEnableMenu = "Quelm_MainMenuHandler.EnableMenuhere";

Text& caption(GameObject& parent, std::string name, const ui::Layout& layout, std::string text, int size = 26,
              Rgba color = colors::white) {
    return ui::text(parent, std::move(name), layout, std::move(text), size, color);
}

/// Opens a page through the handler (which closes the others).
Button& opener(GameObject& parent, std::string name, const ui::Layout& layout, GameObject& target, std::string label) {
    return menuButton(parent, std::move(name), layout, kEnableMenu, objectArg(target), std::move(label));
}

/// The title, money, links and the main button row, under every page. Play and the garage are
/// the big buttons at the right thumb; the rest are smaller, at the left.
void buildMainRow(GameObject& header, GameObject& bar, Quelm_MainMenuHandler& h, Buttons& row, GameObject& modes,
                  GameObject& cars, GameObject& options, GameObject& credits) {
    const Vec2 small{170.f, 70.f};
    auto slot = [&](int i) { return at(Anchor::BottomLeft, {20.f + 182.f * static_cast<float>(i), 15.f}, small); };
    Button& settings = opener(bar, "Options", slot(0), options, "SETTINGS");
    Button& rate = menuButton(bar, "Rate", slot(1), "Quelm_MainMenuHandler.Rateus", {}, "RATE US", palette::quiet);
    Button& more =
        menuButton(bar, "MoreGames", slot(2), "Quelm_MainMenuHandler.MoreGames", {}, "MORE GAMES", palette::quiet);
    Button& quit = menuButton(bar, "quit", slot(3), "Quelm_MainMenuHandler.QuitGame", {}, "QUIT", palette::quiet);
    ui::also(rate, kNoteOp, std::string("Rating Buslane opens its page in the store on a phone"));
    ui::also(more, kNoteOp, std::string("Our other games open in the store on a phone"));
    // A size that leaves the longest of them ("MORE GAMES") room inside its button.
    for (Button* b : {&settings, &rate, &more, &quit})
        if (Text* t = b->gameObject().getComponentInChildren<Text>(true)) t->fontSize = 24;
    Button& garage = opener(bar, "Garage", at(Anchor::BottomRight, {-300.f, 5.f}, {230.f, 90.f}), cars, "GARAGE");
    ui::also(garage, "Buttons.press");
    Button& play = opener(bar, "Select", at(Anchor::BottomRight, {-20.f, 0.f}, {260.f, 100.f}), modes, "PLAY");
    ui::also(play, "Buttons.press");
    if (Graphic* g = play.targetGraphic()) g->color = palette::go;
    if (Text* t = play.gameObject().getComponentInChildren<Text>(true)) {
        t->fontSize = 40;
        t->bold = true;
    }
    row.Select = &play.gameObject();
    row.Garage = &garage.gameObject();
    row.Options = &settings.gameObject();
    row.Rate = &rate.gameObject();
    row.MoreGames = &more.gameObject();
    row.quit = &quit.gameObject();

    ui::text(header, "Title", at(Anchor::TopLeft, {40.f, -10.f}, {520.f, 80.f}), "BUSLANE", 72, palette::button,
             TextAnchor::MiddleLeft)
        .bold = true;
    // Above the pages, which begin 110 units down.
    ui::text(header, "Tagline", at(Anchor::TopLeft, {44.f, -84.f}, {520.f, 24.f}), "THE HIGHWAY IS YOURS", 20,
             palette::caption, TextAnchor::MiddleLeft);

    GameObject& money =
        ui::panel(header, "Money", at(Anchor::TopRight, {-20.f, -20.f}, {300.f, 70.f}), rgba(0.f, 0.f, 0.f, 0.5f));
    money.getComponent<Image>()->raycastTarget = false;
    caption(money, "Coin", at(Anchor::Left, {10.f, 0.f}, {60.f, 60.f}), "$", 40, palette::button);
    h.currency = &ui::text(money, "CurrencyText", at(Anchor::Right, {-15.f, 0.f}, {210.f, 60.f}), "0", 36,
                           colors::white, TextAnchor::MiddleRight);
    // Beside the money and as tall as it, above the pages (which begin 110 units down): the
    // pages a player looks at once. Any shorter and a small phone's thumb misses them.
    opener(header, "Credits", at(Anchor::TopRight, {-335.f, -20.f}, {150.f, 70.f}), credits, "CREDITS");
    ui::also(menuButton(header, "SolvaneAd", at(Anchor::TopRight, {-500.f, -20.f}, {150.f, 70.f}),
                        "Quelm_MainMenuHandler.SolvaneAd", {}, "MORE FUN", palette::quiet),
             kNoteOp, std::string("Our sibling game opens in the store on a phone"));
    for (const char* name : {"Credits", "SolvaneAd"})
        if (GameObject* o = header.findChild(name))
            if (Text* t = o->getComponentInChildren<Text>(true)) t->fontSize = 20;
}

void buildCarSelection(GameObject& menu, Quelm_MainMenuHandler& h, GameObject& modes, GameObject& shop,
                       GameObject& confirm) {
    // See-through: the vehicle on the turntable is the point of this page. Its backdrop lets
    // taps through too, to the zoom buttons drawn beneath it.
    menu.getComponent<Image>()->color = rgba(0.f, 0.f, 0.f, 0.f);
    menu.getComponent<Image>()->raycastTarget = false;
    buildVehicleCard(menu, h);
    caption(menu, "TurnHint", at(Anchor::Top, {0.f, -68.f}, {500.f, 30.f}), "Drag the floor to turn it", 20,
            palette::caption);
    // Either side of the vehicle, below the card and clear of the buttons under them.
    menuButton(menu, "PreviousCar", ui::centered({-330.f, -100.f}, {100.f, 90.f}),
               "Quelm_MainMenuHandler.NegativeCarIndexhere", {}, "<");
    menuButton(menu, "NextCar", ui::centered({330.f, -100.f}, {100.f, 90.f}),
               "Quelm_MainMenuHandler.PositiveCarIndexhere", {}, ">");
    for (const char* arrow : {"PreviousCar", "NextCar"})
        if (GameObject* o = menu.findChild(arrow))
            if (Text* t = o->getComponentInChildren<Text>(true)) t->fontSize = 48;
    Button& buy = menuButton(menu, "BuyCarButton", at(Anchor::Bottom, {-40.f, 20.f}, {260.f, 90.f}),
                             "Quelm_MainMenuHandler.BuyCar", {}, "BUY FOR");
    Quelm_MainMenuHandler* handler = &h;
    askFirst(
        buy, confirm,
        [handler] {
            const PlayerCarEntry* entry = PlayerCarCatalog::instance().at(handler->carIndex);
            return std::string("the ") + (entry ? vehicleTitle(entry->templateName) : "vehicle");
        },
        [handler] {
            const PlayerCarEntry* entry = PlayerCarCatalog::instance().at(handler->carIndex);
            return entry ? entry->price : 0;
        });
    h.buyCarButton = &buy.gameObject();
    Button& select = menuButton(menu, "SelectCarButton", at(Anchor::Bottom, {-40.f, 20.f}, {260.f, 90.f}),
                                "Quelm_MainMenuHandler.SelectCarhere", {}, "SELECT");
    // Selecting goes straight on to the mode choice.
    ui::also(select, kEnableMenu, objectArg(modes));
    h.selectCarButton = &select.gameObject();
    GameObject& mods = ui::group(menu, "ModCarPanel", at(Anchor::Bottom, {250.f, 20.f}, {240.f, 90.f}));
    opener(mods, "UpgradeCarButton", ui::fill(), shop, "UPGRADE");
    h.modCarPanel = &mods;
    menuButton(menu, "CarBack", at(Anchor::BottomLeft, {30.f, 30.f}, {170.f, 70.f}), "Quelm_MainMenuHandler.back", {},
               "BACK", palette::quiet);
}

void buildModes(GameObject& menu, Quelm_MainMenuHandler& h, GameObject& scenes) {
    struct Mode {
        const char* name;
        const char* label;
        int index;
        Ref<Text>* best;
    };
    // The stored mode numbers the traffic run reads: 0 one way, 1 two way, 2 time attack, 3 bomb.
    const Mode modes[] = {{"OneWayMode", "ONE WAY", 0, &h.bestScoreOneWay},
                          {"TwoWayMode", "TWO WAY", 1, &h.bestScoreTwoWay},
                          {"TimeAttackMode", "TIME ATTACK", 2, &h.bestScoreTimeLeft},
                          {"BombMode", "BOMB", 3, &h.bestScoreBomb}};
    for (int i = 0; i < static_cast<int>(std::size(modes)); ++i) {
        const Mode& m = modes[i];
        const Vec2 at0{-450.f + 300.f * static_cast<float>(i), 40.f};
        Button& b = menuButton(menu, m.name, ui::centered(at0, {260.f, 200.f}), "Quelm_MainMenuHandler.SelectModehere",
                               m.index, m.label);
        ui::also(b, kEnableMenu, objectArg(scenes));
        *m.best =
            &ui::text(menu, std::string(m.name) + "BestScore", ui::centered(at0 + Vec2(0.f, -150.f), {260.f, 70.f}),
                      "BEST SCORE\n0", 22, palette::caption);
    }
    // Mode 4: the highway as its scene was made, and traffic hits never end the drive.
    Button& free = menuButton(menu, "FreeRideMode", at(Anchor::Bottom, {-160.f, 40.f}, {280.f, 80.f}),
                              "Quelm_MainMenuHandler.SelectModehere", 4, "FREE RIDE", palette::quiet);
    ui::also(free, kEnableMenu, objectArg(scenes));
    menuButton(menu, "LapRaceButton", at(Anchor::Bottom, {160.f, 40.f}, {280.f, 80.f}),
               "Quelm_MainMenuHandler.multiplayerScene", {}, "LAP RACE");
    menuButton(menu, "ModeBack", at(Anchor::BottomLeft, {30.f, 30.f}, {170.f, 70.f}), "Quelm_MainMenuHandler.back", {},
               "BACK", palette::quiet);
}

void buildScenes(GameObject& menu, GameObject& modes, GameObject& popups, GameObject& confirm) {
    // The two highways are not levels: a row of their own under the title, above the grid.
    menuButton(menu, "HighwayDayButton", at(Anchor::Top, {-170.f, -85.f}, {300.f, 80.f}),
               "Quelm_MainMenuHandler.SelectScenehere", scene_table::kHighwayDay, "HIGHWAY BY DAY");
    menuButton(menu, "HighwayNightButton", at(Anchor::Top, {170.f, -85.f}, {300.f, 80.f}),
               "Quelm_MainMenuHandler.SelectScenehere", scene_table::kHighwayNight, "HIGHWAY BY NIGHT");
    buildLevels(menu, popups, confirm);
    menuButton(menu, "SceneBack", at(Anchor::BottomLeft, {30.f, 30.f}, {170.f, 70.f}), kEnableMenu, objectArg(modes),
               "BACK", palette::quiet);
}

void buildDifficulties(GameObject& panel, GameObject& popup) {
    struct Level {
        const char* name;
        const char* label;
        int fee;
        const char* operation;
    };
    const Level levels[] = {{"EasyButton", "EASY", 500, "Quelm_MainMenuHandler.easy"},
                            {"MediumButton", "MEDIUM", 1000, "Quelm_MainMenuHandler.medium"},
                            {"HardButton", "HARD", 2000, "Quelm_MainMenuHandler.hard"}};
    for (int i = 0; i < static_cast<int>(std::size(levels)); ++i)
        menuButton(panel, levels[i].name, ui::centered({-220.f + 220.f * static_cast<float>(i), 20.f}, {190.f, 120.f}),
                   levels[i].operation, {}, std::string(levels[i].label) + "\n" + moneyText(levels[i].fee));
    caption(panel, "Reward", at(Anchor::Bottom, {0.f, 100.f}, {640.f, 40.f}),
            "Finish three laps against three rivals for " + moneyText(1000) + ", " + moneyText(2000) + " or " +
                moneyText(3000),
            22, palette::caption);
    menuButton(panel, "MultiModePanelClose", at(Anchor::Bottom, {0.f, 30.f}, {170.f, 60.f}), kEnableMenu,
               objectArg(popup), "CLOSE", palette::quiet);
}

void buildQuit(GameObject& popupRoot, Quelm_MainMenuHandler& h, Buttons& row) {
    // Over a dimmed screen that takes the taps meant for what is under it.
    GameObject& shade = ui::panel(popupRoot, "QuitPopup", ui::fill(), rgba(0.f, 0.f, 0.f, 0.55f));
    GameObject& quit = ui::panel(shade, "Box", ui::centered({0.f, 0.f}, {560.f, 300.f}), palette::popup);
    caption(quit, "Question", at(Anchor::Top, {0.f, -40.f}, {500.f, 80.f}), "Quit Buslane?", 34);
    // Quitting closes the game, not a page, so the question says so; staying is the bright one.
    menuButton(quit, "QuitYes", at(Anchor::Bottom, {-120.f, 40.f}, {190.f, 80.f}), "Buttons.yes", {}, "QUIT",
               palette::quiet);
    menuButton(quit, "QuitNo", at(Anchor::Bottom, {120.f, 40.f}, {190.f, 80.f}), "Buttons.no", {}, "STAY");
    shade.setActive(false);
    h.quitpopup = &shade;
    row.quitpopuppanel = &shade;
}

void buildPrivacy(GameObject& root, Quelm_MainMenuHandler& h) {
    GameObject& notice = ui::panel(root, "PrivacyPolicy", ui::fill(), palette::page);
    GameObject& box = ui::panel(notice, "Notice", ui::centered({0.f, 0.f}, {760.f, 420.f}), palette::popup);
    caption(box, "Heading", at(Anchor::Top, {0.f, -30.f}, {700.f, 60.f}), "YOUR PRIVACY", 36);
    caption(box, "Body", ui::centered({0.f, 20.f}, {680.f, 180.f}),
            "Buslane shows adverts, which may use\nyour device's advertising identifier.\n"
            "Your progress stays on this device.",
            24, palette::caption);
    ui::also(menuButton(box, "PrivacyRead", at(Anchor::Bottom, {-150.f, 40.f}, {250.f, 80.f}),
                        "Quelm_MainMenuHandler.privacy", {}, "READ POLICY", palette::quiet),
             kNoteOp, std::string("The privacy policy opens in your browser"));
    menuButton(box, "PrivacyAccept", at(Anchor::Bottom, {150.f, 40.f}, {250.f, 80.f}), "Quelm_MainMenuHandler.OK", {},
               "ACCEPT");
    // Shown by the menu's start when the notice was never accepted.
    notice.setActive(false);
    h.PrivacyPolicy = &notice;
}

/// The testers' page, from a small button on the credits: the advert service's own requests one
/// button each (DemoScript) and the two rating buttons that, by design, do nothing (Rating).
/// Out of a player's way, and over the whole screen like any page.
GameObject& buildAdvertTests(GameObject& ui, GameObject& credits) {
    GameObject& tests = page(ui, "AdvertTests", "ADVERT TESTS");
    menuButton(credits, "AdvertTestsOpen", at(Anchor::BottomRight, {-30.f, 30.f}, {220.f, 60.f}), kEnableMenu,
               objectArg(tests), "ADVERT TESTS", palette::quiet);
    auto* demo = tests.addComponent<DemoScript>();
    auto* rating = tests.addComponent<Rating>();
    struct Row {
        const char* name;
        const char* label;
        const char* operation;
        Component* target;
    };
    const Row rows[] = {
        {"DemoShowInterstitial", "SHOW INTERSTITIAL", "DemoScript.ShowInterstitial", demo},
        {"DemoShowBanner", "SHOW BANNER", "DemoScript.ShowBanner", demo},
        {"DemoHideBanner", "HIDE BANNER", "DemoScript.HideBanner", demo},
        {"DemoShowBannerLarge", "SHOW LARGE BANNER", "DemoScript.ShowBannerLarge", demo},
        {"DemoHideBannerLarge", "HIDE LARGE BANNER", "DemoScript.HideBannerLarge", demo},
        {"RatingRate", "RATE", "Rating.Rate", rating},
        {"RatingMoreGames", "MORE GAMES", "Rating.MoreGames", rating},
    };
    int i = 0;
    for (const Row& r : rows) {
        const float x = i < 5 ? -190.f : 190.f;
        const float y = -90.f - 86.f * static_cast<float>(i < 5 ? i : i - 5);
        menuButton(tests, r.name, at(Anchor::Top, {x, y}, {340.f, 70.f}), r.operation, r.target->gameObject(), r.label,
                   i < 5 ? palette::button : palette::quiet);
        ++i;
    }
    caption(tests, "RatingNote", at(Anchor::Top, {190.f, -270.f}, {360.f, 110.f}),
            "These two do nothing:\nthe store links are the\nmain screen's own", 22, palette::caption);
    // Back to the credits it was opened from.
    ui::also(menuButton(tests, "AdvertTestsClose", at(Anchor::BottomLeft, {30.f, 30.f}, {170.f, 70.f}), kEnableMenu,
                        objectArg(tests), "CLOSE", palette::quiet),
             kEnableMenu, objectArg(credits));
    return tests;
}

}  // namespace

GameObject& page(GameObject& parent, std::string name, std::string title) {
    // Down to the screen's foot, solid enough that the main row beneath does not read through.
    GameObject& p = ui::panel(parent, std::move(name), ui::fill(0.f, 0.f, 0.f, 110.f), palette::page);
    ui::text(p, "Title", at(Anchor::Top, {0.f, -10.f}, {800.f, 60.f}), std::move(title), 40, palette::button);
    p.setActive(false);
    return p;
}

GameObject& popup(GameObject& parent, std::string name, std::string message) {
    // A dimmed screen behind the box: what is under it stays in sight but takes no taps until
    // the message is closed, rather than half a button peeking out beside the box.
    GameObject& p = ui::panel(parent, name, ui::fill(), rgba(0.f, 0.f, 0.f, 0.45f));
    GameObject& box = ui::panel(p, "Box", ui::centered({0.f, 0.f}, {560.f, 260.f}), palette::popup);
    ui::text(box, "Message", at(Anchor::Top, {0.f, -40.f}, {500.f, 100.f}), std::move(message), 30);
    menuButton(box, name + "Close", at(Anchor::Bottom, {0.f, 30.f}, {190.f, 70.f}), kEnableMenu, objectArg(p), "OK",
               palette::quiet);
    p.setActive(false);
    return p;
}

Button& menuButton(GameObject& parent, std::string name, const ui::Layout& layout, std::string operation,
                   OperationArg arg, std::string label, Rgba color) {
    Button& b = ui::button(parent, std::move(name), layout, std::move(operation), std::move(arg), std::move(label));
    if (Graphic* g = b.targetGraphic()) g->color = color;
    return b;
}

Button& menuButton(GameObject& parent, std::string name, const ui::Layout& layout, std::string operation,
                   GameObject& target, std::string label, Rgba color) {
    Button& b = ui::button(parent, std::move(name), layout, std::move(operation), target, {}, std::move(label));
    if (Graphic* g = b.targetGraphic()) g->color = color;
    return b;
}

void buildMenus(GameObject& ui, Quelm_MainMenuHandler& h, Buttons& row) {
    // The main row first, the pages over it, pop-ups over them, and the privacy notice and the
    // loading screen over all. The bottom strip is left to the banner.
    GameObject& header = ui::group(ui, "Header");
    GameObject& bar = ui::group(ui, "MainButtons", ui::fill(0.f, 60.f, 0.f, 0.f));
    GameObject& cars = page(ui, "CarSelectionMenu", "CHOOSE YOUR VEHICLE");
    GameObject& modes = page(ui, "ModeSelectionMenu", "CHOOSE A MODE");
    GameObject& scenes = page(ui, "SceneSelectionMenu", "CHOOSE WHERE TO DRIVE");
    GameObject& shop = page(ui, "UpgradeShop", "UPGRADES");
    GameObject& options = page(ui, "OptionsMenu", "SETTINGS");
    GameObject& optionsPP = page(ui, "OptionsMenuPP", "SETTINGS");
    GameObject& credits = page(ui, "CreditsMenu", "CREDITS");
    for (GameObject* p : {&options, &optionsPP})
        menuButton(*p, p->name() + "Close", at(Anchor::BottomLeft, {30.f, 30.f}, {170.f, 70.f}), kEnableMenu,
                   objectArg(*p), "CLOSE", palette::quiet);
    caption(optionsPP, "ImageEffects", ui::centered({0.f, 0.f}, {700.f, 60.f}), "Image effects are on", 26,
            palette::caption);
    caption(credits, "Names", ui::centered({0.f, 20.f}, {900.f, 300.f}),
            "Made by the Buslane team\n"
            "Every vehicle, road and sound is made in code\n\n"
            "Our own engine, on SDL2, OpenGL ES 3, Bullet Physics,\n"
            "SQLite, libcurl, nlohmann/json, glm, toml++ and CLI11\n"
            "Text in the DejaVu fonts",
            26, palette::caption);
    menuButton(credits, "CreditsMenuClose", at(Anchor::BottomLeft, {30.f, 30.f}, {170.f, 70.f}), kEnableMenu,
               objectArg(credits), "CLOSE", palette::quiet);
    GameObject& advertTests = buildAdvertTests(ui, credits);

    buildMainRow(header, bar, h, row, modes, cars, options, credits);
    buildModes(modes, h, scenes);

    GameObject& popups = ui::group(ui, "Popups");
    GameObject& confirm = buildConfirm(popups);
    buildCarSelection(cars, h, modes, shop, confirm);
    buildScenes(scenes, modes, popups, confirm);
    GameObject& difficulty = ui::panel(popups, "MultiModePanel", ui::fill(), rgba(0.f, 0.f, 0.f, 0.55f));
    GameObject& difficultyBox = ui::panel(difficulty, "Box", ui::centered({0.f, 0.f}, {760.f, 380.f}), palette::popup);
    ui::text(difficultyBox, "Title", at(Anchor::Top, {0.f, -20.f}, {700.f, 60.f}), "LAP RACE", 36, palette::button);
    buildDifficulties(difficultyBox, difficulty);
    difficulty.setActive(false);
    h.notenoughmoney = &popup(popups, "NotEnoughMoney", "Not enough money\nfor this race");
    h.NotEnoughmoney = &popup(popups, "CarNotEnoughMoney", "Not enough money\nfor this vehicle");
    buildQuit(popups, h, row);

    buildPrivacy(ui, h);
    // Over the pages and the privacy notice, clear of every button, taking no taps.
    GameObject& note =
        ui::panel(ui, "LinkNote", at(Anchor::Top, {0.f, -118.f}, {760.f, 50.f}), rgba(0.f, 0.f, 0.f, 0.8f));
    note.getComponent<Image>()->raycastTarget = false;
    Text& words = ui::text(note, "Words", ui::fill(), "", 22, palette::caption);
    note.setActive(false);
    ui.addComponentWith<LinkNote>([&](LinkNote& n) {
        n.note = &note;
        n.words = &words;
    });
    GameObject& loading = ui::panel(ui, "LoadingScreen", ui::fill(), rgba(0.02f, 0.02f, 0.03f, 1.f));
    ui::text(loading, "Loading", ui::centered({0.f, 0.f}, {600.f, 100.f}), "LOADING...", 48);
    loading.setActive(false);

    h.carSelectionMenu = &cars;
    h.modsSelectionMenu = &modes;
    h.sceneSelectionMenu = &scenes;
    h.MODELEVEL = &shop;
    h.optionsMenu = &options;
    h.optionsMenu_PP = &optionsPP;
    h.creditsMenu = &credits;
    h.multimodepanel = &difficulty;
    h.loadingScreen = &loading;
    row.pages = {&cars, &modes, &scenes, &shop, &options, &optionsPP, &credits, &advertTests, &difficulty, &loading};
    buildChallenges(ui, bar, h, row);
}

}  // namespace bl::scenes::garage
