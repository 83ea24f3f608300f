// The window's controls: how they are made, and where they go as the window changes size.
#include "anchored_geometry.h"
#include "main_window.h"
#include "window_font.h"

#include <QScreen>

namespace kadrum {
namespace {

const QSize kDesignClient(644, 417);
constexpr int kBarHeight = 17;
const QString kSearchPathExample =
    QStringLiteral("/vakansii/direktor.html?payment_value=50000&catalogues%5B0%5D=478&geo%5Bt%5D%5B0%5D=73");

constexpr Qt::Edges kLeftTop = Qt::LeftEdge | Qt::TopEdge;
constexpr Qt::Edges kLeftTopRight = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
constexpr Qt::Edges kTopRight = Qt::TopEdge | Qt::RightEdge;
constexpr Qt::Edges kAllSides = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;

QPushButton* FlatButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setFlat(true);
    return button;
}

}  // namespace

void MainWindow::CreateControls(const QString& siteBaseAddress)
{
    setWindowTitle(QStringLiteral("Парсер Kadrum"));
    setFont(TahomaFont(11));
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    Label1 = new QLabel(
        QStringLiteral("Ссылка на список вакансий на сайте Kadrum (скопируйте из адресной строки браузера):"), this);
    UrlEdit = new ClickableLineEdit(siteBaseAddress + kSearchPathExample, this);
    PauseButton = FlatButton(QStringLiteral("пауза"), this);
    StopButton = FlatButton(QStringLiteral("стоп"), this);
    StartButton = FlatButton(QStringLiteral("СТАРТ"), this);
    StartButton->setFont(TahomaFont(19));
    Label2 = new QLabel(QStringLiteral("Логи"), this);

    LogsMemo = new QPlainTextEdit(this);
    LogsMemo->setReadOnly(true);
    LogsMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    LogsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogsMemo->setTabChangesFocus(true);

    ProgressBar = new GradientProgressBar(QColor(0, 128, 0), QColor(192, 220, 192), this);
    StagesProgressBar = new GradientProgressBar(QColor(0, 0, 128), QColor(166, 202, 240), this);

    ResumeTimer = new QTimer(this);  // stays off until an error report arms it

    setTabOrder(UrlEdit, StartButton);
    setTabOrder(StartButton, PauseButton);
    setTabOrder(PauseButton, StopButton);
    setTabOrder(StopButton, LogsMemo);
    UrlEdit->setFocus();

    resize(kDesignClient);
    move(screen()->availableGeometry().topLeft());
    PlaceControls();
}

void MainWindow::PlaceControls()
{
    struct Placement {
        QWidget* control;
        QRect design;  // in the design-time client area of 644 x 417
        Qt::Edges fixedTo;
    };
    const Placement placements[] = {
        {Label1, {8, 8, 474, 13}, kLeftTop},
        {UrlEdit, {4, 27, 632, 21}, kLeftTopRight},
        {PauseButton, {484, 54, 75, 25}, kTopRight},
        {StopButton, {565, 54, 75, 25}, kTopRight},
        {StartButton, {127, 110, 358, 37}, kLeftTop},
        {Label2, {8, 157, 24, 13}, kLeftTop},
        {LogsMemo, {8, 176, 632, 201}, kAllSides},
    };
    for (const Placement& placement : placements) {
        placement.control->setGeometry(AnchoredGeometry(placement.design, placement.fixedTo, kDesignClient, size()));
    }
    // Both bars are docked at the bottom across the whole width, the stage bar lowest.
    StagesProgressBar->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
    ProgressBar->setGeometry(0, height() - 2 * kBarHeight, width(), kBarHeight);
}

}  // namespace kadrum
