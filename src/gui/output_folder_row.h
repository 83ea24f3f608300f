#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace kadrum {

// A label that shows a path elided in the middle when it does not fit, the whole path in its
// tooltip.
class ElidedPathLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedPathLabel(QWidget* parent = nullptr);

    void SetPath(const QString& path);
    QString Path() const { return path_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Another font: the text elided again to what fits in it.
    void changeEvent(QEvent* event) override;

private:
    void Elide();

    QString path_;
};

// The line under the address: where the results go, a button to choose another folder and one to
// show it in the file manager. Its parts carry object names (outputFolderPath, chooseFolderButton,
// openFolderButton) by which tests find them.
class OutputFolderRow : public QWidget {
    Q_OBJECT
public:
    explicit OutputFolderRow(QWidget* parent = nullptr);

    // The folder in native separators.
    void ShowFolder(const QString& folder);
    QString ShownFolder() const { return path_->Path(); }
    // The choice of another folder; the folder can always be opened.
    void SetChoosingEnabled(bool enabled) { choose_->setEnabled(enabled); }
    // Tab goes from `previous` to the row's buttons, then to `next`.
    void FollowInTabOrder(QWidget* previous, QWidget* next);
    // The caption and the buttons whole, and room for some of the path.
    QSize minimumSizeHint() const override;

signals:
    void ChooseClicked();
    void OpenClicked();

private:
    ElidedPathLabel* path_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* open_ = nullptr;
};

}  // namespace kadrum
