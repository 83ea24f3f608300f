// The window in other fonts than the one it was designed in: a wider family, larger text as at
// 125 % and 150 % scaling. Every caption shows whole, no two controls overlap and all of them stay
// inside the window, at the design size and at the smallest the window lets itself be made.
#include "gui_test_support.h"
#include "qt_printers.h"
#include "window_font.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>

#include <QTextDocumentFragment>

#include <gtest/gtest.h>

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

namespace kadrum {
namespace {

const QSize kDesignClient(644, 445);

struct FontCase {
    const char* name;
    // The first of these the machine has; none: the window's own Tahoma.
    std::initializer_list<const char*> families;
    int bodyPixels;
    int startPixels;
};

void PrintTo(const FontCase& fonts, std::ostream* os) { *os << fonts.name; }

// DejaVu Sans is much wider than Tahoma and comes with most Linux systems; Verdana, as wide, with
// Windows. A machine with neither skips those rows.
const FontCase kFontCases[] = {
    {"Design", {}, 11, 19},
    {"WideFamily", {"DejaVu Sans", "Verdana"}, 11, 19},
    {"At125Percent", {}, 14, 24},
    {"At150Percent", {}, 17, 29},
    {"WideFamilyAt150Percent", {"DejaVu Sans", "Verdana"}, 17, 29},
};

QString FirstFamilyPresent(std::initializer_list<const char*> families)
{
    for (const char* family : families) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) return QString::fromLatin1(family);
    }
    return {};
}

QFont FontOf(const QString& family, int pixels)
{
    if (family.isEmpty()) return TahomaFont(pixels);
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// Where a control draws its text, by its own style: a label inside its margins, a check box right
// of its box, a button inside its bevel.
QRect TextRoom(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->contentsRect();
    QStyleOptionButton option;
    option.initFrom(&control);
    option.text = static_cast<const QAbstractButton&>(control).text();
    const QStyle::SubElement contents =
        qobject_cast<const QCheckBox*>(&control) ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
    return control.style()->subElementRect(contents, &option, &control);
}

QString ShownText(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // A link's label shows its words, not its markup.
        if (label->textFormat() == Qt::RichText) return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        return label->text();
    }
    return static_cast<const QAbstractButton&>(control).text();
}

// The window's labels, check boxes and buttons, its folder row's included. The path and the status
// line elide what does not fit: what they show must fit all the same.
QList<const QWidget*> TextControls(const QWidget& window)
{
    QList<const QWidget*> controls;
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isVisible() && (qobject_cast<const QLabel*>(child) || qobject_cast<const QAbstractButton*>(child)))
            controls.append(child);
    }
    return controls;
}

void ExpectEveryTextFits(const QWidget& window)
{
    for (const QWidget* control : TextControls(window)) {
        const QString text = ShownText(*control);
        SCOPED_TRACE(::testing::Message() << control->metaObject()->className() << " \"" << text.toStdString() << "\"");
        const QFontMetrics metrics = control->fontMetrics();
        const QRect room = TextRoom(*control);
        EXPECT_GE(room.width(), metrics.horizontalAdvance(text)) << "cut across in " << ::testing::PrintToString(room);
        EXPECT_GE(room.height(), metrics.height()) << "cut down in " << ::testing::PrintToString(room);
        EXPECT_GE(control->height(), control->sizeHint().height());
        const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << ::testing::PrintToString(inWindow) << " outside the window";
    }
}

void ExpectControlsApartInsideTheWindow(const QWidget& window)
{
    QList<const QWidget*> controls;
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow()) controls.append(child);
    }
    for (const QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_FALSE(control->geometry().isEmpty());
        EXPECT_TRUE(window.rect().contains(control->geometry())) << ::testing::PrintToString(control->geometry());
        for (const QWidget* other : controls) {
            if (other != control && control->geometry().intersects(other->geometry())) {
                ADD_FAILURE() << "overlaps " << other->objectName().toStdString() << ": "
                              << ::testing::PrintToString(control->geometry()) << " and "
                              << ::testing::PrintToString(other->geometry());
            }
        }
    }
}

class WindowFonts : public ::testing::Test {
protected:
    WindowFonts() : form_(Options(), test::RecordingServices(recorded_)) {}

    static RunOptions Options()
    {
        RunOptions options;
        options.siteBaseAddress = QStringLiteral("https://board.example");
        return options;
    }

    // The body text and START in other fonts, as the system's settings would give them, on the
    // window as it is shown.
    void UseFonts(const QFont& body, const QFont& start)
    {
        test::Controls(form_).startButton->setFont(start);
        form_.setFont(body);
        QCoreApplication::processEvents();
    }

    void ResizeTo(QSize size)
    {
        form_.resize(size);
        QCoreApplication::processEvents();
    }

    test::RecordedServices recorded_;
    MainWindow form_;
};

class WindowInFont : public WindowFonts, public ::testing::WithParamInterface<FontCase> {};

TEST_P(WindowInFont, EveryCaptionShowsWholeAndNoControlsOverlapAtTheDesignAndTheLeastSize)
{
    const FontCase& fonts = GetParam();
    const QString family = FirstFamilyPresent(fonts.families);
    if (fonts.families.size() > 0 && family.isEmpty()) GTEST_SKIP() << "none of the wide families on this machine";
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    const test::Controls controls(form_);
    // Long enough to be elided at any width the window takes here.
    controls.statusLabel->SetFullText(
        QStringLiteral("Страница 12 из 40, вакансия 118 из 2000, ошибок 3; ").repeated(4));
    UseFonts(FontOf(family, fonts.bodyPixels), FontOf(family, fonts.startPixels));
    if (!family.isEmpty()) {
        ASSERT_EQ(QFontInfo(controls.addressLabel->font()).family(), family);
    }

    // The design size, or the least size when that is larger; then the least size.
    for (const QSize size : {kDesignClient, QSize(1, 1)}) {
        ResizeTo(size);
        SCOPED_TRACE(::testing::Message() << "in " << ::testing::PrintToString(form_.size()));
        ASSERT_EQ(form_.size(), form_.minimumSize().expandedTo(size));
        ExpectEveryTextFits(form_);
        ExpectControlsApartInsideTheWindow(form_);
        EXPECT_GE(controls.logView->height(), 100) << "the log keeps its least height";
        EXPECT_GE(controls.addressEdit->viewport()->height(), controls.addressEdit->fontMetrics().height())
            << "the address field shows a whole line";
        EXPECT_EQ(controls.addressEdit->verticalScrollBar()->maximum(), 0) << "one address, nothing to scroll to";
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowInFont, ::testing::ValuesIn(kFontCases),
                         [](const ::testing::TestParamInfo<FontCase>& info) { return info.param.name; });

// Text made larger and then as designed again leaves every control where it was designed, and the
// window as small as it was.
TEST_F(WindowFonts, TheDesignFontBackPutsEveryControlBackWhereDesigned)
{
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    // The window's controls and the folder row's.
    const auto geometries = [&] {
        QList<QRect> placed;
        for (const QWidget* child : form_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            placed.append(child->geometry());
        for (const QWidget* child : test::Controls(form_).folderRow->findChildren<QWidget*>())
            placed.append(child->geometry());
        return placed;
    };
    const QList<QRect> designed = geometries();
    const QSize designedMinimum = form_.minimumSize();
    const QFont body = form_.font();
    const QFont start = test::Controls(form_).startButton->font();

    UseFonts(TahomaFont(17), TahomaFont(29));
    ResizeTo(QSize(1000, 700));
    EXPECT_GT(form_.minimumSize().height(), designedMinimum.height()) << "larger text needs a taller window";
    UseFonts(body, start);
    ResizeTo(kDesignClient);
    EXPECT_EQ(form_.minimumSize(), designedMinimum);
    EXPECT_EQ(geometries(), designed);
}

}  // namespace
}  // namespace kadrum
