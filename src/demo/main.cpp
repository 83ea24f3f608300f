// kadrum-demo-board: the demo board as a program, for trying the scraper by hand.
#include "demo_board.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "Использование: kadrum-demo-board [--port N] [--vacancies N] [--limit N]\n"
    "  --port N       порт на 127.0.0.1 (по умолчанию любой свободный)\n"
    "  --vacancies N  число вакансий в каталоге (по умолчанию 40)\n"
    "  --limit N      вакансий на странице поиска (по умолчанию 20)\n";

bool ParseNumber(std::string_view text, int lowest, int highest, int& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && number >= lowest && number <= highest;
}

// False (with a message) for anything but the known options with valid numbers.
bool ParseOptions(int argc, char** argv, kadrum::demo::BoardOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        int* target = option == "--port"        ? &options.port
                      : option == "--vacancies" ? &options.vacancies
                      : option == "--limit"     ? &options.limit
                                                : nullptr;
        if (target == nullptr) {
            std::fprintf(stderr, "Неизвестный параметр: %s\n%s", argv[i], kUsage);
            return false;
        }
        const int lowest = option == "--limit" ? 1 : 0;
        const int highest = option == "--port" ? 65535 : 100000;
        if (i + 1 >= argc || !ParseNumber(argv[i + 1], lowest, highest, *target)) {
            std::fprintf(stderr, "После %s нужно число от %d до %d\n%s", argv[i], lowest, highest, kUsage);
            return false;
        }
        ++i;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    kadrum::demo::BoardOptions options;
    if (!ParseOptions(argc, argv, options)) return 2;

    // Blocked before the board starts its threads, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        kadrum::demo::DemoBoard board(options);
        std::printf("Демо-доска работает: %s\n", board.BaseUrl().c_str());
        std::printf("Сертификат её CA: %s\n", board.CaFile().c_str());
        std::printf("Адрес поиска: %s\n", board.SearchUrl().c_str());
        std::printf("Учётная запись: login=%s password=%s\n", options.account.login.c_str(),
                    options.account.password.c_str());
        std::printf("Остановка: Ctrl+C\n");
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
        board.Stop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Демо-доска не запустилась: %s\n", error.what());
        return 1;
    }
    return 0;
}
