#pragma once

// Texts in failure messages with every UTF-16 code unit visible: printable ASCII as it is, any
// other unit as \uXXXX, so that controls, non-breaking spaces and lone surrogates can be told apart.
// (qt_printers.h prints texts as UTF-8 instead; a test includes one of the two.)
#include <QString>

#include <cstdio>
#include <ostream>
#include <string>

namespace kadrum {

inline std::string Show(const QString& text)
{
    std::string shown = "\"";
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= 0x20 && u < 0x7F) {
            shown += static_cast<char>(u);
        } else {
            char buffer[12];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(u));
            shown += buffer;
        }
    }
    return shown + "\"";
}

}  // namespace kadrum

// Found by argument-dependent lookup for QString (global namespace).
inline void PrintTo(const QString& text, std::ostream* os) { *os << kadrum::Show(text); }
