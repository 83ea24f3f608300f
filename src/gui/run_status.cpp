#include "run_status.h"

#include "time_left.h"

#include <QStringList>

#include <algorithm>

namespace kadrum {
namespace {

int CardsDealtWith(const RunCounts& counts) { return counts.collected + counts.givenUpCards; }

// "120 из 2000", or "120" when the search reported no number.
QString CollectedOfExpected(const RunCounts& counts)
{
    if (counts.expectedVacancies <= 0) return QString::number(counts.collected);
    return QStringLiteral("%1 из %2").arg(counts.collected).arg(counts.expectedVacancies);
}

}  // namespace

RunStatus::RunStatus(Clock clock) : clock_(std::move(clock)) {}

void RunStatus::Begin()
{
    going_ = true;
    counts_.reset();
    walkStartMs_.reset();
    cardsBeforeWalk_ = 0;
    pausedMs_ = 0;
    pausedSinceMs_.reset();
    minutesLeft_.reset();
}

void RunStatus::Show(const RunCounts& counts)
{
    if (counts.pages <= 0) return;
    counts_ = counts;
    if (!walkStartMs_) {
        walkStartMs_ = clock_();
        cardsBeforeWalk_ = CardsDealtWith(counts);
        // Only the walk's own pauses are left out of its time.
        pausedMs_ = 0;
        if (pausedSinceMs_) pausedSinceMs_ = walkStartMs_;
    }
    minutesLeft_.reset();
    if (counts.expectedVacancies > 0) {
        const int cardsLeft = std::max(0, counts.expectedVacancies - CardsDealtWith(counts));
        minutesLeft_ = MinutesLeft(CardsDealtWith(counts) - cardsBeforeWalk_, cardsLeft, WalkMs());
    }
}

void RunStatus::SetPaused(bool paused)
{
    if (paused == pausedSinceMs_.has_value()) return;
    if (paused) {
        pausedSinceMs_ = clock_();
    } else {
        pausedMs_ += clock_() - *pausedSinceMs_;
        pausedSinceMs_.reset();
    }
}

void RunStatus::End()
{
    going_ = false;
    minutesLeft_.reset();
}

std::int64_t RunStatus::WalkMs() const
{
    const std::int64_t now = pausedSinceMs_ ? *pausedSinceMs_ : clock_();
    return now - *walkStartMs_ - pausedMs_;
}

QString RunStatus::Line() const
{
    if (!counts_) return {};
    QStringList parts{QStringLiteral("Собрано: ") + CollectedOfExpected(*counts_)};
    if (counts_->givenUpCards > 0 || counts_->givenUpPages > 0) {
        QString givenUp = QStringLiteral("пропущено: %1").arg(counts_->givenUpCards);
        if (counts_->givenUpPages > 0) givenUp += QStringLiteral(" (страниц: %1)").arg(counts_->givenUpPages);
        parts.append(givenUp);
    }
    if (going_ && counts_->page > 0)
        parts.append(QStringLiteral("страница %1 из %2").arg(counts_->page).arg(counts_->pages));
    if (going_ && minutesLeft_) parts.append(TimeLeftText(*minutesLeft_));
    return parts.join(QStringLiteral(" · "));
}

QString RunStatus::TitleCount() const
{
    if (!going_ || !counts_) return {};
    return CollectedOfExpected(*counts_);
}

}  // namespace kadrum
