#pragma once
// Quelm_MainMenuHandler: the garage. Its showroom (main_menu_handler.cpp) shows one player
// vehicle at a time at a spawn point, buys vehicles and stores the selected one; its menu
// (main_menu_flow.cpp) seeds a new player's values, switches the panels, shows the best
// scores, stores the mode and leaves for the chosen scene, sells the lap race, opens the
// outside pages and quits.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class AudioSource;
class Camera;
class GameObject;
class Quelm_ModApplier;
class Text;
class VehicleController;

class Quelm_MainMenuHandler : public Component {
    BL_COMPONENT(Quelm_MainMenuHandler)
public:
    /// Where every showroom vehicle stands.
    Ref<GameObject> carSpawnLocation;
    /// One copy per catalogue entry, in catalogue order (empty where the template failed).
    std::vector<Ref<GameObject>> createdCars;
    Ref<VehicleController> currentCar;
    /// Catalogue index of the vehicle shown.
    int carIndex = 0;
    // Menu panels.
    Ref<GameObject> optionsMenu;
    Ref<GameObject> optionsMenu_PP;
    Ref<GameObject> carSelectionMenu;
    Ref<GameObject> modsSelectionMenu;
    Ref<GameObject> sceneSelectionMenu;
    Ref<GameObject> creditsMenu;
    Ref<GameObject> quitpopup;
    Ref<GameObject> multimodepanel;
    Ref<GameObject> MODELEVEL;
    Ref<GameObject> loadingScreen;
    std::vector<Ref<VehicleController>> currentCarControllers;
    std::vector<Ref<Quelm_ModApplier>> currentModAppliers;
    Ref<Text> currency;
    /// Its first text among its children shows the price.
    Ref<GameObject> buyCarButton;
    Ref<GameObject> selectCarButton;
    /// The way into the upgrade shop, for owned vehicles only.
    Ref<GameObject> modCarPanel;
    Ref<Text> bestScoreOneWay;
    Ref<Text> bestScoreTwoWay;
    Ref<Text> bestScoreTimeLeft;
    Ref<Text> bestScoreBomb;
    /// Not enough money for a lap-race difficulty.
    Ref<GameObject> notenoughmoney;
    Ref<GameObject> PrivacyPolicy;
    /// Not enough money for a vehicle.
    Ref<GameObject> NotEnoughmoney;
    /// The garage's screens, hidden while zoomed in.
    Ref<GameObject> UICanvas;
    bool ischecked = false;
    bool ischecked1 = false;
    Ref<GameObject> zoonbuttonOn;
    Ref<GameObject> zoombuttonoff;
    Ref<Camera> mainCam;
    Ref<AudioSource> mainMenuSoundtrack;

    static Quelm_MainMenuHandler* Instance();

    // Showroom.
    void CreateCarshere();
    void SpawnCar();
    void PositiveCarIndexhere();
    void NegativeCarIndexhere();
    void BuyCar();
    /// Stores the shown vehicle as the one to drive, when it is owned.
    void SelectCarhere();
    void zoomedCamOn();
    void zoomedCamOFF();
    Routine zoombuttonOnfunc();
    Routine zoombuttonOFFfunc();

    // Menu.
    void EnableMenuhere(GameObject* activeMenu);
    void BestScoreshere();
    void SelectModehere(int _modeIndex);
    void SelectScenehere(int levelIndex);
    Routine wait(int levelIndex);
    void multiplayerScene();
    void easy();
    void medium();
    void hard();
    void QuitGame();
    void ExitGame();
    void OK();
    void back();
    void Mainmenu();
    void Rateus();
    void MoreGames();
    void privacy();
    void SolvaneAd();

    /// Whether the catalogue vehicle at index is stored as owned.
    bool isOwned(int index) const;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void playMenuMusic();
    void buyDifficulty(int fee, int level);
    /// The object name every entry of the vehicle at index begins with.
    std::string vehicleName(int index) const;
};

}  // namespace bl
