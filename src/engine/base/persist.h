#pragma once

#include <filesystem>

namespace ink {

/// Makes a file just written whole outlive the process where the platform keeps files in memory
/// first: in the page, the data folder lives in memory and is copied to the browser's persistent
/// storage here. Returns at once (the copy finishes later); on the desktop there is nothing to
/// do, since writes reach the disk themselves.
void persistWrites(const std::filesystem::path& file);

}  // namespace ink
