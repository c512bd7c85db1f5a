#include "engine/video/clip_writer.h"

// Clips are made by the desktop's tools, never in the page.
namespace ink {

bool writeClip(const std::filesystem::path& file, const std::vector<Image>&, int,
               std::string& error) {
  error = "cannot write clip \"" + file.string() + "\": the page has no video encoder";
  return false;
}

}  // namespace ink
