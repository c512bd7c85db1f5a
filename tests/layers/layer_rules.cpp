/*
 * Checks a folder graph against a table of levels, in which a folder may include only folders of a
 * lower level. layerFaults reports cycles that touch a checked folder, then goes through the
 * checked folders' edges one by one. uncheckedCycles covers the remaining cycles, so a cycle
 * appears in one of the two lists and not in both.
 */
#include "layers/layer_rules.h"

#include <algorithm>
#include <optional>

namespace ink::test {
namespace {

// The added slash keeps a root "game" from also matching a folder "gameplay".
bool isChecked(const std::string& folder, const LayerRules& rules) {
  return std::any_of(
      rules.checkedRoots.begin(), rules.checkedRoots.end(),
      [&](const std::string& root) { return folder == root || folder.starts_with(root + "/"); });
}

std::optional<int> levelOf(const std::string& folder, const LayerRules& rules) {
  for (const Layer& l : rules.layers)
    if (l.folder == folder) return l.level;
  // No level is kept apart from any number, so callers can report it as a fault of its own.
  return std::nullopt;
}

std::string joined(const std::vector<std::string>& folders) {
  std::string out;
  for (const std::string& f : folders)
    out += (out.empty() ? "" : ", ") + f;
  return out;
}

bool includes(const FolderGraph& graph, const std::string& from, const std::string& to) {
  auto it = graph.edges.find(from);
  return it != graph.edges.end() && it->second.count(to) > 0;
}

}  // namespace

std::vector<std::string> layerFaults(const FolderGraph& graph, const LayerRules& rules) {
  std::vector<std::string> faults;
  for (const std::vector<std::string>& cycle : folderCycles(graph)) {
    // The description starts from a checked folder, so the route shown passes through one the
    // rules cover.
    auto checked = std::find_if(cycle.begin(), cycle.end(),
                                [&](const std::string& f) { return isChecked(f, rules); });
    if (checked != cycle.end())
      faults.push_back("cycle among " + joined(cycle) + ": " + describeCycle(graph, *checked));
  }
  for (const std::string& from : graph.folders) {
    if (!isChecked(from, rules)) continue;
    const std::optional<int> level = levelOf(from, rules);
    if (!level) {
      // Without a level there is nothing to compare, so the folder's includes are skipped and it
      // gives one fault here.
      faults.push_back(from + " has no level in the layer table");
      continue;
    }
    auto it = graph.edges.find(from);
    if (it == graph.edges.end()) continue;
    for (const auto& [to, edge] : it->second) {
      // The target need not be checked itself, but it must have a level. Equal levels are a fault
      // as well: level 2 may include level 1, not another level 2.
      const std::optional<int> toLevel = levelOf(to, rules);
      if (!toLevel)
        faults.push_back(from + " includes " + to +
                         ", which has no level below it: " + edge.example);
      else if (*toLevel >= *level)
        faults.push_back(from + " (level " + std::to_string(*level) + ") includes " + to +
                         " (level " + std::to_string(*toLevel) + "): " + edge.example);
    }
  }
  return faults;
}

std::vector<std::string> uncheckedCycles(const FolderGraph& graph, const LayerRules& rules) {
  std::vector<std::string> out;
  for (const std::vector<std::string>& cycle : folderCycles(graph)) {
    // A cycle through a checked folder is a fault, reported by layerFaults.
    if (std::any_of(cycle.begin(), cycle.end(),
                    [&](const std::string& f) { return isChecked(f, rules); }))
      continue;
    int pairs = 0;  // folder pairs that include each other both ways
    // Starting j after i counts a pair once. With a and b including each other, b including c and
    // c including a, the result is 3 folders and 1 pair.
    for (size_t i = 0; i < cycle.size(); ++i)
      for (size_t j = i + 1; j < cycle.size(); ++j)
        if (includes(graph, cycle[i], cycle[j]) && includes(graph, cycle[j], cycle[i])) ++pairs;
    out.push_back(std::to_string(cycle.size()) + " folders, " + std::to_string(pairs) +
                  " pairs both ways: " + joined(cycle));
  }
  return out;
}

}  // namespace ink::test
