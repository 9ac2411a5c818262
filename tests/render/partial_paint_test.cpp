// A date change within the month repaints only its two cells while the picture is current, and
// the window then shows exactly what a whole paint of the same state shows; a change that waited
// for a repaint (a day's style, a font or a system color changed in place, a new today) makes the
// next paint whole. The container presents only what a paint wrote, so the bar's widgets are not
// repainted after a day step.
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPalette>
#include <QTest>

#include <functional>
#include <map>
#include <string>

#include "calendar_fixture.h"
#include "case_names.h"
#include "host/qt/site_widget.h"
#include "platform/gdi.h"
#include "render/month_grid.h"

namespace bv::test {
namespace {

// Checks that partial painting is both correct and small. Each row of the table is a Change whose
// steps run in a fixed order: set up, paint whole, leave something waiting, then make the change
// while the bytes written are counted. The picture after the change is compared with a full
// repaint of the same state, and the byte count tells whether the paint was partial or whole. The
// Presenting tests look at the other end, using an event filter to see which widgets and which
// region Qt was asked to paint.
class PartialPaint;
using Step = std::function<void(PartialPaint&)>;

struct Change {
    const char* what;
    Step before;  // after siting and a whole paint: what the picture shows already
    Step meanwhile;  // after that paint: what waits for the next one
    // The only step whose pixel writes are counted.
    Step change;
    bool isWhole;  // the change's paint draws everything
};

// GoogleTest finds this by argument type and prints the row's name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }

// The using declarations make the fixture's members public, because the steps are lambdas and free
// functions outside the class and reach them through a reference.
class PartialPaint : public CalendarTest, public ::testing::WithParamInterface<Change> {
public:
    using CalendarTest::calendar;
    using CalendarTest::Date;
    using CalendarTest::Focus;
    using CalendarTest::host;

    // One row changes the system color table, which outlives the test; without the reset later
    // tests would paint with that color.
    void TearDown() override { ResetSysColors(); }

    void Day(int day) { calendar->LetDay(day); }
    // Edits a copy of the current options and sets it back in one call, so options that the edit
    // does not touch keep their values.
    void Options(const std::function<void(CalendarOptions&)>& edit)
    {
        CalendarOptions options = calendar->Options();
        edit(options);
        calendar->SetOptions(options);
    }
    // Events are processed before returning, so that work the key has queued is done by the time
    // the caller reads the byte count or the picture.
    void Key(Qt::Key key)
    {
        QTest::keyClick(host->qtWidget("ctlFocus"), key);
        QApplication::processEvents();
    }
    // Moves the clock and asks for no repaint, which leaves the marked day on screen out of date
    // until the next paint.
    void Today(int year, int month, int day)
    {
        const double today = Date(year, month, day);
        form->dates().SetClock([today] { return today; });
    }
};

// Counts differing pixels without regard to alpha. The loops run over the size of a, so b must be
// at least as large.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += (a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu);
    return count;
}

// Equal pictures alone would not do: a calendar that repainted everything at each change would
// pass. The byte count separates the two kinds of paint.
TEST_P(PartialPaint, TheWindowShowsWhatAWholePaintOfTheSameStateShows)
{
    const Change& row = GetParam();
    Site();
    if (row.before) row.before(*this);
    // Brings the picture up to date, so that whatever the before step changed is no longer waiting
    // when the count starts.
    host->Refresh();
    if (row.meanwhile) row.meanwhile(*this);

    // The counter is a running total, so the change's share is the difference between two
    // readings.
    const uint64_t bytesBefore = PixelBytesWritten();
    row.change(*this);
    const uint64_t written = PixelBytesWritten() - bytesBefore;
    // Must be taken before the Refresh below, which would paint over any cell that the change left
    // wrong.
    const QImage changed = host->windowImage();
    host->Refresh();
    const QImage whole = host->windowImage();

    EXPECT_EQ(DifferingPixels(changed, whole), 0) << row.what;
    const auto frame = uint64_t(whole.sizeInBytes());
    if (row.isWhole) {
        // At four bytes a pixel, two cells of 33 x 23 take 6,072 bytes, and 12,144 with their
        // copies. A quarter of a 232 x 176 frame is 40,832, which leaves room for the cells but
        // not for a whole paint.
        EXPECT_GE(written, frame) << row.what << ": the paint was not whole";
    } else {
        // Two cells of 33 x 23 and their copies to the window: a small part of the frame.
        EXPECT_LT(written, frame / 4) << row.what << ": more than the two cells was painted";
    }
}

// Sets just the roles listed here; the others keep the values of a default QPalette.
QPalette DarkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(40, 44, 52));
    palette.setColor(QPalette::Light, QColor(90, 96, 110));
    palette.setColor(QPalette::Dark, QColor(20, 22, 26));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    return palette;
}

// Has the signature of a Step, so a row can name it directly or call it from a longer step. The
// date limits fall inside February 1997, so the grid also holds days of the month that are out of
// range.
void EveryOption(PartialPaint& t)
{
    t.Options([&t](CalendarOptions& o) {
        o.MinimumDate = t.Date(1997, 2, 3);
        o.MaximumDate = t.Date(1997, 2, 25);
        o.TodayMarked = true;
        o.WeekNumbersShown = true;
        o.RightToLeft = true;
        // The three looks differ on purpose: the 10th is underlined, the 11th is italic and has no
        // background, the 20th is bold. All three have the red foreground.
        for (int day : {10, 11, 20}) {
            DateLook look;
            look.HasForeground = true;
            look.Foreground = Rgb(200, 0, 0);
            look.HasBackground = day != 11;
            look.Background = Rgb(255, 255, 0);
            look.Bold = day == 20 ? 1 : 0;
            look.Italic = day == 11 ? 1 : -1;
            look.Underline = day == 10 ? 1 : 0;
            // Looks are keyed by the whole day number of the date.
            o.DateLooks[int32_t(t.Date(1997, 2, day))] = look;
        }
    });
}

// An empty step is skipped by the test. Rows that expect a partial paint put their preparation in
// the before step, ahead of the whole paint; rows with a meanwhile step expect a whole one. The
// month change has nothing waiting and is whole all the same. Choosing the same day again may
// write nothing, since the partial case sets only an upper limit.
INSTANTIATE_TEST_SUITE_P(
    Changes, PartialPaint,
    ::testing::Values(
        Change{"a day later", {}, {}, [](PartialPaint& t) { t.Day(15); }, false},
        Change{"the first day, from the 14th", {}, {}, [](PartialPaint& t) { t.Day(1); }, false},
        Change{"the same day again", {}, {}, [](PartialPaint& t) { t.Day(14); }, false},
        Change{"the Right key with the grid focused", [](PartialPaint& t) { t.Focus("ctlFocus"); }, {},
               [](PartialPaint& t) { t.Key(Qt::Key_Right); }, false},
        Change{"the Down key with the grid focused", [](PartialPaint& t) { t.Focus("ctlFocus"); }, {},
               [](PartialPaint& t) { t.Key(Qt::Key_Down); }, false},
        Change{"a bold day already shown",
               [](PartialPaint& t) {
                   // The 20th is the cell to be entered and the 14th the one to be left, so both
                   // repainted cells carry a style of their own.
                   t.calendar->LetDayBold(20, kVariantTrue);
                   t.calendar->LetDayItalic(14, kVariantTrue);
               },
               {}, [](PartialPaint& t) { t.Day(20); }, false},
        Change{"a bold day font", [](PartialPaint& t) { t.calendar->DayFont()->SetBold(true); t.calendar->Refresh(); },
               {}, [](PartialPaint& t) { t.Day(28); }, false},
        Change{"every option, onto a marked date", EveryOption, {}, [](PartialPaint& t) { t.Day(20); }, false},
        Change{"every option, off a marked date",
               [](PartialPaint& t) {
                   EveryOption(t);
                   // Selects a date that has a look, so that the step to the 12th, which has none,
                   // must give the 10th its own colors and underline back.
                   t.Day(10);
               },
               {}, [](PartialPaint& t) { t.Day(12); }, false},
        Change{"read-only month and year",
               [](PartialPaint& t) {
                   t.calendar->LetMonthReadOnly(kVariantTrue);
                   t.calendar->LetYearReadOnly(kVariantTrue);
               },
               {}, [](PartialPaint& t) { t.Day(3); }, false},
        Change{"at a device pixel ratio of 2", [](PartialPaint& t) { t.host->setDevicePixelRatio(2); }, {},
               [](PartialPaint& t) { t.Day(21); }, false},
        Change{"at a device pixel ratio of 1.5", [](PartialPaint& t) { t.host->setDevicePixelRatio(1.5); }, {},
               [](PartialPaint& t) { t.Day(9); }, false},
        Change{"a framebuffer holding only part of the window",
               [](PartialPaint& t) { t.host->setFramebufferLimit(232 * 120); }, {},
               [](PartialPaint& t) { t.Day(8); }, false},
        Change{"in the palette's colors",
               [](PartialPaint& t) {
                   const QPalette palette = DarkPalette();
                   t.host->setSystemColorsFromPalette(&palette);
               },
               {}, [](PartialPaint& t) { t.Day(16); }, false},
        Change{"a day made bold without a repaint", {},
               [](PartialPaint& t) { t.calendar->LetDayBold(5, kVariantTrue); }, [](PartialPaint& t) { t.Day(15); },
               true},
        Change{"a day made italic without a repaint", {},
               [](PartialPaint& t) { t.calendar->LetDayItalic(27, kVariantTrue); },
               [](PartialPaint& t) { t.Day(13); }, true},
        Change{"the day font changed in place", {},
               [](PartialPaint& t) { t.calendar->DayFont()->SetSize(120000); }, [](PartialPaint& t) { t.Day(15); },
               true},
        Change{"the day-name font changed in place", {},
               [](PartialPaint& t) { t.calendar->DayNameFont()->SetBold(false); },
               [](PartialPaint& t) { t.Day(15); }, true},
        Change{"a system color changed", {}, [](PartialPaint&) { SetSysColor(COLOR_BTNFACE, Rgb(200, 220, 240)); },
               [](PartialPaint& t) { t.Day(15); }, true},
        Change{"today marked, and the clock past midnight",
               [](PartialPaint& t) { t.Options([](CalendarOptions& o) { o.TodayMarked = true; }); },
               [](PartialPaint& t) { t.Today(1997, 2, 15); }, [](PartialPaint& t) { t.Day(20); }, true},
        Change{"into the next month", {}, {}, [](PartialPaint& t) { t.calendar->LetMonth(3); }, true}),
    [](const ::testing::TestParamInfo<Change>& info) { return CaseName(info.param.what); });

// Counts the paint events of the bar's widgets and notes what of the site widget is painted.
class PaintWatcher : public QObject {
public:
    // Returns false, so the widget still receives each event and paints as it would without the
    // watcher.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Counts by object name. A name that was never painted reads as 0, because the map
            // creates the entry when it is asked for.
            ++paints[watched->objectName().toStdString()];
            if (watched == site) sitePainted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    // Until this is set no widget matches and sitePainted stays empty.
    const QObject* site = nullptr;
    std::map<std::string, int> paints;
    // The union of the regions of all paint events seen, however many there were.
    QRegion sitePainted;
};

// Installs the watcher only once the window is exposed, the focus is set and the queued events are
// done. Paints from showing the form would otherwise be counted as part of the day step.
class Presenting : public CalendarTest {
protected:
    void SetUp() override
    {
        Site();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        Focus("ctlFocus");
        QApplication::processEvents();
        for (const char* name : {"btnPrev", "cbxMonth", "txtYear", "btnNext"}) host->qtWidget(name)->installEventFilter(&watcher);
        watcher.site = host->siteWidget();
        host->siteWidget()->installEventFilter(&watcher);
    }
    // Takes the cell from the calendar's own grid and layout. Right and Bottom are exclusive, so
    // the differences are the width and height that QRect expects.
    QRect CellOf(int day) const
    {
        const Rect cell = CellBounds(State(), ShownMonthGrid(State(), form->dates()).CellOfDay(day));
        return QRect(cell.Left, cell.Top, cell.Right - cell.Left, cell.Bottom - cell.Top);
    }
    PaintWatcher watcher;
};

// The selection starts on the 14th, and SetUp has already given the grid the focus that the Right
// key needs.
TEST_F(Presenting, ADayStepShowsItsTwoCellsAndLeavesTheBarAlone)
{
    QTest::keyClick(host->qtWidget("ctlFocus"), Qt::Key_Right);
    QApplication::processEvents();
    ASSERT_EQ(calendar->Day(), 15);
    for (const char* name : {"btnPrev", "cbxMonth", "txtYear", "btnNext"}) EXPECT_EQ(watcher.paints[name], 0) << name;
    // Proves that the step did paint, so the zero counts for the bar cannot come from a step that
    // drew nothing.
    EXPECT_FALSE(watcher.sitePainted.isEmpty());
    // The bounding rectangle of everything painted must fit in the rectangle around both cells, so
    // one stray pixel elsewhere fails.
    EXPECT_TRUE(QRegion(CellOf(14).united(CellOf(15))).contains(watcher.sitePainted.boundingRect()))
        << "painted " << watcher.sitePainted.boundingRect().x() << "," << watcher.sitePainted.boundingRect().y();
}

TEST_F(Presenting, AWholePaintAfterAStaleChangeShowsTheWholeWindow)
{
    // Asks for no repaint, so the bold 3rd is still missing from the window when the key arrives.
    // Painting only the 14th and 15th would leave it out.
    calendar->LetDayBold(3, kVariantTrue);
    QTest::keyClick(host->qtWidget("ctlFocus"), Qt::Key_Right);
    QApplication::processEvents();
    // Compares the outer bounds, so the paint may reach the widget in several pieces.
    EXPECT_EQ(watcher.sitePainted.boundingRect(), host->siteWidget()->rect());
}

}  // namespace
}  // namespace bv::test
