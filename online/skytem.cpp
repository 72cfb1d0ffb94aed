/*
 * Fetches the weather reply and splits it into a figure and a separate degree sign. start hands
 * the stored address to a coroutine, which waits for the request and then sets both texts
 * together, so a failed request leaves no sign beside the blank.
 */
#include "online/skytem.h"

#include <fmt/format.h>

#include "core/settings.h"
#include "online/lookup_replies.h"
#include "platform/engine/log.h"
#include "platform/net/http.h"

namespace bl {
namespace {
void show(const Ref<Text3D>& where, const std::string& text) {
    if (Text3D* t = where.get()) t->text = text;
}
}  // namespace

Skytem::Skytem() : URL(currentSettings().weatherUrl()) {}
Skytem::~Skytem() = default;

void Skytem::start() { startRoutine(ProcessRequest(URL)); }

Routine Skytem::ProcessRequest(std::string uri) {
    // The request is released when this routine ends, whichever way it ends.
    const auto request = net::get(std::move(uri));
    co_await request->finished();
    if (request->failed()) {
        log::info(log::printable(request->error(), 300));
        show(tem, " ");
        show(sign, {});
        co_return;
    }
    const WeatherReading reading = readWeather(request->text());
    // Such a reply leaves the temperature at 0.0, and the routine goes on to show it with its
    // sign.
    if (!reading.readable)
        log::warning(fmt::format("Skytem: the reply ({}, {} bytes) is not a JSON object; the temperature shows 0",
                                 request->responseCode(), request->text().size()));
    log::info("The generated item is: \nName: " + log::printable(reading.mainTemp, 40));
    // Cut toward zero: 17.9 shows as 17.
    show(tem, wholeDegrees(reading.temperature));
    show(sign, "\u00B0");
}

}  // namespace bl
