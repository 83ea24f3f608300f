/*
 * Puts the demo board together: a site that answers, a script that can step in first, a log of
 * requests and an HTTPS listener that feeds them. Each request is logged, then offered to the
 * script, and goes to the site when the script has no step for its path. The CA file is written
 * before the listener starts, so it is ready by the time clients can connect.
 */
#include "demo_board.h"

#include "https_listener.h"
#include "tls_identity.h"

#include <QDir>
#include <QTemporaryDir>

#include <mutex>
#include <stdexcept>

namespace kadrum::demo {
namespace {

std::string SubjectAltNames(BoardOptions::Certificate certificate)
{
    return certificate == BoardOptions::Certificate::ForThisHost ? "IP:127.0.0.1,DNS:localhost"
                                                                 : "DNS:other-host.example";
}

// A given catalogue wins, and the vacancy count is then not even checked. Otherwise the count must
// be zero or more.
QList<pages::DemoVacancy> CatalogueOf(const BoardOptions& options)
{
    if (options.catalogue) return *options.catalogue;
    if (options.vacancies < 0) throw std::invalid_argument("board: the number of vacancies cannot be negative");
    return pages::DemoCatalogue(options.vacancies);
}

}  // namespace

struct DemoBoard::Impl {
    // Only the searches are moved out of the options here, so the body can still read the other
    // fields.
    explicit Impl(BoardOptions options)
        : site(CatalogueOf(options), options.limit, options.account, std::move(options.searches))
    {
        site.SetSignInOutcome(options.signInOutcome);
        const TlsIdentity identity = MakeTlsIdentity(SubjectAltNames(options.certificate));
        if (!caDirectory.isValid()) throw std::runtime_error("board: no temporary folder for the CA file");
        caFile = caDirectory.filePath(QStringLiteral("kadrum-demo-board-ca.pem")).toStdString();
        WriteCertificatePem(identity.caCertificate.get(), caFile);
        listener = std::make_unique<HttpsListener>(options.port, MakeServerContext(identity, options.tlsVersions),
                                                   [this](const BoardRequest& request) { return Answer(request); });
    }

    // Runs on the connection threads, several at a time. The lock covers only the logging, so a
    // slow answer does not hold up other requests, and a request is already in the log while its
    // answer is being made.
    BoardReply Answer(const BoardRequest& request)
    {
        {
            std::lock_guard lock(requestsMutex);
            requests.push_back(request);
        }
        const ScriptStep step = script.Next(request.path);
        if (!step) return site.Answer(request);
        // The step gets the site's usual answer as a call, so the site does no work unless the
        // step asks for it.
        return step(request, [&] { return site.Answer(request); });
    }

    // Members are destroyed in reverse order, so the listener goes first and its threads end while
    // the site, script and log still exist.
    BoardSite site;
    BoardScript script;
    QTemporaryDir caDirectory{QDir::tempPath() + QStringLiteral("/kadrum-demo-board-XXXXXX")};
    std::string caFile;
    mutable std::mutex requestsMutex;
    std::vector<BoardRequest> requests;
    std::unique_ptr<HttpsListener> listener;  // last: its threads use everything above
};

DemoBoard::DemoBoard(BoardOptions options) : d(std::make_unique<Impl>(std::move(options))) {}

DemoBoard::~DemoBoard() { Stop(); }

// The listener object stays after this, so the port and the counters can still be read. A repeated
// call does nothing.
void DemoBoard::Stop() { d->listener->Stop(); }

int DemoBoard::Port() const { return d->listener->Port(); }

std::string DemoBoard::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(Port()); }

std::string DemoBoard::CaFile() const { return d->caFile; }

std::string DemoBoard::SearchUrl() const { return BaseUrl() + "/vakansii/direktor.html?geo%5Bc%5D%5B0%5D=1"; }

BoardScript& DemoBoard::Script() { return d->script; }

BoardSite& DemoBoard::Site() { return d->site; }

// Returns a copy made under the lock, because connection threads may append while the caller
// reads.
std::vector<BoardRequest> DemoBoard::Requests() const
{
    std::lock_guard lock(d->requestsMutex);
    return d->requests;
}

void DemoBoard::ClearRequests()
{
    std::lock_guard lock(d->requestsMutex);
    d->requests.clear();
}

int DemoBoard::ConnectionsAccepted() const { return d->listener->ConnectionsAccepted(); }

int DemoBoard::OpenConnections() const { return d->listener->OpenConnections(); }

}  // namespace kadrum::demo
