/*
 * Builds a row of a check box, a time, a note and a copy button, and turns the user's edits into
 * one Changed signal. The row schedules nothing itself: whoever listens reads the box and the
 * time, and hands back what to display through ShowSchedule and ShowNote. The crontab line given
 * with a note is kept, because the copy button reads it only when clicked.
 */
#include "daily_schedule_row.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>

namespace kadrum {

DailyScheduleRow::DailyScheduleRow(QWidget* parent) : QWidget(parent)
{
    box_ = new QCheckBox(QStringLiteral("Собирать каждый день в"), this);
    time_ = new QTimeEdit(QTime(8, 0), this);
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    note_ = new QLabel(this);
    // A note is shown letter for letter, even if it holds something that looks like markup.
    note_->setTextFormat(Qt::PlainText);
    // The width of the note's text is ignored, so a long message cannot widen the window; the
    // tooltip set in ShowNote still holds all of it.
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    box_->setObjectName(QStringLiteral("dailyScheduleBox"));
    time_->setObjectName(QStringLiteral("dailyTimeEdit"));
    copy_ = new QPushButton(QStringLiteral("Скопировать строку для crontab"), this);
    copy_->hide();
    note_->setObjectName(QStringLiteral("nextRunLabel"));
    copy_->setObjectName(QStringLiteral("copyManualLineButton"));
    box_->setToolTip(QStringLiteral("Каждый день в это время программа сама соберёт новые вакансии поисков из окна "
                                    "в папку для результатов, даже если окно закрыто"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(box_);
    layout->addWidget(time_);
    layout->addSpacing(8);
    layout->addWidget(note_, 1);
    layout->addWidget(copy_);

    connect(copy_, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(manualLine_); });
    // toggled also fires when code calls setChecked, which is why ShowSchedule blocks the box's
    // signals.
    connect(box_, &QCheckBox::toggled, this, &DailyScheduleRow::Changed);
    // A time typed digit by digit counts once it is finished.
    connect(time_, &QTimeEdit::editingFinished, this, [this] {
        // While the box is unticked a new time concerns no schedule; it is read once the box is
        // ticked.
        if (box_->isChecked()) emit Changed();
    });
}

void DailyScheduleRow::ShowSchedule(bool on, QTime time)
{
    // Both blockers last to the end of the method; without them, showing a stored schedule would
    // look like a user's edit.
    const QSignalBlocker boxQuiet(box_);
    const QSignalBlocker timeQuiet(time_);
    box_->setChecked(on);
    time_->setTime(time);
}

void DailyScheduleRow::ShowNote(const QString& note, const QString& manualLine)
{
    manualLine_ = manualLine;
    note_->setText(note);
    note_->setToolTip(note);
    copy_->setToolTip(manualLine);
    copy_->setVisible(!manualLine.isEmpty());
}

void DailyScheduleRow::FollowInTabOrder(QWidget* next)
{
    // Each call links one pair, so the chain is made in order, from the box to `next`.
    setTabOrder(box_, time_);
    setTabOrder(time_, copy_);
    setTabOrder(copy_, next);
}

// The note and the copy button stay usable, so the line for crontab can still be copied while the
// schedule is disabled.
void DailyScheduleRow::SetScheduleEnabled(bool enabled)
{
    box_->setEnabled(enabled);
    time_->setEnabled(enabled);
}

QSize DailyScheduleRow::minimumSizeHint() const
{
    constexpr int kLeastNoteLetters = 16;
    // isHidden rather than !isVisible: before the window is shown no child is visible, yet a
    // button meant to appear needs its room.
    const int copyWidth = copy_->isHidden() ? 0 : copy_->sizeHint().width() + 6;
    return QSize(box_->sizeHint().width() + time_->sizeHint().width() + 12 + copyWidth
                     + kLeastNoteLetters * fontMetrics().averageCharWidth(),
                 std::max(box_->sizeHint().height(), time_->sizeHint().height()));
}

}  // namespace kadrum
