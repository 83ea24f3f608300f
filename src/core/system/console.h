#pragma once

namespace kadrum {

// Makes the console show the program's UTF-8 text and the escape codes the progress line is drawn
// with. True when the error stream is such a terminal, so that the progress line belongs there.
bool PrepareConsole();

}  // namespace kadrum
