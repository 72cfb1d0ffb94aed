#pragma once
// The web build keeps the save folder in the browser's IndexedDB: the page mounts it and reads
// it back before the game starts, and after every commit the store asks for the folder to be
// copied back, so a save the desktop would have on disk is in the browser's storage before the
// page can be reloaded or left. Elsewhere there is nothing to copy and the call does nothing.

namespace bl::browser_storage {

#ifdef __EMSCRIPTEN__
/// Makes the save folder durable in the browser: a synchronous copy before this returns, then
/// IndexedDB's (it finishes between frames). A copy asked for while one runs follows it, so the
/// last commit always gets there.
void persist();
#else
inline void persist() {}
#endif

}  // namespace bl::browser_storage
