/*
 * Finds component headers that pull in a given header, and shows by which route. The entry point
 * walks the sorted source files, keeps headers whose text declares a component, and searches the
 * include graph from each one. The graph is read from disk on demand into a map shared by these
 * searches, so a file's includes are parsed once.
 */
#include "layers/component_headers.h"

#include <deque>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "layers/folder_graph.h"

namespace ink::test {
namespace {

namespace fs = std::filesystem;

bool declaresComponent(const fs::path& file) {
  // Static, so the pattern is compiled once. ComponentT has to be the first base named.
  static const std::regex component(
      R"re(\b(class|struct)\s+\w+(\s+final)?\s*:\s*(public\s+)?ComponentT\s*<)re");
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return std::regex_search(text.str(), component);
}

// Breadth first, so the chain reported is a shortest one.
std::string chainTo(const fs::path& root, const std::string& from, const std::string& target,
                    std::map<std::string, std::vector<std::string>>& includes) {
  // Also serves as the visited set, which ends include loops. The empty string marks the start,
  // where the walk back stops.
  std::map<std::string, std::string> cameFrom{{from, ""}};
  std::deque<std::string> queue{from};
  while (!queue.empty()) {
    const std::string file = queue.front();
    queue.pop_front();
    if (file == target) {
      std::string chain = file;
      for (std::string at = cameFrom[file]; !at.empty(); at = cameFrom[at])
        chain = at + " -> " + chain;
      return chain;
    }
    auto it = includes.find(file);
    if (it == includes.end()) it = includes.emplace(file, quotedIncludes(root, file)).first;
    for (const std::string& next : it->second)
      if (cameFrom.emplace(next, file).second) queue.push_back(next);
  }
  return "";
}

}  // namespace

std::vector<std::string> componentHeadersIncluding(const fs::path& root,
                                                   const std::string& target) {
  std::map<std::string, std::vector<std::string>> includes;
  std::vector<std::string> chains;
  for (const std::string& file : sourceFiles(root)) {
    // rfind with position 0 tests for a prefix.
    if (fs::path(file).extension() != ".h" || file.rfind("engine/base/", 0) == 0) continue;
    if (!declaresComponent(root / file)) continue;
    std::string chain = chainTo(root, file, target, includes);
    if (!chain.empty()) chains.push_back(std::move(chain));
  }
  return chains;
}

}  // namespace ink::test
