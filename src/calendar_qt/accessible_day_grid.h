// The day grid of a sited Calendar as a screen reader sees it: a table of 6 weeks by 7 days
// whose column headers are the full day names and whose cells are named with the full date;
// with the week numbers shown, each row has the week's number as its header.
// The table is the accessible face of the hidden focus box, so the keyboard focus of the grid
// is the table's; the toolkit's face of the box gives its object, window, parent and states. Which date a cell shows comes from the control's HitTest at the cell's centre
// and its place from the state's DateArea and cell size: the grid maths stays the control's.
// Columns are the grid's own, column 0 the first weekday, also in a right-to-left layout, where
// it is drawn rightmost and its cells' rectangles are where the control draws them.
//
// With several months shown, each month is a table of its own, named by its month and year,
// beside the first month's in panel order under the control's window. The first table (the focus
// box's face) makes the others and speaks for all of them: every announcement below is told by
// the table that holds the day concerned. The days of the neighbouring months, drawn blank there,
// are cells with no date (invisible, nameless, with nothing to press), so that every table keeps
// its weeks as rows and its weekdays as columns.
#pragma once

#include <QAccessibleTableInterface>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calendar_qt/accessible_site.h"
#include "platform/export.h"

namespace bv {

class BV_EXPORT DayGridAccessible : public FacedAccessible, public QAccessibleTableInterface {
public:
    static constexpr int kRows = 6;
    static constexpr int kColumns = 7;

    // `face` is the toolkit's face of the focus box, which the table takes over: the first month's.
    DayGridAccessible(AccessibleFace face, std::unique_ptr<CalendarAccessSite> site);
    ~DayGridAccessible() override;

    // The table of the month shown in panel `index` (0: the first, this one); the others are made
    // on demand and go with the first. nullptr outside the months shown.
    DayGridAccessible* panelTable(int index) const;
    // Every month's table, in panel order.
    std::vector<DayGridAccessible*> tables() const;
    // The panel whose month this table shows.
    int panel() const { return m_panel; }
    // After the number of months shown changed: the tables gone announced destroyed, the new ones
    // created, the others reset and renamed, then the selection and the focus on the date's cell.
    void announceMonthsShown();
    // After the view scrolled to other months: each table reset and renamed, with the selection
    // and the focus on the date's cell, unless the date change that scrolled it told that already.
    void announceShownMonths();

    // Tells screen readers of a date change: a reset of the table and its new name when the
    // month changed, the selection moved to the new date's cell, and the focus with it while the
    // grid holds the keyboard focus.
    void announceDateChange(double oldDate, double newDate);
    // The focus on the focused cell, once the grid has the keyboard focus.
    void announceFocusedCell();
    // The selection gone from the focused cell, or back on it, as the host's options hide or
    // show it.
    void announceSelectionShown(bool isShown);
    // After the week column or the direction changed: the row headers that came announced as
    // created, those that went as destroyed (answering for this last time), the cells as moved.
    void announceTableReshaped(bool weekColumnChanged);
    // After the date range, today's frame or the marks changed: the cells a reader has met whose
    // description or availability is no longer what they said when met, or were last told, say so.
    void announceCellsRestated();
    // After the picked days or the selection mode changed: the cells a reader has met that came
    // into or left the selection say so, those whose description changed (a range's ends) too,
    // and the table that its selection changed.
    void announceSelectionChanged();
    // After the selection mode changed: the table's multi-selectable states, then the selection.
    void announceSelectionModeChanged();
    // Whether the cell's day is drawn picked: the date, or in the other modes the selection's.
    bool isCellPicked(int row, int column) const;

    // What a cell shows and how it is read, for the cells and headers.
    std::optional<double> cellDate(int row, int column) const;
    // None while the host's options hide the selection, and in the modes that pick other than
    // the date (there the date is only the focus day).
    std::optional<double> selectedDate() const;
    // The day of the focus frame, the day keys move from: the control's date.
    std::optional<double> focusDate() const;
    bool hasKeyboardFocus() const;
    QRect cellRect(int row, int column) const;
    QRect headerRect(int column) const;
    QString cellName(int row, int column) const;
    QString cellDescription(int row, int column) const;
    // Whether the cell shows a day the user may pick: one inside the host's date range.
    bool isCellAvailable(int row, int column) const;
    QString headerName(int column) const;
    // Selects the cell's date as a click on it does, through the host's mouse callbacks.
    bool activateCell(int row, int column);
    QAccessibleInterface* headerAt(int column) const;
    // The row headers, there only while the week numbers are shown.
    bool hasRowHeaders() const;
    QAccessibleInterface* rowHeaderAt(int row) const;
    QRect rowHeaderRect(int row) const;
    // The week number as painted; empty where none is painted.
    QString rowHeaderName(int row) const;
    // The day a click on the row's week number selects; none where a click selects nothing.
    std::optional<double> rowHeaderFirstDay(int row) const;
    bool activateRowHeader(int row);

    // QAccessibleInterface
    // A further month's table answers while its month is shown.
    bool isValid() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override { return headerName(column); }
    // "Week 7" while the week numbers are shown; empty otherwise.
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return kColumns; }
    int rowCount() const override { return kRows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // A reset (another month shown) makes every cell and row header a new object on demand.
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    // A further month's table, made by the first.
    DayGridAccessible(AccessibleFace face, std::unique_ptr<CalendarAccessSite> site, const DayGridAccessible& first,
                      int panel);

    // Which cell of which month's table: panel and row * kColumns + column.
    struct Place {
        int panel = -1;
        int index = -1;
        bool isValid() const { return index >= 0; }
        bool operator==(const Place&) const = default;
    };
    // With several months shown the tables' days come from the control's panels; with one, as ever.
    bool isSeveralMonths() const;
    const DayGridAccessible& first() const { return m_first ? *m_first : *this; }
    // The cell showing `date` in any month's table; none when no table shows it.
    Place placeOfDate(double date) const;
    QAccessibleInterface* cellAtPlace(Place place) const;
    // The months shown as the tables last told: the first month (year * 12 + month) and how many.
    std::pair<int, int> shownMonths() const;
    // Every table reset and renamed, for months other than their cells were made for.
    void resetTables();
    void resetTable(DayGridAccessible& table) const;
    // The selection and the focus on the date's cell after the tables were reset.
    void announceDateCell();
    // What the announcements above tell of one table.
    void reshapeThis(bool weekColumnChanged);
    void restateThis();
    void selectionChangedThis();
    // The cell showing `date`, as row * kColumns + column; -1 when none does.
    int indexOfDate(double date) const;
    void send(QAccessibleInterface* target, QAccessible::Event type) const;
    // Where a click on the row's week number lands, in the control's coordinates.
    QPoint rowHeaderMiddle(int row) const;

    // Created on demand and registered with Qt's cache; deleted with the table.
    mutable std::array<QAccessible::Id, kRows * kColumns> m_cellIds{};
    mutable std::array<QAccessible::Id, kColumns> m_headerIds{};
    mutable std::array<QAccessible::Id, kRows> m_rowHeaderIds{};
    const DayGridAccessible* m_first{};  // for a further month's table, the first's
    int m_panel{};
    bool m_isLeaving{};  // a further month's table gone from the months shown, announced destroyed now
    mutable QString m_lastName;  // its name as last read
    mutable std::vector<QAccessible::Id> m_panelIds;  // the first's: panel 1 .. n - 1
    Place m_selected;  // the first's: the cell last announced as selected
    std::pair<int, int> m_toldMonths;  // the first's: shownMonths() when the tables were last made anew
    bool m_isRowHeadersLeaving{};  // gone from the control, announced as destroyed now
    // What each cell said of itself when it was made or last announced.
    struct Saying {
        QString description;
        bool isAvailable{};
        bool isPicked{};
    };
    Saying sayingOf(int index) const;
    mutable std::array<Saying, kRows * kColumns> m_said{};
};

}  // namespace bv
