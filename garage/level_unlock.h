#pragma once
// The level unlocks of the scene-selection pages: fifteen levels in five groups of three, each
// group run by its own component (LevelUnlock for levels 1 to 3, LevelUnlock1 for 4 to 6, …,
// LevelUnlock4 for 13 to 15; LevelUnlockMore for any group past the fifteenth level). A level
// starts locked under a lock image and a buy button; once bought (its key holds 1) both are
// gone for good. A level plays at the difficulty of its price: the 1000 one at 1 (its race
// pays 1000), the 2000 one at 2, the 3000 one at 3. LevelPages turns the level page's pages.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Text;

class LevelUnlockGroup : public Component {
public:
    /// Lock images of the group's first, second and third level.
    Ref<GameObject> Image;
    Ref<GameObject> Image1;
    Ref<GameObject> Image2;
    /// Their buy buttons.
    Ref<GameObject> button1;
    Ref<GameObject> button2;
    Ref<GameObject> button3;
    Ref<GameObject> popupbought;
    Ref<GameObject> popupnotenoughmoney;

    /// Buy the group's first level for 1000, the second for 2000, the third for 3000.
    void buyScene1();
    void buyScene2();
    void buyScene3();
    /// Hides the "bought" pop-up 2 seconds after a purchase.
    Routine popuplevelbought();

    /// The level number (1 to 15, or past them) of the group's first level.
    int firstLevel() const { return firstLevel_; }
    /// The price of a slot of the group (0 to 2), and the difficulty its race is played at.
    static int price(int slot);
    static int difficulty(int slot) { return slot + 1; }

    /// For a level's play button: its race is played at this difficulty (1 to 3; stored as
    /// "mullevel", which sets the race's opponents and reward). Anything else is ignored.
    static void storeDifficulty(int difficulty);

protected:
    explicit LevelUnlockGroup(int firstLevel) : firstLevel_(firstLevel) {}
    void update() override;
    void setFirstLevel(int level) { firstLevel_ = level; }

private:
    /// slot 0 to 2 within the group.
    void buy(int slot);
    bool bought(int slot) const;
    void hideLock(int slot);
    int firstLevel_;
};

class LevelUnlock : public LevelUnlockGroup {
    BL_COMPONENT(LevelUnlock)
public:
    LevelUnlock() : LevelUnlockGroup(1) {}
};

class LevelUnlock1 : public LevelUnlockGroup {
    BL_COMPONENT(LevelUnlock1)
public:
    LevelUnlock1() : LevelUnlockGroup(4) {}
};

class LevelUnlock2 : public LevelUnlockGroup {
    BL_COMPONENT(LevelUnlock2)
public:
    LevelUnlock2() : LevelUnlockGroup(7) {}
};

class LevelUnlock3 : public LevelUnlockGroup {
    BL_COMPONENT(LevelUnlock3)
public:
    LevelUnlock3() : LevelUnlockGroup(10) {}
};

class LevelUnlock4 : public LevelUnlockGroup {
    BL_COMPONENT(LevelUnlock4)
public:
    LevelUnlock4() : LevelUnlockGroup(13) {}
};

/// A group past the fifteenth level, whose first level the page sets (16, 19, ...).
class LevelUnlockMore : public LevelUnlockGroup {
    BL_COMPONENT(LevelUnlockMore)
public:
    LevelUnlockMore() : LevelUnlockGroup(16) {}
    using LevelUnlockGroup::setFirstLevel;
};

/// The level page's pages: one shown at a time, the arrows turning them round.
class LevelPages : public Component {
    BL_COMPONENT(LevelPages)
public:
    std::vector<Ref<GameObject>> pages;
    /// "PAGE 1 / 2" (optional).
    Ref<Text> label;

    void nextPage();
    void previousPage();
    /// Bound before the scene choice on every level's play button (the page is there to tap
    /// whichever page shows; the scene choice then hides it behind the loading screen).
    void chooseDifficulty(int difficulty) { LevelUnlockGroup::storeDifficulty(difficulty); }
    int page() const { return page_; }

protected:
    void start() override;

private:
    void showPage(int page);
    int page_ = 0;
};

}  // namespace bl
