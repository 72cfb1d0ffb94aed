#include "platform/engine/application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cstring>
#include <mutex>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace bl {
namespace {
struct Record {
    std::mutex mutex;
    std::vector<std::string> urls;
    int quits = 0;
    bool launch = false;
};
Record& record() {
    static Record r;
    return r;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
// A page opens pages in a new tab of its own browser. A phone's browser has no market: scheme,
// so a store address goes to the store's web page for the same game.
void launchBrowser(const std::string& url) {
    static constexpr std::string_view kMarket = "market://details?";
    std::string page = url;
    if (startsWithNoCase(url, kMarket))
        page = "https://play.google.com/store/apps/details?" + url.substr(kMarket.size());
    // The address goes over as a value, never as script text.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, page.c_str());
}
#else
void launchBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::error(std::string("Could not start xdg-open: ") + std::strerror(rc));
        return;
    }
    // Reap it so no zombie is left; the browser itself outlives xdg-open.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}
#endif

}  // namespace

bool Application::isOpenableUrl(std::string_view url) {
    // The web, and the app store's own scheme for a game's page. Nothing else: a file: or
    // javascript: address handed to the system opener would do what no store link should.
    static constexpr std::string_view kSchemes[] = {"https://", "http://", "market://"};
    std::size_t rest = 0;
    for (std::string_view scheme : kSchemes)
        if (startsWithNoCase(url, scheme)) {
            rest = scheme.size();
            break;
        }
    if (rest == 0) return false;
    if (url.size() <= rest || url[rest] == '/') return false;  // no host (or, for the store, no page)
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log::error("Refused to open '" + std::string(url) + "': only http, https and market addresses are opened");
        return false;
    }
    std::string copy(url);
    bool launch = false;
    {
        Record& r = record();
        std::lock_guard lock(r.mutex);
        r.urls.push_back(copy);
        launch = r.launch;
    }
    log::info("Open URL " + copy);
    if (launch) launchBrowser(copy);
    return true;
}

void Application::quit() {
    {
        Record& r = record();
        std::lock_guard lock(r.mutex);
        ++r.quits;
    }
    log::info("Quit requested");
    if (Engine* e = Engine::current()) e->quit();
}

void Application::setLaunching(bool launch) {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    r.launch = launch;
}

bool Application::launching() {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    return r.launch;
}

std::vector<std::string> Application::openedUrls() {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    return r.urls;
}

int Application::quitRequests() {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    return r.quits;
}

void Application::clearRecord() {
    Record& r = record();
    std::lock_guard lock(r.mutex);
    r.urls.clear();
    r.quits = 0;
}

}  // namespace bl
