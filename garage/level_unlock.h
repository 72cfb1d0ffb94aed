#pragma once
// The level unlocks of the scene-selection pages: fifteen levels in five groups of three, each
// group run by its own component (LevelUnlock for levels 1 to 3, LevelUnlock1 for 4 to 6, …,
// LevelUnlock4 for 13 to 15). A level starts locked under a lock image and a buy button; once
// bought (its key holds 1) both are gone for good.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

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

    /// The level number (1 to 15) of the group's first level.
    int firstLevel() const { return firstLevel_; }

protected:
    explicit LevelUnlockGroup(int firstLevel) : firstLevel_(firstLevel) {}
    void update() override;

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

}  // namespace bl
