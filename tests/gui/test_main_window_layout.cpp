// The window's layout: places and sizes as designed and after resizing, tab order, texts, fonts,
// and the gradient bars.
#include "anchored_geometry.h"
#include "fitted_geometry.h"
#include "gui_test_support.h"
#include "least_text_size.h"
#include "qt_printers.h"

#include <algorithm>

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

// Readable geometry in failure messages.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

namespace kadrum {
namespace {

const QString kSite = QStringLiteral("https://board.example");

class MainWindowLayout : public ::testing::Test {
protected:
    MainWindowLayout() : form_(Options(), test::RecordingServices(recorded_)) {}

    static RunOptions Options()
    {
        RunOptions options;
        options.siteBaseAddress = kSite;
        return options;
    }

    // Whether the captions fit their designed rectangles in the Tahoma this system gives. Wine's own
    // Tahoma is wider: there the controls grow to fit it, as the font tests check, and the tests of
    // the designed rectangles themselves do not apply.
    bool TextsFitTheDesign() const
    {
        const test::Controls controls(form_);
        return LeastTextSize(*controls.addressLabel).width() <= 474 && LeastTextSize(*controls.logLabel).width() <= 24;
    }

    test::RecordedServices recorded_;
    MainWindow form_;
};

TEST_F(MainWindowLayout, ControlsSitWhereDesignedAndKeepTheirDistancesWhenResized)
{
    if (!TextsFitTheDesign()) GTEST_SKIP() << "this system's Tahoma is wider than the design's";
    const struct {
        QSize client;
        QRect label1, urlEdit, folderRow, schedule, pause, stop, start, label2, status, logs, bar, stagesBar;
    } cases[] = {
        {{644, 445},
         {8, 8, 474, 13},
         {4, 27, 632, 21},
         {4, 82, 632, 25},
         {4, 110, 632, 25},
         {484, 54, 75, 25},
         {565, 54, 75, 25},
         {143, 138, 358, 37},
         {8, 185, 24, 13},
         {40, 185, 600, 13},
         {8, 204, 632, 201},
         {0, 411, 644, 17},
         {0, 428, 644, 17}},
        {{800, 500},
         {8, 8, 474, 13},
         {4, 27, 788, 21},
         {4, 82, 788, 25},
         {4, 110, 788, 25},
         {640, 54, 75, 25},
         {721, 54, 75, 25},
         {221, 138, 358, 37},
         {8, 185, 24, 13},
         {40, 185, 756, 13},
         {8, 204, 788, 256},
         {0, 466, 800, 17},
         {0, 483, 800, 17}},
        // The smallest the window gets.
        {{493, 344},
         {8, 8, 474, 13},
         {4, 27, 481, 21},
         {4, 82, 481, 25},
         {4, 110, 481, 25},
         {333, 54, 75, 25},
         {414, 54, 75, 25},
         {127, 138, 358, 37},
         {8, 185, 24, 13},
         {40, 185, 449, 13},
         {8, 204, 481, 100},
         {0, 310, 493, 17},
         {0, 327, 493, 17}},
    };
    form_.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.client.width() << "x" << c.client.height());
        form_.resize(c.client);
        QCoreApplication::processEvents();
        ASSERT_EQ(form_.size(), c.client);
        EXPECT_EQ(test::Controls(form_).addressLabel->geometry(), c.label1);
        EXPECT_EQ(test::Controls(form_).addressEdit->geometry(), c.urlEdit);
        EXPECT_EQ(test::Controls(form_).folderRow->geometry(), c.folderRow);
        EXPECT_EQ(test::Controls(form_).scheduleRow->geometry(), c.schedule);
        EXPECT_EQ(test::Controls(form_).pauseButton->geometry(), c.pause);
        EXPECT_EQ(test::Controls(form_).stopButton->geometry(), c.stop);
        EXPECT_EQ(test::Controls(form_).startButton->geometry(), c.start);
        EXPECT_EQ(test::Controls(form_).logLabel->geometry(), c.label2);
        EXPECT_EQ(test::Controls(form_).statusLabel->geometry(), c.status);
        EXPECT_EQ(test::Controls(form_).logView->geometry(), c.logs);
        EXPECT_EQ(test::Controls(form_).vacancyBar->geometry(), c.bar);
        EXPECT_EQ(test::Controls(form_).pageBar->geometry(), c.stagesBar);
    }
}

// Several addresses, one a line, make the field taller, up to five lines, and move the controls
// below it down as much; the log gives the room down to its least height of 100 pixels, so at the
// smallest window the field stays one line tall and scrolls. One address leaves the design as it is.
TEST_F(MainWindowLayout, SeveralAddressesMakeTheFieldTallerAsFarAsTheLogAllows)
{
    if (!TextsFitTheDesign()) GTEST_SKIP() << "this system's Tahoma is wider than the design's";
    form_.show();
    const test::Controls controls(form_);
    struct Shown {
        int growth;  // beyond the field's one-line height of 21
        bool scrolls;
    };
    // The window at `client` with `lines` addresses: every control where the field's growth puts it.
    const auto show = [&](QSize client, int lines) {
        SCOPED_TRACE(::testing::Message() << lines << " lines in " << client.width() << "x" << client.height());
        QStringList addresses;
        for (int i = 0; i < lines; ++i) addresses << kSite + QStringLiteral("/vakansii/%1.html").arg(i);
        form_.resize(client);
        form_.SetAddressText(addresses.join(u'\n'));
        QCoreApplication::processEvents();
        const int w = client.width();
        const int h = client.height();
        const int growth = controls.addressEdit->height() - 21;
        EXPECT_EQ(controls.addressLabel->geometry(), QRect(8, 8, 474, 13));
        EXPECT_EQ(controls.addressEdit->geometry(), QRect(4, 27, w - 12, 21 + growth));
        EXPECT_EQ(controls.pauseButton->geometry(), QRect(w - 160, 54 + growth, 75, 25));
        EXPECT_EQ(controls.stopButton->geometry(), QRect(w - 79, 54 + growth, 75, 25));
        EXPECT_EQ(controls.folderRow->geometry(), QRect(4, 82 + growth, w - 12, 25));
        EXPECT_EQ(controls.scheduleRow->geometry(), QRect(4, 110 + growth, w - 12, 25));
        EXPECT_EQ(controls.startButton->geometry(), QRect(std::max(127, (w - 358) / 2), 138 + growth, 358, 37));
        EXPECT_EQ(controls.logLabel->geometry(), QRect(8, 185 + growth, 24, 13));
        EXPECT_EQ(controls.statusLabel->geometry(), QRect(40, 185 + growth, w - 44, 13));
        EXPECT_EQ(controls.logView->geometry(), QRect(8, 204 + growth, w - 12, h - 244 - growth));
        EXPECT_EQ(controls.pageBar->geometry(), QRect(0, h - 17, w, 17));
        EXPECT_EQ(form_.Addresses(), addresses);
        return Shown{growth, controls.addressEdit->verticalScrollBar()->maximum() > 0};
    };
    const QSize design(644, 445);
    const Shown one = show(design, 1);
    const Shown two = show(design, 2);
    const Shown five = show(design, 5);
    const Shown eight = show(design, 8);
    EXPECT_EQ(one.growth, 0);
    EXPECT_GT(two.growth, 0);
    EXPECT_GT(five.growth, 2 * two.growth) << "a line as tall as the others";
    EXPECT_EQ(eight.growth, five.growth) << "five lines at most";
    EXPECT_FALSE(one.scrolls);
    EXPECT_FALSE(two.scrolls);
    EXPECT_FALSE(five.scrolls) << "every line shown";
    EXPECT_TRUE(eight.scrolls);
    EXPECT_EQ(show({800, 500}, 5).growth, five.growth) << "a larger window has the room too";

    const Shown smallest = show(form_.minimumSize(), 3);
    EXPECT_EQ(smallest.growth, 0) << "the log keeps its 100 pixels";
    EXPECT_TRUE(smallest.scrolls);
    const Shown little = show(form_.minimumSize() + QSize(0, 14), 8);
    EXPECT_EQ(little.growth, 14) << "the log gives what it has beyond its 100 pixels";
    EXPECT_TRUE(little.scrolls);
}

// With one address the field is drawn as the window's one-line field always was, pixel for pixel:
// its frame, its background and where its text sits.
TEST_F(MainWindowLayout, OneAddressLooksAsAOneLineField)
{
    if (!TextsFitTheDesign()) GTEST_SKIP() << "this system's Tahoma is wider than the design's";
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    AddressField* field = test::Controls(form_).addressEdit;
    QLineEdit lineField(field->toPlainText(), &form_);
    lineField.setGeometry(field->geometry());
    lineField.show();
    test::Controls(form_).startButton->setFocus();  // neither shows a text cursor
    QCoreApplication::processEvents();
    const QImage drawn = field->grab().toImage();
    EXPECT_EQ(drawn.size(), QSize(632, 21));
    EXPECT_TRUE(drawn == lineField.grab().toImage());
}

// Below its minimum the window keeps the minimum on that side; at the minimum every control lies
// inside the window, no two overlap, and the log still shows several lines.
TEST_F(MainWindowLayout, WindowKeepsAMinimumSizeAtWhichEveryControlShows)
{
    form_.show();
    const QSize minimum = form_.minimumSize();
    const struct {
        QSize asked;
        QSize got;
    } cases[] = {
        {{200, 150}, minimum},
        {{200, 600}, {minimum.width(), 600}},
        {{900, 150}, {900, minimum.height()}},
        {minimum, minimum},
    };
    for (const auto& c : cases) {
        form_.resize(c.asked);
        QCoreApplication::processEvents();
        EXPECT_EQ(form_.size(), c.got) << c.asked.width() << "x" << c.asked.height();
    }

    form_.resize(minimum);
    QCoreApplication::processEvents();
    const test::Controls controls(form_);
    const QWidget* all[] = {controls.addressLabel, controls.addressEdit, controls.folderRow, controls.pauseButton,
                            controls.stopButton,   controls.startButton, controls.logLabel,  controls.statusLabel,
                            controls.logView,      controls.vacancyBar,  controls.pageBar};
    for (const QWidget* control : all) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_FALSE(control->geometry().isEmpty());
        EXPECT_TRUE(form_.rect().contains(control->geometry())) << ::testing::PrintToString(control->geometry());
        for (const QWidget* other : all) {
            if (other == control) continue;
            EXPECT_FALSE(control->geometry().intersects(other->geometry())) << other->objectName().toStdString();
        }
    }
    const int lineHeight = controls.logView->fontMetrics().lineSpacing();
    EXPECT_GE(controls.logView->viewport()->height(), 5 * lineHeight) << "the log shows at least five lines";
    // The folder row's buttons keep their whole captions; the path gives way.
    for (const QPushButton* button : {controls.chooseFolderButton, controls.openFolderButton}) {
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
        EXPECT_TRUE(controls.folderRow->rect().contains(button->geometry())) << button->text().toStdString();
    }
    EXPECT_GT(controls.folderPath->width(), 100) << "room for some of the path";
}

// New lines scroll the log while it is at its end, also after the window was made smaller; once the
// user scrolls up to read, even by one line, it stays put, and follows again from the end.
TEST_F(MainWindowLayout, LogFollowsNewLinesOnlyWhileScrolledToTheEnd)
{
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    QScrollBar* scroll = test::Controls(form_).logView->verticalScrollBar();
    const auto addLines = [&](int count) {
        const int maximum = scroll->maximum();
        for (int i = 0; i < count; ++i) form_.Run().Log().AddEvent(QStringLiteral("Загружаем вакансию: %1").arg(i));
        // Lines that come in a burst are shown together a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->maximum() > maximum; }, 5000)) << "the log grew past its view";
        QTest::qWait(ShowThrottle::kCoolDownMs + 20);
    };
    addLines(100);
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "followed the first lines";

    for (const int linesUp : {1, 40}) {
        const int readingAt = scroll->maximum() - linesUp;
        scroll->setValue(readingAt);
        addLines(10);
        EXPECT_EQ(scroll->value(), readingAt) << "stays where the user reads, " << linesUp << " lines up";
    }

    scroll->setValue(scroll->maximum());
    addLines(10);
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "follows again once back at the end";

    // Making the window smaller shows fewer lines: the log stays at its end and goes on following.
    form_.resize(form_.minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "still at the end after the window shrank";
    addLines(10);
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "follows after the window shrank";
}

// СТАРТ sits in the middle of a window wide enough for it to, and where designed in a narrower one,
// down to the smallest: there the arrangement stays as it is.
TEST_F(MainWindowLayout, StartStaysCentredAsTheWindowWidens)
{
    form_.show();
    const QPushButton* start = test::Controls(form_).startButton;
    for (const int width : {612, 644, 700, 801, 1000, 1600}) {
        form_.resize(width, 417);
        QCoreApplication::processEvents();
        ASSERT_EQ(form_.width(), width);
        const int leftMargin = start->geometry().left();
        const int rightMargin = width - 1 - start->geometry().right();
        EXPECT_LE(std::abs(leftMargin - rightMargin), 1) << width << " wide: " << leftMargin << " and " << rightMargin;
        EXPECT_EQ(start->geometry().top(), 138);
        EXPECT_EQ(start->size(), QSize(358, 37));
    }
    for (const int width : {form_.minimumWidth(), 550, 611}) {
        form_.resize(width, 417);
        QCoreApplication::processEvents();
        EXPECT_EQ(start->geometry(), QRect(127, 138, 358, 37)) << width << " wide";
    }
}

// A long run's log: every line is kept and shown, and lines that come one after another cost the
// log a repaint a batch, not one a line.
TEST_F(MainWindowLayout, ALongLogKeepsEveryLineAndRepaintsInBatches)
{
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    QTest::qWait(20);
    form_.Run().Log().Clear();  // the greeting gone, as a run starts
    QPlainTextEdit* log = test::Controls(form_).logView;
    int repaints = 0;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& counter) : count(counter) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    } counter(repaints);
    log->viewport()->installEventFilter(&counter);

    constexpr int kLines = 20000;
    for (int i = 0; i < kLines; ++i) {
        form_.Run().Log().AddEvent(QStringLiteral("Загружаем вакансию: %1").arg(i));
        if (i % 20 == 0) QCoreApplication::processEvents();  // as a run hands over its cards
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->document()->blockCount() >= kLines; }, 10000))
        << log->document()->blockCount();
    log->viewport()->removeEventFilter(&counter);
    EXPECT_LT(repaints, kLines / 20 / 4) << "one repaint a batch of lines";

    const QStringList lines = test::LogLines(form_);
    ASSERT_EQ(lines.size(), kLines) << "no line dropped";
    for (const int i : {0, 1, kLines / 2, kLines - 1})
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral(": Загружаем вакансию: %1").arg(i))) << lines[i].toStdString();
    QScrollBar* scroll = log->verticalScrollBar();
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "the log followed to its last line";
}

TEST(AnchoredGeometry, CentredAcrossButNeverLeftOfItsPlace)
{
    const QRect placed(127, 110, 358, 37);
    const struct {
        int clientWidth;
        int x;
    } cases[] = {{493, 127}, {611, 127}, {613, 127}, {614, 128}, {644, 143}, {1000, 321}};
    for (const auto& c : cases) {
        EXPECT_EQ(CentredAcross(placed, c.clientWidth), QRect(c.x, 110, 358, 37)) << c.clientWidth;
    }
}

TEST(AnchoredGeometry, StretchesMovesOrKeepsByTheFixedEdges)
{
    const QSize design(100, 100);
    const QRect control(10, 20, 30, 40);  // margins: left 10, top 20, right 60, bottom 40
    const struct {
        Qt::Edges fixedTo;
        QSize client;
        QRect expected;
    } cases[] = {
        {Qt::LeftEdge | Qt::TopEdge, {200, 300}, {10, 20, 30, 40}},
        {{}, {200, 300}, {10, 20, 30, 40}},
        {Qt::RightEdge | Qt::BottomEdge, {200, 300}, {110, 220, 30, 40}},
        {Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge, {200, 300}, {10, 20, 130, 240}},
        // Shrunk below the margins: the size stops at 0.
        {Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge, {50, 50}, {10, 20, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnchoredGeometry(control, c.fixedTo, design, c.client), c.expected)
            << int(c.fixedTo) << " in " << c.client.width() << "x" << c.client.height();
    }
}

// Two rows of controls beside each other and one stretched down below them, in a design of
// 100 x 100 whose least size is 90 x 80: grown where their text needs it, with the others moved
// out of their way.
TEST(FittedGeometry, GrowsControlsMovesTheirNeighboursAndRowsBelowAndTheLeastSize)
{
    constexpr Qt::Edges kLeftTop = Qt::LeftEdge | Qt::TopEdge;
    constexpr Qt::Edges kTopRight = Qt::TopEdge | Qt::RightEdge;
    const QSize design(100, 100);
    const QRect designed[] = {
        {10, 10, 20, 10}, {40, 10, 50, 10},                    // row 0: fixed left, stretched across
        {10, 30, 20, 10}, {50, 30, 20, 10}, {75, 30, 20, 10},  // row 1: fixed left, two fixed right
        {10, 50, 80, 40},                                      // row 2: stretched both ways
    };
    const Qt::Edges fixedTo[] = {
        kLeftTop, kLeftTop | Qt::RightEdge, kLeftTop, kTopRight, kTopRight, kLeftTop | Qt::RightEdge | Qt::BottomEdge};
    const int rows[] = {0, 0, 1, 1, 1, 2};
    const struct {
        const char* what;
        std::vector<QSize> least;
        QSize client;
        std::vector<QRect> placed;
        QSize minimum;
    } cases[] = {
        {"room enough: as designed",
         {{15, 8}, {}, {}, {}, {20, 10}, {}},
         design,
         {designed[0], designed[1], designed[2], designed[3], designed[4], designed[5]},
         {90, 80}},
        {"wider on the left: the stretched one beside it starts later and gives up width",
         {{35, 0}, {40, 0}, {}, {}, {}, {}},
         design,
         {{10, 10, 35, 10}, {55, 10, 35, 10}, designed[2], designed[3], designed[4], designed[5]},
         {105, 80}},
        {"the same at its least width: the stretched one has its room and its right margin",
         {{35, 0}, {40, 0}, {}, {}, {}, {}},
         {105, 80},
         {{10, 10, 35, 10}, {55, 10, 40, 10}, {10, 30, 20, 10}, {55, 30, 20, 10}, {80, 30, 20, 10}, {10, 50, 85, 20}},
         {105, 80}},
        {"wider on the right: it grows leftwards and moves the one left of it",
         {{}, {}, {}, {}, {30, 0}, {}},
         design,
         {designed[0], designed[1], designed[2], {40, 30, 20, 10}, {65, 30, 30, 10}, designed[5]},
         {96, 80}},
        {"taller: whole rows grow, the rows below move down, the one stretched down gives the room",
         {{0, 14}, {}, {}, {0, 16}, {}, {0, 60}},
         design,
         {{10, 10, 20, 14}, {40, 10, 50, 14}, {10, 34, 20, 16}, {50, 34, 20, 16}, {75, 34, 20, 16}, {10, 60, 80, 30}},
         {90, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FittedControl> controls;
        for (std::size_t i = 0; i < std::size(designed); ++i)
            controls.push_back({designed[i], fixedTo[i], rows[i], c.least[i]});
        EXPECT_EQ(FittedGeometry(controls, design, c.client), c.placed);
        EXPECT_EQ(FittedMinimumSize(controls, design, {90, 80}), c.minimum);
    }
}

TEST_F(MainWindowLayout, WindowStartsAtTheTopLeftWithItsCaptionAndButtonFaceBackground)
{
    EXPECT_EQ(form_.size(), QSize(644, 445));
    EXPECT_EQ(form_.pos(), form_.screen()->availableGeometry().topLeft());
    EXPECT_EQ(form_.windowTitle(), QStringLiteral("Парсер Kadrum"));
    EXPECT_EQ(form_.palette().color(QPalette::Window), form_.palette().color(QPalette::Button));
    EXPECT_TRUE(form_.autoFillBackground());
}

TEST_F(MainWindowLayout, ControlsCarryTheirTextsAndSettings)
{
    EXPECT_EQ(test::Controls(form_).addressLabel->text(),
              QStringLiteral("Ссылка на список вакансий на сайте Kadrum (скопируйте из адресной строки браузера):"));
    EXPECT_EQ(
        test::Controls(form_).addressEdit->toPlainText(),
        kSite
            + QStringLiteral("/vakansii/direktor.html?payment_value=50000&catalogues%5B0%5D=478&geo%5Bt%5D%5B0%5D=73"));
    EXPECT_EQ(test::Controls(form_).logLabel->text(), QStringLiteral("Логи"));
    const struct {
        QPushButton* button;
        const char* caption;
    } buttons[] = {{test::Controls(form_).pauseButton, "пауза"},
                   {test::Controls(form_).stopButton, "стоп"},
                   {test::Controls(form_).startButton, "СТАРТ"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_FALSE(b.button->isFlat()) << b.caption << ": looks like a button";
        EXPECT_NE(b.button->focusPolicy() & Qt::TabFocus, 0) << b.caption;
        EXPECT_EQ(b.button->isEnabled(), b.button == test::Controls(form_).startButton)
            << b.caption << ": пауза and стоп only during a run";
    }
    EXPECT_TRUE(test::Controls(form_).statusLabel->FullText().isEmpty());

    EXPECT_TRUE(test::Controls(form_).logView->toPlainText().isEmpty());
    EXPECT_EQ(test::Controls(form_).logView->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(test::Controls(form_).logView->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(test::Controls(form_).logView->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    EXPECT_FALSE(form_.Run().ResumeTimer().isActive());
    EXPECT_EQ(form_.CurrentWorker(), nullptr);
    for (const GradientProgressBar* bar : {test::Controls(form_).vacancyBar, test::Controls(form_).pageBar}) {
        EXPECT_EQ(bar->State().Position(), 0);
        EXPECT_TRUE(bar->toolTip().isEmpty()) << "no hint before the first update";
    }
}

TEST_F(MainWindowLayout, ControlsUseTahomaOf11PixelsAndStartOf19)
{
    const bool tahomaAvailable = QFontDatabase::hasFamily(QStringLiteral("Tahoma"))
                                 || QFileInfo::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    for (QWidget* control : std::initializer_list<QWidget*>{
             test::Controls(form_).addressLabel, test::Controls(form_).addressEdit, test::Controls(form_).pauseButton,
             test::Controls(form_).stopButton, test::Controls(form_).startButton, test::Controls(form_).logLabel,
             test::Controls(form_).logView}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_EQ(control->font().pixelSize(), control == test::Controls(form_).startButton ? 19 : 11);
        if (tahomaAvailable) {
            EXPECT_EQ(QFontInfo(control->font()).family(), QStringLiteral("Tahoma"));
        }
    }
}

TEST_F(MainWindowLayout, TabFollowsTheRowsTopToBottom)
{
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    test::Controls(form_).addressEdit->setFocus();
    ASSERT_TRUE(test::Controls(form_).addressEdit->hasFocus());
    const auto expectTabsTo = [](std::initializer_list<const QWidget*> expected) {
        for (const QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
    };
    // No run: пауза and стоп are off, and Tab passes them by. In the daily time Tab goes from the
    // hours to the minutes first.
    expectTabsTo({test::Controls(form_).onlyNewBox, test::Controls(form_).chooseFolderButton,
                  test::Controls(form_).openFolderButton, test::Controls(form_).scheduleBox,
                  test::Controls(form_).scheduleTime, test::Controls(form_).scheduleTime,
                  test::Controls(form_).startButton,
                  test::Controls(form_).logView, test::Controls(form_).addressEdit});

    // Their place in the order, as during a run (when the field and СТАРТ are off instead).
    test::Controls(form_).pauseButton->setEnabled(true);
    test::Controls(form_).stopButton->setEnabled(true);
    expectTabsTo({test::Controls(form_).onlyNewBox, test::Controls(form_).pauseButton,
                  test::Controls(form_).stopButton, test::Controls(form_).chooseFolderButton,
                  test::Controls(form_).openFolderButton, test::Controls(form_).scheduleBox,
                  test::Controls(form_).scheduleTime, test::Controls(form_).scheduleTime,
                  test::Controls(form_).startButton,
                  test::Controls(form_).logView, test::Controls(form_).addressEdit});

    // Each control a step lower on screen than the one before, or on the same row further right.
    const QList<QWidget*> order = {test::Controls(form_).addressEdit,        test::Controls(form_).onlyNewBox,
                                   test::Controls(form_).pauseButton,        test::Controls(form_).stopButton,
                                   test::Controls(form_).chooseFolderButton, test::Controls(form_).openFolderButton,
                                   test::Controls(form_).scheduleBox,        test::Controls(form_).scheduleTime,
                                   test::Controls(form_).startButton,        test::Controls(form_).logView};
    for (qsizetype i = 1; i < order.size(); ++i) {
        const QRect before(order[i - 1]->mapTo(&form_, QPoint(0, 0)), order[i - 1]->size());
        const QRect now(order[i]->mapTo(&form_, QPoint(0, 0)), order[i]->size());
        const bool sameRow = now.top() < before.bottom() && before.top() < now.bottom();
        EXPECT_TRUE(sameRow ? now.left() > before.left() : now.top() >= before.bottom())
            << order[i]->objectName().toStdString() << " after " << order[i - 1]->objectName().toStdString();
    }
}

TEST_F(MainWindowLayout, ClickingTheFieldSelectsAllOfIt)
{
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    // The second click lands inside the selection, where a field would normally drop it.
    for (int click = 0; click < 2; ++click) {
        // A click lands in the field's text area, its viewport.
        QTest::mouseClick(test::Controls(form_).addressEdit->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
        EXPECT_EQ(test::Controls(form_).addressEdit->textCursor().selectedText(),
                  test::Controls(form_).addressEdit->toPlainText())
            << "click " << click;
    }
}

// The hint shows the values as kept in range; стоп moves the positions to 0 and leaves maxima and
// hints as they were.
TEST_F(MainWindowLayout, BarsShowTheirHintsAndStopZeroesOnlyPositions)
{
    form_.Show(report::VacancyBar{{.position = 25, .maximum = 20}});
    form_.Show(report::PageBar{{.position = 0, .maximum = 0}});
    EXPECT_EQ(test::Controls(form_).vacancyBar->toolTip(), QStringLiteral("20 из 20, осталось 0"));
    EXPECT_EQ(test::Controls(form_).pageBar->toolTip(), QStringLiteral("0 из 0, осталось 0"));

    form_.Show(report::BarsZeroed{});
    EXPECT_EQ(test::Controls(form_).vacancyBar->State().Position(), 0);
    EXPECT_EQ(test::Controls(form_).vacancyBar->State().Maximum(), 20);
    EXPECT_EQ(test::Controls(form_).vacancyBar->toolTip(), QStringLiteral("20 из 20, осталось 0"));
}

// Filled from the start colour on the left to the end colour at the far right; empty beyond the
// position.
TEST(GradientProgressBar, PaintsTheGradientUpToThePosition)
{
    const QColor start(0, 0, 128);
    const QColor end(166, 202, 240);
    GradientProgressBar bar(start, end);
    bar.resize(200, 17);
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
               && std::abs(a.blue() - b.blue()) <= 8;
    };
    const struct {
        int maximum, position;
        bool leftFilled, rightFilled;
    } cases[] = {{10, 10, true, true}, {10, 5, true, false}, {10, 0, false, false}, {0, 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.position << " of " << c.maximum);
        ProgressBarState state;
        state.SetMaximum(c.maximum);
        state.SetPosition(c.position);
        bar.ShowState(state);
        const QImage image = bar.grab().toImage();
        const QColor left = image.pixelColor(2, 8);
        const QColor right = image.pixelColor(197, 8);
        EXPECT_EQ(near(left, start), c.leftFilled) << left.name().toStdString();
        EXPECT_EQ(near(right, end), c.rightFilled) << right.name().toStdString();
        if (c.leftFilled && !c.rightFilled) {
            const QColor middle = image.pixelColor(80, 8);  // 40 % of the way: between the two colours
            EXPECT_GT(middle.blue(), start.blue());
            EXPECT_LT(middle.red(), end.red());
        }
    }
}

}  // namespace
}  // namespace kadrum
