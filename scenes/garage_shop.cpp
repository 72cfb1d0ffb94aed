// The upgrade shop's page: three tabs of items and the shown vehicle's bars in a column at
// the left, the vehicle on its turntable beside them (the camera pans it clear of the column).
// A paint not yet bought is tried on the vehicle first, and bought from the button under it.
// Each tab shows its table a page at a time (ten paints, six wheels or six upgrades to a page),
// so a new row is a new button on a new page when the last one is full.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/keys.h"
#include "garage/main_menu_handler.h"
#include "garage/mod_applier.h"
#include "garage/mod_handler.h"
#include "garage/paint_colors.h"
#include "garage/shop_fitting.h"
#include "garage/shop_item_buttons.h"
#include "garage/shop_items.h"
#include "garage/shop_marks.h"
#include "garage/shop_pages.h"
#include "garage/wheel_catalog.h"
#include "paint/paint_slots.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/garage_layout.h"
#include "scenes/paint_schemes.h"
#include "scenes/wheels.h"

namespace bl::scenes::garage {
namespace {

using ui::Anchor;
using ui::at;

/// The middle of the room right of the shop's column (which ends 580 units from the left), from
/// the screen's middle: the vehicle stands there, so its title, the paint's buy button and the
/// bought message go there too.
constexpr float kRoomMiddle = 290.f;

/// The mark of an item, where its price tag is; hidden while the item is for sale.
GarageShopMarks::Mark& addMark(GarageShopMarks& marks, GameObject& item) {
    const GameObject* tag = item.findChild("PriceTag");
    const RectTransform* at = tag ? tag->getComponent<RectTransform>() : nullptr;
    Image& box = ui::image(item, "Mark", ui::centered({0.f, 0.f}, {80.f, 26.f}));
    box.raycastTarget = false;
    if (at) {
        auto* r = box.gameObject().getComponent<RectTransform>();
        r->anchorMin = at->anchorMin;
        r->anchorMax = at->anchorMax;
        r->pivot = at->pivot;
        r->anchoredPosition = at->anchoredPosition;
        r->sizeDelta = at->sizeDelta;
    }
    GarageShopMarks::Mark& m = marks.marks.emplace_back();
    m.box = &box;
    m.text = &ui::text(box.gameObject(), "MarkText", ui::fill(), "OWNED", 18);
    box.gameObject().setActive(false);
    return m;
}

/// An item button: its first child text, inside the price tag, is the price label. Made with
/// the operation it runs; the caller binds it to its target once the item exists.
Button& itemButton(GameObject& page, std::string name, const ui::Layout& layout, Vec2 tagSize, std::string operation) {
    Button& b = menuButton(page, std::move(name), layout, std::move(operation), {}, {}, palette::tab);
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

/// How a tab lays its items out: a grid of columns × rows cells of one size, filled page by page.
struct Grid {
    int columns;
    int rows;
    Vec2 size;
    int perPage() const { return columns * rows; }
    ui::Layout cell(int index) const {
        const int onPage = index % perPage();
        const float x = 10.f + (size.x + 6.f) * static_cast<float>(onPage % columns);
        const float y = -8.f - (size.y + 6.f) * static_cast<float>(onPage / columns);
        return at(Anchor::TopLeft, {x, y}, size);
    }
};
constexpr Grid kPaintGrid{5, 2, {98.f, 100.f}};
constexpr Grid kWheelGrid{3, 2, {166.f, 100.f}};
constexpr Grid kUpgradeGrid{3, 2, {166.f, 100.f}};

/// The pages of a tab whose items are already on it, with the arrows in the row under them
/// (on the tab's own page, so they come and go with it) when the table is over a page long.
void addPages(GameObject& tab, std::vector<Ref<GameObject>> items, int perPage) {
    auto* pages = tab.addComponentWith<ShopPages>([&](ShopPages& p) {
        p.items = std::move(items);
        p.perPage = perPage;
    });
    if (pages->pageCount() > 1) {
        GameObject& row = ui::group(tab, tab.name() + "Pager", at(Anchor::Bottom, {0.f, 4.f}, {540.f, 54.f}));
        menuButton(row, tab.name() + "PreviousPage", at(Anchor::Left, {10.f, 0.f}, {120.f, 50.f}),
                   "ShopPages.PreviousPage", tab, "<", palette::tab);
        menuButton(row, tab.name() + "NextPage", at(Anchor::Right, {-10.f, 0.f}, {120.f, 50.f}), "ShopPages.NextPage",
                   tab, ">", palette::tab);
        pages->pageLabel = &ui::text(row, tab.name() + "PageNumber", ui::centered({0.f, 0.f}, {240.f, 40.f}), "", 22,
                                     palette::caption);
        pages->pager = &row;
    }
    pages->show(0);
}

void buildPaints(GameObject& page, GameObject& fitting, GarageShopMarks& marks) {
    std::vector<Ref<GameObject>> items;
    int index = 0;
    for (const PaintRow& row : paintRows()) {
        const std::string key(row.key);
        Button& b = itemButton(page, "Paint" + key, kPaintGrid.cell(index++), {88.f, 26.f}, "GarageShopFitting.tryOn");
        GameObject& item = b.gameObject();
        b.onClick.emplace_back("GarageShopFitting.tryOn", fitting, Ref<GameObject>(&item));
        ui::image(item, "Swatch", at(Anchor::Top, {0.f, -6.f}, {80.f, 36.f}), toRgba(row.colour)).raycastTarget = false;
        label(item, std::string(row.name), at(Anchor::Center, {0.f, -2.f}, {96.f, 22.f}), 17);
        auto* paint = item.addComponentWith<PaintItemButton>([&](PaintItemButton& p) {
            p.colorName = key;
            p.price = row.price;
        });
        GarageShopMarks::Mark& m = addMark(marks, item);
        m.paint = paint;
        m.colour = row.colour;
        items.emplace_back(&item);
    }
    addPages(page, std::move(items), kPaintGrid.perPage());
}

void buildWheels(GameObject& page, GameObject& failure, GameObject& fitting, GameObject& confirm,
                 GarageShopMarks& marks) {
    const auto& wheels = WheelCatalog::instance().wheels;
    std::vector<Ref<GameObject>> items;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const int index = static_cast<int>(i);
        Button& b = itemButton(page, wheels[i].templateName + "Item", kWheelGrid.cell(index), {84.f, 26.f},
                               "GarageShopFitting.fitWheel");
        GameObject& item = b.gameObject();
        b.onClick.emplace_back("GarageShopFitting.fitWheel", fitting, Ref<GameObject>(&item));
        const WheelStyle* style = wheelStyle(wheels[i].templateName);
        if (style) addWheelIcon(item, at(Anchor::Left, {8.f, 0.f}, {76.f, 76.f}), *style);
        const std::string name = style ? style->name : "WHEEL " + formatInteger(index + 1);
        label(item, name, at(Anchor::TopRight, {-4.f, -8.f}, {80.f, 48.f}), 16).alignment = TextAnchor::MiddleCenter;
        auto* wheel = item.addComponentWith<WheelItemButton>([&](WheelItemButton& w) {
            w.wheelIndex = index;
            w.failurePanel = &failure;
        });
        // The tag sits beside the wheel, not over it.
        if (GameObject* tag = item.findChild("PriceTag"))
            ui::place(*tag, at(Anchor::BottomRight, {-6.f, 8.f}, {76.f, 26.f}));
        addMark(marks, item).wheel = wheel;
        askFirst(
            b, confirm, [name] { return "the " + name + " wheels"; },
            [wheel] {
                const WheelEntry* e = WheelCatalog::instance().at(wheel->wheelIndex);
                return wheel->unlocked || !e ? 0 : e->price;
            });
        items.emplace_back(&item);
    }
    addPages(page, std::move(items), kWheelGrid.perPage());
}

/// One button for each row of the shop's item table, in its order. An upgrade shows its level
/// as a number and as pips; once it can go no higher, or an extra is bought, a mark takes the
/// price's place.
void buildUpgrades(GameObject& page, Quelm_ModHandler& shop, GameObject& failure, GameObject& confirm,
                   GarageShopMarks& marks) {
    std::vector<Ref<GameObject>> items;
    int index = 0;
    for (const ShopItem& u : shopItems()) {
        Button& b = itemButton(page, u.objectName, kUpgradeGrid.cell(index++), {120.f, 26.f},
                               "UpgradeItemButton.OnButtonClick");
        GameObject& item = b.gameObject();
        b.onClick.emplace_back("UpgradeItemButton.OnButtonClick", item);
        label(item, u.caption, at(Anchor::Top, {0.f, -6.f}, {160.f, 24.f}));
        const ui::Layout levelAt = u.isExtra() ? at(Anchor::Center, {0.f, 4.f}, {160.f, 30.f})
                                               : at(Anchor::Center, {-52.f, 4.f}, {44.f, 30.f});
        Text& level = ui::text(item, "Level", levelAt, u.isExtra() ? "OFF" : "0", 26, colors::black);
        if (u.levelText) shop.*u.levelText = &level;
        auto* upgrade = item.addComponentWith<UpgradeItemButton>([&](UpgradeItemButton& up) {
            up.kind = u.kind;
            up.price = u.price;
            up.failurePanel = &failure;
        });
        GarageShopMarks::Mark& m = addMark(marks, item);
        m.upgrade = upgrade;
        const std::string caption = u.caption;
        const bool extra = u.isExtra();
        askFirst(
            b, confirm,
            [caption, extra, upgrade] {
                const Quelm_ModApplier* a = upgrade->applier.get();
                const ShopItem* row = shopItem(upgrade->kind);
                if (extra || !a || !row) return caption;
                return caption + " level " + formatInteger(row->levelOn(*a) + 1);
            },
            [upgrade] {
                const Quelm_ModApplier* a = upgrade->applier.get();
                const ShopItem* row = shopItem(upgrade->kind);
                return a && row && !row->fullyUpgraded(*a) ? upgrade->price : 0;
            });
        items.emplace_back(&item);
        if (u.isExtra()) continue;
        for (int pip = 0; pip < kMaxUpgradeLevel; ++pip) {
            Image& p = ui::image(item, "Pip" + formatInteger(pip + 1),
                                 at(Anchor::Center, {-18.f + 18.f * static_cast<float>(pip), 4.f}, {13.f, 13.f}));
            p.raycastTarget = false;
            m.pips[static_cast<std::size_t>(pip)] = &p;
        }
    }
    addPages(page, std::move(items), kUpgradeGrid.perPage());
}

/// A bar of what the vehicle has, over a dimmer one of what it can reach at level 5.
void statBar(GameObject& stats, const char* name, const char* caption, float y, Ref<Slider>& now, Ref<Slider>& best) {
    ui::text(stats, std::string(name) + "Caption", at(Anchor::TopLeft, {20.f, y}, {140.f, 30.f}), caption, 20,
             palette::caption, TextAnchor::MiddleLeft);
    const ui::Layout bar = at(Anchor::TopLeft, {160.f, y - 4.f}, {360.f, 22.f});
    Slider& reach = ui::slider(stats, std::string("Max") + name + "Bar", bar, 0.f, {}, false);
    if (Image* fill = reach.fillImage.get()) fill->color = palette::reach;
    Slider& has = ui::slider(stats, std::string(name) + "Bar", bar, 0.f, {}, false);
    // The reach bar shows through the empty part of this one.
    if (Graphic* back = has.targetGraphic()) back->color = colors::clear;
    if (Image* fill = has.fillImage.get()) fill->color = palette::button;
    now = &has;
    best = &reach;
}

}  // namespace

void buildShop(GameObject& page, Quelm_ModHandler& shop, GameObject& returnPage, GameObject& popups) {
    // See-through, like the vehicle page: the vehicle being changed stays in view beside the
    // column, and the zoom buttons beneath take their taps.
    page.getComponent<Image>()->color = colors::clear;
    page.getComponent<Image>()->raycastTarget = false;
    GameObject& items = ui::panel(page, "Items", at(Anchor::TopLeft, {20.f, -70.f}, {540.f, 356.f}), palette::page);
    GameObject& stats = ui::panel(page, "Stats", at(Anchor::TopLeft, {20.f, -436.f}, {540.f, 170.f}), palette::page);
    // With the garage's other pop-ups, over the whole screen: nothing around it takes a tap.
    GameObject& failure = popup(popups, "ShopNotEnoughMoney", "Not enough money\nfor this");

    const ui::Layout pages = ui::fill(0.f, 0.f, 0.f, 72.f);
    GameObject& paints = ui::group(items, "ColorClass", pages);
    GameObject& wheels = ui::group(items, "WheelClass", pages);
    GameObject& upgrades = ui::group(items, "UpgradesClass", pages);

    // On the shop's own object, which stays active while the tabs come and go.
    GameObject& fittingObject = shop.gameObject();
    auto* fitting = fittingObject.addComponentWith<GarageShopFitting>([&](GarageShopFitting& f) {
        f.shop = &shop;
        for (int variant = 0; variant < kPaintVariantCount; ++variant) f.schemes.push_back(paintSchemes(variant));
        f.paintPage = &paints;
        f.failurePanel = &failure;
    });
    Button& buy = menuButton(page, "BuyPaint", at(Anchor::Bottom, {kRoomMiddle, 20.f}, {300.f, 76.f}),
                             "GarageShopFitting.buyTried", fittingObject, "BUY FOR");
    fitting->buy = &buy;
    fitting->buyLabel = buy.gameObject().getComponentInChildren<Text>(true);
    buy.gameObject().setActive(false);

    // The title names the vehicle, over the room it stands in beside the column.
    GameObject* title = page.findChild("Title");
    if (title) ui::place(*title, at(Anchor::Top, {kRoomMiddle, -10.f}, {660.f, 60.f}));
    auto* marks = fittingObject.addComponentWith<GarageShopMarks>([&](GarageShopMarks& m) {
        m.shop = &shop;
        m.pipLit = palette::button;
        m.vehicleTitle = &vehicleTitle;
        if (title) m.title = title->getComponent<Text>();
    });
    // Every purchase asks first, through the garage's one confirmation (made with the menus).
    GameObject* confirm = popups.findChild("ConfirmPurchase");
    if (!confirm) confirm = &buildConfirm(popups);
    askFirst(
        buy, *confirm, [fitting] { return fitting->triedName(); }, [fitting] { return fitting->triedPrice(); });
    buildPaints(paints, fittingObject, *marks);
    buildWheels(wheels, failure, fittingObject, *confirm, *marks);
    buildUpgrades(upgrades, shop, failure, *confirm, *marks);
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
    barKey(stats, at(Anchor::BottomLeft, {20.f, 8.f}, {500.f, 26.f}));

    // On a dark plate: it shows over the vehicle, whatever colour that is painted.
    GameObject& boughtText = ui::panel(page, "TextBought", at(Anchor::Bottom, {kRoomMiddle, 110.f}, {300.f, 64.f}),
                                       rgba(0.f, 0.f, 0.f, 0.6f));
    boughtText.getComponent<Image>()->raycastTarget = false;
    ui::text(boughtText, "Words", ui::fill(), "BOUGHT!", 40, palette::button).bold = true;
    boughtText.setActive(false);
    shop.TEXTbUY = &boughtText;
    shop.colorClass = &paints;
    shop.wheelClass = &wheels;
    shop.upgradesClass = &upgrades;

    menuButton(page, "ShopBack", at(Anchor::TopLeft, {20.f, 0.f}, {150.f, 60.f}),
               "Quelm_MainMenuHandler.EnableMenuhere", objectArg(returnPage), "BACK", palette::quiet);
}

}  // namespace bl::scenes::garage
