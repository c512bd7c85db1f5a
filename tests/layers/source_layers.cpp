#include "layers/source_layers.h"

namespace ink::test {

// The engine and the services, lowest first. The game's folders still include each other in
// a knot, so they are listed but not checked until they form a chain of their own.
const LayerRules& sourceLayerRules() {
  static const LayerRules rules{
      {"engine", "services"},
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
      },
  };
  return rules;
}

}  // namespace ink::test
