#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/engine_system.h"
#include "engine/core/image.h"

namespace ink {

class Engine;

/// Pictures of the content folder by resource path ("UI/coin" for UI/coin.png), each decoded
/// once for the engine's life and shared by every scene load after, so that a reload neither
/// decodes nor uploads them again. Content does not change while the game runs; a picture that
/// fails is not kept, and is tried again the next time it is asked for.
///
///   engine.addSystem<ImageLibrary>(engine);  // before any scene loads
class ImageLibrary final : public EngineSystem {
 public:
  explicit ImageLibrary(Engine& engine) : engine_(engine) {}

  /// The picture, or nullptr with error naming the file (or the path when it names none).
  ImagePtr load(std::string_view path, std::string& error);
  size_t size() const { return images_.size(); }

  void engineShutdown() override { images_.clear(); }

 private:
  Engine& engine_;
  std::map<std::string, ImagePtr, std::less<>> images_;
};

/// A picture of the content folder through the engine's ImageLibrary, or decoded afresh when
/// the engine has none.
ImagePtr resourceImage(Engine& engine, std::string_view path, std::string& error);

}  // namespace ink
