#pragma once
// The garage scene ("MainMenu", build index 1), built in parts: the showroom stage
// (garage_scene.cpp), the menu screens (garage_menus.cpp), the upgrade shop
// (garage_shop.cpp) and the level pages (garage_levels.cpp). The helpers here give every
// screen the same look.

#include <functional>
#include <string>

#include "garage/money_text.h"
#include "platform/engine/operations.h"
#include "platform/ui/ui_authoring.h"

namespace bl {
class Buttons;
class Quelm_MainMenuHandler;
class Quelm_ModHandler;
}  // namespace bl

namespace bl::scenes::garage {

namespace palette {
inline constexpr Rgba page{0.05f, 0.07f, 0.1f, 0.98f};
inline constexpr Rgba popup{0.1f, 0.12f, 0.16f, 0.96f};
inline constexpr Rgba button{0.95f, 0.78f, 0.15f, 1.f};
inline constexpr Rgba quiet{0.75f, 0.78f, 0.82f, 1.f};
inline constexpr Rgba tab{0.85f, 0.86f, 0.9f, 1.f};
inline constexpr Rgba lock{0.f, 0.f, 0.f, 0.75f};
inline constexpr Rgba caption{0.8f, 0.85f, 0.9f, 1.f};
inline constexpr Rgba go{0.3f, 0.85f, 0.35f, 1.f};
/// A stat bar's reach: what the vehicle would have fully upgraded, behind what it has now.
inline constexpr Rgba reach{0.45f, 0.4f, 0.2f, 1.f};
}  // namespace palette

using bl::moneyText;

/// A page of the menu: a backdrop over the whole screen with a title, hidden at first.
GameObject& page(GameObject& parent, std::string name, std::string title);
/// A small message box with a close button ("<name>Close") that hides it again, over a dimmed
/// backdrop that holds the screen under it; hidden at first. The close button goes through
/// EnableMenuhere, which closes a panel that is open.
GameObject& popup(GameObject& parent, std::string name, std::string message);
/// A button in the garage's colours.
Button& menuButton(GameObject& parent, std::string name, const ui::Layout& layout, std::string operation,
                   OperationArg arg, std::string label, Rgba color = palette::button);
/// The same, bound to the component of the operation's class on target (item buttons, the
/// level groups).
Button& menuButton(GameObject& parent, std::string name, const ui::Layout& layout, std::string operation,
                   GameObject& target, std::string label, Rgba color = palette::button);
/// The argument that names a scene object.
inline OperationArg objectArg(GameObject& o) { return Ref<GameObject>(&o); }

/// The screens of the garage on its UI canvas; fills the handler's panels, widgets and the
/// Buttons row.
void buildMenus(GameObject& uiCanvas, Quelm_MainMenuHandler& handler, Buttons& row);
/// The CHALLENGES button over the main row and its page (today's challenge, a friend's code)
/// with the code's keypad over it; adds them to the row's pages. Built last, over every screen.
void buildChallenges(GameObject& uiCanvas, GameObject& mainRow, Quelm_MainMenuHandler& handler, Buttons& row);
/// The upgrade shop's page content; fills the shop's fields. Its back button returns to
/// returnPage; its pop-up goes on popups.
void buildShop(GameObject& shopPage, Quelm_ModHandler& shop, GameObject& returnPage, GameObject& popups);
/// A level per race of the circuit table, in pages of five groups of three, with their pop-ups,
/// on the scene-selection page. Their buy buttons ask through confirm.
void buildLevels(GameObject& scenePage, GameObject& popups, GameObject& confirm);

/// The "are you sure" pop-up of every purchase, over everything but the privacy notice
/// and the loading screen. Returns the object that askFirst binds to.
GameObject& buildConfirm(GameObject& popups);
/// Makes a buy button ask first: its actions move behind the confirmation's YES, which says
/// what is bought and for how much (both asked at the tap). A tap that costs nothing (an item
/// already owned), or one the player cannot pay for (which only shows its own not-enough-money
/// message), runs at once.
void askFirst(Button& buy, GameObject& confirm, std::function<std::string()> what, std::function<int()> price);

/// The vehicle page's card: the vehicle's name, whether it is selected, owned or locked, its
/// price, and its speed, handling and brakes as the upgrades have raised them.
void buildVehicleCard(GameObject& page, Quelm_MainMenuHandler& handler);
/// The key under a card of stat bars: which colour is now and which fully upgraded.
void barKey(GameObject& parent, const ui::Layout& layout);
/// Moves the showroom camera so the vehicle stands whole in the room it has on the vehicle
/// page (between the arrows) and in the shop (beside the column, not under it).
void frameVehicle(GameObject& camera, Quelm_MainMenuHandler& handler);
/// What a vehicle of the catalogue is called on screen.
const char* vehicleTitle(const std::string& templateName);

}  // namespace bl::scenes::garage
