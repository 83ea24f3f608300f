#pragma once

#include <QString>

namespace kadrum {

// The address without its first query parameter called `name` ("?name=" first, then "&name="),
// names compared exactly. An address without it is returned unchanged.
QString RemoveUrlParam(const QString& address, const QString& name);

}  // namespace kadrum
