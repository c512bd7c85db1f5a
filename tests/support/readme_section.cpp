/*
 * Reads the whole README into memory and cuts one section out by text search.
 */
#include "support/readme_section.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ink::test {

std::string readmeSection(const std::string& heading) {
  std::ifstream in(std::filesystem::path(INK_SOURCE_DIR) / "README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const size_t from = readme.find(heading + "\n");
  if (from == std::string::npos) return "";
  // Without a later heading, find gives npos and the huge count makes substr run to the end.
  return readme.substr(from, readme.find("\n## ", from + 1) - from);
}

}  // namespace ink::test
