/*
 * Builds the help text from the same option table that the parser uses, so a new entry appears in
 * it without a change here. HelpText starts with the usage line, adds the text of the program
 * asked about and ends with one line for each option that program takes.
 */
#include "run/command_line_help.h"

#include "run/command_line_options.h"

namespace kadrum {
namespace {

// "Использование: kadrum [--site BASE] ...": the options of a run; help and version stand apart.
QString UsageLine(Program program)
{
    QString usage = QStringLiteral("Использование: ") + ProgramName(program);
    for (const CommandLineOption& option : CommandLineOptions()) {
        if (Takes(program, option) && !option.answer) usage += QStringLiteral(" [") + OptionSynopsis(option) + u']';
    }
    return usage;
}

}  // namespace

QString HelpText(Program program)
{
    QString text = UsageLine(program);
    if (program == Program::Console) {
        // Begins with a blank and no line break, because [URL]... still belongs to the usage line.
        text += QStringLiteral(
            " [URL]...\n\n"
            "Собирает все вакансии поиска на Kadrum в файл results-YYYYMMDDhhmmss.csv; у нескольких поисков - в\n"
            "один файл, каждую вакансию один раз.\n"
            "Учётная запись соискателя читается из account.txt в текущей папке (строки login=... и "
            "password=...).\n\n"
            "  URL                   адрес страницы со списком вакансий (скопируйте из адресной строки "
            "браузера); можно несколько\n");
    } else {
        text += QStringLiteral(
            "\n\n"
            "Окно парсера вакансий Kadrum. Учётная запись соискателя читается из account.txt в текущей папке\n"
            "(строки login=... и password=...); файлы результатов и лога пишутся в папку программы или в "
            "--out-dir.\n\n");
    }
    for (const CommandLineOption& option : CommandLineOptions()) {
        // The minus sign pads the synopsis on the right to 21 characters, exactly the length of
        // "--retry-pause SECONDS", the longest one. A longer synopsis would not be cut but would
        // push its description out of the column, which the URL line above follows by hand.
        if (Takes(program, option))
            text += QStringLiteral("  %1 %2\n").arg(OptionSynopsis(option), -21).arg(option.description);
    }
    return text;
}

}  // namespace kadrum
