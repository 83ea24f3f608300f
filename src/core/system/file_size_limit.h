#pragma once

namespace kadrum {

// Writing past a file-size limit (ulimit -f) then fails with "File too large", as a full disk
// does, and is reported like one, instead of ending the program without a word. Called once at
// the start of each program; Windows has no such limit.
void ReportFileSizeLimitAsError();

}  // namespace kadrum
