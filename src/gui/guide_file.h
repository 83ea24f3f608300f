#pragma once

#include <QString>

namespace kadrum {

// The user's guide in Russian (guide-ru.md): in docs/ beside the program (the Windows zip and
// installer), else where the package installs it (share/doc/kadrum beside bin/). Empty when neither
// holds it.
QString GuideFile(const QString& programFolder);

}  // namespace kadrum
