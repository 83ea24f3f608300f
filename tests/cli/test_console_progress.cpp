// kadrum-cli's progress display on a terminal: the pages and vacancies, and the pause.
#include "console_front_end.h"

#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QBuffer>

namespace kadrum {
namespace {

// Each case: the run paused with one second left, then the pause as given; the line the terminal
// shows last.
TEST(ConsoleProgress, ShowsThePauseBesideThePagesAndClearsItWhenTheRunGoesOn)
{
    const struct {
        const char* what;
        bool pagesKnown;  // the sign-in and the page count are over
        PauseState pause;
        QString shown;
    } cases[] = {
        {"an automatic pause before the pages are known",
         false,
         {true, 30},
         QStringLiteral("пауза, продолжим через 30 с")},
        {"an automatic pause during the walk",
         true,
         {true, 5},
         QStringLiteral("страница 1 из 3, вакансия 2 из 20 — пауза, продолжим через 5 с")},
        {"a pause without the resume timer",
         true,
         {true, std::nullopt},
         QStringLiteral("страница 1 из 3, вакансия 2 из 20 — пауза")},
        {"going on before the pages are known: the line is cleared", false, {}, QString()},
        {"going on during the walk", true, {}, QStringLiteral("страница 1 из 3, вакансия 2 из 20")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer out;
        QBuffer progress;
        out.open(QIODevice::WriteOnly);
        progress.open(QIODevice::WriteOnly);
        ConsoleFrontEnd console({QStringLiteral("https://board.example/vakansii/")}, out, &progress, false);
        if (c.pagesKnown) {
            console.Show(report::PageBar{{.position = 1, .maximum = 3}});
            console.Show(report::VacancyBar{{.position = 2, .maximum = 20}});
        }
        console.Show(report::Pause{{true, 1}});
        console.Show(report::Pause{c.pause});
        EXPECT_EQ(QString::fromUtf8(progress.data()).split(QStringLiteral("\r\x1b[2K")).last(), c.shown);
        EXPECT_TRUE(out.data().isEmpty()) << "the progress never mixes with the log";
    }
}

}  // namespace
}  // namespace kadrum
