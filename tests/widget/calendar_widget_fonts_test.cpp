// The day and day-name fonts follow a font the application sets on the widget, on an ancestor or
// in a style sheet, unless they were set themselves; the application's default font alone keeps
// the designed 8 pt look, and a font taken away brings it back to the pixel.
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <brookvale/calendarwidget.h>

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/sited_object.h"
#include "platform/std_font.h"
#include "widget_host.h"

namespace {

using brookvale::CalendarWidget;

const QDate kFeb14(1997, 2, 14);

// The parts of a font these tests compare. Whole QFont objects would also differ in attributes
// that do not matter here.
struct Look {
    QString family;
    double points;
    bool bold;
};

Look LookOf(const QFont& font) { return {font.family(), font.pointSizeF(), font.bold()}; }

// Separate expectations, so a failure names the attribute that differs and the remaining ones are
// still checked.
void ExpectLook(const QFont& font, const Look& expected)
{
    EXPECT_EQ(font.family(), expected.family);
    EXPECT_EQ(font.pointSizeF(), expected.points);
    EXPECT_EQ(font.bold(), expected.bold);
}

// Each row changes a font at one level and states both resulting looks. Day names that follow take
// the family and size but stay bold, although the serif font given is not; a day-name font set
// directly is taken as it is, so the last row expects it without bold.
TEST(CalendarWidgetFonts, TheDayFontsFollowTheFontsTheApplicationSets)
{
    const QFont serif("DejaVu Serif", 12);
    const QFont mono("DejaVu Sans Mono", 10);
    // Created before any font is changed, so its fonts and picture serve as the designed look for
    // the rows below.
    CalendarWidget reference;
    reference.setDate(kFeb14);
    const Look designedDay = LookOf(reference.dayFont());
    const Look designedNames = LookOf(reference.dayNameFont());
    // The loop recognises the designed look by its 8 points, so that size has to hold before any
    // row is judged.
    ASSERT_EQ(designedDay.points, 8);
    ASSERT_TRUE(designedNames.bold);
    const QImage designedPicture = HostOf(reference).windowImage();

    struct Case {
        const char* name;
        std::function<void(QWidget& parent, CalendarWidget& widget)> apply;
        Look day;
        Look names;
    };
    const Case cases[] = {
        {"the widget's own", [&](QWidget&, CalendarWidget& w) { w.setFont(serif); }, {"DejaVu Serif", 12, false},
         {"DejaVu Serif", 12, true}},
        {"a parent's", [&](QWidget& p, CalendarWidget&) { p.setFont(serif); }, {"DejaVu Serif", 12, false},
         {"DejaVu Serif", 12, true}},
        {"a style sheet's",
         [](QWidget& p, CalendarWidget& w) {
             p.setStyleSheet("* { font-family: 'DejaVu Serif'; font-size: 14pt; }");
             // Qt gives a widget its style sheet font when it is polished, which normally happens
             // on first show. This parent is never shown, so the polishing is asked for.
             w.ensurePolished();
         },
         {"DejaVu Serif", 14, false}, {"DejaVu Serif", 14, true}},
        {"the application's alone", [&](QWidget&, CalendarWidget&) { QApplication::setFont(serif); }, designedDay,
         designedNames},
        {"a day font set wins, the names follow",
         [&](QWidget& p, CalendarWidget& w) {
             // Set before the parent's font, so the later change has the chance to overwrite it
             // and must not.
             w.setDayFont(mono);
             p.setFont(serif);
         },
         {"DejaVu Sans Mono", 10, false}, {"DejaVu Serif", 12, true}},
        {"a day-name font set wins, the days follow",
         [&](QWidget& p, CalendarWidget& w) {
             w.setDayNameFont(mono);
             p.setFont(serif);
         },
         {"DejaVu Serif", 12, false}, {"DejaVu Sans Mono", 10, false}},
    };
    // QApplication::setFont reaches beyond the row that calls it. The font is kept here and put
    // back at the end of each pass, so the rows after it start from the same default.
    const QFont application = QApplication::font();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        auto* widget = new CalendarWidget(&parent);
        widget->setDate(kFeb14);
        c.apply(parent, *widget);
        // The widget takes up a changed font from the event loop, so checking before this call
        // would still find the old fonts.
        QCoreApplication::processEvents();
        ExpectLook(widget->dayFont(), c.day);
        ExpectLook(widget->dayNameFont(), c.names);
        // True only for the row that sets the application's font alone. The picture must then
        // equal the designed one, and must differ from it in the other rows, including those where
        // one of the two fonts was set directly.
        const bool designed = c.day.points == 8 && c.names.points == 8;
        EXPECT_EQ(HostOf(*widget).windowImage() == designedPicture, designed);
        QApplication::setFont(application);
    }
}

// The signal counts run on through the test: none right after setFont, one once events are
// processed, and two after the font is taken away. Family and size change together but give a
// single signal.
TEST(CalendarWidgetFonts, AFontTakenAwayBringsTheDesignedLookBackAndEachChangeNotifies)
{
    QWidget parent;
    auto* widget = new CalendarWidget(&parent);
    widget->setDate(kFeb14);
    const QImage designed = HostOf(*widget).windowImage();
    QSignalSpy dayFont(widget, &CalendarWidget::dayFontChanged);
    QSignalSpy dayNameFont(widget, &CalendarWidget::dayNameFontChanged);

    parent.setFont(QFont("DejaVu Serif", 12));
    EXPECT_EQ(dayFont.count(), 0) << "the fonts follow from the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(dayFont.count(), 1);
    EXPECT_EQ(dayNameFont.count(), 1);
    EXPECT_NE(HostOf(*widget).windowImage(), designed);

    // A default-constructed QFont has no attribute set explicitly, so assigning it removes the
    // parent's own font rather than choosing another one.
    parent.setFont(QFont());
    QCoreApplication::processEvents();
    EXPECT_EQ(dayFont.count(), 2);
    EXPECT_EQ(widget->dayFont().pointSizeF(), 8);
    EXPECT_EQ(HostOf(*widget).windowImage(), designed);
}

// The property pages and automation by name set the control's font directly: that font stays too.
TEST(CalendarWidgetFonts, ADayFontSetOnTheControlItselfIsNoLongerFollowed)
{
    QWidget parent;
    auto* widget = new CalendarWidget(&parent);
    // Going to the control directly passes by the widget's setDayFont, so the widget has to notice
    // by other means that this font is no longer its own to replace.
    auto& control = ControlOf(*widget);
    auto mono = bv::StdFont::Create();
    mono->SetName("DejaVu Sans Mono");
    mono->SetSize(100000);
    control.SetDayFont(mono);
    // Comes after the control's font was set, so a day font that still followed would turn to the
    // serif here, as the day names do.
    parent.setFont(QFont("DejaVu Serif", 12));
    QCoreApplication::processEvents();
    EXPECT_EQ(widget->dayFont().family(), "DejaVu Sans Mono");
    EXPECT_EQ(widget->dayNameFont().family(), "DejaVu Serif") << "the names still follow";
}

// A font given in pixels takes the points of the same height at 96 dots per inch.
TEST(CalendarWidgetFonts, AFontInPixelsBecomesPoints)
{
    CalendarWidget widget;
    QFont pixels("DejaVu Sans");
    // A font sized in pixels reports -1 as its point size, so the size cannot simply be copied: 16
    // pixels at 96 per inch are 16 * 72 / 96 = 12 points.
    pixels.setPixelSize(16);
    widget.setFont(pixels);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.dayFont().pointSizeF(), 12);
}

}  // namespace

// A style sheet's font reaches the bar's own boxes as well: one too big for the room the control
// gives them would cut the year to "026", so they keep the control's font; one that fits is theirs.
TEST(CalendarWidgetFonts, TheBarKeepsItsTextsWholeUnderAStyleSheetFont)
{
    struct Case {
        const char* sheet;
        bool sheetFontKept;
    };
    const Case cases[] = {
        {"* { font-family: 'DejaVu Serif'; font-size: 14pt; }", false},
        {"* { font-size: 11pt; }", false},
        {"* { font-family: 'DejaVu Serif'; font-size: 7pt; }", true},
    };
    CalendarWidget reference;
    // QFontInfo describes the font really used after matching, not the one requested. Taken from a
    // calendar without a style sheet, it shows what the year box looks like with the control's own
    // font.
    const QFontInfo own(HostOf(reference).qtWidget("txtYear")->font());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        QWidget parent;
        auto* widget = new CalendarWidget(&parent);
        // Chosen for its texts: "September" is the longest English month name, so the month box is
        // measured with a demanding one, and the year must read "2026" in full.
        widget->setDate(QDate(2026, 9, 14));
        parent.setStyleSheet(c.sheet);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        QCoreApplication::processEvents();
        const auto* year = qobject_cast<QLineEdit*>(HostOf(*widget).qtWidget("txtYear"));
        const auto* month = qobject_cast<QComboBox*>(HostOf(*widget).qtWidget("cbxMonth"));
        ASSERT_TRUE(year && month);
        EXPECT_EQ(year->text(), "2026");
        const QFontMetrics yearText(year->font());
        // Measured with the font the box ended up with, so this holds for a sheet font that was
        // kept as well as for one that was replaced.
        EXPECT_LE(yearText.horizontalAdvance(year->text()), year->width()) << "the year reads whole";
        EXPECT_LE(yearText.height(), year->height());
        const QFontMetrics monthText(month->font());
        EXPECT_LE(monthText.horizontalAdvance("September"), month->width());
        const QFontInfo shown(year->font());
        // The size is compared along with the family because the 11 pt sheet names no family and
        // could be told apart only by its size.
        const bool isOwn = shown.family() == own.family() && shown.pixelSize() == own.pixelSize();
        EXPECT_EQ(!isOwn, c.sheetFontKept) << year->font().toString().toStdString();
        // None of the three sheets asks for 8 points, so any other size shows that the days left
        // the designed font, even where the bar's boxes kept theirs.
        EXPECT_EQ(widget->dayFont().pointSizeF() != 8, true) << "the grid follows the sheet either way";
    }
}
