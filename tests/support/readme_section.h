#pragma once

#include <string>

namespace ink::test {

/// The text of README.md's section that starts with the heading line `heading` ("## Options"),
/// up to the next "## " heading; empty when the README has no such section.
std::string readmeSection(const std::string& heading);

}  // namespace ink::test
