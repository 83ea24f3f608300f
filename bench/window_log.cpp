// kadrum-bench-window-log: how the window's log bears a long run. Adds N lines (default 20000) to
// the window's log as a run does, one entry at a time with the window shown and its events handled
// after each, then times a resize and scrolls over the whole log. Prints milliseconds; the machine's
// load counts, as the painting shares its cores.
//   kadrum-bench-window-log [N]
#include "main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Milliseconds `work` takes, with the events it causes handled.
double TimedMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The window keeps its settings between launches: a benchmark's stay away from the user's own.
    const QTemporaryDir settingsFolder;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;

    kadrum::WindowServices services;
    services.executableFolder = QCoreApplication::applicationDirPath();
    services.showStartupWarning = [](const QString&) {};
    services.endProgram = [] {};
    services.openFile = [](const QString&) { return true; };
    kadrum::MainWindow window(kadrum::RunOptions{}, services);
    window.show();
    QCoreApplication::processEvents();
    auto* log = window.findChild<QPlainTextEdit*>(QStringLiteral("logView"));
    QScrollBar* scroll = log->verticalScrollBar();

    // A card's line as a run writes it, and the slowest stretch of the run (the last thousand).
    const QString line =
        QStringLiteral("Загружаем вакансию: https://www.kadrum.ru/vakansii/menedzher-po-prodazham-%1.html");
    QElapsedTimer total;
    total.start();
    double lastThousandMs = 0;
    for (int i = 0; i < count; ++i) {
        const double ms = TimedMs([&] { window.Run().Log().AddEvent(line.arg(46013418 + i)); });
        if (i >= count - 1000) lastThousandMs += ms;
    }
    window.LogText();  // the last batch shown too
    QCoreApplication::processEvents();
    const double totalMs = double(total.nsecsElapsed()) / 1e6;
    std::printf("lines:                %d in the log (%d blocks)\n", count, log->document()->blockCount());
    std::printf("append, all lines:    %.0f ms, %.3f ms a line\n", totalMs, totalMs / count);
    std::printf("append, last 1000:    %.3f ms a line\n", lastThousandMs / std::min(count, 1000));

    const double resizeMs = TimedMs([&] { window.resize(900, 700); });
    const double shrinkMs = TimedMs([&] { window.resize(window.minimumSize()); });
    const double topMs = TimedMs([&] {
        scroll->setValue(0);
        window.repaint();
    });
    const double endMs = TimedMs([&] {
        scroll->setValue(scroll->maximum());
        window.repaint();
    });
    const double pageMs = TimedMs([&] {
        for (int i = 0; i < 100; ++i) {
            scroll->triggerAction(QAbstractSlider::SliderPageStepSub);
            log->viewport()->repaint();
        }
    });
    std::printf("resize larger:        %.1f ms\nresize to minimum:    %.1f ms\n", resizeMs, shrinkMs);
    std::printf("scroll to the top:    %.1f ms\nscroll to the end:    %.1f ms\n", topMs, endMs);
    std::printf("page up, 100 times:   %.1f ms, %.2f ms a page\n", pageMs, pageMs / 100);
    return 0;
}
