// The upgrade shop's page: three tabs of items and the shown vehicle's bars in a column at
// the left, the vehicle on its turntable beside them (the camera pans it clear of the column).
// A paint not yet bought is tried on the vehicle first, and bought from the button under it.

#include "core/keys.h"
#include "garage/mod_applier.h"
#include "garage/mod_handler.h"
#include "garage/paint_colors.h"
#include "garage/shop_item_buttons.h"
#include "garage/shop_items.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/graphic.h"
#include "scenes/garage_layout.h"
#include "scenes/wheels.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

// A coat of paint costs a third of a good run (the upgrades' prices are in the shop's item
// table, garage/shop_items.cpp); white is the factory colour and free.
constexpr int kPaintPrice = 300;

int money() {
    const SaveStore* store = SaveStore::active();
    return store ? store->getInt(keys::currency, 0) : 0;
}

/// Trying paint on before buying it, and fitting a wheel as soon as it is bought. The paint
/// tried on is only on the vehicle's material, never stored: it comes off when the player
/// leaves the paint tab without buying it.
class GarageShopFitting : public Component {
    BL_COMPONENT(GarageShopFitting)
public:
    Ref<Quelm_ModHandler> shop;
    Ref<GameObject> paintPage;
    Ref<Button> buy;
    Ref<Text> buyLabel;
    Ref<GameObject> failurePanel;

    void tryOn(GameObject* swatch) {
        PaintItemButton* p = swatch ? swatch->getComponent<PaintItemButton>() : nullptr;
        if (!p) return;
        if (p->unlocked) {
            takeOff();
            p->OnButtonClick();
            return;
        }
        const std::optional<Color> c = paintColor(p->colorName);
        if (!c || !paintOn(toRgba(*c))) return;
        trying_ = p;
        if (Text* t = buyLabel.get()) t->text = "BUY FOR " + formatInteger(p->price);
        if (Button* b = buy.get()) b->gameObject().setActive(true);
    }

    void buyTried() {
        PaintItemButton* p = trying_.get();
        if (!p) return;
        const int before = money();
        p->OnButtonClick();
        if (money() == before && p->price > 0) {
            // Paint that cannot be paid for: say so, rather than a tap that does nothing.
            if (GameObject* f = failurePanel.get()) f->setActive(true);
            return;
        }
        trying_ = {};
        hideBuy();
        if (Quelm_ModHandler* s = shop.get())
            if (const std::optional<Color> c = paintColor(p->colorName)) s->ChangeChassisColorhere(*c);
    }

    void fitWheel(GameObject* item) {
        WheelItemButton* w = item ? item->getComponent<WheelItemButton>() : nullptr;
        if (!w) return;
        const bool had = w->unlocked;
        const int before = money();
        w->OnButtonClick();
        if (!had && money() != before)
            if (Quelm_ModHandler* s = shop.get()) s->ChangeWheels(w->wheelIndex);
    }

protected:
    void start() override {
        // The shop opens on the paint tab: it is lit from the start, as after a press.
        if (Quelm_ModHandler* s = shop.get())
            if (Button* tab = s->bodyPaintButton.get()) s->CheckButtonsforColors(&tab->gameObject());
    }
    void update() override {
        const GameObject* page = paintPage.get();
        if (trying_ && !(page && page->activeInHierarchy())) takeOff();
    }

private:
    Quelm_ModApplier* applier() const {
        Quelm_ModHandler* s = shop.get();
        return s ? s->currentApplier.get() : nullptr;
    }
    bool paintOn(Rgba colour) const {
        const Quelm_ModApplier* a = applier();
        const Renderer* body = a ? a->bodyRenderer.get() : nullptr;
        const MaterialRef paint = body ? body->sharedMaterialAt(a->materialIndex) : MaterialRef();
        if (!paint) return false;
        paint->setColor(colour);
        return true;
    }
    void takeOff() {
        if (!trying_) return;
        trying_ = {};
        hideBuy();
        if (const Quelm_ModApplier* a = applier()) paintOn(toRgba(a->bodyColor));
    }
    void hideBuy() {
        if (Button* b = buy.get()) b->gameObject().setActive(false);
    }

    Ref<PaintItemButton> trying_;
};
BL_OPERATION_ARG(GarageShopFitting, tryOn, Ref<GameObject>);
BL_OPERATION(GarageShopFitting, buyTried);
BL_OPERATION_ARG(GarageShopFitting, fitWheel, Ref<GameObject>);

/// An item button: its first child text, inside the price tag, is the price label. Pressed, it
/// runs operation on the item's own object (the item component, or the fitting's step).
Button& itemButton(GameObject& page, std::string name, const ui::Layout& layout, Vec2 tagSize) {
    Button& b = menuButton(page, std::move(name), layout, "", {}, {}, palette::tab);
    b.onClick.clear();
    GameObject& tag =
        ui::panel(b.gameObject(), "PriceTag", at(Anchor::Bottom, {0.f, 5.f}, tagSize), rgba(0.f, 0.f, 0.f, 0.7f));
    tag.getComponent<Image>()->raycastTarget = false;
    ui::text(tag, "Price", ui::fill(), "", 18, palette::button);
    return b;
}

Text& label(GameObject& item, std::string text, const ui::Layout& layout, int size = 18) {
    return ui::text(item, "Name", layout, std::move(text), size, colors::black);
}

ui::Layout cell(int index, int columns, Vec2 size) {
    const float x = 10.f + (size.x + 6.f) * static_cast<float>(index % columns);
    const float y = -8.f - (size.y + 6.f) * static_cast<float>(index / columns);
    return at(Anchor::TopLeft, {x, y}, size);
}

void buildPaints(GameObject& page, GameObject& fitting) {
    for (std::size_t i = 0; i < keys::paintColorNames.size(); ++i) {
        const std::string name(keys::paintColorNames[i]);
        Button& b = itemButton(page, "Paint" + name, cell(static_cast<int>(i), 5, {98.f, 100.f}), {88.f, 26.f});
        GameObject& item = b.gameObject();
        b.onClick.emplace_back("GarageShopFitting.tryOn", fitting, Ref<GameObject>(&item));
        const Color c = paintColor(name).value_or(Color{1.f, 1.f, 1.f, 1.f});
        ui::image(item, "Swatch", at(Anchor::Top, {0.f, -6.f}, {80.f, 36.f}), toRgba(c)).raycastTarget = false;
        label(item, name, at(Anchor::Center, {0.f, -2.f}, {96.f, 22.f}), 16);
        item.addComponentWith<PaintItemButton>([&](PaintItemButton& p) {
            p.colorName = name;
            p.price = name == "White" ? 0 : kPaintPrice;
        });
    }
}

void buildWheels(GameObject& page, GameObject& failure, GameObject& fitting) {
    const auto& wheels = WheelCatalog::instance().wheels;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const int index = static_cast<int>(i);
        Button& b = itemButton(page, wheels[i].templateName + "Item", cell(index, 3, {166.f, 100.f}), {84.f, 26.f});
        GameObject& item = b.gameObject();
        b.onClick.emplace_back("GarageShopFitting.fitWheel", fitting, Ref<GameObject>(&item));
        if (const WheelStyle* style = wheelStyle(wheels[i].templateName))
            addWheelIcon(item, at(Anchor::Left, {8.f, 0.f}, {76.f, 76.f}), *style);
        label(item, "WHEEL " + formatInteger(index + 1), at(Anchor::TopRight, {-6.f, -14.f}, {76.f, 24.f}), 16);
        item.addComponentWith<WheelItemButton>([&](WheelItemButton& w) {
            w.wheelIndex = index;
            w.failurePanel = &failure;
        });
        // The tag sits beside the wheel, not over it.
        if (GameObject* tag = item.findChild("PriceTag"))
            ui::place(*tag, at(Anchor::BottomRight, {-6.f, 8.f}, {76.f, 26.f}));
    }
}

/// One button for each row of the shop's item table, in its order.
void buildUpgrades(GameObject& page, Quelm_ModHandler& shop, GameObject& failure) {
    int index = 0;
    for (const ShopItem& u : shopItems()) {
        Button& b = itemButton(page, u.objectName, cell(index++, 3, {166.f, 100.f}), {120.f, 26.f});
        GameObject& item = b.gameObject();
        b.onClick.emplace_back("UpgradeItemButton.OnButtonClick", item);
        label(item, u.caption, at(Anchor::Top, {0.f, -6.f}, {160.f, 24.f}));
        Text& level = ui::text(item, "Level", at(Anchor::Center, {0.f, 4.f}, {160.f, 30.f}), u.isExtra() ? "OFF" : "0",
                               26, colors::black);
        if (u.levelText) shop.*u.levelText = &level;
        item.addComponentWith<UpgradeItemButton>([&](UpgradeItemButton& up) {
            up.kind = u.kind;
            up.price = u.price;
            up.failurePanel = &failure;
        });
    }
}

/// A bar of what the vehicle has, over a dimmer one of what it can reach at level 5.
void statBar(GameObject& stats, const char* name, const char* caption, float y, Ref<Slider>& now, Ref<Slider>& best) {
    ui::text(stats, std::string(name) + "Caption", at(Anchor::TopLeft, {20.f, y}, {140.f, 30.f}), caption, 20,
             palette::caption, TextAnchor::MiddleLeft);
    const ui::Layout bar = at(Anchor::TopLeft, {160.f, y - 4.f}, {360.f, 22.f});
    Slider& reach = ui::slider(stats, std::string("Max") + name + "Bar", bar, 0.f, {}, false);
    if (Image* fill = reach.fillImage.get()) fill->color = rgba(0.45f, 0.4f, 0.2f);
    Slider& has = ui::slider(stats, std::string(name) + "Bar", bar, 0.f, {}, false);
    // The reach bar shows through the empty part of this one.
    if (Graphic* back = has.targetGraphic()) back->color = colors::clear;
    if (Image* fill = has.fillImage.get()) fill->color = palette::button;
    now = &has;
    best = &reach;
}

}  // namespace

void buildShop(GameObject& page, Quelm_ModHandler& shop, GameObject& returnPage) {
    // See-through, like the vehicle page: the vehicle being changed stays in view beside the
    // column, and the zoom buttons beneath take their taps.
    page.getComponent<Image>()->color = colors::clear;
    page.getComponent<Image>()->raycastTarget = false;
    GameObject& items = ui::panel(page, "Items", at(Anchor::TopLeft, {20.f, -70.f}, {540.f, 300.f}), palette::page);
    GameObject& stats = ui::panel(page, "Stats", at(Anchor::TopLeft, {20.f, -380.f}, {540.f, 140.f}), palette::page);
    GameObject& failure = popup(page, "ShopNotEnoughMoney", "Not enough money\nfor this");

    const ui::Layout pages = ui::fill(0.f, 0.f, 0.f, 72.f);
    GameObject& paints = ui::group(items, "ColorClass", pages);
    GameObject& wheels = ui::group(items, "WheelClass", pages);
    GameObject& upgrades = ui::group(items, "UpgradesClass", pages);

    // On the shop's own object, which stays active while the tabs come and go.
    GameObject& fittingObject = shop.gameObject();
    auto* fitting = fittingObject.addComponentWith<GarageShopFitting>([&](GarageShopFitting& f) {
        f.shop = &shop;
        f.paintPage = &paints;
        f.failurePanel = &failure;
    });
    Button& buy = menuButton(page, "BuyPaint", at(Anchor::Bottom, {330.f, 20.f}, {300.f, 76.f}),
                             "GarageShopFitting.buyTried", fittingObject, "BUY FOR");
    fitting->buy = &buy;
    fitting->buyLabel = buy.gameObject().getComponentInChildren<Text>(true);
    buy.gameObject().setActive(false);

    buildPaints(paints, fittingObject);
    buildWheels(wheels, failure, fittingObject);
    buildUpgrades(upgrades, shop, failure);
    wheels.setActive(false);
    upgrades.setActive(false);

    struct Tab {
        const char* name;
        const char* label;
        GameObject* page;
        Ref<Button>* field;
    };
    const Tab tabs[] = {{"BodyPaintTab", "PAINT", &paints, &shop.bodyPaintButton},
                        {"RimTab", "WHEELS", &wheels, &shop.rimButton},
                        {"UpgradeTab", "UPGRADES", &upgrades, &shop.upgradeButton}};
    float tabX = 10.f;
    for (const Tab& t : tabs) {
        Button& b = menuButton(items, t.name, at(Anchor::TopLeft, {tabX, -8.f}, {168.f, 56.f}),
                               "Quelm_ModHandler.ChooseClass", objectArg(*t.page), t.label, palette::tab);
        ui::also(b, "Quelm_ModHandler.CheckButtonsforColors", objectArg(b.gameObject()));
        *t.field = &b;
        tabX += 174.f;
    }

    statBar(stats, "Speed", "TOP SPEED", -14.f, shop.speedBar, shop.maxSpeedBar);
    statBar(stats, "Handling", "HANDLING", -54.f, shop.handlingBar, shop.maxHandlingBar);
    statBar(stats, "Brake", "BRAKES", -94.f, shop.brakeBar, shop.maxBrakeBar);

    GameObject& boughtText =
        ui::text(page, "TextBought", at(Anchor::Bottom, {330.f, 110.f}, {400.f, 60.f}), "BOUGHT!", 40, palette::button)
            .gameObject();
    boughtText.setActive(false);
    shop.TEXTbUY = &boughtText;
    shop.colorClass = &paints;
    shop.wheelClass = &wheels;
    shop.upgradesClass = &upgrades;

    menuButton(page, "ShopBack", at(Anchor::TopLeft, {20.f, 0.f}, {150.f, 60.f}),
               "Quelm_MainMenuHandler.EnableMenuhere", objectArg(returnPage), "BACK", palette::quiet);
}

}  // namespace bl::scenes::garage
