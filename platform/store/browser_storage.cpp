/*
 * Copies the page's file system into the browser's storage with one copy running at a time,
 * folding requests that arrive meanwhile into a single further pass.
 */
#include "platform/store/browser_storage.h"

#include <emscripten/emscripten.h>

namespace bl::browser_storage {

void persist() {
    // Module.buslaneSaves also tells the page (and its test) how far the copies have got.
    EM_ASM({
        var s = Module.buslaneSaves || (Module.buslaneSaves = {running : false, again : false, copied : 0, failed : 0});
        if (s.running) {
            s.again = true;
            return;
        }
        var run = function() {
            s.running = true;
            // Cleared before the copy starts, so the callback sees a request made during it.
            s.again = false;
            // Passing false copies from memory to storage; true would load.
            FS.syncfs(
                false, function(err) {
                    s.running = false;
                    if (err) {
                        s.failed++;
                        console.error("Buslane: the save could not be copied to the browser's storage: " + err);
                    } else {
                        s.copied++;
                    }
                    if (s.again) run();
                });
        };
        run();
    });
}

}  // namespace bl::browser_storage
