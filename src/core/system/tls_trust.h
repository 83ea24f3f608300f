#pragma once

#include <curl/curl.h>

namespace kadrum {

// The TLS library and libcurl of the Windows build carry the build machine's folders as defaults
// (/opt/kadrum-mingw/ssl for OpenSSL's configuration, /etc/ssl/certs for libcurl's roots). On
// Windows such a name means that folder on the program's own drive, C:\etc\ssl for one, which any
// local user may create: a configuration file or a root planted there would be taken as ours. So on
// Windows the programs read no TLS configuration file and trust the system's certificate store
// only. On Linux those files are the system's own and are used as they are.

// Called first in main, before anything uses TLS.
void PrepareTlsLibrary();

// Makes a libcurl handle trust the system's roots (no CA file was given).
void TrustSystemRoots(CURL* handle);

}  // namespace kadrum
