#pragma once

#include <QString>

// Checks of what the user gave a run (the site, the search address, the CA file) for mistakes
// that no pause and no retry can mend, so they are named before the run begins. Each gives the
// line to show, or an empty string when all is well.
namespace kadrum {

// The site's base address must be https://host, a port allowed, and nothing after the host.
QString SiteAddressProblem(const QString& siteBaseAddress);

// The address field's text, as MakeSearchAddress makes it the search address: one the URL parser
// refuses is named, and so is one on another host than the site's (the site's own host, its
// domain without "www." and that domain's subdomains are the site), and so is one on the site by
// another scheme than https. A relative address has no host to compare and passes, as
// MakeSearchAddress passes it on unchanged.
QString SearchAddressProblem(const QString& addressFieldText, const QString& siteBaseAddress);

// A CA file given must be a file that can be read; empty means the system's roots.
QString CaFileProblem(const QString& caFile);

}  // namespace kadrum
