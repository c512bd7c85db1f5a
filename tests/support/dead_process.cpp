/*
 * Forks a child that exits at once, then reaps it, so the id returned belongs to no running child.
 */
#include "support/dead_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace ink::test {

pid_t deadProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

}  // namespace ink::test
