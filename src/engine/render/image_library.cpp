/*
 * Looks pictures up by resource path in a cache before decoding them, and decodes directly when
 * the engine has no ImageLibrary; both routes share decodeResource.
 */
#include "engine/render/image_library.h"

#include "engine/core/engine.h"
#include "engine/render/image_io.h"

namespace ink {
namespace {

ImagePtr decodeResource(Engine& engine, std::string_view path, std::string& error) {
  const auto file = engine.resources().fileFor(path, ".png");
  if (!file) {
    error = "not a valid resource path";
    return nullptr;
  }
  return loadImage(*file, error);
}

}  // namespace

ImagePtr ImageLibrary::load(std::string_view path, std::string& error) {
  // The map's transparent comparison searches by string_view directly; a std::string key is built
  // only for an insertion.
  if (auto it = images_.find(path); it != images_.end()) return it->second;
  ImagePtr image = decodeResource(engine_, path, error);
  if (image) images_.emplace(std::string(path), image);
  return image;
}

ImagePtr resourceImage(Engine& engine, std::string_view path, std::string& error) {
  if (ImageLibrary* library = engine.findSystem<ImageLibrary>()) return library->load(path, error);
  return decodeResource(engine, path, error);
}

}  // namespace ink
