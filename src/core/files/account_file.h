#pragma once

#include "board/account.h"

#include <QByteArray>
#include <QString>

namespace kadrum {

// The account from the bytes of an account file: lines "login=..." and "password=..." (names in
// any letter case, the first matching line counts, the value taken unchanged after the first "=").
// A byte-order mark selects UTF-8 or UTF-16; without one, UTF-8 when the bytes are valid UTF-8,
// else code page 1251.
Account ParseAccountFile(const QByteArray& bytes);

// Reads "account.txt" from `folder`. A missing file gives an empty account; a file that exists but
// cannot be read throws ScrapeError.
Account ReadAccountFile(const QString& folder);

}  // namespace kadrum
