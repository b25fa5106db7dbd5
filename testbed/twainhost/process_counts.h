#pragma once
// What a test host can count of its own process, to see threads and handles that a
// source leaves behind round after round.
#include <cstdint>

namespace tanzhost {

// Threads of this process (Toolhelp snapshot); -1 when no snapshot can be taken.
int ThreadsOfThisProcess();

// Handles this process holds. GetProcessHandleCount where it answers; Wine's always
// says 0, so then the process's entries in the system's handle list are counted.
// -1 when neither can tell.
long HandlesOfThisProcess();

// The value of a freshly made handle: it grows as handles leak, but also moves with
// handles the system opens and closes meanwhile.
uintptr_t ProbeHandleValue();

}  // namespace tanzhost
