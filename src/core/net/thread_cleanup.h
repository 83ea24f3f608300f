#pragma once

namespace kadrum {

// Frees what the TLS library keeps for the calling thread (random generators, error queue). It
// would free it when the thread ends, but the thread's finished signal may let the program exit
// before then: a thread that made requests calls this as its last step.
void ReleaseNetworkThreadState();

}  // namespace kadrum
