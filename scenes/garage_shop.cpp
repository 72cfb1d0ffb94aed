// The upgrade shop's page: three tabs of items on the left (paint, wheels, upgrades), the
// shown vehicle's bars on the right, over the vehicle on its turntable.

#include "core/keys.h"
#include "garage/mod_handler.h"
#include "garage/paint_colors.h"
#include "garage/shop_item_buttons.h"
#include "garage/shop_items.h"
#include "platform/engine/number_format.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/graphic.h"
#include "scenes/garage_layout.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

// A coat of paint costs a third of a good run (the upgrades' prices are in the shop's item
// table, garage/shop_items.cpp); white is the factory colour and free.
constexpr int kPaintPrice = 300;

/// An item button: pressed, it runs the item component on its own object. Its first child
/// text, inside the price tag, is the price label.
Button& itemButton(GameObject& page, std::string name, const char* className, const ui::Layout& layout) {
    const std::string operation = std::string(className) + ".OnButtonClick";
    Button& b = menuButton(page, std::move(name), layout, operation, {}, {}, palette::tab);
    b.onClick.clear();
    b.onClick.emplace_back(operation, b.gameObject());
    GameObject& tag =
        ui::panel(b.gameObject(), "PriceTag", at(Anchor::Bottom, {0.f, 6.f}, {150.f, 36.f}), rgba(0.f, 0.f, 0.f, 0.7f));
    tag.getComponent<Image>()->raycastTarget = false;
    ui::text(tag, "Price", ui::fill(), "", 22, palette::button);
    return b;
}

Text& label(GameObject& item, std::string text, Vec2 offset, int size = 20) {
    return ui::text(item, "Name", at(Anchor::Center, offset, {180.f, 30.f}), std::move(text), size, colors::black);
}

ui::Layout cell(int index, int columns, Vec2 size) {
    const float x = 10.f + (size.x + 8.f) * static_cast<float>(index % columns);
    const float y = -10.f - (size.y + 8.f) * static_cast<float>(index / columns);
    return at(Anchor::TopLeft, {x, y}, size);
}

void buildPaints(GameObject& page) {
    for (std::size_t i = 0; i < keys::paintColorNames.size(); ++i) {
        const std::string name(keys::paintColorNames[i]);
        Button& b = itemButton(page, "Paint" + name, "PaintItemButton", cell(static_cast<int>(i), 5, {116.f, 140.f}));
        GameObject& item = b.gameObject();
        const Color c = paintColor(name).value_or(Color{1.f, 1.f, 1.f, 1.f});
        ui::image(item, "Swatch", at(Anchor::Top, {0.f, -8.f}, {90.f, 44.f}), toRgba(c)).raycastTarget = false;
        label(item, name, {0.f, -2.f}, 18);
        item.addComponentWith<PaintItemButton>([&](PaintItemButton& p) {
            p.colorName = name;
            p.price = name == "White" ? 0 : kPaintPrice;
        });
    }
}

void buildWheels(GameObject& page, GameObject& failure) {
    const auto& wheels = WheelCatalog::instance().wheels;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const int index = static_cast<int>(i);
        Button& b =
            itemButton(page, wheels[i].templateName + "Item", "WheelItemButton", cell(index, 3, {196.f, 140.f}));
        GameObject& item = b.gameObject();
        label(item, "WHEEL " + formatInteger(index + 1), {0.f, 20.f});
        item.addComponentWith<WheelItemButton>([&](WheelItemButton& w) {
            w.wheelIndex = index;
            w.failurePanel = &failure;
        });
    }
}

/// One button for each row of the shop's item table, in its order.
void buildUpgrades(GameObject& page, Quelm_ModHandler& shop, GameObject& failure) {
    int index = 0;
    for (const ShopItem& u : shopItems()) {
        Button& b = itemButton(page, u.objectName, "UpgradeItemButton", cell(index++, 3, {196.f, 140.f}));
        GameObject& item = b.gameObject();
        label(item, u.caption, {0.f, 30.f});
        Text& level = ui::text(item, "Level", at(Anchor::Center, {0.f, -2.f}, {180.f, 36.f}), u.isExtra() ? "OFF" : "0",
                               28, colors::black);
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
    ui::text(stats, std::string(name) + "Caption", at(Anchor::TopLeft, {20.f, y}, {360.f, 30.f}), caption, 22,
             palette::caption, TextAnchor::MiddleLeft);
    const ui::Layout bar = at(Anchor::TopLeft, {20.f, y - 36.f}, {360.f, 24.f});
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
    // See-through, like the vehicle page: the vehicle being changed stays in view, and the
    // zoom buttons beneath take their taps.
    page.getComponent<Image>()->color = colors::clear;
    page.getComponent<Image>()->raycastTarget = false;
    GameObject& items = ui::panel(page, "Items", at(Anchor::TopLeft, {20.f, -70.f}, {640.f, 380.f}), palette::page);
    GameObject& stats = ui::panel(page, "Stats", at(Anchor::TopRight, {-20.f, -70.f}, {400.f, 270.f}), palette::page);
    GameObject& failure = popup(page, "ShopNotEnoughMoney", "Not enough money\nfor this upgrade");

    const ui::Layout pages = ui::fill(0.f, 0.f, 0.f, 80.f);
    GameObject& paints = ui::group(items, "ColorClass", pages);
    GameObject& wheels = ui::group(items, "WheelClass", pages);
    GameObject& upgrades = ui::group(items, "UpgradesClass", pages);
    buildPaints(paints);
    buildWheels(wheels, failure);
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
        Button& b = menuButton(items, t.name, at(Anchor::TopLeft, {tabX, -10.f}, {200.f, 60.f}),
                               "Quelm_ModHandler.ChooseClass", objectArg(*t.page), t.label, palette::tab);
        ui::also(b, "Quelm_ModHandler.CheckButtonsforColors", objectArg(b.gameObject()));
        *t.field = &b;
        tabX += 208.f;
    }

    statBar(stats, "Speed", "TOP SPEED", -20.f, shop.speedBar, shop.maxSpeedBar);
    statBar(stats, "Handling", "HANDLING", -105.f, shop.handlingBar, shop.maxHandlingBar);
    statBar(stats, "Brake", "BRAKES", -190.f, shop.brakeBar, shop.maxBrakeBar);

    GameObject& boughtText =
        ui::text(page, "TextBought", at(Anchor::Bottom, {200.f, 40.f}, {400.f, 60.f}), "BOUGHT!", 40, palette::button)
            .gameObject();
    boughtText.setActive(false);
    shop.TEXTbUY = &boughtText;
    shop.colorClass = &paints;
    shop.wheelClass = &wheels;
    shop.upgradesClass = &upgrades;

    menuButton(page, "ShopBack", at(Anchor::BottomLeft, {30.f, 30.f}, {170.f, 70.f}),
               "Quelm_MainMenuHandler.EnableMenuhere", objectArg(returnPage), "BACK", palette::quiet);
}

}  // namespace bl::scenes::garage
