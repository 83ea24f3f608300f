#include "net/http_session.h"

#include "net/curl_handles.h"
#include "net/system_roots.h"
#include "text/page_text_decoding.h"

#include <QDateTime>
#include <QList>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

namespace kadrum {
namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:100.0) Gecko/20100101 Firefox/100.0";
constexpr const char* kAcceptLine = "Accept: text/html, */*";
// A 15th redirect ends the request with an empty page text (CURLE_TOO_MANY_REDIRECTS).
constexpr long kMaxRedirects = 14;
// The transfer buffer is kept between answers (no allocation and no page faults for every card),
// but not after an outsized answer, whose memory would otherwise stay taken for the rest of the run.
constexpr qsizetype kMaxKeptBufferBytes = qsizetype{16} << 20;

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A header value goes out as one line: a line break in it would smuggle in another header.
void RequireOneLine(const QString& value, const char* what)
{
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        throw ScrapeError(QStringLiteral("%1 не может содержать перевод строки").arg(QLatin1String(what)),
                          FailureDetails(FailureKind::UnreadablePage, false));
}

bool IsTlsFailure(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED: return true;
    default: return false;
    }
}

// Failures that asking again cannot mend: the address or the trusted roots themselves are wrong.
bool HealsWithTime(CURLcode code)
{
    return code != CURLE_URL_MALFORMAT && code != CURLE_SSL_CACERT_BADFILE && code != CURLE_SSL_CRL_BADFILE;
}

// The Russian frame around libcurl's own explanation of a failed transfer.
ScrapeError TransferFailure(CURLcode code, const char* errorBuffer)
{
    const QString detail = QString::fromUtf8(errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
    QString frame;
    if (code == CURLE_OPERATION_TIMEDOUT)
        frame = QStringLiteral("Истекло время ожидания ответа сервера");
    else if (IsTlsFailure(code))
        frame = QStringLiteral("Ошибка защищённого соединения (TLS)");
    else if (code == CURLE_UNSUPPORTED_PROTOCOL)  // a redirect to file:, an answer that is not HTTP/1.x
        frame = QStringLiteral("Неподдерживаемый протокол");
    else if (code == CURLE_URL_MALFORMAT)
        frame = QStringLiteral("Неверный адрес");
    else if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT)
        frame = QStringLiteral("Не удалось подключиться к серверу");
    else
        frame = QStringLiteral("Ошибка связи с сервером");
    const FailureKind kind = code == CURLE_OPERATION_TIMEDOUT ? FailureKind::TimedOut : FailureKind::Transport;
    return ScrapeError(frame + QStringLiteral(": ") + detail, FailureDetails(kind, HealsWithTime(code)));
}

// "HTTP/1.1 503 Service Unavailable": the status line exactly as received is the message.
ScrapeError StatusFailure(const QByteArray& statusLine, int code, std::optional<std::chrono::seconds> retryAfter)
{
    const QList<QByteArray> parts = statusLine.split(' ');
    const QString reason =
        parts.size() > 2 ? QString::fromUtf8(statusLine.mid(parts[0].size() + parts[1].size() + 2)) : QString();
    FailureDetails details(FailureKind::HttpStatus);
    details.statusCode = code;
    details.reasonPhrase = reason;
    details.retryAfter = retryAfter;
    return ScrapeError(QString::fromUtf8(statusLine), details);
}

// Retry-After as delta seconds ("120") or an HTTP date ("Wed, 21 Oct 2026 07:28:00 GMT", or one of
// the two older forms HTTP still allows), as the seconds to wait from now; nothing for a value that
// is neither. libcurl reads the dates, as it does those of cookies.
std::optional<std::chrono::seconds> ReadRetryAfter(const QByteArray& value)
{
    bool isNumber = false;
    const qlonglong seconds = value.toLongLong(&isNumber);
    if (isNumber) return seconds < 0 ? std::nullopt : std::optional(std::chrono::seconds(seconds));
    const time_t when = curl_getdate(value.constData(), nullptr);
    if (when == -1) return std::nullopt;
    return std::chrono::seconds(std::max<qint64>(0, qint64(when) - QDateTime::currentSecsSinceEpoch()));
}

// "64 МБ" for the usual limits, the exact count of bytes for any other.
QString SizeText(qsizetype bytes)
{
    constexpr qsizetype kMegabyte = qsizetype{1} << 20;
    return bytes % kMegabyte == 0 ? QStringLiteral("%1 МБ").arg(bytes / kMegabyte)
                                  : QStringLiteral("%1 байт").arg(bytes);
}

// The answer was cut unread, like a dropped connection: the next try may find the board sane again.
ScrapeError OversizedAnswerFailure(qsizetype limit)
{
    return ScrapeError(QStringLiteral("Ответ сервера больше ") + SizeText(limit),
                       FailureDetails(FailureKind::Transport));
}

ScrapeError AbortedFailure()
{
    return ScrapeError(QStringLiteral("Запрос прерван: программа завершает работу"),
                       FailureDetails(FailureKind::Stopped));
}

// Only web addresses: nothing is read from disk or fetched over another protocol.
void RequireWebAddress(const QString& url)
{
    const QString scheme = url.section(QLatin1Char(':'), 0, 0).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw ScrapeError(QStringLiteral("Адрес не поддерживается, допустимы только http и https: ") + url,
                          FailureDetails(FailureKind::UnreadablePage, false));
}

}  // namespace

struct HttpSession::Impl {
    enum class Method { Get, Post };
    enum class Connection { Reuse, NewHttp10 };

    explicit Impl(HttpSettings s) : settings(std::move(s))
    {
        InitCurlOnce();
        share.reset(curl_share_init());
        if (!share) throw ScrapeError(QStringLiteral("Не удалось создать хранилище cookie"));
        curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        OpenHandle();
    }

    ~Impl() { DropBegunTransfer(); }

    // A new handle has no open connection; the cookie store lives on in `share`.
    void OpenHandle()
    {
        DropBegunTransfer();
        {
            // The multi handle keeps the open connections: a new one closes them first.
            std::lock_guard lock(multiMutex);
            multi.reset();
            multi.reset(curl_multi_init());
        }
        handle.reset(curl_easy_init());
        if (!multi || !handle) throw ScrapeError(QStringLiteral("Не удалось создать HTTP-клиент"));
        CURL* h = handle.get();
        curl_easy_setopt(h, CURLOPT_SHARE, share.get());
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");  // cookie engine on, in memory only
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 512L * 1024);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
        // The read time-out: less than one byte per second for that long ends the request.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, settings.readTimeoutSeconds);
        curl_easy_setopt(h, CURLOPT_TIMEOUT, settings.requestTimeoutSeconds);
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");  // every coding libcurl can decode
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));  // a minimum; 1.3 allowed
        if (!settings.caFile.isEmpty()) {
            const QByteArray caFile = settings.caFile.toLocal8Bit();
            curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());  // libcurl copies it
            curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);             // that file's roots only
        } else {
            TrustSystemRoots(h);
        }
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Impl::OnHeaderLine);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::OnBodyData);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    }

    void BuildHeaderList()
    {
        curl_slist* list = nullptr;
        auto append = [&list](const QByteArray& line) {
            curl_slist* longer = curl_slist_append(list, line.constData());
            if (!longer) {
                curl_slist_free_all(list);
                throw ScrapeError(QStringLiteral("Недостаточно памяти для заголовков запроса"));
            }
            list = longer;
        };
        append(kAcceptLine);
        append("Expect:");  // a POST goes out at once, without waiting for "100 Continue"
        // libcurl would name a form type for a POST on its own; without ours none goes out.
        append(contentType.isEmpty() ? QByteArray("Content-Type:") : "Content-Type: " + contentType);
        for (const QByteArray& line : addedHeaderLines) append(line);
        headerList.reset(list);
    }

    // Runs the request. True with the answer in answerBody; false when there is no page (a
    // redirect chain cut off). Throws ScrapeError for a failure.
    bool Perform(const QString& url, Method method, const QByteArray& body, Connection connection)
    {
        Begin(url, method, body, connection);
        return Finish();
    }

    // Sends the request, as far as the connection lets it go without waiting; Finish receives the
    // answer. `body` is read until then.
    void Begin(const QString& url, Method method, const QByteArray& body, Connection connection)
    {
        DropBegunTransfer();
        if (aborted) throw AbortedFailure();
        RequireWebAddress(url);
        if (connection == Connection::NewHttp10) OpenHandle();

        CURL* h = handle.get();
        const QByteArray address = url.toUtf8();
        BuildHeaderList();
        curl_easy_setopt(h, CURLOPT_URL, address.constData());
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
        curl_easy_setopt(h, CURLOPT_REFERER, referer.isEmpty() ? nullptr : referer.constData());
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
        // HTTP/2 is never offered. The HTTP/1.0 connection (new with the new handle) is not kept.
        const bool http10 = connection == Connection::NewHttp10;
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, http10 ? 1L : 0L);
        if (method == Method::Post) {
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
        } else {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        }

        // The buffer keeps its capacity from answer to answer, unless one was outsized.
        if (answerBody.capacity() > kMaxKeptBufferBytes) answerBody = QByteArray();
        answerBody.resize(0);
        answerTooLarge = false;
        answerContentType = QByteArrayView();
        statusLine.clear();
        location.clear();
        retryAfter.reset();
        lastStatusCode = 0;
        lastLocation.clear();
        lastAddress.clear();
        errorBuffer[0] = '\0';

        if (curl_multi_add_handle(multi.get(), h) != CURLM_OK)
            throw ScrapeError(QStringLiteral("Не удалось начать запрос"));
        transferBegun = true;
        endResult.reset();
        int running = 0;
        curl_multi_perform(multi.get(), &running);
        NoteTransferEnd();
    }

    // Waits for the answer of the request begun; as Perform.
    bool Finish()
    {
        if (!transferBegun) throw ScrapeError(QStringLiteral("Запрос не был начат"));
        // A second at a time: the read time-out or an abort ends the transfer meanwhile.
        while (!Advance(1000)) continue;
        curl_multi_remove_handle(multi.get(), handle.get());
        transferBegun = false;
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, nullptr);  // the caller's body is not ours to keep
        return CheckAnswer(*std::exchange(endResult, std::nullopt));
    }

    // Waits up to `waitMs` for the transfer begun to move on (or for WakeUp) and takes what came;
    // true once the transfer has ended. After Abort it ends here, whether or not libcurl has had
    // a chance to call back since: a stalled connection may give it none.
    bool Advance(int waitMs)
    {
        if (!endResult && !aborted) {
            int running = 0;
            if (curl_multi_poll(multi.get(), nullptr, 0, waitMs, nullptr) != CURLM_OK
                || curl_multi_perform(multi.get(), &running) != CURLM_OK)
                endResult = CURLE_FAILED_INIT;
            else
                NoteTransferEnd();
        }
        if (!endResult && aborted) endResult = CURLE_ABORTED_BY_CALLBACK;
        return endResult.has_value();
    }

    // Takes the transfer's result once libcurl reports its end.
    void NoteTransferEnd()
    {
        int queued = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle.get()) endResult = message->data.result;
        }
    }

    // A request begun and never finished (its caller went another way) ends unread.
    void DropBegunTransfer()
    {
        if (!transferBegun) return;
        curl_multi_remove_handle(multi.get(), handle.get());
        transferBegun = false;
    }

    bool CheckAnswer(CURLcode result)
    {
        if (result == CURLE_TOO_MANY_REDIRECTS) return false;
        if (result != CURLE_OK && aborted) throw AbortedFailure();
        if (answerTooLarge) throw OversizedAnswerFailure(settings.maxAnswerBytes);
        if (result != CURLE_OK) throw TransferFailure(result, errorBuffer);

        long code = 0;
        curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &code);
        lastStatusCode = int(code);
        lastLocation = QString::fromUtf8(location);
        const char* effectiveAddress = nullptr;
        curl_easy_getinfo(handle.get(), CURLINFO_EFFECTIVE_URL, &effectiveAddress);
        lastAddress = effectiveAddress ? QString::fromUtf8(effectiveAddress) : QString();
        if (code < 200 || code > 299) throw StatusFailure(statusLine, int(code), retryAfter);

        const char* contentType = nullptr;
        curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_TYPE, &contentType);
        answerContentType = contentType ? QByteArrayView(contentType) : QByteArrayView();
        return true;
    }

    QString PageText(const QString& url, Method method, const QByteArray& body, Connection connection)
    {
        return Perform(url, method, body, connection) ? DecodePageText(answerBody, answerContentType) : QString();
    }

    // Every answer of a redirect chain passes here; what counts is the last one.
    static size_t OnHeaderLine(char* data, size_t size, size_t count, void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        const size_t length = size * count;
        QByteArray line(data, qsizetype(length));
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        if (line.startsWith("HTTP/")) {
            impl->statusLine = line;
            impl->location.clear();
            impl->retryAfter.reset();
        } else if (line.size() > 9 && line.first(9).toLower() == "location:") {
            impl->location = line.mid(9).trimmed();
        } else if (line.size() > 12 && line.first(12).toLower() == "retry-after:") {
            impl->retryAfter = ReadRetryAfter(line.mid(12).trimmed());
        }
        return length;
    }

    // Bodies come here decoded. Returning less than given ends the transfer: at once after Abort,
    // and when the answer outgrows its limit (its memory let go, not kept for the next answer).
    static size_t OnBodyData(char* data, size_t size, size_t count, void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        const qsizetype length = qsizetype(size * count);
        if (impl->aborted) return 0;
        const qsizetype limit = impl->settings.maxAnswerBytes;
        if (length > limit - impl->answerBody.size()) {
            impl->answerTooLarge = true;
            impl->answerBody = QByteArray();
            return 0;
        }
        // Doubled as append would, but never past the limit: a growing buffer is copied, so an
        // answer near the limit would otherwise hold it and a block of twice the limit at once.
        const qsizetype needed = impl->answerBody.size() + length;
        if (needed > impl->answerBody.capacity())
            impl->answerBody.reserve(std::min(limit, std::max(needed, 2 * impl->answerBody.capacity())));
        impl->answerBody.append(data, length);
        return size * count;
    }

    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Impl*>(self)->aborted ? 1 : 0;
    }

    const HttpSettings settings;
    curl::SharePtr share;   // the cookie store; declared before the handle that uses it
    std::mutex multiMutex;  // guards replacing `multi` against WakeUp from another thread
    curl::MultiPtr multi;   // drives the handle's transfers and keeps its connection; before the handle
    curl::EasyPtr handle;
    bool transferBegun = false;         // the handle is in `multi`
    std::optional<CURLcode> endResult;  // of the transfer begun, once it has ended
    curl::SlistPtr headerList;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool followRedirects = true;
    QList<QByteArray> addedHeaderLines;
    QByteArray referer;
    QByteArray contentType;
    std::atomic<bool> aborted{false};

    QByteArray answerBody;
    bool answerTooLarge = false;       // the transfer was cut at the answer size limit
    QByteArrayView answerContentType;  // libcurl's, valid until the next request
    QByteArray statusLine;             // as received, without CR LF
    QByteArray location;
    std::optional<std::chrono::seconds> retryAfter;
    int lastStatusCode = 0;
    QString lastLocation;
    QString lastAddress;
};

HttpSession::HttpSession(HttpSettings settings) : d(std::make_unique<Impl>(std::move(settings))) {}

HttpSession::~HttpSession() = default;

QString HttpSession::Get(const QString& url)
{
    return d->PageText(url, Impl::Method::Get, {}, Impl::Connection::Reuse);
}

void HttpSession::GetPage(const QString& url, PageBytes& page)
{
    page.Clear();  // also when the request cannot even begin
    BeginGetPage(url);
    FinishGetPage(page);
}

void HttpSession::BeginGetPage(const QString& url) { d->Begin(url, Impl::Method::Get, {}, Impl::Connection::Reuse); }

bool HttpSession::ReceiveBegunPage(std::chrono::milliseconds wait)
{
    return !d->transferBegun || d->Advance(int(wait.count()));
}

void HttpSession::WakeUp()
{
    std::lock_guard lock(d->multiMutex);
    if (d->multi) curl_multi_wakeup(d->multi.get());
}

void HttpSession::FinishGetPage(PageBytes& page)
{
    page.Clear();
    if (d->Finish()) page.Take(d->answerBody, d->answerContentType);
}

QString HttpSession::Post(const QString& url, const QByteArray& body)
{
    return d->PageText(url, Impl::Method::Post, body, Impl::Connection::Reuse);
}

QString HttpSession::PostHttp10OnNewConnection(const QString& url, const QByteArray& body)
{
    return d->PageText(url, Impl::Method::Post, body, Impl::Connection::NewHttp10);
}

void HttpSession::SetFollowRedirects(bool follow) { d->followRedirects = follow; }

void HttpSession::AddHeaderLine(const QString& line)
{
    RequireOneLine(line, "Строка заголовка");
    d->addedHeaderLines.append(line.toUtf8());
}

void HttpSession::RemoveAddedHeaderLines() { d->addedHeaderLines.clear(); }

void HttpSession::SetReferer(const QString& referer)
{
    RequireOneLine(referer, "Referer");
    d->referer = referer.toUtf8();
}

void HttpSession::SetContentType(const QString& contentType)
{
    RequireOneLine(contentType, "Content-Type");
    d->contentType = contentType.toUtf8();
}

int HttpSession::LastStatusCode() const { return d->lastStatusCode; }

QString HttpSession::LastLocation() const { return d->lastLocation; }

QString HttpSession::LastAddress() const { return d->lastAddress; }

void HttpSession::Abort()
{
    d->aborted = true;
    WakeUp();  // a transfer waiting for data notices at once
}

}  // namespace kadrum
