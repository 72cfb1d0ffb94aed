/*
 * Sells levels for stored money and turns the pages they are listed on. The save store is the only
 * record of a purchase: buying writes the balance and the level's key, and each update reads those
 * keys again to hide locks, so levels bought in earlier runs lose theirs too. A play button stores
 * the difficulty through the page component before the scene choice runs. Without an active store,
 * nothing is bought or stored.
 */
#include "garage/level_unlock.h"

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"

namespace bl {
namespace {

/// The first level of a group costs 1000, the second 2000, the third 3000.
constexpr int kPrices[] = {1000, 2000, 3000};
constexpr double kBoughtPopupSeconds = 2.0;

void hide(const Ref<GameObject>& o) {
    if (GameObject* g = o.get()) g->setActive(false);
}

}  // namespace

// A slot outside 0 to 2 gets the first slot's price, 1000, instead of reading past the table.
int LevelUnlockGroup::price(int slot) { return kPrices[slot >= 0 && slot < 3 ? slot : 0]; }

void LevelUnlockGroup::storeDifficulty(int difficulty) {
    SaveStore* store = SaveStore::active();
    if (!store || difficulty < 1 || difficulty > 3) return;
    store->setInt(keys::mullevel, difficulty);
}

bool LevelUnlockGroup::bought(int slot) const {
    const SaveStore* store = SaveStore::active();
    return store && store->getInt(keys::level(firstLevel_ + slot), 0) == 1;
}

void LevelUnlockGroup::hideLock(int slot) {
    const Ref<GameObject>* images[] = {&Image, &Image1, &Image2};
    const Ref<GameObject>* buttons[] = {&button1, &button2, &button3};
    hide(*images[slot]);
    hide(*buttons[slot]);
}

void LevelUnlockGroup::update() {
    for (int slot = 0; slot < 3; ++slot)
        if (bought(slot)) hideLock(slot);
}

void LevelUnlockGroup::buy(int slot) {
    SaveStore* store = SaveStore::active();
    if (!store) return;
    // Bought once is bought for good: a second press before the button has gone charges nothing.
    if (bought(slot)) return;
    // The check below keeps the balance from going negative: with 2500, slot 1 costs 2000 and
    // leaves 500, while slot 2 at 3000 only opens the pop-up.
    const int price = kPrices[slot];
    const int money = store->getInt(keys::currency, 0);
    if (money < price) {
        if (GameObject* p = popupnotenoughmoney.get()) p->setActive(true);
        return;
    }
    if (GameObject* p = popupbought.get()) p->setActive(true);
    startRoutine(popuplevelbought());
    hideLock(slot);
    store->setInt(keys::currency, money - price);
    store->setInt(keys::level(firstLevel_ + slot), 1);
}

void LevelUnlockGroup::buyScene1() { buy(0); }
void LevelUnlockGroup::buyScene2() { buy(1); }
void LevelUnlockGroup::buyScene3() { buy(2); }

Routine LevelUnlockGroup::popuplevelbought() {
    co_await waitSeconds(kBoughtPopupSeconds);
    hide(popupbought);
}

// Registered for each concrete class, as the shared base is not a component type of its own.
#define BL_LEVEL_UNLOCK_OPERATIONS(Class) \
    BL_OPERATION(Class, buyScene1);       \
    BL_OPERATION(Class, buyScene2);       \
    BL_OPERATION(Class, buyScene3)

BL_LEVEL_UNLOCK_OPERATIONS(LevelUnlock);
BL_LEVEL_UNLOCK_OPERATIONS(LevelUnlock1);
BL_LEVEL_UNLOCK_OPERATIONS(LevelUnlock2);
BL_LEVEL_UNLOCK_OPERATIONS(LevelUnlock3);
BL_LEVEL_UNLOCK_OPERATIONS(LevelUnlock4);
BL_LEVEL_UNLOCK_OPERATIONS(LevelUnlockMore);

void LevelPages::start() { showPage(page_); }

void LevelPages::showPage(int page) {
    const int count = static_cast<int>(pages.size());
    if (count == 0) return;
    // Adding count before the second remainder keeps a step back from page 0 in range: with 2
    // pages, -1 % 2 is -1, plus 2 is 1, the last page. Page 2 wraps to 0.
    page_ = ((page % count) + count) % count;
    for (int i = 0; i < count; ++i)
        if (GameObject* p = pages[static_cast<std::size_t>(i)].get()) p->setActive(i == page_);
    if (Text* t = label.get()) t->text = "PAGE " + formatInteger(page_ + 1) + " / " + formatInteger(count);
}

void LevelPages::nextPage() { showPage(page_ + 1); }
void LevelPages::previousPage() { showPage(page_ - 1); }

BL_OPERATION(LevelPages, nextPage);
BL_OPERATION(LevelPages, previousPage);
BL_OPERATION_ARG(LevelPages, chooseDifficulty, int);

}  // namespace bl
