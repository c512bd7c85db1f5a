#include "engine/base/persist.h"

#include <emscripten.h>

namespace ink {

void persistWrites() {
  // One copy at a time: IndexedDB sync calls that overlap are refused, so a write made while one
  // runs asks for another pass when it ends.
  EM_ASM({
    const state = Module.inkPersist || (Module.inkPersist = {running : false, again : false});
    const run = function() {
      state.running = true;
      state.again = false;
      FS.syncfs(
          false, function(err) {
            state.running = false;
            if (err) console.error('inkcart: saving to IndexedDB failed: ' + err);
            if (state.again) run();
          });
    };
    if (state.running)
      state.again = true;
    else
      run();
  });
}

}  // namespace ink
