// kadrum-demo-board: the demo board as a program, for trying the scraper by hand.
#include "demo_board.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Goes to stdout for a lone --help or -h, and to stderr after the message about a bad option. The
// defaults it quotes are set in BoardOptions, so the two have to change together.
constexpr const char* kUsage =
    "Использование: kadrum-demo-board [--port N] [--vacancies N] [--limit N] [--first-card ОТВЕТ]\n"
    "  --port N             порт на 127.0.0.1 (по умолчанию любой свободный)\n"
    "  --vacancies N        число вакансий в каталоге (по умолчанию 40)\n"
    "  --limit N            вакансий на странице поиска (по умолчанию 20)\n"
    "  --first-card ОТВЕТ   первая вакансия отвечает так при каждом запросе:\n"
    "                       endless (ответ без конца) или gzip-bomb (256 МБ нулей, сжатых в gzip)\n";

// What the first card answers instead of itself (--first-card): the faults a benchmark measures
// the program's memory under.
enum class FirstCard { Itself, Endless, GzipBomb };

struct ProgramOptions {
    kadrum::demo::BoardOptions board;
    FirstCard firstCard = FirstCard::Itself;
};

std::optional<FirstCard> ParseFirstCard(std::string_view text)
{
    if (text == "endless") return FirstCard::Endless;
    if (text == "gzip-bomb") return FirstCard::GzipBomb;
    return std::nullopt;
}

// The whole text must be a number: "80x" fails because parsing stops before the end, and a value
// too big for int fails through the error code. A number outside the range, such as 70000 for a
// port, has already been stored when this returns false, so the caller must not go on with it.
bool ParseNumber(std::string_view text, int lowest, int highest, int& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && number >= lowest && number <= highest;
}

// False (with a message) for anything but the known options with valid values.
bool ParseOptions(int argc, char** argv, ProgramOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--first-card") {
            // A missing value and an unknown one both end as nullopt, so one message serves both.
            const std::optional<FirstCard> answer = i + 1 < argc ? ParseFirstCard(argv[i + 1]) : std::nullopt;
            if (!answer) {
                std::fprintf(stderr, "После --first-card нужно endless или gzip-bomb\n%s", kUsage);
                return false;
            }
            options.firstCard = *answer;
            ++i;
            continue;
        }
        // The numeric options differ only in the field they fill and in their range, so they share
        // the code below. An option given twice keeps its last value.
        int* target = option == "--port"        ? &options.board.port
                      : option == "--vacancies" ? &options.board.vacancies
                      : option == "--limit"     ? &options.board.limit
                                                : nullptr;
        if (target == nullptr) {
            std::fprintf(stderr, "Неизвестный параметр: %s\n%s", argv[i], kUsage);
            return false;
        }
        // Zero is valid for --port, where it means any free port, and for --vacancies, but a
        // search page must hold at least one vacancy.
        const int lowest = option == "--limit" ? 1 : 0;
        const int highest = option == "--port" ? 65535 : 100000;
        if (i + 1 >= argc || !ParseNumber(argv[i + 1], lowest, highest, *target)) {
            std::fprintf(stderr, "После %s нужно число от %d до %d\n%s", argv[i], lowest, highest, kUsage);
            return false;
        }
        // Steps over the value, which would otherwise be read as the next option.
        ++i;
    }
    return true;
}

// Scripts the first card's answer, before the board names its addresses; gives the card's path.
std::string ScriptFirstCard(kadrum::demo::DemoBoard& board, FirstCard firstCard)
{
    using namespace kadrum::demo;
    // The emptiness test guards first() below, since --vacancies 0 is accepted. The empty path
    // returned here tells main to print no line about the first card.
    if (firstCard == FirstCard::Itself || board.Site().Catalogue().isEmpty()) return {};
    const std::string path = board.Site().Catalogue().first().path.toStdString();
    // 64 KB pieces with no pause: as fast as the connection takes them.
    const ScriptStep answer = firstCard == FirstCard::Endless ? EndlessAnswer(std::string(64 * 1024, 'x'), {})
                                                              : GzipBombAnswer(std::size_t{256} << 20);
    // The script has a single step, so RepeatLast is what makes later requests get the same answer
    // as the first.
    board.Script().Set(path, {answer}, BoardScript::WhenUsedUp::RepeatLast);
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    // Help works only as the sole argument; next to others it reaches ParseOptions and is refused
    // as unknown.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    ProgramOptions options;
    // Exit code 2 means bad arguments, 1 a board that failed to start, 0 a normal stop.
    if (!ParseOptions(argc, argv, options)) return 2;

    // Blocked before the board starts its threads, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask from the thread that creates them, so setting it after the
    // board exists would leave its threads open to the signals.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        kadrum::demo::DemoBoard board(options.board);
        const std::string firstCardPath = ScriptFirstCard(board, options.firstCard);
        std::printf("Демо-доска работает: %s\n", board.BaseUrl().c_str());
        std::printf("Сертификат её CA: %s\n", board.CaFile().c_str());
        std::printf("Адрес поиска: %s\n", board.SearchUrl().c_str());
        std::printf("Учётная запись: login=%s password=%s\n", options.board.account.login.c_str(),
                    options.board.account.password.c_str());
        if (!firstCardPath.empty())
            std::printf("Первая вакансия: %s%s\n", board.BaseUrl().c_str(), firstCardPath.c_str());
        std::printf("Остановка: Ctrl+C\n");
        // Output to a pipe or file is buffered in full, so without the flush a script waiting for
        // the addresses would see nothing while main sleeps in sigwait.
        std::fflush(stdout);
        int received = 0;
        // A signal that arrived during start-up is still pending, and sigwait then returns at
        // once.
        sigwait(&stopSignals, &received);
        board.Stop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Демо-доска не запустилась: %s\n", error.what());
        return 1;
    }
    return 0;
}
