#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QWidget>

namespace kadrum {

// The line under the output folder: «Собирать каждый день в [08:00]» and beside it what the
// scheduler says (the next run, or why there is none). Its parts carry object names
// (dailyScheduleBox, dailyTimeEdit, nextRunLabel, copyManualLineButton) by which tests find them.
class DailyScheduleRow : public QWidget {
    Q_OBJECT
public:
    explicit DailyScheduleRow(QWidget* parent = nullptr);

    bool IsOn() const { return box_->isChecked(); }
    QTime Time() const { return time_->time(); }
    // Shown without a signal.
    void ShowSchedule(bool on, QTime time);
    // The next run, a problem, or nothing; with a line to schedule by hand, a button beside the
    // note copies it to the clipboard.
    void ShowNote(const QString& note, const QString& manualLine = {});
    QString Note() const { return note_->text(); }
    void SetScheduleEnabled(bool enabled);
    // Tab goes from the row's check box through its parts to `next`.
    QWidget* FirstInTabOrder() const { return box_; }
    void FollowInTabOrder(QWidget* next);
    // The check box and the time whole, and room for some of the note.
    QSize minimumSizeHint() const override;

signals:
    // Ticked or unticked, or another time chosen.
    void Changed();

private:
    QCheckBox* box_ = nullptr;
    QTimeEdit* time_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* copy_ = nullptr;
    QString manualLine_;
};

}  // namespace kadrum
