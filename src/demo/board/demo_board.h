#pragma once

#include "board_request.h"
#include "board_script.h"
#include "board_site.h"
#include "tls_server_context.h"

#include <QList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The demo board: a real HTTPS server on 127.0.0.1 that plays the job board for tests, benchmarks
// and the demo run, with its own certificate authority made at start-up.
namespace kadrum::demo {

struct BoardOptions {
    enum class Certificate {
        ForThisHost,   // names IP 127.0.0.1 and DNS localhost
        ForOtherHost,  // names only another host: a client checking host names must refuse it
    };

    int port = 0;  // 0: any free port
    int vacancies = 40;
    int limit = 20;                                      // vacancies per result page
    std::optional<QList<pages::DemoVacancy>> catalogue;  // instead of DemoCatalogue(vacancies)
    SearchCards searches;                                // searches of their own; any other lists every card
    DemoAccount account;
    SignInOutcome signInOutcome = SignInOutcome::SignedInJson;
    Certificate certificate = Certificate::ForThisHost;
    TlsVersions tlsVersions = TlsVersions::Tls12AndLater;
};

class DemoBoard {
public:
    // Starts serving at once. Throws std::runtime_error (or std::invalid_argument for bad
    // options) when it cannot.
    explicit DemoBoard(BoardOptions options = {});
    ~DemoBoard();
    DemoBoard(const DemoBoard&) = delete;
    DemoBoard& operator=(const DemoBoard&) = delete;

    // Cuts every open connection, ends stalled and slow answers and waits for the board's threads.
    void Stop();

    int Port() const;
    std::string BaseUrl() const;    // "https://127.0.0.1:PORT", without a trailing slash
    std::string CaFile() const;     // PEM of the board's CA certificate (no key), removed with the board
    std::string SearchUrl() const;  // a search address to paste into the program

    BoardScript& Script();
    BoardSite& Site();

    std::vector<BoardRequest> Requests() const;  // every request so far, in arrival order
    void ClearRequests();
    int ConnectionsAccepted() const;  // whether or not their TLS handshake succeeded
    int OpenConnections() const;      // connections not yet closed

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kadrum::demo
