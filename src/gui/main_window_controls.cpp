// The window's controls: how they are made, and where they go as the window changes size.
#include "anchored_geometry.h"
#include "bar_captions.h"
#include "fitted_geometry.h"
#include "least_text_size.h"
#include "main_window.h"
#include "window_font.h"

#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <vector>

namespace kadrum {
namespace {

const QSize kDesignClient(644, 445);
// The smallest client area while the texts fit as designed: the widest control that keeps its
// place (СТАРТ, up to x 485) with the address field's right margin of 8 beside it, and the log 100
// pixels tall (five lines and more beside its scroll bar) between the fixed controls above (down to
// y 204) and the bars below (40). Texts that need more room make it larger.
constexpr int kLeastLogHeight = 100;
const QSize kMinimumClient(485 + 8, 204 + kLeastLogHeight + 40);
constexpr int kBarHeight = 17;
const QString kSearchPathExample =
    QStringLiteral("/vakansii/direktor.html?payment_value=50000&catalogues%5B0%5D=478&geo%5Bt%5D%5B0%5D=73");

const QString kGuideWord = QStringLiteral("Справка");

constexpr Qt::Edges kLeftTop = Qt::LeftEdge | Qt::TopEdge;
constexpr Qt::Edges kLeftTopRight = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
constexpr Qt::Edges kTopRight = Qt::TopEdge | Qt::RightEdge;
constexpr Qt::Edges kAllSides = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;

}  // namespace

void MainWindow::CreateControls(const QString& siteBaseAddress)
{
    setWindowTitle(kWindowTitle);
    setFont(TahomaFont(11));
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    addressLabel_ = new QLabel(
        QStringLiteral("Ссылка на список вакансий на сайте Kadrum (скопируйте из адресной строки браузера):"), this);
    guideLink_ = new QLabel(QStringLiteral("<a href=\"guide\">%1</a>").arg(kGuideWord), this);
    guideLink_->setTextFormat(Qt::RichText);
    guideLink_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    guideLink_->setToolTip(QStringLiteral("Как пользоваться программой (F1)"));
    connect(guideLink_, &QLabel::linkActivated, this, &MainWindow::OpenGuide);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, &MainWindow::OpenGuide);
    addressEdit_ = new AddressField(siteBaseAddress + kSearchPathExample, this);
    folderRow_ = new OutputFolderRow(this);
    onlyNewBox_ = new QCheckBox(QStringLiteral("Только новые вакансии"), this);
    scheduleRow_ = new DailyScheduleRow(this);
    // Raised buttons, which show focus, the pointer over them, a press and being off.
    pauseButton_ = new QPushButton(QStringLiteral("пауза"), this);
    stopButton_ = new QPushButton(QStringLiteral("стоп"), this);
    startButton_ = new QPushButton(QStringLiteral("СТАРТ"), this);
    startButton_->setFont(TahomaFont(19));
    logLabel_ = new QLabel(QStringLiteral("Логи"), this);
    statusLabel_ = new ElidedLabel(this);
    statusLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    collectedLink_ = new QLabel(this);
    collectedLink_->setTextFormat(Qt::RichText);
    collectedLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    collectedLink_->setFocusPolicy(Qt::TabFocus);
    collectedLink_->hide();
    connect(collectedLink_, &QLabel::linkActivated, this, &MainWindow::OpenCollectedWorkbook);
    scheduledRunLabel_ = new QLabel(this);
    scheduledRunLabel_->setTextFormat(Qt::RichText);
    scheduledRunLabel_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    scheduledRunLabel_->hide();
    connect(scheduledRunLabel_, &QLabel::linkActivated, this, &MainWindow::ScheduledRunLinkActivated);
    // пауза and стоп act on a run: off until one starts.
    pauseButton_->setEnabled(false);
    stopButton_->setEnabled(false);

    logView_ = new QPlainTextEdit(this);
    logView_->setReadOnly(true);
    logView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long lines (paths, addresses) wrap at the log's width: no line needs a sideways scroll.
    logView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    logView_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    logView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    logView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView_->setTabChangesFocus(true);
    logFeeder_ = std::make_unique<LogViewFeeder>(*logView_);

    vacancyBar_ = new GradientProgressBar(QColor(0, 128, 0), QColor(192, 220, 192), this);
    pageBar_ = new GradientProgressBar(QColor(0, 0, 128), QColor(166, 202, 240), this);
    runDisplay_ = new ShowThrottle(
        [this] {
            vacancyBar_->ShowState(vacancyBarState_);
            ShowBarCaptions();
            ShowRunStatus();
        },
        this);

    // Before the first run: what each bar counts, without numbers.
    vacancyBar_->SetCaption(VacancyBarCaption(BarState({})));
    pageBar_->SetCaption(PageBarCaption(BarState({}), {}));

    const std::pair<QObject*, const char*> names[] = {
        {addressLabel_, "addressLabel"}, {guideLink_, "guideLink"}, {addressEdit_, "addressEdit"}, {folderRow_, "outputFolderRow"},
        {onlyNewBox_, "onlyNewBox"},     {startButton_, "startButton"}, {pauseButton_, "pauseButton"},
        {scheduleRow_, "dailyScheduleRow"},
        {stopButton_, "stopButton"},     {logLabel_, "logLabel"},       {statusLabel_, "statusLabel"},
        {logView_, "logView"},           {vacancyBar_, "vacancyBar"},   {pageBar_, "pageBar"},
        {collectedLink_, "collectedLink"}, {scheduledRunLabel_, "scheduledRunLabel"},
    };
    for (const auto& [control, name] : names) control->setObjectName(QString::fromLatin1(name));

    // Tab follows the rows top to bottom, each row left to right.
    setTabOrder(addressEdit_, onlyNewBox_);
    setTabOrder(onlyNewBox_, pauseButton_);
    setTabOrder(pauseButton_, stopButton_);
    folderRow_->FollowInTabOrder(stopButton_, scheduleRow_->FirstInTabOrder());
    scheduleRow_->FollowInTabOrder(startButton_);
    setTabOrder(startButton_, collectedLink_);
    setTabOrder(collectedLink_, logView_);
    addressEdit_->setFocus();

    resize(kDesignClient);
    move(screen()->availableGeometry().topLeft());
    PlaceControls();
}

void MainWindow::PlaceControls()
{
    struct Placement {
        QWidget* control;
        FittedControl fitted;
    };
    const QRect addressDesign(4, 27, 632, 21);
    const QRect logDesign(8, 204, 632, 201);
    // Rows from the top; the status line elides what does not fit across, the log takes the rest.
    const Placement placements[] = {
        {addressLabel_, {{8, 8, 474, 13}, kLeftTop, 0, LeastTextSize(*addressLabel_)}},
        {addressEdit_, {addressDesign, kLeftTopRight, 1, {0, addressEdit_->OneLineHeight()}}},
        {pauseButton_, {{484, 54, 75, 25}, kTopRight, 2, LeastTextSize(*pauseButton_)}},
        {stopButton_, {{565, 54, 75, 25}, kTopRight, 2, LeastTextSize(*stopButton_)}},
        {onlyNewBox_, {{8, 56, 250, 21}, kLeftTop, 2, LeastTextSize(*onlyNewBox_)}},
        // The link's text is its markup: its least width is that of the word shown.
        {guideLink_, {{262, 56, 60, 21}, kLeftTop, 2, {guideLink_->fontMetrics().horizontalAdvance(kGuideWord), 13}}},
        {folderRow_, {{4, 82, 632, 25}, kLeftTopRight, 3, LeastTextSize(*folderRow_)}},
        {scheduleRow_, {{4, 110, 632, 25}, kLeftTopRight, 4, LeastTextSize(*scheduleRow_)}},
        {startButton_, {{127, 138, 358, 37}, kLeftTop, 5, LeastTextSize(*startButton_)}},
        {logLabel_, {{8, 185, 24, 13}, kLeftTop, 6, LeastTextSize(*logLabel_)}},
        {statusLabel_, {{40, 185, 600, 13}, kLeftTopRight, 6, {0, LeastTextSize(*statusLabel_).height()}}},
        {logView_, {logDesign, kAllSides, 7, {}}},
    };
    std::vector<FittedControl> fitted;
    for (const Placement& placement : placements) fitted.push_back(placement.fitted);
    const auto indexOf = [&](const QWidget* control) {
        return std::find_if(std::begin(placements), std::end(placements),
                            [control](const Placement& placement) { return placement.control == control; })
               - std::begin(placements);
    };
    setMinimumSize(FittedMinimumSize(fitted, kDesignClient, kMinimumClient));

    // Several addresses make the field taller and push the controls below it down; the log gives
    // the room, down to its least height, and the field scrolls through what does not fit.
    std::vector<QRect> places = FittedGeometry(fitted, kDesignClient, size());
    const int logHeight = places[indexOf(logView_)].height();
    const int growth = std::clamp(addressEdit_->ExtraHeight(), 0, std::max(0, logHeight - kLeastLogHeight));
    if (growth > 0) {
        QSize& least = fitted[indexOf(addressEdit_)].least;
        least.setHeight(std::max(least.height(), addressDesign.height()) + growth);
        places = FittedGeometry(fitted, kDesignClient, size());
    }
    for (std::size_t i = 0; i < places.size(); ++i) placements[i].control->setGeometry(places[i]);
    startButton_->setGeometry(CentredAcross(startButton_->geometry(), width()));
    // The link to a stopped run's workbook starts the status row; the counts keep the rest.
    if (!collectedLink_->isHidden()) {
        QRect status = statusLabel_->geometry();
        const int linkWidth = std::min(collectedLink_->sizeHint().width(), status.width() / 2);
        collectedLink_->setGeometry(status.left(), status.top(), linkWidth, status.height());
        status.setLeft(status.left() + linkWidth + 8);
        statusLabel_->setGeometry(status);
    }
    // The last scheduled run's line takes the status row before the first run.
    if (!scheduledRunLabel_->isHidden()) scheduledRunLabel_->setGeometry(statusLabel_->geometry());
    // Both bars are docked at the bottom across the whole width, the stage bar lowest.
    pageBar_->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
    vacancyBar_->setGeometry(0, height() - 2 * kBarHeight, width(), kBarHeight);
}

}  // namespace kadrum
