#pragma once

#include <sys/types.h>

namespace ink::test {

/// The id of a process that has ended and been reaped: what a writer killed mid-write leaves in
/// the names of its temporary files.
pid_t deadProcess();

}  // namespace ink::test
