#include "platform/store/browser_storage.h"

#include <emscripten/emscripten.h>

namespace bl::browser_storage {

void persist() {
    // The page owns the browser's storage (web/index.html): it keeps the folder durable at once
    // in a small synchronous copy and then in IndexedDB, counts and retries what fails, and tells
    // the player when neither can keep anything.
    EM_ASM({
        if (Module.buslanePersist) Module.buslanePersist();
    });
}

}  // namespace bl::browser_storage
