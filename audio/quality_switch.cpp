/*
 * Reads the drawing level from the save store, hands it to RenderService and keeps the settings
 * page's buttons and caption in step with it. RenderService holds the level in force, while the
 * store carries it to the next launch. The three button operations go through choose(), which
 * updates the service, then the store, then calls show(). start() and update() call show() alone,
 * so neither writes to the store.
 */
#include "audio/quality_switch.h"

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/render/render_device.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"

namespace bl {

BL_OPERATION(QualitySwitch, SetLow);
BL_OPERATION(QualitySwitch, SetHigh);
BL_OPERATION(QualitySwitch, SetAuto);

namespace {

constexpr Rgba kChosen{0.3f, 0.8f, 0.4f, 1.f};
constexpr Rgba kOther{0.45f, 0.5f, 0.58f, 1.f};

void light(const Ref<GameObject>& button, bool chosen) {
    if (GameObject* b = button.get())
        if (auto* image = b->getComponent<Image>()) image->color = chosen ? kChosen : kOther;
}

}  // namespace

RenderQuality storedQuality(const SaveStore* store) {
    if (!store || !store->hasKey(keys::graphicsQuality)) return kDefaultRenderQuality;
    const std::string held = store->getString(keys::graphicsQuality);
    if (auto quality = parseQuality(held)) return *quality;
    log::warning("Quality \"" + std::string(keys::graphicsQuality) + "\" held '" + log::printable(held, 40) +
                 "'; drawing at " + std::string(qualityName(kDefaultRenderQuality)));
    // The store is only read here, so unusable text stays in it and later calls warn again until
    // choose() overwrites it.
    return kDefaultRenderQuality;
}

void applyQuality(Engine& engine, const SaveStore* store, std::optional<RenderQuality> forced) {
    // A forced level wins without the store being read, and it is not written there either.
    const RenderQuality quality = forced ? *forced : storedQuality(store);
    engine.service<RenderService>().setQuality(quality);
    if (forced) log::info("Drawing quality " + std::string(qualityName(quality)) + " for this run (command line)");
}

std::string qualityDescription(RenderQuality quality, const AutoQuality::Pick& picked) {
    // Adding 0.5 before the cast rounds to the nearest percent: a renderScale of 0.667 gives 66.7
    // + 0.5 = 67.2, shown as 67%.
    if (quality == RenderQuality::Auto)
        return "Quality: AUTO\nPicks the level and the resolution that keep\nthe game smooth on this machine.\nNow: " +
               std::string(qualityName(picked.level)) + ", at " +
               std::to_string(static_cast<int>(picked.renderScale * 100.f + 0.5f)) + "% of the screen's resolution.";
    if (quality == RenderQuality::Low)
        return "Quality: LOW\nNo sun shadows, fewer lights and a shorter view,\ndrawn at half the screen's "
               "resolution.\nFor slower machines.";
    return "Quality: HIGH\nSun shadows, every headlight and the full view\ndown the road, drawn at the screen's "
           "own size.";
}

void QualitySwitch::start() { show(engine().service<RenderService>().quality()); }

void QualitySwitch::SetLow() { choose(RenderQuality::Low); }

void QualitySwitch::SetHigh() { choose(RenderQuality::High); }

void QualitySwitch::SetAuto() { choose(RenderQuality::Auto); }

void QualitySwitch::update() {
    const RenderService& render = engine().service<RenderService>();
    // show() copies drawnAt() into shown_, so the rewrite stops until the pick moves again.
    if (render.quality() != RenderQuality::Auto || render.drawnAt() == shown_) return;
    show(RenderQuality::Auto);
}

void QualitySwitch::choose(RenderQuality quality) {
    RenderService& render = engine().service<RenderService>();
    // Has to be read before setQuality() replaces the level it compares with.
    const bool changed = render.quality() != quality;
    render.setQuality(quality);
    // Tapping the level already in force writes nothing, unless no key exists yet: then a default
    // in use becomes a stored choice.
    if (SaveStore* store = SaveStore::active(); store && (changed || !store->hasKey(keys::graphicsQuality))) {
        store->setString(keys::graphicsQuality, qualityName(quality));
        store->flush();
    }
    show(quality);
}

void QualitySwitch::show(RenderQuality quality) {
    light(lowButton, quality == RenderQuality::Low);
    light(highButton, quality == RenderQuality::High);
    light(autoButton, quality == RenderQuality::Auto);
    // choose() sets the service before calling this, so drawnAt() is asked with the new level in
    // place.
    shown_ = engine().service<RenderService>().drawnAt();
    if (Text* t = caption.get()) t->text = qualityDescription(quality, shown_);
}

}  // namespace bl
