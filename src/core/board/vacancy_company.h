#pragma once

#include <QString>

namespace kadrum {

// The company of a vacancy card, from its page text: the heading, else the location line, else the
// organisation data, else the second client link. Empty when none of them gives a name.
QString CompanyOfCard(const QString& pageText);

}  // namespace kadrum
