#pragma once

#include <QString>
#include <QStringList>

namespace kadrum {

// The searches of one run, made of the addresses the user gave: the window's field, or kadrum-cli's
// arguments and its --searches file.
struct SearchList {
    QStringList searches;  // the board's search addresses (MakeSearchAddress), in the order given
    QStringList refusals;  // the line naming each address refused (SearchAddressProblem), in order
};

// Each address is checked as a search alone is (SearchAddressProblem). One without "://" is refused
// too: alone, it never gets here, as the user is first shown how an address looks (HasWebAddress).
SearchList MakeSearchList(const QStringList& addresses, const QString& siteBaseAddress);

// False when no address has "://": the user is then shown how an address looks.
bool HasWebAddress(const QStringList& addresses);

// The addresses of a text holding one a line, as several are pasted into the window's field: its
// lines that are not blank.
QStringList AddressLines(const QString& text);

}  // namespace kadrum
