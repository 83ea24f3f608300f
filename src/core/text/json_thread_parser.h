#pragma once

namespace kadrum::json {

// Frees the calling thread's page parser, if it has one; a thread that read pages calls it before
// it ends (the values read with it are gone with it).
void ReleaseThreadParser();

}  // namespace kadrum::json
