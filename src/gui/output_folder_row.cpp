/*
 * Shows the output folder in one line that keeps its buttons whole and shortens only the path. The
 * row hands the path to its label, which keeps the full text and cuts it anew whenever the path,
 * the width or the font changes. Clicks are passed on as signals; the row itself neither picks nor
 * opens a folder.
 */
#include "output_folder_row.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>

namespace kadrum {

ElidedPathLabel::ElidedPathLabel(QWidget* parent) : QLabel(parent)
{
    // Any width: the text is elided to what the row leaves it.
    setMinimumWidth(0);
    // Ignored keeps the length of the text out of the layout, so a long path can't widen the row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedPathLabel::SetPath(const QString& path)
{
    path_ = path;
    setToolTip(path);
    Elide();
}

void ElidedPathLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedPathLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) Elide();
}

// Cuts from path_, not from the text on show, so letters come back when the label widens.
void ElidedPathLabel::Elide() { setText(fontMetrics().elidedText(path_, Qt::ElideMiddle, contentsRect().width())); }

OutputFolderRow::OutputFolderRow(QWidget* parent) : QWidget(parent)
{
    auto* caption = new QLabel(QStringLiteral("Папка для результатов:"), this);
    path_ = new ElidedPathLabel(this);
    choose_ = new QPushButton(QStringLiteral("Выбрать…"), this);
    open_ = new QPushButton(QStringLiteral("Открыть"), this);
    path_->setObjectName(QStringLiteral("outputFolderPath"));
    choose_->setObjectName(QStringLiteral("chooseFolderButton"));
    open_->setObjectName(QStringLiteral("openFolderButton"));
    choose_->setToolTip(QStringLiteral("Выбрать другую папку для файлов результатов и лога"));
    open_->setToolTip(QStringLiteral("Открыть папку в файловом менеджере"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(caption);
    // The stretch of 1 gives the path all the spare width.
    layout->addWidget(path_, 1);
    layout->addWidget(choose_);
    layout->addWidget(open_);

    connect(choose_, &QPushButton::clicked, this, &OutputFolderRow::ChooseClicked);
    connect(open_, &QPushButton::clicked, this, &OutputFolderRow::OpenClicked);
}

void OutputFolderRow::FollowInTabOrder(QWidget* previous, QWidget* next)
{
    setTabOrder(previous, choose_);
    setTabOrder(choose_, open_);
    setTabOrder(open_, next);
}

QSize OutputFolderRow::minimumSizeHint() const
{
    // The path takes what the others leave, down to a few letters: the layout counts it as nothing.
    constexpr int kLeastPathLetters = 16;
    // With letters averaging 7 pixels, 16 of them add 112 to the width; the height is unchanged.
    return layout()->sizeHint() + QSize(kLeastPathLetters * fontMetrics().averageCharWidth(), 0);
}

void OutputFolderRow::ShowFolder(const QString& folder) { path_->SetPath(QDir::toNativeSeparators(folder)); }

}  // namespace kadrum
