// The garage's TODAY'S CHALLENGE and CHALLENGES buttons over the main row, the CHALLENGES page
// (today's challenge with the day's best, and a friend's code) and the code's keypad over it.

#include "core/challenge_code.h"
#include "core/daily_challenge.h"
#include "garage/buttons.h"
#include "garage/challenge_page.h"
#include "garage/main_menu_handler.h"
#include "platform/engine/number_format.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_entry.h"
#include "scenes/challenge_session.h"
#include "scenes/challenge_setup.h"
#include "scenes/garage_layout.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

constexpr Rgba kProblem{1.f, 0.55f, 0.45f, 1.f};

ChallengePage::Start started(const ChallengeStart& s) { return {s.scene, s.problem}; }

/// One of the page's two cards: a heading and what it is for, over its button.
GameObject& card(GameObject& page, std::string name, float x, std::string heading) {
    GameObject& c = ui::panel(page, std::move(name), ui::centered({x, 30.f}, {560.f, 360.f}), palette::popup);
    c.getComponent<Image>()->raycastTarget = false;
    ui::text(c, "Heading", at(Anchor::Top, {0.f, -16.f}, {520.f, 44.f}), std::move(heading), 30, palette::button).bold =
        true;
    return c;
}

/// The keypad's overlay: over a dimmed screen, the field, what is wrong with the code, the keys,
/// and CANCEL and OK.
void buildCodeEntry(GameObject& ui, ChallengePage& controller) {
    GameObject& shade = ui::panel(ui, "ChallengeCodeEntry", ui::fill(), rgba(0.f, 0.f, 0.f, 0.6f));
    GameObject& box = ui::panel(shade, "Box", ui::centered({0.f, 0.f}, {1000.f, 690.f}), palette::popup);
    ui::text(box, "Title", at(Anchor::Top, {0.f, -12.f}, {900.f, 44.f}), "ENTER A FRIEND'S CHALLENGE CODE", 30,
             palette::button);
    TextEntry& entry = ui::textEntry(box, "ChallengeCode", at(Anchor::Top, {0.f, -62.f}, {760.f, 74.f}),
                                     std::string(kChallengeSymbols), kChallengeCodeLength, 40);
    entry.groupSize = 5;
    entry.readTyped = challengeSymbol;
    controller.message = &ui::text(box, "CodeProblem", at(Anchor::Top, {0.f, -142.f}, {940.f, 36.f}), "", 22, kProblem);
    // Nine keys a row, each big enough for a thumb on a phone held sideways.
    constexpr Vec2 kKey{96.f, 88.f};
    constexpr float kGap = 8.f;
    const float width = 9.f * kKey.x + 8.f * kGap;
    ui::keypad(box, "Key", at(Anchor::Top, {0.f, -186.f}, {width, 4.f * kKey.y + 3.f * kGap}), entry, 9, kKey, kGap);
    menuButton(box, "CodeCancel", at(Anchor::Bottom, {-170.f, 22.f}, {280.f, 84.f}), "ChallengePage.CloseCodeEntry",
               controller.gameObject(), "CANCEL", palette::quiet);
    Button& ok = menuButton(box, "CodeOK", at(Anchor::Bottom, {170.f, 22.f}, {280.f, 84.f}), "ChallengePage.PlayCode",
                            controller.gameObject(), "OK");
    if (Graphic* g = ok.targetGraphic()) g->color = palette::go;
    shade.setActive(false);
    controller.codeEntry = &shade;
    controller.code = &entry;
}

}  // namespace

void buildChallenges(GameObject& ui, GameObject& mainRow, Quelm_MainMenuHandler& h, Buttons& row) {
    GameObject& page = garage::page(ui, "ChallengesMenu", "CHALLENGES");
    // On the canvas, which stays on: the page goes as the loading screen shows, and the load
    // waits in a routine of the controller's.
    auto* controller = ui.addComponent<ChallengePage>();
    controller->page = &page;
    controller->loadingScreen = h.loadingScreen;

    GameObject& today = card(page, "DailyCard", -300.f, "DAILY CHALLENGE");
    controller->dailyAbout =
        &ui::text(today, "About", at(Anchor::Top, {0.f, -66.f}, {530.f, 110.f}), "", 21, palette::caption);
    controller->dailyBest =
        &ui::text(today, "Best", at(Anchor::Top, {0.f, -182.f}, {530.f, 36.f}), "", 24, colors::white);
    Button& play = menuButton(today, "PlayDaily", at(Anchor::Bottom, {0.f, 22.f}, {320.f, 90.f}),
                              "ChallengePage.PlayDaily", ui, "PLAY TODAY'S");
    if (Graphic* g = play.targetGraphic()) g->color = palette::go;

    GameObject& code = card(page, "CodeCard", 300.f, "A FRIEND'S CHALLENGE");
    ui::text(code, "About", at(Anchor::Top, {0.f, -66.f}, {530.f, 150.f}),
             "A friend's CHALLENGE A FRIEND button\ngives a code of 20 letters and digits:\n"
             "type it in to drive the same traffic\nwith the same vehicle, and beat them.",
             21, palette::caption);
    menuButton(code, "EnterCode", at(Anchor::Bottom, {0.f, 22.f}, {320.f, 90.f}), "ChallengePage.OpenCodeEntry", ui,
               "ENTER CODE");

    ui::text(page, "Loan", at(Anchor::Bottom, {0.f, 104.f}, {1100.f, 32.f}),
             "A challenge lends you its vehicle and upgrades; the money it earns is not kept.", 20, palette::caption);
    menuButton(page, "ChallengesBack", at(Anchor::BottomLeft, {30.f, 30.f}, {170.f, 70.f}), "ChallengePage.Close", ui,
               "BACK", palette::quiet);
    // Straight after the page, so it is drawn over it.
    buildCodeEntry(ui, *controller);

    controller->startCode = [](std::string_view typed) { return started(startChallengeCode(typed)); };
    controller->startDaily = [] { return started(startDailyChallenge(daily::today())); };
    controller->describeDaily = [] {
        const std::int32_t day = daily::today();
        return daily::dateText(day) + " (UTC)\n" + dailyChallengeText(dailyChallenge(day));
    };
    controller->describeBest = [] {
        const SaveStore* store = SaveStore::active();
        const std::optional<std::int32_t> best = store ? daily::best(*store, daily::today()) : std::nullopt;
        return best ? "TODAY'S BEST: " + formatN0(*best) : std::string("NOT PLAYED TODAY");
    };

    // Over the left of the main row, where a new player's eye goes after the big PLAY: today's
    // challenge starts at one tap, in PLAY's green; beside it, the page for a friend's code and
    // the day's best.
    Button& daily = menuButton(mainRow, "DailyChallenge", at(Anchor::BottomLeft, {20.f, 100.f}, {352.f, 76.f}),
                               "ChallengePage.PlayDaily", ui, "TODAY'S CHALLENGE");
    if (Graphic* g = daily.targetGraphic()) g->color = palette::go;
    Button& open = menuButton(mainRow, "Challenges", at(Anchor::BottomLeft, {384.f, 100.f}, {230.f, 76.f}),
                              "ChallengePage.Open", ui, "CHALLENGES");
    for (Button* b : {&daily, &open}) {
        ui::also(*b, "Buttons.press");
        if (Text* t = b->gameObject().getComponentInChildren<Text>(true)) t->fontSize = 24;
    }
    // The header's CREDITS stays in reach over every page and opens its page in place of the
    // one open: this one too.
    if (GameObject* header = ui.findChild("Header"))
        if (GameObject* credits = header->findChild("Credits"))
            if (Button* b = credits->getComponent<Button>()) ui::also(*b, "ChallengePage.Close");
    row.Challenges = &open.gameObject();
    row.Daily = &daily.gameObject();
    row.pages.push_back(&page);
    row.pages.push_back(controller->codeEntry);
}

}  // namespace bl::scenes::garage
