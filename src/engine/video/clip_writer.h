#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/image.h"

namespace ink {

/// Writes RGBA pictures of one size (even sides of 64 pixels or more) as a clip: MPEG-4 part 2 in
/// mp4, frame i shown at i / framesPerSecond seconds. The same pictures always give the same bytes.
/// false with `error` naming the file and the cause.
bool writeClip(const std::filesystem::path& file, const std::vector<Image>& frames,
               int framesPerSecond, std::string& error);

}  // namespace ink
