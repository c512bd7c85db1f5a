#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ink::test {

/// Headers under `root` (outside engine/base) that declare a class deriving from ComponentT
/// and still reach `target` through quoted includes, directly or through other headers. Each
/// comes as its shortest include chain, "vehicle/cart.h -> engine/core/fields.h -> <target>",
/// in order of the header's path.
std::vector<std::string> componentHeadersIncluding(const std::filesystem::path& root,
                                                   const std::string& target);

}  // namespace ink::test
