// Several months shown at once: the panels' geometry, the view that follows the date, the keys,
// the bar, the hits and the repaint of only the changed cells across panels.
#include "input_fixture.h"

#include <cstdio>
#include <functional>

#include "case_names.h"
#include "platform/gdi.h"
#include "render/month_grid.h"

namespace bv::test {
namespace {

using Events = std::vector<std::string>;

// The panels' size: each month has the single calendar's designed geometry.
constexpr int kPanelWidth = 232;
constexpr int kPanelHeight = 176;

Rect Shifted(const Rect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }
QPoint Middle(const Rect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

class MonthsTest : public InputTest {
protected:
    // 14 February 1997, Sunday first, columns x rows months in a client of their designed size.
    void SiteMonths(int columns, int rows, const std::function<void(CalendarOptions&)>& more = {})
    {
        SitingOptions siting;
        siting.width = kPanelWidth * columns;
        siting.height = kPanelHeight * rows;
        SiteActive(siting);
        Options([&](CalendarOptions& o) {
            o.MonthColumns = columns;
            o.MonthRows = rows;
            if (more) more(o);
        });
        FocusOn("ctlFocus");
        notices.clear();
        host->addSettingListener([this](int32_t setting) { notices.push_back(static_cast<CalendarSetting>(setting)); });
        Clear();
    }
    void Options(const std::function<void(CalendarOptions&)>& edit)
    {
        CalendarOptions options = calendar->Options();
        edit(options);
        calendar->SetOptions(options);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(Qt("ctlFocus"), key, modifiers);
        QApplication::processEvents();
    }
    // "1997-02": the first month shown.
    std::string FirstShown() const
    {
        const YearMonthDay first = calendar->ShownMonth(0);
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d", first.year, first.month);
        return text;
    }
    // The cell of a date in a panel; -1 where the panel does not show it as its own.
    int CellOf(int panel, double date) const
    {
        for (int k = 0; k < kGridCells; ++k) {
            bool isShown = false;
            if (calendar->DateOfCell(panel, k, isShown) == date && isShown) return k;
        }
        return -1;
    }
    // The middle of a date's cell in a panel, in client pixels.
    QPoint At(int panel, double date) const { return Middle(calendar->CellRect(panel, CellOf(panel, date))); }
    // The month list's choice of the month at `index`, as a click on it makes it.
    std::function<void(MonthsTest&)> ChooseMonth(int index)
    {
        return [this, index](MonthsTest&) {
            MonthList().SetListIndex(index);
            MonthList().onClick();
        };
    }
    void ShownMonthsCount(int expected)
    {
        int count = 0;
        for (CalendarSetting s : notices) count += s == CalendarSetting::ShownMonths;
        EXPECT_EQ(count, expected) << "ShownMonths notices";
    }

    std::vector<CalendarSetting> notices;
};

// Each panel is the single calendar's layout for its share of the client, whole panels from the
// first; in reading order, mirrored right to left.
TEST_F(MonthsTest, EachPanelHasTheSingleCalendarsGeometryWholePanelsApart)
{
    Site();
    const CalendarState single = State();
    struct Case {
        int columns, rows;
        bool rightToLeft;
    };
    const Case cases[] = {{2, 1, false}, {3, 4, false}, {4, 3, false}, {1, 2, false}, {2, 1, true}, {3, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + (c.rightToLeft ? " right to left" : ""));
        CalendarState reference = single;
        if (c.rightToLeft) {
            // The single calendar right to left, for the panels' own mirrored layout.
            Site();
            Options([](CalendarOptions& o) { o.RightToLeft = true; });
            reference = State();
        }
        SiteMonths(c.columns, c.rows, [&](CalendarOptions& o) { o.RightToLeft = c.rightToLeft; });
        ASSERT_EQ(calendar->ShownMonthCount(), c.columns * c.rows);
        EXPECT_EQ(State().PanelWidth, kPanelWidth);
        EXPECT_EQ(State().PanelHeight, kPanelHeight);
        EXPECT_EQ(State().CellWidth, reference.CellWidth);
        EXPECT_EQ(State().CellHeight, reference.CellHeight);
        for (int i = 0; i < calendar->ShownMonthCount(); ++i) {
            SCOPED_TRACE("panel " + std::to_string(i));
            const int column = c.rightToLeft ? c.columns - 1 - i % c.columns : i % c.columns;
            const int dx = column * kPanelWidth;
            const int dy = i / c.columns * kPanelHeight;
            EXPECT_EQ(calendar->MonthDateArea(i), Shifted(reference.DateArea, dx, dy));
            EXPECT_EQ(calendar->MonthDayNameArea(i), Shifted(reference.DayNameArea, dx, dy));
            EXPECT_EQ(calendar->MonthCaptionArea(i), Shifted(reference.NavigationArea, dx, dy));
            EXPECT_EQ(calendar->CellRect(i, 9), Shifted(CellBounds(reference, 9), dx, dy));
            const YearMonthDay month = calendar->ShownMonth(i);
            EXPECT_EQ(month.year * 12 + month.month, 1997 * 12 + 2 + i) << "one month after another";
            EXPECT_EQ(month.day, 1);
        }
        EXPECT_EQ(calendar->MonthDateArea(0), State().DateArea);
        const int last = calendar->ShownMonthCount();
        for (int outside : {-1, last}) {
            EXPECT_EQ(calendar->ShownMonth(outside).month, 0);
            EXPECT_EQ(calendar->MonthDateArea(outside), Rect{});
            EXPECT_EQ(calendar->CellRect(outside, 0), Rect{});
        }
        // The bar stays in the first panel: right to left, the top-right one.
        const Rect bar = calendar->MonthCaptionArea(0);
        EXPECT_GE(Child("btnNext").Left(), bar.Left);
        EXPECT_LE(Child("btnNext").Left() + Child("btnNext").Width(), bar.Right);
        EXPECT_GE(Child("btnPrev").Left(), bar.Left);
    }
}

// Without the bar every panel's day names move up into its band, and the captions go with it.
TEST_F(MonthsTest, WithoutTheBarTheCaptionsGoToo)
{
    SiteMonths(2, 2, [](CalendarOptions& o) { o.NavigationBarHidden = true; });
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("panel " + std::to_string(i));
        EXPECT_EQ(calendar->MonthCaptionArea(i), Rect{});
        EXPECT_EQ(calendar->MonthDayNameArea(i).Top, State().NavigationArea.Top + i / 2 * kPanelHeight);
        const Calendar::PointHit hit = calendar->HitAt(Middle(calendar->MonthDayNameArea(i)).x(),
                                                       Middle(calendar->MonthDayNameArea(i)).y());
        EXPECT_EQ(hit.Area, HitArea::DayNames);
        EXPECT_EQ(hit.MonthIndex, i);
    }
    EXPECT_EQ(host->windowImage(), Repainted());
    Options([](CalendarOptions& o) { o.NavigationBarHidden = false; });
    EXPECT_EQ(calendar->MonthCaptionArea(3), Shifted(State().NavigationArea, kPanelWidth, kPanelHeight));
}

// A host may ask for anything: it gets 1..4 by 1..4 and at most twelve months, laid out in panels
// of the client, and a picture.
TEST_F(MonthsTest, AbsurdCountsAreClampedToASaneLayout)
{
    struct Case {
        int columns, rows;
        int takenColumns, takenRows;
    };
    const Case cases[] = {{0, 0, 1, 1}, {5, 5, 4, 3}, {-3, 2, 1, 2}, {4, 4, 4, 3}, {2, 7, 2, 4},
                          {3, 4, 3, 4}, {1, -100, 1, 1}, {12, 1, 4, 1}, {2147483647, 2147483647, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        SitingOptions siting;
        siting.width = 4 * kPanelWidth;
        siting.height = 3 * kPanelHeight;
        Site(siting);
        Options([&](CalendarOptions& o) {
            o.MonthColumns = c.columns;
            o.MonthRows = c.rows;
        });
        EXPECT_EQ(calendar->Options().MonthColumns, c.takenColumns);
        EXPECT_EQ(calendar->Options().MonthRows, c.takenRows);
        EXPECT_EQ(calendar->ShownMonthCount(), c.takenColumns * c.takenRows);
        EXPECT_EQ(State().PanelWidth, siting.width / c.takenColumns);
        EXPECT_EQ(State().PanelHeight, siting.height / c.takenRows);
        EXPECT_GT(State().CellWidth, 0);
        const QImage shown = host->windowImage();
        EXPECT_EQ(shown, Repainted());
    }
}

// What lies under a point, panel by panel: the days of each panel's own month, nothing on the
// blank neighbouring days, the second panel's caption as the bar, each panel's week numbers.
TEST_F(MonthsTest, HitsNameTheMonthAndItsOwnDaysOnly)
{
    SiteMonths(2, 1, [](CalendarOptions& o) { o.WeekNumbersShown = true; });
    // February 1997 starts on a Saturday, March on a Saturday; Sunday first.
    const Rect firstGrid = calendar->MonthDateArea(0);
    const Rect secondGrid = calendar->MonthDateArea(1);
    const int cellWidth = State().CellWidth;
    const int cellHeight = State().CellHeight;
    struct Case {
        const char* what;
        QPoint at;
        HitArea area;
        const char* date;  // "" for none
        bool isWeekNumber;
        int monthIndex;
    };
    const Case cases[] = {
        {"14 February", At(0, Date(1997, 2, 14)), HitArea::Dates, "1997-02-14", false, 0},
        {"1 March in the second panel", At(1, Date(1997, 3, 1)), HitArea::Dates, "1997-03-01", false, 1},
        {"31 March", At(1, Date(1997, 3, 31)), HitArea::Dates, "1997-03-31", false, 1},
        // Row 0 of February: 26 January .. 1 February, the January days blank.
        {"26 January, blank in February's panel", {firstGrid.Left + cellWidth / 2, firstGrid.Top + cellHeight / 2},
         HitArea::Unknown, "", false, 0},
        // Row 5 of March: 30 March .. 5 April, April blank.
        {"5 April, blank in March's panel",
         {secondGrid.Left + 6 * cellWidth + cellWidth / 2, secondGrid.Top + 5 * cellHeight + cellHeight / 2},
         HitArea::Unknown, "", false, 1},
        {"the second panel's caption", Middle(calendar->MonthCaptionArea(1)), HitArea::Navigation, "", false, 1},
        {"the second panel's day names", Middle(calendar->MonthDayNameArea(1)), HitArea::DayNames, "", false, 1},
        // Week numbers: each row's first own day; a row of the first panel, of the second.
        {"February's row 2", {firstGrid.Left - cellWidth / 2, firstGrid.Top + 2 * cellHeight + cellHeight / 2},
         HitArea::Unknown, "1997-02-09", true, 0},
        {"March's row 0", {secondGrid.Left - cellWidth / 2, secondGrid.Top + cellHeight / 2}, HitArea::Unknown,
         "1997-03-01", true, 1},
        {"February's row 5, March's days only",
         {firstGrid.Left - cellWidth / 2, firstGrid.Top + 5 * cellHeight + cellHeight / 2}, HitArea::Unknown, "",
         false, 0},
        {"outside every panel", {2 * kPanelWidth + 5, 10}, HitArea::Unknown, "", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Calendar::PointHit hit = calendar->HitAt(c.at.x(), c.at.y());
        EXPECT_EQ(hit.Area, c.area);
        EXPECT_EQ(hit.IsWeekNumber, c.isWeekNumber);
        EXPECT_EQ(hit.MonthIndex, c.monthIndex);
        if (*c.date) {
            EXPECT_EQ(DateText(hit.Date), c.date);
        }
        // Automation's HitTest answers the same area and date.
        int32_t area = -1;
        double date = 0;
        calendar->HitTest(c.at.x(), c.at.y(), area, date);
        EXPECT_EQ(area, static_cast<int32_t>(c.area));
        if (c.area == HitArea::Dates) {
            EXPECT_EQ(DateText(date), c.date);
        }
    }
    // A blank day is not clickable: the date stays, nothing is drawn.
    Clear();
    QTest::mouseClick(host->siteWidget(), Qt::LeftButton, {}, cases[3].at);
    EXPECT_EQ(ShownDate(), "1997-02-14");
    EXPECT_TRUE(site->invalidated.empty());
    // A day of the second panel is.
    QTest::mouseClick(host->siteWidget(), Qt::LeftButton, {}, cases[2].at);
    EXPECT_EQ(ShownDate(), "1997-03-31");
    EXPECT_EQ(FirstShown(), "1997-02");
}

// Right to left the first month is the top-right panel, and the hits follow.
TEST_F(MonthsTest, RightToLeftTheFirstMonthIsOnTheRight)
{
    SiteMonths(2, 1, [](CalendarOptions& o) { o.RightToLeft = true; });
    EXPECT_GT(calendar->MonthDateArea(0).Left, calendar->MonthDateArea(1).Right);
    const Calendar::PointHit left = calendar->HitAt(At(1, Date(1997, 3, 10)).x(), At(1, Date(1997, 3, 10)).y());
    EXPECT_EQ(left.MonthIndex, 1);
    EXPECT_LT(At(1, Date(1997, 3, 10)).x(), kPanelWidth);
    EXPECT_EQ(DateText(left.Date), "1997-03-10");
    // The day after lies to the left, also across panels.
    calendar->LetValue(Date(1997, 2, 28));
    Key(Qt::Key_Left);
    EXPECT_EQ(ShownDate(), "1997-03-01");
    EXPECT_EQ(FirstShown(), "1997-02");
}

// The keys move the date; the view stays while the date is shown and scrolls by whole months,
// just enough, when it leaves.
TEST_F(MonthsTest, KeysCrossFromOneMonthsGridIntoTheNext)
{
    struct Case {
        const char* what;
        int y, m, d;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* date;
        const char* first;
    };
    constexpr auto kCtrl = Qt::ControlModifier;
    const Case cases[] = {
        {"Right from the first month's last day", 1997, 2, 28, Qt::Key_Right, {}, "1997-03-01", "1997-02"},
        {"Left back", 1997, 3, 1, Qt::Key_Left, {}, "1997-02-28", "1997-02"},
        {"Down across", 1997, 2, 27, Qt::Key_Down, {}, "1997-03-06", "1997-02"},
        {"Right from the last month's last day", 1997, 4, 30, Qt::Key_Right, {}, "1997-05-01", "1997-03"},
        {"Left from the first month's first day", 1997, 2, 1, Qt::Key_Left, {}, "1997-01-31", "1997-01"},
        {"PageDown within", 1997, 2, 14, Qt::Key_PageDown, {}, "1997-03-14", "1997-02"},
        {"PageDown out", 1997, 4, 14, Qt::Key_PageDown, {}, "1997-05-14", "1997-03"},
        {"PageUp out", 1997, 2, 14, Qt::Key_PageUp, {}, "1997-01-14", "1997-01"},
        {"Home in its month", 1997, 3, 14, Qt::Key_Home, {}, "1997-03-01", "1997-02"},
        {"End in its month", 1997, 4, 14, Qt::Key_End, {}, "1997-04-30", "1997-02"},
        {"Ctrl+Right, a year on", 1997, 3, 14, Qt::Key_Right, kCtrl, "1998-03-14", "1998-01"},
        {"Ctrl+Home", 1997, 4, 14, Qt::Key_Home, kCtrl, "1997-01-01", "1997-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SiteMonths(3, 1, [](CalendarOptions& o) { o.PageKeysMoveMonths = true; });
        calendar->LetValue(Date(c.y, c.m, c.d));
        ASSERT_EQ(FirstShown(), "1997-02");
        Clear();
        notices.clear();
        Key(c.key, c.modifiers);
        EXPECT_EQ(ShownDate(), c.date);
        EXPECT_EQ(FirstShown(), c.first);
        ShownMonthsCount(std::string(c.first) == "1997-02" ? 0 : 1);
        // The bar shows the first month; the focus frame is on the date's cell in its panel.
        EXPECT_EQ(MonthList().ListIndex() + 1, calendar->ShownMonth(0).month);
        EXPECT_EQ(YearBox().Text(), std::to_string(calendar->ShownMonth(0).year));
        const int panel = PanelOfMonth(State(), State().Year, State().Month);
        const Rect cell = calendar->CellRect(panel, CellOf(panel, calendar->Value()));
        EXPECT_EQ(State().FocusRect, (Rect{cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1}));
        EXPECT_EQ(host->windowImage(), Repainted());
    }
}

// A step into the next shown month draws the two cells alone, in their two panels, and the window
// then shows what a whole paint shows; a scroll draws everything.
TEST_F(MonthsTest, AStepIntoAnotherShownMonthRepaintsTwoCells)
{
    SiteMonths(4, 3);
    calendar->LetValue(Date(1997, 2, 28));
    host->Refresh();
    Clear();
    const uint64_t before = PixelBytesWritten();
    Key(Qt::Key_Right);
    const uint64_t written = PixelBytesWritten() - before;
    const QImage changed = host->windowImage();
    EXPECT_EQ(site->invalidated, (std::vector<Rect>{calendar->CellRect(0, CellOf(0, Date(1997, 2, 28))),
                                                    calendar->CellRect(1, CellOf(1, Date(1997, 3, 1)))}));
    EXPECT_LT(written, uint64_t(changed.sizeInBytes()) / 20) << "more than two cells were painted";
    EXPECT_EQ(changed, Repainted());
    // Out of the twelve months: the whole window.
    calendar->LetValue(Date(1998, 1, 31));
    Clear();
    Key(Qt::Key_Right);
    EXPECT_EQ(FirstShown(), "1997-03");
    EXPECT_EQ(site->invalidated, (std::vector<Rect>{{0, 0, 4 * kPanelWidth, 3 * kPanelHeight}}));
    EXPECT_EQ(host->windowImage(), Repainted());
}

// The bar's buttons move the view and the date by a month; its list and year box show the first
// month and make a month chosen there the first one, the date moved into it.
TEST_F(MonthsTest, TheBarMovesTheViewAndTheDate)
{
    struct Case {
        const char* what;
        int y, m, d;  // the date, in the view from February 1997
        std::function<void(MonthsTest&)> act;
        const char* date;
        const char* first;
    };
    const Case cases[] = {
        {"next, the date in the first month", 1997, 2, 14, [this](MonthsTest&) { this->calendar->StepMonths(1); },
         "1997-03-14", "1997-03"},
        {"next, the date in the second", 1997, 3, 31, [this](MonthsTest&) { this->calendar->StepMonths(1); }, "1997-04-30",
         "1997-03"},
        {"previous", 1997, 3, 14, [this](MonthsTest&) { this->calendar->StepMonths(-1); }, "1997-02-14", "1997-01"},
        {"the next button", 1997, 2, 14,
         [this](MonthsTest&) { QTest::mouseClick(this->Qt("btnNext"), Qt::LeftButton); }, "1997-03-14", "1997-03"},
        {"the previous button", 1997, 3, 14,
         [this](MonthsTest&) { QTest::mouseClick(this->Qt("btnPrev"), Qt::LeftButton); }, "1997-02-14", "1997-01"},
        {"a year", 1997, 3, 14, [this](MonthsTest&) { this->calendar->StepMonths(12); }, "1998-03-14", "1998-02"},
        {"May in the list", 1997, 3, 31,
         ChooseMonth(4),
         "1997-05-31", "1997-05"},
        {"February in the list, the date in March", 1997, 3, 31,
         ChooseMonth(1),
         "1997-02-28", "1997-02"},
        {"January in the list, the day clamped", 1997, 3, 31,
         ChooseMonth(0),
         "1997-01-31", "1997-01"},
        {"1999 in the year box", 1997, 3, 14,
         [this](MonthsTest&) {
             this->FocusOn("txtYear");
             this->Qt("txtYear")->setFocus();
             QTest::keyClicks(this->Qt("txtYear"), "1999");
             QTest::keyClick(this->Qt("txtYear"), Qt::Key_Return);
         },
         "1999-03-14", "1999-02"},
        {"ShowMonth", 1997, 3, 14, [this](MonthsTest&) { this->calendar->ShowMonth(6, 2000); }, "2000-06-14", "2000-06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SiteMonths(2, 1);
        calendar->LetValue(Date(c.y, c.m, c.d));
        ASSERT_EQ(FirstShown(), "1997-02");
        notices.clear();
        c.act(*this);
        QApplication::processEvents();
        EXPECT_EQ(ShownDate(), c.date);
        EXPECT_EQ(FirstShown(), c.first);
        EXPECT_EQ(MonthList().ListIndex() + 1, calendar->ShownMonth(0).month);
        EXPECT_EQ(YearBox().Text(), std::to_string(calendar->ShownMonth(0).year));
        ShownMonthsCount(std::string(c.first) == "1997-02" ? 0 : 1);
        EXPECT_EQ(host->windowImage(), Repainted());
    }
}

// A vetoed step across months changes nothing: not the date, not the view, not a pixel.
TEST_F(MonthsTest, AVetoRefusesACrossMonthStepWholly)
{
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_PageDown}) {
        SCOPED_TRACE(key == Qt::Key_Right ? "into the next panel" : "out of view");
        onWillChangeDate = nullptr;
        SiteMonths(2, 1, [](CalendarOptions& o) { o.PageKeysMoveMonths = true; });
        calendar->LetValue(Date(1997, key == Qt::Key_Right ? 2 : 3, 28));
        host->Refresh();
        const QImage before = host->windowImage();
        onWillChangeDate = [](double) { return true; };
        Clear();
        notices.clear();
        Key(key);
        EXPECT_EQ(events, (Events{key == Qt::Key_Right ? "WillChangeDate(1997-03-01)" : "WillChangeDate(1997-04-28)"}));
        EXPECT_EQ(ShownDate(), key == Qt::Key_Right ? "1997-02-28" : "1997-03-28");
        EXPECT_EQ(FirstShown(), "1997-02");
        EXPECT_TRUE(notices.empty());
        EXPECT_TRUE(site->invalidated.empty());
        EXPECT_EQ(host->windowImage(), before);
    }
    // The bar's button, vetoed, leaves the view too.
    SiteMonths(2, 1);
    onWillChangeDate = [](double) { return true; };
    EXPECT_FALSE(calendar->StepMonths(1));
    EXPECT_EQ(FirstShown(), "1997-02");
    onWillChangeDate = nullptr;
    // And the next step asks for no view of its own: 14 March stays in the view from February.
    calendar->LetValue(Date(1997, 3, 14));
    EXPECT_EQ(FirstShown(), "1997-02");
}

// A range extended across panels, with Shift and an arrow or with a drag: the band continues in
// the next panel, only the changed cells are drawn, and the window shows what a whole paint shows.
TEST_F(MonthsTest, ARangeCrossesPanelsAndRepaintsOnlyItsChangedCells)
{
    struct Case {
        const char* what;
        std::function<void(MonthsTest&)> extend;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {"Shift+Right", [this](MonthsTest&) { this->Key(Qt::Key_Right, Qt::ShiftModifier); }, "1997-02-27", "1997-03-01"},
        {"Shift+Down", [this](MonthsTest&) { this->Key(Qt::Key_Down, Qt::ShiftModifier); }, "1997-02-27", "1997-03-07"},
        {"a drag into March",
         [this](MonthsTest&) {
             const QPoint to = this->At(1, this->Date(1997, 3, 3));
             this->calendar->MouseMove(1, 0, float(to.x()), float(to.y()));
         },
         "1997-02-27", "1997-03-03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SiteMonths(4, 3, [](CalendarOptions& o) { o.Selection = SelectionMode::Range; });
        // The range starts on 27 February, with the first of March's cells drawn before.
        const QPoint from = At(0, Date(1997, 2, 27));
        calendar->MouseDown(1, 0, float(from.x()), float(from.y()));
        const QPoint next = At(0, Date(1997, 2, 28));
        calendar->MouseMove(1, 0, float(next.x()), float(next.y()));
        host->Refresh();
        Clear();
        const uint64_t before = PixelBytesWritten();
        c.extend(*this);
        const uint64_t written = PixelBytesWritten() - before;
        calendar->MouseUp(1, 0, 0, 0);
        EXPECT_EQ(DateText(calendar->Selection().Start), c.start);
        EXPECT_EQ(DateText(calendar->Selection().End), c.end);
        const QImage changed = host->windowImage();
        EXPECT_LT(written, uint64_t(changed.sizeInBytes()) / 4) << "more than the changed cells were painted";
        for (const Rect& r : site->invalidated) {
            EXPECT_EQ(r.Right - r.Left, State().CellWidth);
            EXPECT_EQ(r.Bottom - r.Top, State().CellHeight);
        }
        EXPECT_EQ(changed, Repainted());
    }
}

// A month in a later panel looks, day by day, as the single calendar showing that month draws it:
// the range's band, a marked date, a refused day, today's frame, the disabled and palette looks.
TEST_F(MonthsTest, ALaterPanelsDaysLookAsTheSingleCalendarDrawsThem)
{
    struct Case {
        const char* what;
        std::function<void(CalendarOptions&)> more;
    };
    const Case cases[] = {
        {"classic", {}},
        {"disabled", [](CalendarOptions& o) { o.Disabled = true; }},
        {"palette", [](CalendarOptions& o) { o.PaletteLook = o.PaletteDayText = true; }},
        {"right to left", [](CalendarOptions& o) { o.RightToLeft = true; }},
    };
    const auto options = [this](const std::function<void(CalendarOptions&)>& more) {
        return [this, more](CalendarOptions& o) {
            o.Selection = SelectionMode::Range;
            o.TodayMarked = true;
            o.WeekNumbersShown = true;
            DateLook look;
            look.HasBackground = true;
            look.Background = Rgb(255, 255, 0);
            look.Bold = 1;
            o.DateLooks[int32_t(Date(1997, 3, 10))] = look;
            if (more) more(o);
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto picked = [this] {
            calendar->SetDateFilter([this](double date) { return date != Date(1997, 3, 12); });
            calendar->SelectRange(Date(1997, 2, 25), Date(1997, 3, 4));
            form->dates().SetClock([this] { return Date(1997, 3, 5); });
            calendar->Refresh();
        };
        // The single calendar on March.
        SitingOptions single;
        SiteActive(single);
        Options(options(c.more));
        calendar->LetValue(Date(1997, 3, 20));
        picked();
        FocusOffChildren();  // no focus frame on the date
        QApplication::processEvents();
        const QImage one = Repainted();
        std::vector<Rect> cells;
        for (int k = 0; k < kGridCells; ++k) cells.push_back(calendar->CellRect(0, k));
        // March second of two.
        SiteMonths(2, 1, options(c.more));
        picked();
        const QImage two = Repainted();
        ASSERT_EQ(calendar->ShownMonth(1).month, 3);
        int compared = 0;
        for (int k = 0; k < kGridCells; ++k) {
            bool isShown = false;
            calendar->DateOfCell(1, k, isShown);
            if (!isShown) continue;
            const Rect a = cells[size_t(k)];
            const Rect b = calendar->CellRect(1, k);
            const QRect from(a.Left, a.Top, a.Right - a.Left, a.Bottom - a.Top);
            const QRect to(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
            EXPECT_EQ(one.copy(from), two.copy(to)) << "cell " << k;
            ++compared;
        }
        EXPECT_EQ(compared, 31);
        // The caption names March and differs from the bar's month when the months move on.
        const Rect band = calendar->MonthCaptionArea(1);
        const QRect caption(band.Left, band.Top, band.Right - band.Left, band.Bottom - band.Top);
        const QImage march = two.copy(caption);
        calendar->StepMonths(1);
        EXPECT_NE(Repainted().copy(caption), march);
        calendar->StepMonths(-1);
        EXPECT_EQ(Repainted().copy(caption), march);
    }
}

// The view follows the options too: fewer months keep the date in view, and one month is the
// date's month again.
TEST_F(MonthsTest, FewerMonthsKeepTheDateInView)
{
    SiteMonths(3, 1);
    calendar->LetValue(Date(1997, 4, 10));
    ASSERT_EQ(FirstShown(), "1997-02");
    notices.clear();
    Options([](CalendarOptions& o) { o.MonthColumns = 2; });
    EXPECT_EQ(FirstShown(), "1997-03");
    EXPECT_EQ(MonthList().ListIndex(), 2);
    EXPECT_EQ(notices, (std::vector<CalendarSetting>{CalendarSetting::MonthsShown, CalendarSetting::ShownMonths}));
    Options([](CalendarOptions& o) { o.MonthColumns = 1; });
    EXPECT_EQ(FirstShown(), "1997-04");
    EXPECT_EQ(calendar->ShownMonthCount(), 1);
    // One month again: its neighbours' days are drawn and hit as they always were.
    bool isShown = false;
    EXPECT_EQ(DateText(calendar->DateOfCell(0, 0, isShown)), "1997-03-30");
    EXPECT_TRUE(isShown);
    EXPECT_EQ(host->windowImage(), Repainted());
}

// The last months of the years the calendar holds are never scrolled past.
TEST_F(MonthsTest, TheViewStaysWithinTheYearsHeld)
{
    SiteMonths(3, 1);
    calendar->LetValue(Date(9999, 12, 20));
    EXPECT_EQ(FirstShown(), "9999-10");
    calendar->LetValue(Date(100, 1, 5));
    EXPECT_EQ(FirstShown(), "0100-01");
    calendar->LetValue(Date(9999, 11, 5));
    EXPECT_EQ(calendar->StepMonths(1), true);
    EXPECT_EQ(FirstShown(), "9999-10");
    EXPECT_EQ(ShownDate(), "9999-12-05");
}

}  // namespace
}  // namespace bv::test
