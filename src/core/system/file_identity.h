#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kadrum {

// A file or folder as the disk knows it, whatever the path that names it: its device (volume) and
// its number there. A file deleted and made again under the same name is another file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    bool isFolder = false;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of what `path` names now; nothing when it names nothing that can be looked at.
std::optional<FileIdentity> IdentityOfFile(const QString& path);

}  // namespace kadrum
