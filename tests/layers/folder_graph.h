#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ink::test {

/// One folder's includes of another: how many, and the first seen, for messages.
struct FolderEdge {
  int includes = 0;
  std::string example;  // "engine/timing/tweens.cpp includes engine/render/camera.h"
};

/// Folders of a source tree (paths relative to its root, "engine/timing"; "." for the root
/// itself) and, for each, the other folders whose headers it includes.
struct FolderGraph {
  std::set<std::string> folders;
  std::map<std::string, std::map<std::string, FolderEdge>> edges;

  /// Records that `file` includes `included`, both relative to the root. An include of the
  /// file's own folder adds the folder alone.
  void addInclude(std::string_view file, std::string_view included);
  /// The graph as text, one folder a line with the folders it includes and how often.
  std::string describe() const;
};

/// The .h and .cpp files under `root`, relative to it, in order.
std::vector<std::string> sourceFiles(const std::filesystem::path& root);

/// The files `file` (relative to `root`) names in `#include "..."`, relative to the root. A
/// quoted path is taken from the root, or else from the including file's folder; one that is
/// neither (a generated or system header) is left out.
std::vector<std::string> quotedIncludes(const std::filesystem::path& root, const std::string& file);

/// Reads every quoted include (see quotedIncludes) of the .h and .cpp files under `root`.
FolderGraph readFolderGraph(const std::filesystem::path& root);

/// The graph's cycles: each a set of two or more folders that all reach each other (a strongly
/// connected component), listed in order of their first folder.
std::vector<std::vector<std::string>> folderCycles(const FolderGraph& graph);

/// One shortest way round the cycle through `from`, with the include behind each step:
/// "a -> b (a/x.cpp includes b/y.h) -> a (b/y.cpp includes a/z.h)". Empty when there is none.
std::string describeCycle(const FolderGraph& graph, const std::string& from);

}  // namespace ink::test
