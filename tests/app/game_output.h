#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

namespace ink::test {

/// Runs the real executable with a shell command line tail, and variables to set in its
/// environment ("LANG=C"): its exit code and what it wrote to standard output (standard error
/// is dropped).
inline std::pair<int, std::string> gameOutput(const std::string& args,
                                              const std::string& environment = "") {
  std::string out;
  const std::string command =
      "env " + environment + " " + INKCART_EXE + " " + args + " 2>/dev/null";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return {-1, out};
  char buf[512];
  while (std::fgets(buf, sizeof buf, p))
    out += buf;
  const int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace ink::test
