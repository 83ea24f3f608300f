// RemoveUrlParam.
#include "text/url_parameters.h"

#include "shown_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>

namespace kadrum {
namespace {

struct UrlCase {
    QString address, name, expected;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << Show(c.address) << " - " << Show(c.name); }

class RemoveUrlParamTest : public testing::TestWithParam<UrlCase> {};

TEST_P(RemoveUrlParamTest, RemovesTheFirstParameter)
{
    const UrlCase& c = GetParam();
    EXPECT_EQ(RemoveUrlParam(c.address, c.name), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, RemoveUrlParamTest,
                         testing::Values(UrlCase{"/vakansii/x.html?page=3", "page", "/vakansii/x.html"},
                                         UrlCase{"/vakansii/x.html?a=1&page=3", "page", "/vakansii/x.html?a=1"},
                                         UrlCase{"/vakansii/x.html?a=1&page=3&b=2", "page", "/vakansii/x.html?a=1&b=2"},
                                         UrlCase{"/vakansii/x.html?page=3&b=2", "page", "/vakansii/x.html?b=2"},
                                         UrlCase{"/vakansii/x.html?page=3#top", "page", "/vakansii/x.html"},
                                         UrlCase{"/vakansii/x.html?q=&page=2", "page", "/vakansii/x.html?q="},
                                         UrlCase{"/vakansii/x.html?Page=3", "page", "/vakansii/x.html?Page=3"}));

INSTANTIATE_TEST_SUITE_P(EdgeCases, RemoveUrlParamTest,
                         testing::Values(
                             // First parameter removed with more following: the next one is introduced by "?".
                             UrlCase{"https://h/s?page=2&keywords=x&geo=1", "page", "https://h/s?keywords=x&geo=1"},
                             // Other parameters whose names merely contain the name stay.
                             UrlCase{"/s?perpage=20&subpage=1&pages=4", "page", "/s?perpage=20&subpage=1&pages=4"},
                             UrlCase{"/s?perpage=20&page=3", "page", "/s?perpage=20"},
                             UrlCase{"/s?keywords=x&page=3", "page", "/s?keywords=x"},
                             // Only one occurrence is removed; "?name=" is preferred to an earlier "&name=".
                             UrlCase{"/s?a=1&page=1&page=2", "page", "/s?a=1&page=2"},
                             UrlCase{"/s&page=1?page=2", "page", "/s&page=1"},
                             // Empty value, value with fragment, no query at all, empty address.
                             UrlCase{"/s?page=&b=2", "page", "/s?b=2"}, UrlCase{"/s?a=1&page=3#top", "page", "/s?a=1"},
                             UrlCase{"/s", "page", "/s"}, UrlCase{"", "page", ""},
                             // "page" without "=" is not the parameter.
                             UrlCase{"/s?page&b=2", "page", "/s?page&b=2"},
                             // Cyrillic parameter name and value.
                             UrlCase{QStringLiteral("/s?город=Москва&x=1"), QStringLiteral("город"), "/s?x=1"}));

}  // namespace
}  // namespace kadrum
