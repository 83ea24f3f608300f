#include "run/card_read_ahead.h"

#include "net/http_session.h"

#include <utility>

namespace kadrum {

void CardReadAhead::Start(const QString& url)
{
    if (url_ == url) return;
    url_ = url;
    underWay_ = false;
    failure_ = nullptr;
    try {
        http_.BeginGetPage(url);
        underWay_ = true;
    } catch (...) {
        // A request that cannot go out fails when its card is taken, after its log line.
        page_.Clear();
        failure_ = std::current_exception();
    }
}

bool CardReadAhead::Take(const QString& url, PageBytes& page)
{
    Receive();
    if (url_.isEmpty() || url_ != url) return false;
    url_.clear();
    std::swap(page, page_);
    if (const std::exception_ptr failure = std::exchange(failure_, nullptr)) std::rethrow_exception(failure);
    return true;
}

bool CardReadAhead::ReceiveSome(std::chrono::milliseconds wait)
{
    if (underWay_ && http_.ReceiveBegunPage(wait)) Receive();
    return !underWay_;
}

void CardReadAhead::WakeUp() { http_.WakeUp(); }

void CardReadAhead::Forget()
{
    Receive();
    url_.clear();
    failure_ = nullptr;
    page_.Clear();
}

void CardReadAhead::Receive()
{
    if (!underWay_) return;
    underWay_ = false;
    failure_ = nullptr;
    try {
        http_.FinishGetPage(page_);
    } catch (...) {
        failure_ = std::current_exception();
    }
}

}  // namespace kadrum
