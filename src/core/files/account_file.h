#pragma once

#include "board/account.h"
#include "system/failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kadrum {

// The account from the bytes of an account file: lines "login=..." and "password=..." (names in
// any letter case, the first matching line counts, the value taken unchanged after the first "=").
// A byte-order mark selects UTF-8 or UTF-16; without one, UTF-8 when the bytes are valid UTF-8,
// else code page 1251.
Account ParseAccountFile(const QByteArray& bytes);

// What reading account.txt gave: the account to sign in with, and the log lines that tell the user
// what was wrong with the file (none when it was read and held both lines).
struct AccountReading {
    Account account;
    QStringList notes;
};

// Reads "account.txt" from `folder`. A missing file gives `whenMissing` when set, else an empty
// account; a file that cannot be read gives an empty account; a file without a login or password
// line gives what it holds. Each of these says so in the notes, the first two with the full path.
AccountReading ReadAccountFile(const QString& folder, const std::optional<Account>& whenMissing = std::nullopt);

// The full path of account.txt in `folder`.
QString AccountFilePath(const QString& folder);

// Writes account.txt in `folder` as ReadAccountFile reads it, UTF-8, in place of the one there;
// readable by its owner only where the system allows it. The failure names the file and the
// system's reason.
Result<void> WriteAccountFile(const QString& folder, const Account& account);

}  // namespace kadrum
