/*
 * Turns the quoted includes of a source tree into a graph of folders and looks for cycles in it.
 * readFolderGraph lists the files, resolves their includes and feeds each pair to addInclude,
 * which reduces paths to folders and counts. folderCycles and describeCycle then work on the
 * finished graph alone. Sorted files and ordered containers keep the results the same from run to
 * run.
 */
#include "layers/folder_graph.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace ink::test {
namespace {

namespace fs = std::filesystem;

// A folder's web/ files are the browser build's half of that folder's library, in its place.
std::string folderOf(std::string_view file) {
  // For example, "engine/audio/web/out.cpp" counts as "engine/audio", and "web/out.cpp" as ".".
  fs::path parent = fs::path(file).parent_path();
  if (parent.filename() == "web") parent = parent.parent_path();
  const std::string name = parent.generic_string();
  return name.empty() ? "." : name;
}

bool isSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp";
}

}  // namespace

void FolderGraph::addInclude(std::string_view file, std::string_view included) {
  const std::string from = folderOf(file), to = folderOf(included);
  folders.insert(from);
  folders.insert(to);
  if (from == to) return;
  FolderEdge& e = edges[from][to];
  // The count is still 0 only for the first include, so later ones leave the example alone.
  if (e.includes++ == 0) e.example = std::string(file) + " includes " + std::string(included);
}

std::string FolderGraph::describe() const {
  std::ostringstream out;
  for (const std::string& f : folders) {
    out << f << ":";
    auto it = edges.find(f);
    if (it != edges.end())
      for (const auto& [to, e] : it->second)
        out << " " << to << " (" << e.includes << ")";
    out << "\n";
  }
  return out.str();
}

std::vector<std::string> sourceFiles(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && isSource(entry.path()))
      files.push_back(entry.path().lexically_relative(root).generic_string());
  // Directory iteration has no specified order; sorting makes the examples and reports repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> quotedIncludes(const fs::path& root, const std::string& file) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  const fs::path rel = file;
  std::ifstream in(root / rel);
  if (!in) throw std::runtime_error("cannot read " + (root / rel).string());
  std::vector<std::string> targets;
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (!std::regex_search(line, m, include)) continue;
    const fs::path quoted = m[1].str();
    // With an error code, a path that can't be examined counts as no file instead of throwing.
    std::error_code ec;
    // The root wins when both places have the file. The fallback is normalised, so "../core/a.h"
    // in "engine/ui" becomes "engine/core/a.h" and matches the same file named from the root.
    if (fs::is_regular_file(root / quoted, ec))
      targets.push_back(quoted.generic_string());
    else if (fs::is_regular_file(root / rel.parent_path() / quoted, ec))
      targets.push_back((rel.parent_path() / quoted).lexically_normal().generic_string());
  }
  return targets;
}

FolderGraph readFolderGraph(const fs::path& root) {
  FolderGraph graph;
  for (const std::string& file : sourceFiles(root)) {
    // Keeps a folder in the graph even when its files have no quoted includes that resolve.
    graph.folders.insert(folderOf(file));
    for (const std::string& target : quotedIncludes(root, file))
      graph.addInclude(file, target);
  }
  return graph;
}

std::vector<std::vector<std::string>> folderCycles(const FolderGraph& graph) {
  // Tarjan's strongly connected components.
  std::map<std::string, int> index, low;
  std::set<std::string> onStack;
  std::vector<std::string> stack;
  std::vector<std::vector<std::string>> cycles;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    if (auto it = graph.edges.find(v); it != graph.edges.end())
      for (const auto& [w, e] : it->second) {
        if (!index.count(w)) {
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (onStack.count(w)) {
          // A folder that is visited but off the stack belongs to a component already closed. It
          // can't lead back to v, so it must not lower v's value.
          low[v] = std::min(low[v], index[w]);
        }
      }
    // Only the first folder reached in a component keeps low equal to index; everything above it
    // on the stack is the rest of that component.
    if (low[v] != index[v]) return;
    std::vector<std::string> component;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      component.push_back(w);
    } while (w != v);
    // A single folder is no cycle, as addInclude records no edge from a folder to itself.
    if (component.size() < 2) return;
    std::sort(component.begin(), component.end());
    cycles.push_back(std::move(component));
  };
  for (const std::string& f : graph.folders)
    if (!index.count(f)) visit(f);
  std::sort(cycles.begin(), cycles.end());
  return cycles;
}

std::string describeCycle(const FolderGraph& graph, const std::string& from) {
  // Breadth first from `from` until an edge leads back to it.
  std::map<std::string, std::string> cameFrom;
  std::deque<std::string> queue{from};
  std::string last;
  while (!queue.empty() && last.empty()) {
    const std::string v = queue.front();
    queue.pop_front();
    auto it = graph.edges.find(v);
    if (it == graph.edges.end()) continue;
    for (const auto& [w, e] : it->second) {
      // Tested before cameFrom is filled, so `from` never gets an entry there and the walk back
      // ends at it.
      if (w == from) {
        last = v;
        break;
      }
      if (!cameFrom.count(w)) {
        cameFrom[w] = v;
        queue.push_back(w);
      }
    }
  }
  if (last.empty()) return "";
  // The walk runs backwards, so each folder goes in right after the start. For a -> b -> c -> a,
  // last is c: the path grows from a to a c, then a b c, and the closing a is added at the end.
  std::vector<std::string> path{from};
  for (std::string v = last; v != from; v = cameFrom.at(v))
    path.insert(path.begin() + 1, v);
  path.push_back(from);
  std::string out = from;
  for (size_t i = 1; i < path.size(); ++i)
    out += " -> " + path[i] + " (" + graph.edges.at(path[i - 1]).at(path[i]).example + ")";
  return out;
}

}  // namespace ink::test
