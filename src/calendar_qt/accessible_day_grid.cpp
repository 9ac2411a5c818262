/*
 * Presents the day grid as an accessible table whose cells and headers hold just a row or column
 * and ask the table for names, places and states when read. The table takes these from the
 * control's own state and hit test, so what is read follows what is painted. With several months
 * shown, the table of the focus box is the first and owns one more per further month. Child
 * interfaces are registered with Qt on first request, kept by id and deleted with the table at the
 * latest. The announce methods compare the control with what was last told, send events and store
 * the new state.
 */
#include "calendar_qt/accessible_day_grid.h"

#include <QAccessibleActionInterface>
#include <QStringList>

#include <algorithm>

#include "control/calendar.h"
#include "render/month_grid.h"

namespace bv {

namespace {

// A point well inside a cell of `size` pixels starting at `origin`: the hit test gives a cell its
// right and bottom boundary lines, so the middle is rounded up.
int32_t MiddleOf(int32_t origin, int index, int32_t size)
{
    // With origin 10, index 2 and size 20 the point is 10 + 40 + 10 = 60; with size 21 it is 10 +
    // 42 + 11 = 63. A size of 1 gives the cell's far boundary line, which still belongs to it.
    return origin + index * size + (size + 1) / 2;
}

// A part of the table with no object or children of its own: a cell or a header.
class TablePartAccessible : public QAccessibleInterface {
public:
    // Holds its table by reference; the table deletes its parts, so a part does not outlive it.
    explicit TablePartAccessible(DayGridAccessible& table) : m_table(table) {}

    bool isValid() const override { return m_table.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_table.window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &m_table; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Nothing a client writes changes the calendar; a part is read-only unless it says otherwise.
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

protected:
    DayGridAccessible& m_table;
};

// One day of the grid: named with its full date, selectable and focusable like the selection it
// stands for, and activated as a click on it is.
class DayCellAccessible final : public TablePartAccessible,
                                public QAccessibleTableCellInterface,
                                public QAccessibleActionInterface {
public:
    DayCellAccessible(DayGridAccessible& table, int row, int column)
        : TablePartAccessible(table), m_row(row), m_column(column)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return m_table.cellName(m_row, m_column);
        case QAccessible::Description: return m_table.cellDescription(m_row, m_column);
        default: return {};
        }
    }
    QRect rect() const override { return m_table.cellRect(m_row, m_column); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Ends in one of three ways: a place without a day is invisible, a day that cannot be
        // picked is disabled, and the rest can be selected and focused. The first two return early
        // so that no selection or focus bit is set beside them.
        if (!m_table.cellDate(m_row, m_column)) {
            state.invisible = true;
            return state;
        }
        // A day outside the date range cannot be picked: a reader says it is unavailable.
        if (!m_table.isCellAvailable(m_row, m_column)) {
            state.disabled = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        const auto date = m_table.cellDate(m_row, m_column);
        const auto focused = m_table.focusDate();
        // The cell has the focus only while the focus box has it too; otherwise it would claim a
        // focus that lies elsewhere in the program.
        state.focused = focused && *date == *focused && m_table.hasKeyboardFocus();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The pointer travels as void*, so each base must be picked by a cast here. With several
        // base classes, returning plain `this` would lead Qt to the wrong part of the object.
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        return m_table.isCellPicked(m_row, m_column);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {m_table.headerAt(m_column)}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        QAccessibleInterface* header = m_table.rowHeaderAt(m_row);
        // An empty list rather than a list holding null, which a client would try to use.
        if (!header) return {};
        return {header};
    }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return &m_table; }

    // QAccessibleActionInterface: nothing to press on a day that cannot be picked.
    QStringList actionNames() const override
    {
        if (!m_table.isCellAvailable(m_row, m_column)) return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override
    {
        // Availability is asked again because the date range or filter may have changed since the
        // client read the action names.
        if (name == pressAction() && m_table.isCellAvailable(m_row, m_column)) m_table.activateCell(m_row, m_column);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    int m_row;
    int m_column;
};

// The header of a column: the full name of the weekday the column shows.
class DayHeaderAccessible final : public TablePartAccessible {
public:
    DayHeaderAccessible(DayGridAccessible& table, int column) : TablePartAccessible(table), m_column(column) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? m_table.headerName(m_column) : QString();
    }
    QRect rect() const override { return m_table.headerRect(m_column); }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }

private:
    int m_column;
};

// The header of a row while the week numbers are shown: the week's number as painted, read as
// "Week 49", and pressed as a click on it is, which selects that week's first day in the month.
class WeekHeaderAccessible final : public TablePartAccessible, public QAccessibleActionInterface {
public:
    WeekHeaderAccessible(DayGridAccessible& table, int row) : TablePartAccessible(table), m_row(row) {}

    // Gone with the week numbers, as the painted column is.
    bool isValid() const override { return TablePartAccessible::isValid() && m_table.hasRowHeaders(); }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return m_table.rowHeaderName(m_row);
        case QAccessible::Description: return m_table.rowDescription(m_row);
        default: return {};
        }
    }
    QRect rect() const override { return m_table.rowHeaderRect(m_row); }
    QAccessible::Role role() const override { return QAccessible::RowHeader; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface: offered only where a click would pick a day.
    QStringList actionNames() const override
    {
        // The first day is found by a hit test on the painted number, so a row without one offers
        // no action.
        if (!m_table.rowHeaderFirstDay(m_row)) return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) m_table.activateRowHeader(m_row);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    int m_row;
};

// The face of a further month's table, which has no object of its own: it stands in the first
// table's window under the same parent, with the first's states but for the keyboard focus,
// which is the focus box's.
class PanelFace : public QAccessibleInterface {
public:
    // Refers to the first table, which deletes the further ones in its destructor and so outlasts
    // this face.
    explicit PanelFace(const DayGridAccessible& first) : m_first(first) {}

    bool isValid() const override { return m_first.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_first.window(); }
    QAccessibleInterface* parent() const override { return m_first.parent(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override
    {
        // The qualified call passes by the first table's own state(), which adds the read-only and
        // selection bits; the further table adds those itself in the same method.
        QAccessible::State state = m_first.FacedAccessible::state();
        state.focusable = false;
        state.focused = false;
        return state;
    }

private:
    const DayGridAccessible& m_first;
};

// Puts months on one scale so that neighbours differ by 1 across a year's end: December 2024 is
// 24300 and January 2025 is 24301.
int MonthNumber(const YearMonthDay& month) { return month.year * 12 + month.month; }

}  // namespace

DayGridAccessible::DayGridAccessible(AccessibleFace face, std::unique_ptr<CalendarAccessSite> site)
    : FacedAccessible(std::move(face), std::move(site))
{
    // Records the day already selected, so the first date change can name the cell that loses the
    // selection. In the other selection modes, or with the selection hidden, the place stays
    // empty.
    if (const auto selected = selectedDate()) {
        m_selected = placeOfDate(*selected);
    }
    // The starting point for telling a scrolled view from a date change within the same months.
    m_toldMonths = shownMonths();
}

// For panels from 1 on. The selected place and the told months are not filled in here: the first
// table keeps them for the whole view.
DayGridAccessible::DayGridAccessible(AccessibleFace face, std::unique_ptr<CalendarAccessSite> site,
                                     const DayGridAccessible& first, int panel)
    : FacedAccessible(std::move(face), std::move(site)), m_first(&first), m_panel(panel)
{
}

DayGridAccessible::~DayGridAccessible()
{
    // The further tables go first, as they refer to this one through m_first and their face. The
    // id arrays hold 0 for parts nobody asked for.
    for (const QAccessible::Id id : m_panelIds) {
        if (id) QAccessible::deleteAccessibleInterface(id);
    }
    for (const QAccessible::Id id : m_cellIds) {
        if (id) QAccessible::deleteAccessibleInterface(id);
    }
    for (const QAccessible::Id id : m_headerIds) {
        if (id) QAccessible::deleteAccessibleInterface(id);
    }
    for (const QAccessible::Id id : m_rowHeaderIds) {
        if (id) QAccessible::deleteAccessibleInterface(id);
    }
}

bool DayGridAccessible::isSeveralMonths() const
{
    const Calendar* control = calendar();
    return control && control->ShownMonthCount() > 1;
}

bool DayGridAccessible::isValid() const
{
    if (!FacedAccessible::isValid()) return false;
    // A further table is valid while its panel is among the months shown. A leaving one counts as
    // valid a little longer, so that a client can still read it on hearing of its end.
    return m_panel == 0 || m_isLeaving || m_panel < calendar()->ShownMonthCount();
}

DayGridAccessible* DayGridAccessible::panelTable(int index) const
{
    // Only the first table keeps the list, so a further one passes the request on and each panel
    // has a single table.
    if (m_first) return m_first->panelTable(index);
    const Calendar* control = calendar();
    if (!control || index < 0 || index >= control->ShownMonthCount()) return nullptr;
    if (index == 0) return const_cast<DayGridAccessible*>(this);
    // Panel 1 is kept at position 0, since panel 0 is this table itself: panel 3 needs three
    // entries and uses the last. New entries are 0, which means not yet made.
    if (m_panelIds.size() < static_cast<size_t>(index)) m_panelIds.resize(static_cast<size_t>(index));
    QAccessible::Id& id = m_panelIds[static_cast<size_t>(index - 1)];
    if (!id) {
        // The new table gets a copy of the site, as each table owns its own.
        id = QAccessible::registerAccessibleInterface(
            new DayGridAccessible(AccessibleFace::make<PanelFace>(*this), site().clone(), *this, index));
    }
    return static_cast<DayGridAccessible*>(QAccessible::accessibleInterface(id));
}

std::vector<DayGridAccessible*> DayGridAccessible::tables() const
{
    std::vector<DayGridAccessible*> all;
    const Calendar* control = calendar();
    const int count = control ? control->ShownMonthCount() : 1;
    for (int k = 0; k < count; ++k) {
        if (DayGridAccessible* table = panelTable(k)) all.push_back(table);
    }
    // Without a calendar panelTable gives null, so the first table is put in and callers can rely
    // on at least one entry.
    if (all.empty()) all.push_back(const_cast<DayGridAccessible*>(&first()));
    return all;
}

// The first month's number and the count of months: a scroll changes the first, another number of
// months the second.
std::pair<int, int> DayGridAccessible::shownMonths() const
{
    const Calendar* control = calendar();
    if (!control) return {};
    return {MonthNumber(control->ShownMonth(0)), control->ShownMonthCount()};
}

DayGridAccessible::Place DayGridAccessible::placeOfDate(double date) const
{
    if (!isSeveralMonths()) {
        // One month may show days of its neighbours too, and these count as places here.
        const int index = first().indexOfDate(date);
        return index < 0 ? Place{} : Place{0, index};
    }
    const Calendar* control = calendar();
    for (int panel = 0; panel < control->ShownMonthCount(); ++panel) {
        for (int k = 0; k < kRows * kColumns; ++k) {
            bool isShown = false;
            // Only a cell that shows its day counts. A day at a month's edge also falls in the
            // blank cells of the next panel and must be found in its own month.
            if (control->DateOfCell(panel, k, isShown) == date && isShown) return {panel, k};
        }
    }
    return {};
}

QAccessibleInterface* DayGridAccessible::cellAtPlace(Place place) const
{
    // Null for an invalid place or a panel no longer shown. With seven columns, index 16 stands
    // for row 2, column 2.
    const DayGridAccessible* table = place.isValid() ? panelTable(place.panel) : nullptr;
    return table ? table->cellAt(place.index / kColumns, place.index % kColumns) : nullptr;
}

// The source of truth for most of the table: empty means that the cell shows no day. With several
// months the control gives the day by panel and index; with one, the control's hit test is asked
// about the middle of the cell.
std::optional<double> DayGridAccessible::cellDate(int row, int column) const
{
    const Calendar* control = calendar();
    if (!control || row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
    if (isSeveralMonths()) {
        bool isShown = false;
        const double date = control->DateOfCell(m_panel, row * kColumns + column, isShown);
        if (!isShown) return {};
        return date;
    }
    const CalendarState& state = control->State();
    // Without a size, the cells would lie on top of one another and the hit test could not tell
    // them apart.
    if (state.CellWidth <= 0 || state.CellHeight <= 0) return {};
    int32_t area = calUnknownArea;
    double date = 0;
    try {
        // Columns are counted logically here; DrawnColumn turns one into the place where it is
        // painted, which differs from right to left.
        control->HitTest(MiddleOf(state.DateArea.Left, DrawnColumn(state, column), state.CellWidth),
                         MiddleOf(state.DateArea.Top, row, state.CellHeight), area, date);
    } catch (...) {
        return {};  // a day beyond the years the control can count
    }
    if (area != calDateArea) return {};
    return date;
}

std::optional<double> DayGridAccessible::selectedDate() const
{
    const Calendar* control = calendar();
    // Empty while the selection is hidden and in the modes that pick more than a single date. The
    // focus does not depend on either, so focusDate is the one to ask for it.
    if (!control || control->Options().SelectionHidden) return {};
    if (control->Options().Selection != SelectionMode::SingleDate) return {};
    return focusDate();
}

bool DayGridAccessible::isCellPicked(int row, int column) const
{
    const Calendar* control = calendar();
    const auto date = cellDate(row, column);
    if (!control || !date) return false;
    // A single date is compared with the control's value; in the other modes the control's own set
    // of picked days decides.
    if (control->Options().Selection == SelectionMode::SingleDate) {
        const auto selected = selectedDate();
        return selected && *date == *selected;
    }
    return control->IsPicked(*date);
}

std::optional<double> DayGridAccessible::focusDate() const
{
    const Calendar* control = calendar();
    if (!control) return {};
    // The value may not be readable as a date; then no cell has the focus.
    try {
        return control->Value();
    } catch (...) {
        return {};
    }
}

bool DayGridAccessible::hasKeyboardFocus() const
{
    // The focus box belongs to the first table, so a further one must ask it: its own face reports
    // no focus.
    return m_first ? m_first->hasKeyboardFocus() : FacedAccessible::state().focused;
}

int DayGridAccessible::indexOfDate(double date) const
{
    // Reads the cells in order and compares exactly. With one month shown each step costs a hit
    // test, so a caller should keep the result rather than ask again.
    for (int k = 0; k < kRows * kColumns; ++k) {
        const auto shown = cellDate(k / kColumns, k % kColumns);
        if (shown && *shown == date) return k;
    }
    return -1;
}

QRect DayGridAccessible::cellRect(int row, int column) const
{
    const Calendar* control = calendar();
    if (!control) return {};
    const CalendarState& state = control->State();
    // With several months the control places the cell by panel; CellBounds covers the single grid.
    // Both are in the control's coordinates, and only the corner has to be mapped to the screen.
    const Rect cell = isSeveralMonths() ? control->CellRect(m_panel, row * kColumns + column)
                                        : CellBounds(state, row * kColumns + column);
    return QRect(site().toGlobal(QPoint(cell.Left, cell.Top)),
                 QSize(state.CellWidth, state.CellHeight));
}

QRect DayGridAccessible::headerRect(int column) const
{
    const Calendar* control = calendar();
    if (!control) return {};
    const CalendarState& state = control->State();
    if (isSeveralMonths()) {
        // Over the column's cells, in the month's band of day names.
        const Rect names = control->MonthDayNameArea(m_panel);
        // An index below kColumns is a cell of the top row, so `column` alone gives the left edge.
        const QPoint topLeft(control->CellRect(m_panel, column).Left, names.Top);
        return QRect(site().toGlobal(topLeft), QSize(state.CellWidth, names.Bottom - names.Top));
    }
    const Rect& names = state.DayNameArea;
    const QPoint topLeft(names.Left + DrawnColumn(state, column) * state.CellWidth, names.Top);
    return QRect(site().toGlobal(topLeft), QSize(state.CellWidth, names.Bottom - names.Top));
}

QString DayGridAccessible::cellName(int row, int column) const
{
    const auto date = cellDate(row, column);
    if (!date) return {};
    try {
        return QString::fromStdString(site().dates().LocaleLongDate(*date));
    } catch (...) {
        return {};
    }
}

bool DayGridAccessible::isCellAvailable(int row, int column) const
{
    const Calendar* control = calendar();
    const auto date = cellDate(row, column);
    // A place without a day is not available either, so callers need no separate check for blank
    // cells.
    return control && date && control->IsAvailableDate(*date);
}

// What a reader says after the date: which month a day of a neighbouring month belongs to, and
// what the grid shows of it besides its number: "unavailable" outside the date range or refused
// by the host's date filter, "today"
// in the frame of today, and a marked date's own words (or "marked").
QString DayGridAccessible::cellDescription(int row, int column) const
{
    const Calendar* control = calendar();
    const auto date = cellDate(row, column);
    if (!control || !date) return {};
    const DateServices& dates = site().dates();
    QStringList said;
    // Compared as running month numbers, so January 2025 (24301) comes after December 2024
    // (24300), where the bare months 1 and 12 would say the opposite.
    const int shown = isSeveralMonths() ? MonthNumber(control->ShownMonth(m_panel)) : control->Year() * 12 + control->Month();
    const int month = dates.YearOf(*date) * 12 + dates.MonthOf(*date);
    if (month < shown) said << QStringLiteral("Day of the previous month");
    if (month > shown) said << QStringLiteral("Day of the next month");
    const CalendarOptions& options = control->Options();
    if (!control->IsAvailableDate(*date)) said << QStringLiteral("unavailable");
    const DaySelection& picked = control->Selection();
    if (options.Selection == SelectionMode::Range && picked.HasRange && !options.SelectionHidden) {
        // Two separate tests, so a range of one day is called both its start and its end.
        if (*date == picked.Start) said << QStringLiteral("Start of range");
        if (*date == picked.End) said << QStringLiteral("End of range");
    }
    if (options.TodayMarked && *date == dates.Today()) said << QStringLiteral("today");
    // The marks are keyed by whole day numbers, hence the cast.
    const auto mark = options.DateLooks.find(static_cast<int32_t>(*date));
    if (mark != options.DateLooks.end()) {
        said << (mark->second.Description.empty() ? QStringLiteral("marked") : QString::fromStdString(mark->second.Description));
    }
    // The order of the tests is the order of reading, as in "Day of the next month, unavailable".
    // A plain day of the shown month gives an empty text.
    return said.join(QStringLiteral(", "));
}

// The weekday of a column is the weekday of its first cell, so the headers follow StartOfWeek
// exactly as the cells do.
QString DayGridAccessible::headerName(int column) const
{
    auto date = cellDate(0, column);
    // Several months shown leave the neighbouring days blank: a later row has the weekday.
    for (int row = 1; !date && row < kRows && isSeveralMonths(); ++row) date = cellDate(row, column);
    if (!date) return {};
    try {
        return QString::fromStdString(site().dates().LocaleDayName(*date, false));
    } catch (...) {
        return {};
    }
}

QString DayGridAccessible::rowDescription(int row) const
{
    const QString week = rowHeaderName(row);
    // Without a number the description is empty too, instead of a bare "Week".
    return week.isEmpty() ? QString() : QStringLiteral("Week ") + week;
}

bool DayGridAccessible::hasRowHeaders() const
{
    const Calendar* control = calendar();
    // Stays true while the headers are being announced as gone, so that they remain valid and keep
    // their place and name until the last event is sent.
    return control && (control->Options().WeekNumbersShown || m_isRowHeadersLeaving);
}

// The week-number cell as it is painted: the column beside the grid (right of it, right to left),
// as tall as the row.
QRect DayGridAccessible::rowHeaderRect(int row) const
{
    const Calendar* control = calendar();
    if (!hasRowHeaders() || row < 0 || row >= kRows) return {};
    const CalendarState& state = control->State();
    // The week column is laid out for the first panel, so a further month's is moved by its
    // panel's offset.
    const PanelShift shift = PanelOffset(state, m_panel);
    const QPoint topLeft(WeekColumnLeft(state) + shift.dx, state.DateArea.Top + shift.dy + row * state.CellHeight);
    return QRect(site().toGlobal(topLeft), QSize(state.CellWidth, state.CellHeight));
}

QPoint DayGridAccessible::rowHeaderMiddle(int row) const
{
    // Reads the state unchecked: rowHeaderFirstDay and activateRowHeader call it only after the
    // headers are known to be shown and the row to be in range.
    const CalendarState& state = calendar()->State();
    const PanelShift shift = PanelOffset(state, m_panel);
    // The left edge is already that of the column, so its index is 0; the row counts down from the
    // top of the days.
    return {MiddleOf(WeekColumnLeft(state) + shift.dx, 0, state.CellWidth),
            MiddleOf(state.DateArea.Top + shift.dy, row, state.CellHeight)};
}

QString DayGridAccessible::rowHeaderName(int row) const
{
    const Calendar* control = calendar();
    if (!hasRowHeaders() || row < 0 || row >= kRows) return {};
    try {
        const DateServices& dates = site().dates();
        if (isSeveralMonths()) {
            // A row of blank neighbouring days has no number painted.
            bool isBlank = true;
            for (int column = 0; column < kColumns && isBlank; ++column) isBlank = !cellDate(row, column);
            if (isBlank) return {};
        }
        // The number is worked out from the same kind of grid as the days, one panel's or the
        // single month's, so it fits the row beside it.
        const MonthGrid grid = isSeveralMonths() ? PanelGrid(control->State(), dates, m_panel)
                                                 : ShownMonthGrid(control->State(), dates);
        const int week = WeekNumberOfRow(control->State(), dates, grid, row);
        // A result of 0 or less means no number and gives an empty name.
        return week > 0 ? QString::fromStdString(dates.LocaleNumber(week)) : QString();
    } catch (...) {
        return {};
    }
}

std::optional<double> DayGridAccessible::rowHeaderFirstDay(int row) const
{
    if (!hasRowHeaders() || row < 0 || row >= kRows) return {};
    const QPoint middle = rowHeaderMiddle(row);
    double firstDay = 0;
    try {
        if (isSeveralMonths()) {
            // With several months the hit has to say that it fell on a week number, since the same
            // call also answers for other places. With one month HitWeekNumber returns false for
            // anything else.
            const Calendar::PointHit hit = calendar()->HitAt(middle.x(), middle.y());
            if (!hit.IsWeekNumber) return {};
            firstDay = hit.Date;
        } else if (!calendar()->HitWeekNumber(middle.x(), middle.y(), firstDay)) {
            return {};
        }
    } catch (...) {
        return {};
    }
    return firstDay;
}

bool DayGridAccessible::activateRowHeader(int row)
{
    // Clicks only where the hit test finds a week number; the same middle point is then clicked,
    // so the day told and the day picked agree.
    if (!rowHeaderFirstDay(row)) return false;
    const QPoint middle = rowHeaderMiddle(row);
    site().clickAt(static_cast<float>(middle.x()), static_cast<float>(middle.y()));
    return true;
}

bool DayGridAccessible::activateCell(int row, int column)
{
    const Calendar* control = calendar();
    // Checks only that the cell shows a day; whether it may be picked is asked by the cell's
    // doAction before it calls this. A true result means the click was delivered, not that the
    // date changed.
    if (!control || !cellDate(row, column)) return false;
    const CalendarState& state = control->State();
    if (isSeveralMonths()) {
        const Rect cell = control->CellRect(m_panel, row * kColumns + column);
        // The rectangle is already that of this one cell, so both indexes are 0.
        site().clickAt(static_cast<float>(MiddleOf(cell.Left, 0, state.CellWidth)),
                       static_cast<float>(MiddleOf(cell.Top, 0, state.CellHeight)));
        return true;
    }
    const auto x = static_cast<float>(MiddleOf(state.DateArea.Left, DrawnColumn(state, column), state.CellWidth));
    const auto y = static_cast<float>(MiddleOf(state.DateArea.Top, row, state.CellHeight));
    site().clickAt(x, y);
    return true;
}

QAccessibleInterface* DayGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
    // The slot is taken by reference, so the id stored below is found by the next request and the
    // client keeps getting the same object.
    QAccessible::Id& id = m_cellIds[row * kColumns + column];
    if (!id) {
        id = QAccessible::registerAccessibleInterface(
            new DayCellAccessible(const_cast<DayGridAccessible&>(*this), row, column));
        // Notes what the cell says at the moment a client first gets it; restateThis and
        // selectionChangedThis compare with this and tell only differences.
        m_said[row * kColumns + column] = sayingOf(row * kColumns + column);
    }
    return QAccessible::accessibleInterface(id);
}

QAccessibleInterface* DayGridAccessible::rowHeaderAt(int row) const
{
    if (!hasRowHeaders() || row < 0 || row >= kRows) return nullptr;
    QAccessible::Id& id = m_rowHeaderIds[row];
    if (!id) {
        // The id is cleared when the week numbers go, so a new object is made if they return.
        id = QAccessible::registerAccessibleInterface(new WeekHeaderAccessible(const_cast<DayGridAccessible&>(*this), row));
    }
    return QAccessible::accessibleInterface(id);
}

QAccessibleInterface* DayGridAccessible::headerAt(int column) const
{
    if (column < 0 || column >= kColumns) return nullptr;
    QAccessible::Id& id = m_headerIds[column];
    if (!id) {
        id = QAccessible::registerAccessibleInterface(
            new DayHeaderAccessible(const_cast<DayGridAccessible&>(*this), column));
    }
    return QAccessible::accessibleInterface(id);
}

// For six rows of seven days this is 49, or 55 with the week numbers.
int DayGridAccessible::childCount() const { return kColumns + kRows * kColumns + (hasRowHeaders() ? kRows : 0); }

// The column headers come first, then the rows, each its header (with the week numbers) and its
// cells, as Qt's own tables order their children.
QAccessibleInterface* DayGridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) return nullptr;
    if (index < kColumns) return headerAt(index);
    const int rowHeaders = hasRowHeaders() ? 1 : 0;
    // The children after the column headers come in strides of one row. With week numbers and
    // seven columns the stride is 8: index 15 leaves 8, row 1 and place -1, the row's header;
    // index 16 leaves 9, row 1 and place 0, its first day.
    const int stride = kColumns + rowHeaders;
    const int row = (index - kColumns) / stride;
    const int place = (index - kColumns) % stride - rowHeaders;
    return place < 0 ? rowHeaderAt(row) : cellAt(row, place);
}

// The inverse of child and bound to the same order: with week numbers, cell 7 (row 1, column 0)
// gives 7 + 8 + 1 + 0 = 16. A change to one has to be made in both.
int DayGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child) return -1;
    // Looks only at parts already registered and makes no new ones; an object that was never
    // handed out cannot be the one asked about.
    const auto isOf = [child](QAccessible::Id id) { return id && QAccessible::accessibleInterface(id) == child; };
    const int rowHeaders = hasRowHeaders() ? 1 : 0;
    const int stride = kColumns + rowHeaders;
    if (child->role() == QAccessible::ColumnHeader) {
        for (int c = 0; c < kColumns; ++c) {
            if (isOf(m_headerIds[c])) return c;
        }
        return -1;
    }
    if (child->role() == QAccessible::RowHeader) {
        for (int r = 0; r < kRows; ++r) {
            // Without the week numbers a row header has no index, even if a client still holds it.
            if (rowHeaders && isOf(m_rowHeaderIds[r])) return kColumns + r * stride;
        }
        return -1;
    }
    for (int k = 0; k < kRows * kColumns; ++k) {
        if (isOf(m_cellIds[k])) return kColumns + k / kColumns * stride + rowHeaders + k % kColumns;
    }
    return -1;
}

// The control's own hit test decides which day lies under a point.
QAccessibleInterface* DayGridAccessible::childAt(int x, int y) const
{
    const Calendar* control = calendar();
    if (!control) return nullptr;
    // Tests this month's own rectangles first, so a point is settled within this panel and a cell
    // without a day is found too.
    if (isSeveralMonths()) {
        for (int k = 0; k < kRows * kColumns; ++k) {
            if (cellRect(k / kColumns, k % kColumns).contains(x, y)) return cellAt(k / kColumns, k % kColumns);
        }
    }
    // The point arrives in screen coordinates, while the hit test works in the control's.
    const QPoint local = site().fromGlobal(QPoint(x, y));
    int32_t area = calUnknownArea;
    double date = 0;
    try {
        control->HitTest(local.x(), local.y(), area, date);
    } catch (...) {
        return nullptr;
    }
    if (area == calDateArea) {
        const int index = indexOfDate(date);
        return index < 0 ? nullptr : cellAt(index / kColumns, index % kColumns);
    }
    for (int c = 0; c < kColumns; ++c) {
        if (headerRect(c).contains(x, y)) return headerAt(c);
    }
    for (int r = 0; r < kRows; ++r) {
        // While the week numbers are hidden the rectangle is empty and contains no point.
        if (rowHeaderRect(r).contains(x, y)) return rowHeaderAt(r);
    }
    return nullptr;
}

QString DayGridAccessible::text(QAccessible::Text t) const
{
    const Calendar* control = calendar();
    if (!control) return {};
    if (t == QAccessible::Name) {
        // A name set on the focus box itself wins over the month's.
        const QString own = faceText(QAccessible::Name);
        if (!own.isEmpty()) return own;
        // A table leaving with its month is still named by it.
        if (m_isLeaving) return m_lastName;
        const YearMonthDay shown = isSeveralMonths() ? control->ShownMonth(m_panel)
                                                     : YearMonthDay{control->Year(), control->Month(), 1};
        // Guards the lookup below, which counts the month names from 0.
        if (shown.month < 1 || shown.month > 12) return {};
        // Kept on each reading because the control no longer knows this panel's month once the
        // table is leaving.
        m_lastName = QString::fromStdString(control->State().MonthNames[shown.month - 1]) + ' ' + QString::number(shown.year);
        return m_lastName;
    }
    if (t == QAccessible::Description) {
        const QString own = faceText(QAccessible::Description);
        return own.isEmpty() ? QStringLiteral("Days of the month") : own;
    }
    return {};
}

// The days, and the week numbers beside them while shown, so that a point on one leads here.
QRect DayGridAccessible::rect() const
{
    const Calendar* control = calendar();
    if (!control) return {};
    const CalendarState& state = control->State();
    const QPoint topLeft(state.DateArea.Left, state.DateArea.Top);
    // Two opposite corners span the whole grid. The union does not depend on which of them lies on
    // the left.
    const QRect days = isSeveralMonths()
                           ? cellRect(0, 0).united(cellRect(kRows - 1, kColumns - 1))
                           : QRect(site().toGlobal(topLeft), QSize(kColumns * state.CellWidth, kRows * state.CellHeight));
    // The first and last row headers are enough to cover the column, as the rows lie one below the
    // other.
    return hasRowHeaders() ? days.united(rowHeaderRect(0)).united(rowHeaderRect(kRows - 1)) : days;
}

QAccessible::State DayGridAccessible::state() const
{
    // Starts from the face's state, so focus and visibility stay the toolkit's, and sets the bits
    // only the control knows.
    QAccessible::State state = FacedAccessible::state();
    const Calendar* control = calendar();
    state.readOnly = control && control->Locked() != 0;
    // The modes that pick several days make the table multi-selectable; a range extends.
    const SelectionMode mode = control ? control->Options().Selection : SelectionMode::SingleDate;
    state.multiSelectable = mode == SelectionMode::Range || mode == SelectionMode::MultipleDates || mode == SelectionMode::Week;
    state.extSelectable = mode == SelectionMode::Range;
    return state;
}

void* DayGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    // Only the table interface is added; other requests are answered by the base.
    return FacedAccessible::interface_cast(type);
}

int DayGridAccessible::selectedCellCount() const { return selectedCells().size(); }

QList<QAccessibleInterface*> DayGridAccessible::selectedCells() const
{
    const Calendar* control = calendar();
    // Outside the single mode each cell is asked, which also makes the interface of each picked
    // one. The result covers this month's table alone.
    if (control && control->Options().Selection != SelectionMode::SingleDate) {
        QList<QAccessibleInterface*> cells;
        for (int k = 0; k < kRows * kColumns; ++k)
            if (isCellPicked(k / kColumns, k % kColumns)) cells.append(cellAt(k / kColumns, k % kColumns));
        return cells;
    }
    const auto selected = selectedDate();
    const int index = selected ? indexOfDate(*selected) : -1;
    // The selected date may lie outside the days of this table; the list is then empty.
    if (index < 0) return {};
    return {cellAt(index / kColumns, index % kColumns)};
}

void DayGridAccessible::send(QAccessibleInterface* target, QAccessible::Event type) const
{
    // Callers pass on what cellAtPlace gives, which is null when a day has no cell.
    if (!target) return;
    QAccessibleEvent event(target, type);
    QAccessible::updateAccessibility(&event);
}

void DayGridAccessible::announceDateChange(double oldDate, double newDate)
{
    const DateServices& dates = site().dates();
    // One month shown: its table shows another month with the date's. Several: the view scrolled.
    const bool isOtherMonths = isSeveralMonths() ? shownMonths() != m_toldMonths
                                                 : dates.MonthOf(oldDate) != dates.MonthOf(newDate) ||
                                                       dates.YearOf(oldDate) != dates.YearOf(newDate);
    Place deselected;
    if (isOtherMonths) {
        // The old cells are dropped with the reset, so `deselected` stays empty and no removal is
        // sent for a cell that no longer exists.
        resetTables();
    } else {
        // The old date's cell when it is still on show, else the place last announced as selected.
        const Place old = placeOfDate(oldDate);
        deselected = old.isValid() ? old : m_selected;
    }
    const Place now = placeOfDate(newDate);
    // With the selection hidden there is none to move: showing it again announces it.
    const bool isShowingSelection = selectedDate().has_value();
    // Nothing is taken away when both dates lead to the same place; a removal followed by a
    // selection of one cell would only confuse a reader.
    if (isShowingSelection && deselected.isValid() && deselected != now) {
        send(cellAtPlace(deselected), QAccessible::SelectionRemove);
    }
    // Stored before the early return below, so a date with no cell leaves an empty place behind
    // and not an outdated one.
    m_selected = isShowingSelection ? now : Place{};
    if (!now.isValid()) return;
    // The focus moves into the table that holds the day.
    QAccessibleInterface* cell = cellAtPlace(now);
    if (isShowingSelection) send(cell, QAccessible::Selection);
    // Sent last, so that the new day is what a reader speaks; without the keyboard focus only the
    // selection is told.
    if (hasKeyboardFocus()) send(cell, QAccessible::Focus);
}

// Every cell now shows another day. As Qt's own tables do on a reset, a table's parts become new
// objects (modelChange), so that no reader keeps a day's name or description under another day,
// and one notice says so instead of one per cell; then the new name.
void DayGridAccessible::resetTables()
{
    for (DayGridAccessible* table : tables()) resetTable(*table);
    m_selected = {};
    // Noted at once, so a ShownMonths notice for the same move finds nothing new and does not
    // reset the tables again.
    m_toldMonths = shownMonths();
}

void DayGridAccessible::resetTable(DayGridAccessible& table) const
{
    QAccessibleTableModelChangeEvent reset(&table, QAccessibleTableModelChangeEvent::ModelReset);
    // Qt hands this event to the table's modelChange, which drops the old parts; the name is
    // announced afterwards so that it is read with the new month.
    QAccessible::updateAccessibility(&reset);
    send(&table, QAccessible::NameChanged);
}

// Used after a reset, when there is no earlier cell to deselect: places the selection and the
// focus anew.
void DayGridAccessible::announceDateCell()
{
    const auto focused = focusDate();
    const Place now = focused ? placeOfDate(*focused) : Place{};
    const bool isShowingSelection = selectedDate().has_value();
    m_selected = isShowingSelection ? now : Place{};
    if (!now.isValid()) return;
    QAccessibleInterface* cell = cellAtPlace(now);
    if (isShowingSelection) send(cell, QAccessible::Selection);
    if (hasKeyboardFocus()) send(cell, QAccessible::Focus);
}

void DayGridAccessible::announceShownMonths()
{
    // The single view changes months with its date, which announceDateChange handles. An unchanged
    // pair means the scroll has been told already.
    if (!isSeveralMonths() || shownMonths() == m_toldMonths) return;
    resetTables();
    announceDateCell();
}

void DayGridAccessible::announceMonthsShown()
{
    const Calendar* control = calendar();
    const int count = control ? control->ShownMonthCount() : 1;
    // The tables of months no longer shown answer for this last time, then go.
    for (size_t k = static_cast<size_t>(std::max(count - 1, 0)); k < m_panelIds.size(); ++k) {
        if (!m_panelIds[k]) continue;
        auto* leaving = static_cast<DayGridAccessible*>(QAccessible::accessibleInterface(m_panelIds[k]));
        // Set before the event is sent, so the table still answers as valid and with its last
        // name; only then is it deleted and its entry cleared.
        leaving->m_isLeaving = true;
        send(leaving, QAccessible::ObjectDestroyed);
        QAccessible::deleteAccessibleInterface(m_panelIds[k]);
        m_panelIds[k] = 0;
    }
    std::vector<bool> isNew(static_cast<size_t>(count), false);
    for (int k = 1; k < count; ++k) {
        // Looked up before the loop below, because panelTable fills the entries and would make
        // each table look old.
        isNew[static_cast<size_t>(k)] = static_cast<size_t>(k) > m_panelIds.size() || !m_panelIds[static_cast<size_t>(k - 1)];
    }
    // The tables that stay show other days, in other places.
    for (int k = 0; k < count; ++k) {
        DayGridAccessible* table = panelTable(k);
        // A new table has no parts a client could hold, so it needs neither a reset nor a move.
        if (isNew[static_cast<size_t>(k)]) {
            send(table, QAccessible::ObjectCreated);
            continue;
        }
        resetTable(*table);
        send(table, QAccessible::LocationChanged);
    }
    // Another number of months changes what a panel and index stand for, so the old place is
    // dropped and the current date announced afresh.
    m_selected = {};
    m_toldMonths = shownMonths();
    announceDateCell();
}

void DayGridAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    // Called by Qt for the event sent in resetTable. Other kinds of change leave the parts as they
    // are.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::ModelReset) return;
    const auto forget = [](auto& ids) {
        for (QAccessible::Id& id : ids) {
            if (id) QAccessible::deleteAccessibleInterface(id);
            // Clearing the id makes the next request register a new object in place of the deleted
            // one.
            id = 0;
        }
    };
    forget(m_cellIds);
    // The column headers are kept: they hold a column only, and a column keeps its weekday when
    // the month changes.
    forget(m_rowHeaderIds);
    if (!m_first) m_selected = {};
}

void DayGridAccessible::announceFocusedCell()
{
    // Called from a queued call, so the focus may have moved on in the meantime.
    if (!hasKeyboardFocus()) return;
    const auto focused = focusDate();
    const Place place = focused ? placeOfDate(*focused) : Place{};
    if (place.isValid()) send(cellAtPlace(place), QAccessible::Focus);
}

void DayGridAccessible::announceSelectionShown(bool isShown)
{
    // Uses the focused date, because selectedDate is empty once the selection is hidden and the
    // cell to deselect could not be found.
    const auto focused = focusDate();
    const Place place = focused ? placeOfDate(*focused) : Place{};
    m_selected = isShown ? place : Place{};
    if (!place.isValid()) return;
    send(cellAtPlace(place), isShown ? QAccessible::Selection : QAccessible::SelectionRemove);
}

void DayGridAccessible::announceTableReshaped(bool weekColumnChanged)
{
    for (DayGridAccessible* table : tables()) table->reshapeThis(weekColumnChanged);
}

void DayGridAccessible::reshapeThis(bool weekColumnChanged)
{
    // The option has its new value by now: headers present means they were just added, absent
    // means just removed.
    if (weekColumnChanged && hasRowHeaders()) {
        for (int r = 0; r < kRows; ++r) send(rowHeaderAt(r), QAccessible::ObjectCreated);
    } else if (weekColumnChanged) {
        // A client must still be able to place what it hears destroyed.
        m_isRowHeadersLeaving = true;
        for (QAccessible::Id& id : m_rowHeaderIds) {
            if (!id) continue;
            send(QAccessible::accessibleInterface(id), QAccessible::ObjectDestroyed);
            // A client keeping the old object holds nothing; new ones are made if the numbers return.
            QAccessible::deleteAccessibleInterface(id);
            id = 0;
        }
        m_isRowHeadersLeaving = false;
    }
    send(this, QAccessible::LocationChanged);
    for (const QAccessible::Id id : m_cellIds) {
        // Only cells a client has asked for are told; the others have no listener and are placed
        // when first read.
        if (id) send(QAccessible::accessibleInterface(id), QAccessible::LocationChanged);
    }
}

void DayGridAccessible::announceCellsRestated()
{
    for (DayGridAccessible* table : tables()) table->restateThis();
}

void DayGridAccessible::restateThis()
{
    for (int k = 0; k < kRows * kColumns; ++k) {
        if (!m_cellIds[k]) continue;
        QAccessibleInterface* cell = QAccessible::accessibleInterface(m_cellIds[k]);
        const Saying now = sayingOf(k);
        // The descriptions are compared because a new range, mark or filter usually leaves most
        // days as they were, and an event for each cell would flood the reader.
        if (now.description != m_said[k].description) send(cell, QAccessible::DescriptionChanged);
        if (now.isAvailable != m_said[k].isAvailable) {
            QAccessible::State changed;
            // These bits name the states that changed, not their new values; a client reads those
            // from the cell. The three change together, as DayCellAccessible sets either the first
            // or the other two.
            changed.disabled = true;
            changed.selectable = true;
            changed.focusable = true;
            QAccessibleStateChangeEvent event(cell, changed);
            QAccessible::updateAccessibility(&event);
        }
        // Stored after the comparisons, so the next notice is measured against what has now been
        // told.
        m_said[k] = now;
    }
}

void DayGridAccessible::announceSelectionChanged()
{
    for (DayGridAccessible* table : tables()) table->selectionChangedThis();
}

void DayGridAccessible::selectionChangedThis()
{
    for (int k = 0; k < kRows * kColumns; ++k) {
        if (!m_cellIds[k]) continue;
        QAccessibleInterface* cell = QAccessible::accessibleInterface(m_cellIds[k]);
        const Saying now = sayingOf(k);
        // Sends one event per cell that changed sides: a range grown by two days gives two
        // additions and leaves the rest alone.
        if (now.isPicked != m_said[k].isPicked) send(cell, now.isPicked ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        // Picking can change the words too, since the ends of a range are named in the
        // description.
        if (now.description != m_said[k].description) send(cell, QAccessible::DescriptionChanged);
        m_said[k] = now;
    }
    // Sent to the table even if none of its known cells changed, so a client that has not asked
    // for cells learns of it too.
    send(this, QAccessible::SelectionWithin);
}

void DayGridAccessible::announceSelectionModeChanged()
{
    for (DayGridAccessible* table : tables()) {
        QAccessible::State changed;
        // Both bits are named as changed whatever the old mode was; the client reads the actual
        // values from the table.
        changed.multiSelectable = true;
        changed.extSelectable = true;
        QAccessibleStateChangeEvent event(table, changed);
        QAccessible::updateAccessibility(&event);
    }
    // Another mode may also change which days count as picked, so the cells follow the tables.
    announceSelectionChanged();
}

DayGridAccessible::Saying DayGridAccessible::sayingOf(int index) const
{
    const int row = index / kColumns;
    const int column = index % kColumns;
    // The order must match the fields of Saying: description, availability, picked.
    return {cellDescription(row, column), isCellAvailable(row, column), isCellPicked(row, column)};
}

}  // namespace bv
