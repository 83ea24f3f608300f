#pragma once

namespace kadrum {

// The TLS library and libcurl of the Windows build carry the build machine's folders as defaults
// (/opt/kadrum-mingw/ssl for OpenSSL's configuration, /etc/ssl/certs for libcurl's roots). On
// Windows such a name means that folder on the program's own drive, C:\etc\ssl for one, which any
// local user may create: a configuration file or a root planted there would be taken as ours. So on
// Windows the programs read no TLS configuration file and trust the system's certificate store
// only. On Linux those files are the system's own and are used as they are.

// Called first in main, before anything uses TLS.
void PrepareTlsLibrary();

// Where a session takes the roots it trusts from when no CA file was given.
enum class SystemRoots {
    LibraryDefaults,  // the CA file and folder compiled into the TLS libraries
    SystemStoreOnly,  // the system's certificate store; the compiled-in file and folder are not read
};

// This system's answer; net/ applies it to each session.
SystemRoots SystemRootsSource();

}  // namespace kadrum
