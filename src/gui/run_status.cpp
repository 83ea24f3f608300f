/*
 * Turns a run's counts into the window's status line and the short count in its title. Begin
 * clears the state, Show stores the latest counts and works out the minutes left, and SetPaused
 * keeps paused time out of the pace. Line and TitleCount only read what those calls stored, so the
 * time left is as old as the last Show.
 */
#include "run_status.h"

#include "time_left.h"

#include <QStringList>

#include <algorithm>

namespace kadrum {
namespace {

int CardsDealtWith(const RunCounts& counts) { return counts.collected + counts.givenUpCards; }

// "120 из 2 000", or "120" when the search reported no number; "новых 120 из 2 000" for new ones.
QString CollectedOfExpected(const RunCounts& counts, bool onlyNew)
{
    QString text = onlyNew ? QStringLiteral("новых ") : QString();
    text += GroupedNumber(counts.collected);
    if (counts.expectedVacancies > 0) text += QStringLiteral(" из ") + GroupedNumber(counts.expectedVacancies);
    return text;
}

// "поиск 2 из 3" when the run has several searches; empty with one.
QString SearchOfSearches(const RunCounts& counts)
{
    if (counts.searches <= 1) return {};
    return QStringLiteral("поиск %1 из %2").arg(counts.search).arg(counts.searches);
}

QString Capitalised(QString text)
{
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

QString GroupedNumber(int number)
{
    QString digits = QString::number(number);
    // Skips the minus sign, so that -123 gets no space after it. Going from the right keeps the
    // remaining positions valid: 1234567 is split at 4, then at 1.
    const qsizetype firstDigit = number < 0 ? 1 : 0;
    // Thousands apart by a space that does not break, as Russian writes them: 1 384, 12 000.
    for (qsizetype at = digits.size() - 3; at > firstDigit; at -= 3) digits.insert(at, QChar(0x00A0));
    return digits;
}

RunStatus::RunStatus(Clock clock) : clock_(std::move(clock)) {}

void RunStatus::Begin(bool onlyNew)
{
    going_ = true;
    onlyNew_ = onlyNew;
    walkedWhole_ = false;
    counts_.reset();
    walkStartMs_.reset();
    cardsBeforeWalk_ = 0;
    pausedMs_ = 0;
    pausedSinceMs_.reset();
    minutesLeft_.reset();
}

void RunStatus::Show(const RunCounts& counts)
{
    // Counts without pages are dropped: the clock must not start before the result pages are
    // known.
    if (counts.pages <= 0) return;
    counts_ = counts;
    if (!walkStartMs_) {
        walkStartMs_ = clock_();
        cardsBeforeWalk_ = CardsDealtWith(counts);
        // Only the walk's own pauses are left out of its time.
        pausedMs_ = 0;
        // A pause already in force counts from the walk's start, or WalkMs would come out
        // negative.
        if (pausedSinceMs_) pausedSinceMs_ = walkStartMs_;
    }
    minutesLeft_.reset();
    if (counts.expectedVacancies > 0) {
        // More cards than expected may be dealt with, hence the floor of 0. With 100 resumed, 150
        // dealt with and 250 expected, 50 are done and 100 left: twice the walk's time so far.
        const int cardsLeft = std::max(0, counts.expectedVacancies - CardsDealtWith(counts));
        minutesLeft_ = MinutesLeft(CardsDealtWith(counts) - cardsBeforeWalk_, cardsLeft, WalkMs());
    }
}

void RunStatus::SetPaused(bool paused)
{
    // Without this a repeated pause would move its own start, and a resume with no pause would
    // read an empty optional.
    if (paused == pausedSinceMs_.has_value()) return;
    if (paused) {
        pausedSinceMs_ = clock_();
    } else {
        pausedMs_ += clock_() - *pausedSinceMs_;
        pausedSinceMs_.reset();
    }
}

void RunStatus::End(bool walkedWhole)
{
    going_ = false;
    // Once true it stays so until Begin, even if End is called again with false.
    walkedWhole_ = walkedWhole_ || walkedWhole;
    minutesLeft_.reset();
}

// Needs walkStartMs_ set. Started at 1000, paused from 4000 to 6000, now 9000: 6000 ms.
std::int64_t RunStatus::WalkMs() const
{
    const std::int64_t now = pausedSinceMs_ ? *pausedSinceMs_ : clock_();
    return now - *walkStartMs_ - pausedMs_;
}

QString RunStatus::Line() const
{
    if (!counts_) return {};
    // A given-up card or page rules this message out, since it may have held something new.
    if (!going_ && walkedWhole_ && onlyNew_ && counts_->collected == 0 && counts_->givenUpCards == 0
        && counts_->givenUpPages == 0)
        return QStringLiteral("Новых вакансий нет");
    // Where the run is first, while it goes: the search, then its result page.
    QStringList parts;
    if (going_ && !SearchOfSearches(*counts_).isEmpty()) parts.append(SearchOfSearches(*counts_));
    if (going_ && counts_->page > 0)
        parts.append(QStringLiteral("страница %1 из %2").arg(counts_->page).arg(counts_->pages));
    parts.append(QStringLiteral("собрано ") + CollectedOfExpected(*counts_, onlyNew_));
    if (counts_->givenUpCards > 0 || counts_->givenUpPages > 0) {
        // With only pages given up this still shows a 0 for the cards.
        QString givenUp = QStringLiteral("пропущено: %1").arg(counts_->givenUpCards);
        if (counts_->givenUpPages > 0) givenUp += QStringLiteral(" (страниц: %1)").arg(counts_->givenUpPages);
        parts.append(givenUp);
    }
    if (going_ && minutesLeft_) parts.append(TimeLeftText(*minutesLeft_));
    return Capitalised(parts.join(QStringLiteral(" · ")));
}

QString RunStatus::TitleCount() const
{
    if (!going_ || !counts_) return {};
    QStringList parts;
    if (!SearchOfSearches(*counts_).isEmpty()) parts.append(SearchOfSearches(*counts_));
    parts.append(CollectedOfExpected(*counts_, onlyNew_));
    return parts.join(QStringLiteral(" · "));
}

}  // namespace kadrum
