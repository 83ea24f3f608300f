#pragma once

namespace kadrum {

// Lowers the calling thread's priority below the worker's. The worker's transfer decides how long
// a run takes; the threads that read rows and record the history beside it keep up with it on
// whatever time is left, rather than take a core from it (or from the board on the same machine).
void LowerThisHelperThreadPriority();

}  // namespace kadrum
