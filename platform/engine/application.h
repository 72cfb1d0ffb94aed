#pragma once
// The application's doors to the outside: opening a page in the browser or store, and
// quitting. Both are recorded, and until the real program turns launching on, a URL is only
// recorded: tests and headless runs never start a browser.

#include <string>
#include <string_view>
#include <vector>

namespace bl {

class Application {
public:
    /// Opens an http or https address in the system's browser, or a store's own address
    /// ("market://details?id=...") in the store (xdg-open, started without a shell, the address
    /// one argument). Any other scheme, an address with nothing after the scheme, or one with
    /// spaces or control characters, is refused with a log line. True when accepted.
    static bool openUrl(std::string_view url);
    /// Whether url is an address openUrl accepts. The settings check their pages with it, so a
    /// page the settings take is a page the garage can open.
    static bool isOpenableUrl(std::string_view url);
    /// Ends the main loop after this frame (the current engine's quit).
    static void quit();

    /// Off (the default): accepted addresses are recorded only. The program's main turns it on.
    static void setLaunching(bool launch);
    static bool launching();

    /// Accepted addresses in the order they were opened, and the number of quit requests.
    static std::vector<std::string> openedUrls();
    static int quitRequests();
    static void clearRecord();
};

}  // namespace bl
