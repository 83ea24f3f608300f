#pragma once

#include "run/command_line.h"

#include <QString>

namespace kadrum {

// What --help prints: the usage line, what the program does and a line for each of its options.
QString HelpText(Program program);

}  // namespace kadrum
