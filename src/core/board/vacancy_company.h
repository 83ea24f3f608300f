#pragma once

#include <QString>

#include <string_view>

namespace kadrum {

// The company of a vacancy card, from its page text: the heading, else the location line, else the
// organisation data, else the second client link. Empty when none of them gives a name.
QString CompanyOfCard(const QString& pageText);
// The same from the page as valid UTF-8.
QString CompanyOfCard(std::string_view utf8Page);

}  // namespace kadrum
