/*
 * Parses the command line and runs the game, or exits with the parser's code when it yields no
 * options; a std::exception becomes a stderr line and the failure code.
 */
#include <cstdio>
#include <exception>

#include "app/application.h"

int main(int argc, char** argv) {
  try {
    const ink::app::ParsedOptions parsed = ink::app::parseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    return ink::app::run(*parsed.options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "inkcart: internal error: %s\n", e.what());
    return ink::app::kExitFailure;
  }
}
