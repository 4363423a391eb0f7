// The processes this one started and has not reaped. Before the process
// image is replaced in place (a restart), they must end and be reaped:
// children outlive exec, and the new image neither knows nor reaps them.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <vector>

namespace bc::platform {

// Direct children, from /proc; empty when /proc cannot be read.
std::vector<pid_t> own_children();

// Asks every child to stop (SIGTERM), reaps those that end within grace,
// kills the rest and reaps them too.
void end_own_children(std::chrono::milliseconds grace);

// Marks every descriptor above standard error close-on-exec, so an exec
// leaks none that a library opened without the flag.
void close_descriptors_on_exec();

}  // namespace bc::platform
