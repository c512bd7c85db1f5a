#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/image.h"

namespace ink {

/// Reads a PNG (or any picture stb_image knows) as RGBA8, rows top to bottom. nullptr with
/// error naming the file and what is wrong with it.
ImagePtr loadImage(const std::filesystem::path& file, std::string& error);

/// The same from bytes in memory; `what` names them in the error.
ImagePtr decodeImage(std::string_view bytes, const std::string& what, std::string& error);

/// Writes an RGBA8 image as a PNG, creating missing folders. false with error naming the file.
bool writePng(const std::filesystem::path& file, const Image& image, std::string& error);

}  // namespace ink
