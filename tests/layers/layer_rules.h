#pragma once

#include <string>
#include <vector>

#include "layers/folder_graph.h"

namespace ink::test {

/// A folder's place in the one-way order of the source tree.
struct Layer {
  std::string folder;
  /// A folder includes only folders on lower levels; those on one level are independent.
  int level = 0;
  const char* holds = "";
};

/// What the include check looks at.
struct LayerRules {
  /// Folders checked, with every folder under them ("engine" covers "engine/core").
  std::vector<std::string> checkedRoots;
  /// Every checked folder's level.
  std::vector<Layer> layers;
};

/// The faults of the checked folders, one line each: a cycle through one of them, a checked
/// folder without a level, an include of a folder not below it.
std::vector<std::string> layerFaults(const FolderGraph& graph, const LayerRules& rules);

/// The cycles among folders not checked yet, one line each, for the record.
std::vector<std::string> uncheckedCycles(const FolderGraph& graph, const LayerRules& rules);

}  // namespace ink::test
