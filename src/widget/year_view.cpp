// The year view draws as the control's bar and grid do: a raised face for every cell, the cursor's
// cell pushed in, with the dotted focus frame while the view has the keyboard focus. The cursor
// is a month (of any year) or a year; the cells on show follow it, so the arrows walk on past the
// edges of a year or a decade.
#include "year_view.h"

#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <array>
#include <utility>

namespace brookvale {

namespace {

// Both ends count. With four-digit years at most, the month arithmetic in move() stays far from
// overflow, and the cells for 99 and 10000 that border the outer decades are drawn but cannot be
// picked.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

// The first year of the decade shown in the years: the cells run from the year before it.
int DecadeOf(int year) { return year - year % 10; }

// A year in the locale's digits, without a group separator ("2026", never "2,026").
QString YearText(const QLocale& locale, int year)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(year);
}

// Light above and dark below gives a raised face; swapping the two colors gives a pushed-in one.
// The first two lines stop a pixel short, so the top right and bottom left corners take the
// bottomRight color.
void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight() - QPoint(1, 0));
    painter.drawLine(rect.topLeft(), rect.bottomLeft() - QPoint(0, 1));
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace

YearView::YearView(QWidget* parent, Hooks hooks) : QWidget(parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("yearView"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background first, so paintEvent has to cover the whole rectangle,
    // which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // An explicitly hidden child stays hidden when its parent is shown; showZoom() brings it up.
    hide();
}

void YearView::setLook(const Look& look)
{
    m_look = look;
    update();
}

// The arguments count only when opening from Closed. From Months the view goes by its own cursor,
// which the arrows may have moved since.
void YearView::zoomOut(int year, int month)
{
    switch (m_zoom) {
    case Zoom::Closed:
        // Clamped so that cell numbers and the page arithmetic start from a valid month, whatever
        // the caller passes. Whether the month is reachable is not checked here.
        m_year = std::clamp(year, kFirstYear, kLastYear);
        m_month = std::clamp(month, 1, 12);
        m_monthsYear = m_year;
        showZoom(Zoom::Months);
        break;
    case Zoom::Months:
        // Saved again because the arrows may have crossed into another year since the months were
        // opened; zoomIn() returns to this one.
        m_monthsYear = m_year;
        showZoom(Zoom::Years);
        break;
    case Zoom::Years: break;
    }
}

void YearView::zoomIn()
{
    if (m_zoom == Zoom::Years) {
        // Drops any wandering among the years: from the months of 2026, out to the years and on to
        // 2036, Escape shows 2026 again. The month needs no restoring, since moving among the
        // years leaves it alone.
        m_year = m_monthsYear;
        showZoom(Zoom::Months);
    } else {
        close();
    }
}

void YearView::close()
{
    if (m_zoom == Zoom::Closed) return;
    // Read before hide(), because a hidden widget loses the focus. The hook runs only if the view
    // had it, so closing does not pull the focus away from some other widget.
    const bool hadFocus = hasFocus();
    m_zoom = Zoom::Closed;
    hide();
    if (hadFocus && m_hooks.closed) m_hooks.closed();
}

// Needs a parent widget, whose whole area the view takes over. The callers set the year and month
// first, since the painting and the announcements read them.
void YearView::showZoom(Zoom zoom)
{
    // Set before setFocus(), because focusInEvent announces the cursor by the cell numbering of
    // the current zoom.
    m_zoom = zoom;
    setGeometry(parentWidget()->rect());
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
    update();
    if (QAccessible::isActive()) {
        // The same twelve cells now stand for other months or years, so a screen reader is told to
        // drop what it read from them, and then that the title has changed, before the cursor is
        // announced.
        QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    // Needed besides the call in focusInEvent: going between months and years the view already has
    // the focus, so no focus event comes.
    announceCursor();
}

int YearView::cellYear(int cell) const
{
    // For 2026 the decade starts at 2020, so cell 0 is 2019, cell 7 is 2026 and cell 11 is 2030.
    if (m_zoom == Zoom::Years) return DecadeOf(m_year) - 1 + cell;
    return m_year;
}

int YearView::cellMonth(int cell) const { return m_zoom == Zoom::Years ? 0 : cell + 1; }

// The inverse of cellYear() and cellMonth() for the cursor. In the years it lies from 1 to 10, as
// cells 0 and 11 belong to the neighbouring decades.
int YearView::cursorCell() const { return m_zoom == Zoom::Years ? m_year - DecadeOf(m_year) + 1 : m_month - 1; }

// A year counts as soon as one of its months does. Without the hook, every year within the limits
// is reachable. The hook may be asked twelve times here, so painting the years can take up to 144
// calls.
bool YearView::isYearReachable(int year) const
{
    if (year < kFirstYear || year > kLastYear) return false;
    if (!m_hooks.isMonthReachable) return true;
    for (int month = 1; month <= 12; ++month) {
        if (m_hooks.isMonthReachable(year, month)) return true;
    }
    return false;
}

bool YearView::isCellReachable(int cell) const
{
    // A closed view has no reachable cell, so pickCell() does nothing then, even for a valid
    // number.
    if (cell < 0 || cell >= kCells || m_zoom == Zoom::Closed) return false;
    const int year = cellYear(cell);
    if (m_zoom == Zoom::Years) return isYearReachable(year);
    if (year < kFirstYear || year > kLastYear) return false;
    return !m_hooks.isMonthReachable || m_hooks.isMonthReachable(year, cellMonth(cell));
}

// Capped at a third of the height so that a small widget keeps room for its cells: at a height of
// 90, a title of 33 shrinks to 30.
QRect YearView::titleRect() const { return QRect(0, 0, width(), std::min(m_look.titleHeight, height() / 3)); }

QRect YearView::cellRect(int cell) const
{
    const QRect title = titleRect();
    // QRect::bottom() is the last row inside the title, hence the 1 to reach the first row below
    // it.
    const int top = title.bottom() + 1;
    const int gridHeight = height() - top;
    int column = cell % kColumns;
    const int row = cell / kColumns;
    // Only the drawn column is mirrored; the cell number keeps its reading order. Painting, mouse
    // hits and screen readers all go through this method and so agree.
    if (layoutDirection() == Qt::RightToLeft) column = kColumns - 1 - column;
    // Leftover pixels go to the first columns and rows, so the cells fill the view exactly.
    const auto edge = [](int total, int parts, int index) { return total * index / parts; };
    // Each cell ends where the next begins, so there are no gaps or overlaps: a width of 250 gives
    // the edges 0, 62, 125, 187 and 250.
    const int left = edge(width(), kColumns, column);
    const int right = edge(width(), kColumns, column + 1);
    const int cellTop = top + edge(gridHeight, kRows, row);
    const int cellBottom = top + edge(gridHeight, kRows, row + 1);
    return QRect(left, cellTop, right - left, cellBottom - cellTop);
}

QString YearView::cellName(int cell) const
{
    if (m_zoom == Zoom::Years) return YearText(locale(), cellYear(cell));
    return locale().standaloneMonthName(cellMonth(cell), QLocale::LongFormat) + QLatin1Char(' ')
           + YearText(locale(), cellYear(cell));
}

QString YearView::title() const
{
    if (m_zoom == Zoom::Years) {
        const int decade = DecadeOf(m_year);
        return YearText(locale(), decade) + QStringLiteral(" \u2013 ") + YearText(locale(), decade + 9);
    }
    return YearText(locale(), m_year);
}

// Steps run in reading order. A target that is out of reach leaves the cursor where it is; there
// is no search for a reachable cell beyond it.
void YearView::move(int step)
{
    if (m_zoom == Zoom::Months) {
        // Counts months from year 0, so a step carries over into the year by itself: December 2026
        // is 24323, one more is 24324, which divides into year 2027 and remainder 0, January.
        const int page = m_year * 12 + (m_month - 1) + step;
        const int year = page / 12;
        const int month = page % 12 + 1;
        if (year < kFirstYear || year > kLastYear) return;
        if (m_hooks.isMonthReachable && !m_hooks.isMonthReachable(year, month)) return;
        m_year = year;
        m_month = month;
    } else if (m_zoom == Zoom::Years) {
        // Only the year is checked. The kept month may be out of reach in it, which pickCursor()
        // sorts out when the year is opened.
        if (!isYearReachable(m_year + step)) return;
        m_year += step;
    }
    update();
    announceCursor();
}

// Moves the cursor onto the cell and then takes the path of the Enter key. An unreachable cell
// changes nothing.
void YearView::pickCell(int cell)
{
    if (!isCellReachable(cell)) return;
    if (m_zoom == Zoom::Years) {
        m_year = cellYear(cell);
    } else {
        m_month = cellMonth(cell);
    }
    pickCursor();
}

void YearView::pickCursor()
{
    if (m_zoom == Zoom::Years) {
        // A year opens its months, the cursor on the month it was on, or the nearest reachable one.
        for (int distance = 0; distance < 12; ++distance) {
            // The earlier month is tried first and wins a tie: from May the order is May, April,
            // June, March, July. Distances up to 11 cover the whole year from any month.
            for (const int month : {m_month - distance, m_month + distance}) {
                if (month >= 1 && month <= 12 && (!m_hooks.isMonthReachable || m_hooks.isMonthReachable(m_year, month))) {
                    m_month = month;
                    // The opened year becomes the one that Escape returns to after a later zoom
                    // out.
                    m_monthsYear = m_year;
                    showZoom(Zoom::Months);
                    return;
                }
            }
        }
        // No month of this year can be reached, so the years stay on show.
        return;
    }
    // A refused month keeps the view open on it: the user picks another or goes back.
    if (m_hooks.pickMonth && m_hooks.pickMonth(m_year, m_month)) close();
}

// The child numbers sent are cell numbers, which YearViewAccessible::child() takes as its index;
// the two must stay in step.
void YearView::announceCursor()
{
    if (!QAccessible::isActive() || m_zoom == Zoom::Closed) return;
    QAccessibleEvent selection(this, QAccessible::SelectionAdd);
    selection.setChild(cursorCell());
    QAccessible::updateAccessibility(&selection);
    // A focus event is sent only while the view really has the keyboard, so that a screen reader
    // is not drawn away from another widget.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(cursorCell());
        QAccessible::updateAccessibility(&focus);
    }
}

void YearView::keyPressEvent(QKeyEvent* event)
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // A page is a decade in the years and twelve months in the months, so the same month of the
    // next or previous year.
    const int step = m_zoom == Zoom::Years ? 10 : 12;
    switch (event->key()) {
    // move() counts in reading order, which runs leftwards on screen in a right-to-left layout, so
    // the two arrows swap signs.
    case Qt::Key_Left: move(rightToLeft ? 1 : -1); break;
    case Qt::Key_Right: move(rightToLeft ? -1 : 1); break;
    case Qt::Key_Up:
        if (event->modifiers() & Qt::ControlModifier) {
            zoomOut(m_year, m_month);
        } else {
            // One row up. In the months this keeps the column even across a year, since twelve is
            // a multiple of four: four down from November 2026 is March 2027.
            move(-kColumns);
        }
        break;
    case Qt::Key_Down: move(kColumns); break;
    case Qt::Key_PageUp: move(-step); break;
    case Qt::Key_PageDown: move(step); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: pickCursor(); break;
    case Qt::Key_Escape: zoomIn(); break;
    // An ignored key goes on to the parent widget. The keys handled above are accepted even when
    // the cursor could not move, so they do not act on what lies beneath.
    default: event->ignore(); return;
    }
    event->accept();
}

void YearView::mousePressEvent(QMouseEvent* event)
{
    // Accepted for every button, so that a press does not pass through to the widget the view
    // covers.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (titleRect().contains(point)) {
        // The title acts as Ctrl+Up does; in the years it has no effect.
        zoomOut(m_year, m_month);
        return;
    }
    for (int cell = 0; cell < kCells; ++cell) {
        if (cellRect(cell).contains(point)) {
            pickCell(cell);
            return;
        }
    }
}

void YearView::focusInEvent(QFocusEvent* event)
{
    // The dotted frame depends on the focus, so both focus handlers repaint.
    update();
    announceCursor();
    QWidget::focusInEvent(event);
}

void YearView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void YearView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_look.face);
    const QRect title = titleRect();
    DrawEdge(painter, title.adjusted(0, 0, -1, -1), m_look.light, m_look.shadow);
    painter.setFont(m_look.titleFont);
    painter.setPen(m_look.text);
    painter.drawText(title, Qt::AlignCenter, this->title());

    painter.setFont(m_look.cellFont);
    const int cursor = cursorCell();
    for (int cell = 0; cell < kCells; ++cell) {
        // The inset leaves a strip of plain face between the edges of neighbouring cells.
        const QRect box = cellRect(cell).adjusted(1, 1, -2, -2);
        const bool isCursor = cell == cursor;
        // The neighbouring decade's years are grey, as the neighbouring months' days are.
        const bool isOutside = m_zoom == Zoom::Years && (cell == 0 || cell == kCells - 1);
        if (isCursor) {
            // Light and shadow change places for the pushed-in look, and a second edge one pixel
            // further in deepens it.
            DrawEdge(painter, box, m_look.shadow, m_look.light);
            DrawEdge(painter, box.adjusted(1, 1, -1, -1), m_look.dark, m_look.face);
        } else {
            DrawEdge(painter, box, m_look.light, m_look.shadow);
        }
        const QString text = m_zoom == Zoom::Years ? cellName(cell)
                                                   : locale().standaloneMonthName(cellMonth(cell), QLocale::ShortFormat);
        painter.setPen(isCellReachable(cell) && !isOutside ? m_look.text : m_look.greyText);
        // The text shifts by a pixel with the pushed-in face.
        const QRect textBox = isCursor ? box.translated(1, 1) : box;
        painter.drawText(textBox, Qt::AlignCenter, text);
        if (isCursor && hasFocus()) {
            painter.setPen(QPen(m_look.text, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            // drawRect() with a one-pixel pen reaches a pixel further right and down than the
            // rectangle, so 4 there matches 3 at the top left.
            painter.drawRect(box.adjusted(3, 3, -4, -4));
        }
    }
}

// The view for screen readers: a table whose cells are the months or years on show.
namespace {

class YearViewAccessible;

// Holds just a cell number and asks the view for everything else at each call, so the same object
// serves the months and the years.
class YearViewCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    YearViewCellAccessible(YearView* view, int cell) : m_view(view), m_cell(cell) {}

    // The QPointer turns null when the view is destroyed, which makes the cell invalid.
    bool isValid() const override { return m_view != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view->window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? m_view->cellName(m_cell) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const QRect local = m_view->cellRect(m_cell);
        // Accessibility rectangles are in screen coordinates, while cellRect() is in the view's
        // own.
        return QRect(m_view->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        const bool isCursor = m_view->cursorCell() == m_cell;
        state.selected = isCursor;
        state.focused = isCursor && m_view->hasFocus();
        state.disabled = !m_view->isCellReachable(m_cell);
        state.invisible = !m_view->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the table cell base lies at another address within the object than the
        // first base, and the caller gets a bare void pointer.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return m_view->cursorCell() == m_cell; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // In reading order, so column 0 is the rightmost one on screen in a right-to-left layout.
    int columnIndex() const override { return m_cell % YearView::kColumns; }
    int rowIndex() const override { return m_cell / YearView::kColumns; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<YearView> m_view;
    int m_cell;
};

class YearViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit YearViewAccessible(YearView* view) : QAccessibleWidget(view, QAccessible::Table)
    {
        for (int cell = 0; cell < YearView::kCells; ++cell) {
            // Registering hands the cell to Qt's accessibility cache, which owns it from then on;
            // the table keeps only the id, and its destructor removes the cell through that.
            m_cells[cell] = QAccessible::registerAccessibleInterface(new YearViewCellAccessible(view, cell));
        }
    }
    ~YearViewAccessible() override
    {
        for (const QAccessible::Id id : m_cells) QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because the constructor accepts nothing but a YearView.
    YearView* view() const { return static_cast<YearView*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? view()->title() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return YearView::kCells; }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < YearView::kCells ? QAccessible::accessibleInterface(m_cells[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int cell = 0; cell < YearView::kCells; ++cell) {
            if (QAccessible::accessibleInterface(m_cells[cell]) == child) return cell;
        }
        return -1;
    }
    // Takes screen coordinates. A point on the title belongs to no cell and gives null.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = view()->mapFromGlobal(QPoint(x, y));
        for (int cell = 0; cell < YearView::kCells; ++cell) {
            if (view()->cellRect(cell).contains(local)) return child(cell);
        }
        return nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // The column needs its own check: row 0, column 4 would otherwise come out as cell 4, the
        // first of the next row.
        if (row < 0 || row >= YearView::kRows || column < 0 || column >= YearView::kColumns) return nullptr;
        return child(row * YearView::kColumns + column);
    }
    // The cursor's cell is the one selected cell; a closed view has none.
    int selectedCellCount() const override { return view()->zoom() == YearView::Zoom::Closed ? 0 : 1; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        if (view()->zoom() == YearView::Zoom::Closed) return {};
        return {child(view()->cursorCell())};
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return YearView::kColumns; }
    int rowCount() const override { return YearView::kRows; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Whole rows and columns cannot be selected, so these four calls refuse.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to rebuild on the reset that showZoom() sends: the twelve cells stay, and their
    // names are worked out when asked for.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    std::array<QAccessible::Id, YearView::kCells> m_cells{};
};

}  // namespace

QAccessibleInterface* YearViewAccessibleFactory(const QString& /*className*/, QObject* object)
{
    if (auto* view = qobject_cast<YearView*>(object)) return new YearViewAccessible(view);
    // Null tells Qt that this factory does not handle the object, so it can try others.
    return nullptr;
}

}  // namespace brookvale
