#pragma once

#include "window_services.h"

#include <QString>

namespace kadrum {

// The folder the window's files go to while the user has chosen none: beside the executable when
// files can be made there (a copy unpacked from a zip), else "Kadrum" in the user's documents,
// made by the first run. An installed program so never writes into its own folder, nor into
// whatever folder the menu started it in.
QString DefaultWindowOutputFolder(const WindowServices& services);

}  // namespace kadrum
