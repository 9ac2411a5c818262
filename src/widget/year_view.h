// The calendar zoomed out: the twelve months of a year, or twelve years around a decade, laid
// over the widget while it is open. The view keeps only where its cursor is; what a pick does
// (the veto, the range, the filter, the clamped day) is the control's, reached through the
// hooks the widget gives it.
#pragma once

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

namespace brookvale {

class YearView : public QWidget {
    Q_OBJECT

public:
    enum class Zoom { Closed, Months, Years };
    static constexpr int kColumns = 4;
    static constexpr int kRows = 3;
    static constexpr int kCells = kColumns * kRows;

    // The colors and fonts of the control's own picture, so that the view looks like the bar.
    struct Look {
        QColor face, text, greyText, light, shadow, dark;
        QFont cellFont, titleFont;
        int titleHeight{33};  // the bar's height, where the title stands
    };
    struct Hooks {
        // Shows the month through the control; true when it is on show afterwards.
        std::function<bool(int year, int month)> pickMonth;
        // Whether any day of the month lies within the date range.
        std::function<bool(int year, int month)> isMonthReachable;
        // Where the view takes the keyboard focus back to when it closes.
        std::function<void()> closed;
    };

    YearView(QWidget* parent, Hooks hooks);

    // From the month view to the months of `year`, the cursor on `month`; from the months to the
    // years, the cursor on the year shown. Nothing beyond the years.
    void zoomOut(int year, int month);
    // One level back in without a change: years to months, months to the month view.
    void zoomIn();
    // Back to the month view at once, changing nothing.
    void close();
    void setLook(const Look& look);

    Zoom zoom() const { return m_zoom; }
    int cursorYear() const { return m_year; }
    int cursorMonth() const { return m_month; }

    // The cells of the zoom on show, row by row from the top, in reading order (mirrored in a
    // right-to-left layout only where they are drawn).
    int cellYear(int cell) const;
    int cellMonth(int cell) const;  // 0 in the years
    int cursorCell() const;
    QRect cellRect(int cell) const;
    QRect titleRect() const;
    // What screen readers hear: "March 2026", "2026"; and the title "2026", "2020 – 2029".
    QString cellName(int cell) const;
    QString title() const;
    bool isCellReachable(int cell) const;
    // Picks the cell as Enter on it would.
    void pickCell(int cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool isYearReachable(int year) const;
    // Moves the cursor by `step` months or years, when the cell it lands on can be reached.
    void move(int step);
    void pickCursor();
    void showZoom(Zoom zoom);
    void announceCursor();

    Hooks m_hooks;
    Look m_look;
    Zoom m_zoom{Zoom::Closed};
    int m_year{2000};
    int m_month{1};
    // Where Escape from the years goes back to.
    int m_monthsYear{2000};
};

// The view as a screen reader's table of 3 rows by 4 columns whose cells are named; the factory
// answers for YearView objects only.
QAccessibleInterface* YearViewAccessibleFactory(const QString& className, QObject* object);

}  // namespace brookvale
