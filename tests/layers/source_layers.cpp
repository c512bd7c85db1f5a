#include "layers/source_layers.h"

namespace ink::test {

// Every folder under src/, lowest first. The game's subsystems form one chain: each may use the
// shared state and the subsystems below it; the controller sits on them all, and the scenes wire
// them together.
const LayerRules& sourceLayerRules() {
  static const LayerRules rules{
      {"engine", "services", "game", "sound", "ads", "screens", "vehicle", "camera", "fight",
       "levels", "economy", "controller", "scenes", "app", "."},
      {
          {"engine/base", 0, "log, JSON records, store, random, files"},
          {"engine/core", 1, "objects, transforms, components, scenes, templates, time, input"},
          // Below the renderer: a tween of a camera reaches it through two calls alone.
          {"engine/timing", 2, "scheduler, timed sequences, tweens"},
          {"engine/physics", 3, "2D physics over Box2D"},
          {"engine/render", 3, "cameras, sprites, meshes, particles, GL, images"},
          {"engine/audio", 3, "sources, clips, the listener"},
          {"engine/video", 3, "video decoding and playback"},
          {"engine/net", 3, "web requests"},
          {"engine/ui", 4, "canvases, rect transforms, text, buttons: drawn by the renderer"},
          {"services", 4, "the simulated publisher SDK and analytics service, over web requests"},
          {"services/overlay", 5, "what the services show on screen, in the engine's UI"},
          {"game", 6, "shared state: saved game, data, layers, cohorts, switches, the fight's hub"},
          {"sound", 7, "the game's sound manager"},
          {"ads", 7, "ad slots, the exit panel, cross-promotion, video statistics"},
          // The screens play sounds and show ad slots; everything above may show a screen.
          {"screens", 8, "the game's screen components"},
          {"vehicle", 9, "the drawn cart: drawing, pieces, weapons, wheels, coins"},
          // A camera frames carts; a rider's end of the fight zooms a camera.
          {"camera", 10, "camera rigs"},
          {"fight", 11, "drivers, riders, spear hits, cannon, emoji bubbles"},
          // Placing a fight makes riders and camera points ready.
          {"levels", 12, "the choice and placing of opponents"},
          // An upgrade changes the placed player's cart.
          {"economy", 13, "upgrades, offline earnings, stored times"},
          {"controller", 14, "the game controller: one fight from load to result"},
          {"scenes", 15, "what each scene holds, the type registry, the wiring"},
          {"app", 16, "the executable: options, scripts, the bot, the frame loop"},
          {".", 17, "main"},
      },
  };
  return rules;
}

}  // namespace ink::test
