// kadrum: the window of the Kadrum parser.
#include "demo_board.h"
#include "main_window.h"
#include "window_options.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>

namespace {

void Print(const QString& text, FILE* stream)
{
    QFile out;
    out.open(stream, QIODevice::WriteOnly);
    out.write(text.toUtf8());
    if (!text.endsWith(u'\n')) out.write("\n");
}

QStringList ArgumentsBeforeApplication(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Without a display the toolkit would abort with a message about its plugins.
bool DisplayAvailable(const QStringList& arguments)
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || arguments.contains(QStringLiteral("-platform"));
}

}  // namespace

int main(int argc, char* argv[])
{
    // Help and version need no display, so they are answered before the application exists.
    const QStringList early = ArgumentsBeforeApplication(argc, argv);
    const auto question = std::find_if(early.begin(), early.end(), [](const QString& arg) {
        return arg == u"-h" || arg == u"--help" || arg == u"--version";
    });
    if (question != early.end()) {
        Print(kadrum::ParseWindowArguments({*question}).message, stdout);
        return 0;
    }
    if (!DisplayAvailable(early)) {
        Print(QStringLiteral("kadrum: нет графического дисплея (не заданы DISPLAY и WAYLAND_DISPLAY); "
                             "в терминале работает kadrum-cli"),
              stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kadrum"));
    QApplication::setApplicationDisplayName(QStringLiteral("Парсер Kadrum"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kadrum"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kadrum/kadrum.png")));

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const kadrum::WindowArgsParse parse = kadrum::ParseWindowArguments(arguments);
    if (!parse.options) {
        Print(parse.message, parse.exitCode == 0 ? stdout : stderr);
        return parse.exitCode;
    }

    kadrum::RunOptions run;
    run.outputFolder = parse.options->outDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                        : QDir(parse.options->outDir).absolutePath();
    run.retryPauseMs = parse.options->retryPauseSeconds * 1000;
    if (!parse.options->site.isEmpty()) run.siteBaseAddress = parse.options->site;
    run.http.caFile = parse.options->caFile;

    // Declared before the window, so that it outlives every run made on it.
    std::unique_ptr<kadrum::demo::DemoBoard> board;
    if (parse.options->demo) {
        try {
            board = std::make_unique<kadrum::demo::DemoBoard>();
        } catch (const std::exception& failure) {
            Print(QStringLiteral("Не удалось запустить демонстрационный сайт: %1").arg(QString::fromStdString(failure.what())),
                  stderr);
            return 1;
        }
        run.siteBaseAddress = QString::fromStdString(board->BaseUrl());
        run.http.caFile = QString::fromStdString(board->CaFile());
    }

    kadrum::MainWindow form(run, kadrum::DesktopWindowServices());
    if (board) form.UrlEdit->setText(QString::fromStdString(board->SearchUrl()));
    form.show();
    return app.exec();
}
