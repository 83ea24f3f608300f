#include "net/http_session.h"

#include "net/content_decoding.h"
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
// The codings the session decodes itself (ContentDecoder), whole, once the answer is in.
constexpr const char* kAcceptedCodings = "gzip, br";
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
std::optional<Failure> LineBreakIn(const QByteArray& value, const char* what)
{
    if (!value.contains('\r') && !value.contains('\n')) return std::nullopt;
    return Failure::Of(FailureKind::UnreadablePage,
                       QStringLiteral("%1 не может содержать перевод строки").arg(QString::fromUtf8(what)), false);
}

// The first header value of `request` that cannot go out.
std::optional<Failure> UnsendableHeader(const HttpRequest& request)
{
    for (const QByteArray& line : request.headerLines)
        if (auto failure = LineBreakIn(line, "Строка заголовка")) return failure;
    if (auto failure = LineBreakIn(request.referer, "Referer")) return failure;
    return LineBreakIn(request.contentType, "Content-Type");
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

// What the failures users meet most mean, in words a user reads; empty for the others, which the
// frame alone explains.
QString PlainWordsFor(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("сайт не найден по имени — проверьте подключение к интернету и адрес");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("сайт не принимает подключение — он недоступен, или подключение не пускают");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return QStringLiteral("соединение с сайтом оборвалось");
    case CURLE_GOT_NOTHING: return QStringLiteral("сайт закрыл соединение, ничего не ответив");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("сайт слишком долго не отвечает");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("сертификат сайта не прошёл проверку — это может быть не тот сайт");
    case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("не удалось установить защищённое соединение с сайтом");
    default: return {};
    }
}

// The Russian frame around libcurl's own explanation of a failed transfer; for the failures users
// meet most, plain words come first and libcurl's text follows in brackets, for the curious.
Failure TransferFailure(CURLcode code, const char* errorBuffer)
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
    const QString plainWords = PlainWordsFor(code);
    const QString explanation = plainWords.isEmpty() ? detail : plainWords + QStringLiteral(" (") + detail + u')';
    return Failure::Of(kind, frame + QStringLiteral(": ") + explanation, HealsWithTime(code));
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
Failure OversizedAnswerFailure(qsizetype limit)
{
    return Failure::Of(FailureKind::Transport, QStringLiteral("Ответ сервера больше ") + SizeText(limit));
}

// A coded answer that cannot be decoded: cut short, altered, or in a coding no decoder knows. The
// failure libcurl gave when it decoded answers itself, a transfer failure like a dropped connection.
Failure UndecodableFailure() { return TransferFailure(CURLE_BAD_CONTENT_ENCODING, ""); }

Failure AbortedFailure()
{
    return Failure::Of(FailureKind::Stopped, QStringLiteral("Запрос прерван: программа завершает работу"));
}

// libcurl could not make what a session needs: asking again cannot help.
Failure SetupFailure(const QString& message) { return Failure::Of(FailureKind::UnreadablePage, message, false); }

// Only web addresses: nothing is read from disk or fetched over another protocol.
std::optional<Failure> NotAWebAddress(const QString& url)
{
    const QString scheme = url.section(QLatin1Char(':'), 0, 0).toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return std::nullopt;
    return Failure::Of(FailureKind::UnreadablePage,
                       QStringLiteral("Адрес не поддерживается, допустимы только http и https: ") + url, false);
}

}  // namespace

struct HttpSession::Impl {
    explicit Impl(HttpSettings s) : settings(std::move(s))
    {
        InitCurlOnce();
        share.reset(curl_share_init());
        if (!share) {
            setupFailure = SetupFailure(QStringLiteral("Не удалось создать хранилище cookie"));
            return;
        }
        curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        if (Result<void> opened = OpenHandle(); !opened) setupFailure = std::move(opened).Error();
    }

    ~Impl() { DropBegunTransfer(); }

    // A new handle has no open connection; the cookie store lives on in `share`.
    Result<void> OpenHandle()
    {
        DropBegunTransfer();
        {
            // The multi handle keeps the open connections: a new one closes them first.
            std::lock_guard lock(multiMutex);
            multi.reset();
            multi.reset(curl_multi_init());
        }
        handle.reset(curl_easy_init());
        if (!multi || !handle) return SetupFailure(QStringLiteral("Не удалось создать HTTP-клиент"));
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
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, kAcceptedCodings);
        curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);  // the bytes as they arrive, decoded by Decode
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
        return {};
    }

    Result<void> BuildHeaderList(const HttpRequest& request)
    {
        curl_slist* list = nullptr;
        auto append = [&list](const QByteArray& line) {
            curl_slist* longer = curl_slist_append(list, line.constData());
            if (!longer) {
                curl_slist_free_all(list);
                list = nullptr;
                return false;
            }
            list = longer;
            return true;
        };
        bool built = append(kAcceptLine);
        built = built && append("Expect:");  // a POST goes out at once, without waiting for "100 Continue"
        // libcurl would name a form type for a POST on its own; without ours none goes out.
        built = built
                && append(request.contentType.isEmpty() ? QByteArray("Content-Type:")
                                                        : "Content-Type: " + request.contentType);
        for (const QByteArray& line : request.headerLines) built = built && append(line);
        headerList.reset(list);
        if (!built)
            return Failure::Of(FailureKind::UnreadablePage,
                               QStringLiteral("Недостаточно памяти для заголовков запроса"));
        return {};
    }

    // Sends the request, as far as the connection lets it go without waiting; Finish receives the
    // answer. The request's body is read until then.
    Result<void> Begin(const HttpRequest& request)
    {
        DropBegunTransfer();
        if (aborted) return AbortedFailure();
        if (setupFailure) return *setupFailure;
        if (auto failure = NotAWebAddress(request.url)) return *failure;
        if (auto failure = UnsendableHeader(request)) return *failure;
        if (request.http10OnNewConnection) {
            if (Result<void> opened = OpenHandle(); !opened) return opened;
        }

        CURL* h = handle.get();
        const QByteArray address = request.url.toUtf8();
        if (Result<void> built = BuildHeaderList(request); !built) return built;
        curl_easy_setopt(h, CURLOPT_URL, address.constData());
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
        curl_easy_setopt(h, CURLOPT_REFERER, request.referer.isEmpty() ? nullptr : request.referer.constData());
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
        // HTTP/2 is never offered. The HTTP/1.0 connection (new with the new handle) is not kept.
        const bool http10 = request.http10OnNewConnection;
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, http10 ? 1L : 0L);
        if (request.method == HttpRequest::Method::Post) {
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        } else {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        }

        // The buffers keep their capacity from answer to answer, unless one was outsized.
        if (answerBody.capacity() > kMaxKeptBufferBytes) answerBody = QByteArray();
        if (codedBody.capacity() > kMaxKeptBufferBytes) codedBody = QByteArray();
        answerBody.resize(0);
        contentEncoding.clear();
        answerTooLarge = false;
        answerContentType = QByteArrayView();
        statusLine.clear();
        location.clear();
        retryAfter.reset();
        errorBuffer[0] = '\0';

        if (curl_multi_add_handle(multi.get(), h) != CURLM_OK)
            return Failure::Of(FailureKind::UnreadablePage, QStringLiteral("Не удалось начать запрос"));
        transferBegun = true;
        endResult.reset();
        int running = 0;
        curl_multi_perform(multi.get(), &running);
        NoteTransferEnd();
        return {};
    }

    // Waits for the answer of the request begun; its body stays in answerBody.
    Result<HttpAnswer> Finish()
    {
        if (!transferBegun) return Failure::Of(FailureKind::UnreadablePage, QStringLiteral("Запрос не был начат"));
        // A second at a time: the read time-out or an abort ends the transfer meanwhile.
        while (!Advance(1000)) continue;
        curl_multi_remove_handle(multi.get(), handle.get());
        transferBegun = false;
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, nullptr);  // the caller's body is not ours to keep
        Result<HttpAnswer> answer = AnswerOf(*std::exchange(endResult, std::nullopt));
        if (!answer || answer->redirectsCutOff) return answer;
        if (auto failure = Decode()) return *failure;
        return answer;
    }

    // Undoes the answer's Content-Encoding in one call over the whole body, as received; the page
    // takes the place of the coded bytes in answerBody. Why it cannot, when it cannot.
    std::optional<Failure> Decode()
    {
        if (contentEncoding.isEmpty()) return std::nullopt;
        codedBody.swap(answerBody);
        const qsizetype limit = settings.maxAnswerBytes;
        switch (decoder.Decode(contentEncoding, codedBody, limit, PageBytes::kPadding, answerBody)) {
        case ContentDecoder::Outcome::Plain: answerBody.swap(codedBody); return std::nullopt;
        case ContentDecoder::Outcome::Decoded: return std::nullopt;
        case ContentDecoder::Outcome::TooLarge:
            // Let go, as an answer cut at the limit while it came.
            answerBody = QByteArray();
            codedBody = QByteArray();
            return OversizedAnswerFailure(limit);
        case ContentDecoder::Outcome::Damaged:
        case ContentDecoder::Outcome::UnknownCoding: break;
        }
        answerBody.resize(0);
        return UndecodableFailure();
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

    // The answer of a transfer that has ended, or why there is none.
    Result<HttpAnswer> AnswerOf(CURLcode result)
    {
        HttpAnswer answer;
        if (result == CURLE_TOO_MANY_REDIRECTS) {
            answerBody.resize(0);
            answer.redirectsCutOff = true;
            return answer;
        }
        if (result != CURLE_OK && aborted) return AbortedFailure();
        if (answerTooLarge) return OversizedAnswerFailure(settings.maxAnswerBytes);
        if (result != CURLE_OK) return TransferFailure(result, errorBuffer);

        long code = 0;
        curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &code);
        answer.statusCode = int(code);
        answer.statusLine = QString::fromUtf8(statusLine);
        answer.location = QString::fromUtf8(location);
        answer.retryAfter = retryAfter;
        const char* effectiveAddress = nullptr;
        curl_easy_getinfo(handle.get(), CURLINFO_EFFECTIVE_URL, &effectiveAddress);
        answer.address = effectiveAddress ? QString::fromUtf8(effectiveAddress) : QString();
        const char* contentType = nullptr;
        curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_TYPE, &contentType);
        answerContentType = contentType ? QByteArrayView(contentType) : QByteArrayView();
        return answer;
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
            impl->contentEncoding.clear();
        } else if (line.size() > 17 && line.first(17).toLower() == "content-encoding:") {
            // Several header lines make one list, as one line with commas would.
            if (!impl->contentEncoding.isEmpty()) impl->contentEncoding += ',';
            impl->contentEncoding += line.mid(17).trimmed();
        } else if (line.size() > 9 && line.first(9).toLower() == "location:") {
            impl->location = line.mid(9).trimmed();
        } else if (line.size() > 12 && line.first(12).toLower() == "retry-after:") {
            impl->retryAfter = ReadRetryAfter(line.mid(12).trimmed());
        }
        return length;
    }

    // Bodies come here as they arrive, coded or not: the limit holds for both the coded bytes and,
    // in Decode, the page they give. Returning less than given ends the transfer: at once after Abort,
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
    std::optional<Failure> setupFailure;  // the session could not be made: every request fails with it
    curl::SharePtr share;                 // the cookie store; declared before the handle that uses it
    std::mutex multiMutex;                // guards replacing `multi` against WakeUp from another thread
    curl::MultiPtr multi;                 // drives the handle's transfers and keeps its connection; before the handle
    curl::EasyPtr handle;
    bool transferBegun = false;         // the handle is in `multi`
    std::optional<CURLcode> endResult;  // of the transfer begun, once it has ended
    curl::SlistPtr headerList;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::atomic<bool> aborted{false};

    QByteArray answerBody;       // as received, then the page decoded from it
    QByteArray codedBody;        // the coded bytes while they are decoded; kept for the next answer
    QByteArray contentEncoding;  // of the last answer, as sent
    ContentDecoder decoder;
    bool answerTooLarge = false;       // the transfer was cut at the answer size limit
    QByteArrayView answerContentType;  // libcurl's, valid until the next request
    QByteArray statusLine;             // as received, without CR LF
    QByteArray location;
    std::optional<std::chrono::seconds> retryAfter;
};

HttpSession::HttpSession(HttpSettings settings) : d(std::make_unique<Impl>(std::move(settings))) {}

HttpSession::~HttpSession() = default;

Result<HttpAnswer> HttpSession::Send(const HttpRequest& request)
{
    if (Result<void> begun = d->Begin(request); !begun) return std::move(begun).Error();
    Result<HttpAnswer> answer = d->Finish();
    if (answer && !answer->redirectsCutOff) answer->text = DecodePageText(d->answerBody, d->answerContentType);
    return answer;
}

Result<HttpAnswer> HttpSession::Get(const QString& url) { return Send(HttpRequest{.url = url}); }

Result<HttpAnswer> HttpSession::Receive(const HttpRequest& request, PageBytes& page)
{
    page.Clear();  // also when the request cannot even begin
    if (Result<void> begun = Begin(request); !begun) return std::move(begun).Error();
    return Finish(page);
}

Result<void> HttpSession::Begin(const HttpRequest& request) { return d->Begin(request); }

bool HttpSession::ReceiveBegun(std::chrono::milliseconds wait)
{
    return !d->transferBegun || d->Advance(int(wait.count()));
}

void HttpSession::WakeUp()
{
    std::lock_guard lock(d->multiMutex);
    if (d->multi) curl_multi_wakeup(d->multi.get());
}

Result<HttpAnswer> HttpSession::Finish(PageBytes& page)
{
    page.Clear();
    Result<HttpAnswer> answer = d->Finish();
    if (answer && !answer->redirectsCutOff) page.Take(d->answerBody, d->answerContentType);
    return answer;
}

void HttpSession::Abort()
{
    d->aborted = true;
    WakeUp();  // a transfer waiting for data notices at once
}

}  // namespace kadrum
