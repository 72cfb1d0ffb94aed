/*
 * Runs one geolocation request as a coroutine and writes the answer into the scene's text objects.
 * The routine shows progress, suspends until the request finishes, then clears the place lines on
 * failure or fills them from the parsed reply. Reply text passes through shownText, which drops
 * control bytes and keeps each line within 48 bytes.
 */
#include "online/locating.h"

#include <fmt/format.h>

#include "core/settings.h"
#include "online/lookup_replies.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/net/http.h"

namespace bl {
namespace {
void show(const Ref<Text3D>& where, const std::string& text) {
    if (Text3D* t = where.get()) t->text = text;
}
}  // namespace

Ref<Locating> Locating::_instance;

Locating::~Locating() = default;

Locating* Locating::Instance() {
    // While _instance is empty each call searches again, so callers must be ready for null.
    if (!_instance) {
        Engine* e = Engine::current();
        if (!e || !e->hasScene()) return nullptr;
        _instance = Ref<Locating>(e->activeScene().findObjectOfType<Locating>());
    }
    return _instance.get();
}

void Locating::start() {
    show(textState, {});
    startRoutine(DetectCountry());
}

Routine Locating::DetectCountry() {
    show(textState, "Locating...");
    const auto request = net::get(currentSettings().geolocationUrl());
    co_await request->finished();
    // Failure blanks the city line but leaves cityname as it was.
    if (request->failed()) {
        show(textState, "No Internet");
        show(textContinent, {});
        show(textCity, {});
        show(textCountry, {});
        co_return;
    }
    // An error status is an answer too: its body shows whatever matching members it has.
    const Country country = readCountry(request->text());
    // This only logs: the lines below still run and blank the place texts and cityname.
    if (!isJsonObject(request->text()))
        log::warning(fmt::format("Locating: the reply ({}, {} bytes) is not a JSON object; the location stays empty",
                                 request->responseCode(), request->text().size()));
    show(textState, {});
    show(textContinent, shownText(country.continent));
    show(textCity, shownText(country.city));
    cityname = shownText(country.city);
    show(textCountry, shownText(country.country));
}

}  // namespace bl
