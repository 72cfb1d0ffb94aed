#pragma once
// The player's choice of drawing quality, remembered between launches under
// "GraphicsQuality". QualitySwitch is the settings page's buttons (AUTO, HIGH, LOW): a tap
// applies the level at once (the next frame is drawn at it) and stores it; under AUTO the
// caption says what AUTO draws at now.

#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/render/auto_quality.h"
#include "platform/render/render_quality.h"

namespace bl {

class Engine;
class GameObject;
class SaveStore;
class Text;

/// The stored level; the default when none is stored, and also (with one log line) when what
/// is stored is not a level.
RenderQuality storedQuality(const SaveStore* store);

/// Puts the level to use: `forced` (the command line's) when given, else the stored one.
void applyQuality(Engine& engine, const SaveStore* store, std::optional<RenderQuality> forced = std::nullopt);

/// What a level draws, in the words of the settings page; for AUTO, with what it picked.
std::string qualityDescription(RenderQuality quality, const AutoQuality::Pick& picked = {});

class QualitySwitch : public Component {
    BL_COMPONENT(QualitySwitch)
public:
    /// The buttons of the levels; the chosen one is lit.
    Ref<GameObject> lowButton;
    Ref<GameObject> highButton;
    Ref<GameObject> autoButton;
    /// Says what the chosen level draws.
    Ref<Text> caption;

    void SetLow();
    void SetHigh();
    void SetAuto();
    void choose(RenderQuality quality);

protected:
    void start() override;
    /// Under AUTO, the caption follows its pick (rewritten only when the pick changes).
    void update() override;

private:
    void show(RenderQuality quality);
    AutoQuality::Pick shown_;
};

}  // namespace bl
