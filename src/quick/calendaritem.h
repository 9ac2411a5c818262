// Calendar, the QML type of the module Brookvale.Calendar: the month-view calendar control as a
// Qt Quick item. It sites one control on the Qt Quick host (host/quick) and turns the control's
// automation properties and events into QML properties and signals, as brookvale::CalendarWidget
// does for widgets: every date change, from the user or from code, goes through the control's own
// path, so the veto, the clamping and the repaint are the control's, and each change signal comes
// from the control's notice of the change, whichever way it came.
//
// Dates are JavaScript Dates at local midnight (QDateTime here): Qt 6.4 gives QML a QDate as
// midnight UTC and reads a Date back in local time, which moves a date bound two ways by a day
// west of Greenwich. Any Date of the day is taken as that day; an invalid Date means no date.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QJSValue>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantMap>

#include <memory>

#include "platform/export.h"

namespace bv {
class QuickControlHost;
}

namespace brookvale {

// What a veto asks about: a handler that sets `accepted` to false refuses it. Valid while its
// signal is delivered, as Qt Quick's own input events are.
class BV_EXPORT CalendarVetoEvent : public QObject {
    Q_OBJECT
    // True at first; false once a handler refused, and each later handler sees it so.
    Q_PROPERTY(bool accepted READ isAccepted WRITE setAccepted)
    QML_ANONYMOUS

public:
    bool isAccepted() const { return m_isAccepted; }
    void setAccepted(bool accepted) { m_isAccepted = accepted; }

protected:
    explicit CalendarVetoEvent(bool accepted);

private:
    bool m_isAccepted;
};

// The date veto's event: `date` is the day offered.
class BV_EXPORT CalendarDateEvent : public brookvale::CalendarVetoEvent {
    Q_OBJECT
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    QML_NAMED_ELEMENT(CalendarDateEvent)
    QML_UNCREATABLE("A CalendarDateEvent comes with Calendar.aboutToChangeDate.")

public:
    CalendarDateEvent(const QDateTime& date, bool accepted) : CalendarVetoEvent(accepted), m_date(date) {}

    QDateTime date() const { return m_date; }

private:
    QDateTime m_date;
};

// The selection veto's event: the range offered (`start`, `end`; for a range still open the
// same day), or in MultipleDates mode its days (`dates`, a JavaScript array of Dates in order;
// then `start` and `end` are the first and last). Nothing picked: invalid ends, no days.
class BV_EXPORT CalendarSelectionEvent : public brookvale::CalendarVetoEvent {
    Q_OBJECT
    Q_PROPERTY(QDateTime start READ start CONSTANT)
    Q_PROPERTY(QDateTime end READ end CONSTANT)
    Q_PROPERTY(QJSValue dates READ dates CONSTANT)
    QML_NAMED_ELEMENT(CalendarSelectionEvent)
    QML_UNCREATABLE("A CalendarSelectionEvent comes with Calendar.aboutToChangeSelection.")

public:
    CalendarSelectionEvent(const QDateTime& start, const QDateTime& end, const QJSValue& dates)
        : CalendarVetoEvent(true), m_start(start), m_end(end), m_dates(dates)
    {
    }

    QDateTime start() const { return m_start; }
    QDateTime end() const { return m_end; }
    QJSValue dates() const { return m_dates; }

private:
    QDateTime m_start;
    QDateTime m_end;
    QJSValue m_dates;
};

class BV_EXPORT CalendarItem : public QQuickItem {
    Q_OBJECT
    // The picked date; an invalid Date (or undefined) means no date, see setDate.
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    // False while the calendar holds no date; never written by itself.
    Q_PROPERTY(bool hasDate READ hasDate NOTIFY hasDateChanged)
    Q_PROPERTY(FirstDayOfWeek firstDayOfWeek READ firstDayOfWeek WRITE setFirstDayOfWeek NOTIFY firstDayOfWeekChanged)
    Q_PROPERTY(DayNameFormat dayNameFormat READ dayNameFormat WRITE setDayNameFormat NOTIFY dayNameFormatChanged)
    Q_PROPERTY(QFont dayFont READ dayFont WRITE setDayFont NOTIFY dayFontChanged)
    Q_PROPERTY(QFont dayNameFont READ dayNameFont WRITE setDayNameFont NOTIFY dayNameFontChanged)
    Q_PROPERTY(QColor dayColor READ dayColor WRITE setDayColor NOTIFY dayColorChanged)
    Q_PROPERTY(QColor dayNameColor READ dayNameColor WRITE setDayNameColor NOTIFY dayNameColorChanged)
    Q_PROPERTY(bool navigationButtonsShown READ navigationButtonsShown WRITE setNavigationButtonsShown
                   NOTIFY navigationButtonsShownChanged)
    Q_PROPERTY(bool monthReadOnly READ isMonthReadOnly WRITE setMonthReadOnly NOTIFY monthReadOnlyChanged)
    Q_PROPERTY(bool yearReadOnly READ isYearReadOnly WRITE setYearReadOnly NOTIFY yearReadOnlyChanged)
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked NOTIFY lockedChanged)
    // Options beyond the designed control, all off by default.
    Q_PROPERTY(bool pageKeysMoveMonths READ pageKeysMoveMonths WRITE setPageKeysMoveMonths
                   NOTIFY pageKeysMoveMonthsChanged)
    Q_PROPERTY(QDateTime minimumDate READ minimumDate WRITE setMinimumDate NOTIFY dateRangeChanged)
    Q_PROPERTY(QDateTime maximumDate READ maximumDate WRITE setMaximumDate NOTIFY dateRangeChanged)
    Q_PROPERTY(bool todayMarked READ isTodayMarked WRITE setTodayMarked NOTIFY todayMarkedChanged)
    Q_PROPERTY(bool weekNumbersShown READ weekNumbersShown WRITE setWeekNumbersShown NOTIFY weekNumbersShownChanged)
    Q_PROPERTY(WeekNumbering weekNumbering READ weekNumbering WRITE setWeekNumbering NOTIFY weekNumberingChanged)
    // Off by default (the classic system colors); on, the system colors the control paints with
    // come from the item's QML palette, followed as it changes.
    Q_PROPERTY(bool paletteColors READ paletteColors WRITE setPaletteColors NOTIFY paletteColorsChanged)
    // Without the bar the grid takes its room.
    Q_PROPERTY(bool navigationBarVisible READ isNavigationBarVisible WRITE setNavigationBarVisible
                   NOTIFY navigationBarVisibleChanged)
    // The names of days and months, the first weekday (with UseSystem) and the week numbers follow
    // it; by default the user's locale. Set it with Qt.locale("de_DE").
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY localeChanged)
    // A function of a Date (local midnight) that answers false for a day that is never available:
    // it is drawn and treated as a day outside the date range. Anything else (null, undefined)
    // makes every day available; a call that throws leaves that day available.
    Q_PROPERTY(QJSValue dateFilter READ dateFilter WRITE setDateFilter NOTIFY dateFilterChanged)
    // Several months at once, as the widget's monthsShown: columns by rows, at most 12 months (each
    // side 1..4); the first month, top left (top right when mirrored), has the navigation bar and
    // is yearShown/monthShown. The implicit size grows by columns and rows. Out of range: clamped.
    Q_PROPERTY(QSize monthsShown READ monthsShown WRITE setMonthsShown NOTIFY monthsShownChanged)
    // The (first) month on show, 1..12, and its year.
    Q_PROPERTY(int yearShown READ yearShown NOTIFY currentPageChanged)
    Q_PROPERTY(int monthShown READ monthShown NOTIFY currentPageChanged)
    // What the user picks, as the widget's selectionMode: SingleDate (the default) picks the
    // date; in the other modes `date` is the focus day the keys move from, and the pick is the
    // selection below. A change of mode starts with nothing picked.
    Q_PROPERTY(SelectionMode selectionMode READ selectionMode WRITE setSelectionMode NOTIFY selectionModeChanged)
    // In Range mode the most days a range may span; 0 (the default) sets no limit.
    Q_PROPERTY(int maximumRangeLength READ maximumRangeLength WRITE setMaximumRangeLength
                   NOTIFY maximumRangeLengthChanged)
    // The first and last day of the range (Range and Week modes), invalid Dates while none is
    // picked; an invalid end with a valid start is a range still open, which the next click or
    // rangeEnd closes. Each can be bound to a property of its own.
    Q_PROPERTY(QDateTime rangeStart READ rangeStart WRITE setRangeStart NOTIFY selectionChanged)
    Q_PROPERTY(QDateTime rangeEnd READ rangeEnd WRITE setRangeEnd NOTIFY selectionChanged)
    // Every picked day, a JavaScript array of Dates in order: the range's or week's days, the
    // set's, the date in SingleDate mode (while there is one), none in NoSelection mode. Each
    // read is a new array of its own. Written, it is setSelectedDates.
    Q_PROPERTY(QJSValue selectedDates READ selectedDates WRITE setSelectedDates NOTIFY selectedDatesChanged)
    QML_NAMED_ELEMENT(Calendar)

public:
    // Every enumeration has a fixed type, so that a number outside it from QML is a value to
    // refuse rather than undefined.
    // The weekday of the left-most column; UseSystem follows the user's locale.
    enum FirstDayOfWeek : int { UseSystem, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
    Q_ENUM(FirstDayOfWeek)
    // "M", "Mon" or "Monday".
    enum DayNameFormat : int { Short, Medium, Long };
    Q_ENUM(DayNameFormat)
    // What lies under a point, as hitTest answers.
    enum Area : int { Navigation, DayNames, Dates, Unknown, WeekNumbers };
    Q_ENUM(Area)
    // As brookvale::CalendarWidget::WeekNumbering.
    enum WeekNumbering : int { Iso8601, Locale };
    Q_ENUM(WeekNumbering)
    // As brookvale::CalendarWidget::SelectionMode, with the same values.
    enum SelectionMode : int { SingleDate, NoSelection, Range, MultipleDates, Week };
    Q_ENUM(SelectionMode)

    // Today's date, the locale's first weekday, 8 pt of the default sans-serif family, 232 x 176.
    explicit CalendarItem(QQuickItem* parent = nullptr);
    ~CalendarItem() override;

    QDateTime date() const;  // invalid while hasDate is false
    // A valid date in the years 100..9999 goes through the control: the veto is asked, and
    // dateChanged follows when it is taken. One outside those years changes nothing. An invalid
    // Date leaves the control showing what it showed, and the calendar holds no date until the
    // user picks one or code sets one.
    void setDate(const QDateTime& date);
    bool hasDate() const;

    FirstDayOfWeek firstDayOfWeek() const;
    void setFirstDayOfWeek(FirstDayOfWeek day);
    DayNameFormat dayNameFormat() const;
    void setDayNameFormat(DayNameFormat format);
    QFont dayFont() const;
    void setDayFont(const QFont& font);
    QFont dayNameFont() const;
    void setDayNameFont(const QFont& font);
    QColor dayColor() const;
    void setDayColor(const QColor& color);  // an invalid color changes nothing
    QColor dayNameColor() const;
    void setDayNameColor(const QColor& color);
    bool navigationButtonsShown() const;
    void setNavigationButtonsShown(bool shown);
    bool isMonthReadOnly() const;
    void setMonthReadOnly(bool readOnly);
    bool isYearReadOnly() const;
    void setYearReadOnly(bool readOnly);
    bool isLocked() const;
    void setLocked(bool locked);
    bool pageKeysMoveMonths() const;
    QSize monthsShown() const;
    void setMonthsShown(const QSize& months);
    void setPageKeysMoveMonths(bool on);
    QDateTime minimumDate() const;
    void setMinimumDate(const QDateTime& date);
    QDateTime maximumDate() const;
    void setMaximumDate(const QDateTime& date);
    bool isTodayMarked() const;
    void setTodayMarked(bool marked);
    bool weekNumbersShown() const;
    void setWeekNumbersShown(bool shown);
    WeekNumbering weekNumbering() const;
    void setWeekNumbering(WeekNumbering rule);
    bool paletteColors() const;
    void setPaletteColors(bool on);
    bool isNavigationBarVisible() const;
    void setNavigationBarVisible(bool visible);
    QLocale locale() const;
    void setLocale(const QLocale& locale);
    QJSValue dateFilter() const;
    void setDateFilter(const QJSValue& filter);
    int yearShown() const;
    int monthShown() const;
    SelectionMode selectionMode() const;
    void setSelectionMode(SelectionMode mode);  // a number outside the enum changes nothing
    int maximumRangeLength() const;
    void setMaximumRangeLength(int days);  // a negative number is taken as 0
    QDateTime rangeStart() const;
    void setRangeStart(const QDateTime& start);
    QDateTime rangeEnd() const;
    void setRangeEnd(const QDateTime& end);
    QJSValue selectedDates() const;

    // The month on show moves as the bar moves it: the date keeps its day where the month has it
    // (else the month's last), within the date range and the filter, through the veto.
    Q_INVOKABLE void showNextMonth();
    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextYear();
    Q_INVOKABLE void showPreviousYear();
    Q_INVOKABLE void showToday();
    // The selected date is always on show; kept for callers of the widget's API.
    Q_INVOKABLE void showSelectedDate();
    Q_INVOKABLE void setCurrentPage(int year, int month);

    // The dates the user can reach, as the widget's setDateRange.
    Q_INVOKABLE void setDateRange(const QDateTime& minimum, const QDateTime& maximum);
    // Per day number 1..31, in every month; false for a day outside that range. The setters do
    // not repaint, so a caller changing many days calls refresh() after.
    Q_INVOKABLE bool dayBold(int day) const;
    Q_INVOKABLE void setDayBold(int day, bool bold);
    Q_INVOKABLE bool dayItalic(int day) const;
    Q_INVOKABLE void setDayItalic(int day, bool italic);
    Q_INVOKABLE void refresh();
    // A marked date, as the widget's setDateTextFormat: an object with any of "foreground" and
    // "background" (colors), "bold", "italic", "underline" (booleans) and "toolTip" (the words a
    // screen reader says after the date); an empty object unmarks the date, an invalid date
    // unmarks every date.
    Q_INVOKABLE void setDateTextFormat(const QDateTime& date, const QVariantMap& format);
    Q_INVOKABLE QVariantMap dateTextFormat(const QDateTime& date) const;
    // The control's own hit test at a point of the item: {area, date, month}; date is set for
    // Dates and for WeekNumbers (the day a click there selects), month (the first day of the month
    // under the point) wherever a month is. Outside the item, Unknown.
    Q_INVOKABLE QVariantMap hitTest(qreal x, qreal y) const;
    // The control's About box, in a window of its own; returns once it has closed.
    Q_INVOKABLE void about();
    // The control's property pages are Qt Widgets pages: in a QML application this throws the
    // error "Property pages are not available in this host".
    Q_INVOKABLE void showPropertyPages();

    // The range (Range and Week modes): {start, end}, both invalid Dates while none is picked.
    Q_INVOKABLE QVariantMap selectedRange() const;
    // Picks a range through aboutToChangeSelection, its ends in either order, as the widget's
    // setSelectedRange: in Range mode both ends days the user could pick and at most
    // maximumRangeLength days; in Week mode the ends' weeks whole. Invalid ends pick nothing.
    // Returns whether the calendar took it.
    Q_INVOKABLE bool setSelectedRange(const QDateTime& start, const QDateTime& end);
    // In MultipleDates mode picks exactly these days (an array of Dates) through
    // aboutToChangeSelection; days the user could not pick, and what is not a Date, are left out.
    Q_INVOKABLE bool setSelectedDates(const QJSValue& dates);
    // Nothing picked, through aboutToChangeSelection; the date is not touched.
    Q_INVOKABLE void clearSelection();

    // For in-tree tests and tools: the Qt Quick host of the sited control; not a stable API.
    bv::QuickControlHost& controlHost() const;

Q_SIGNALS:
    // After every change of the date; `previous` is invalid when the calendar held no date.
    void dateChanged(QDateTime date, QDateTime previous);
    // The veto, before every change, whoever asks for it: set event.accepted to false to refuse.
    void aboutToChangeDate(brookvale::CalendarDateEvent* event);
    void hasDateChanged(bool hasDate);
    // After a click or a double click (after the date it selected, if any, changed): the day
    // clicked, or an invalid Date when the click was on no day the user can pick.
    void clicked(QDateTime date);
    void doubleClicked(QDateTime date);
    // Return or Enter on the grid, or a double click on the selected day: the date is chosen.
    void activated(QDateTime date);
    void firstDayOfWeekChanged();
    void dayNameFormatChanged();
    void dayFontChanged();
    void dayNameFontChanged();
    void dayColorChanged();
    void dayNameColorChanged();
    void navigationButtonsShownChanged();
    void monthReadOnlyChanged();
    void yearReadOnlyChanged();
    void lockedChanged();
    void pageKeysMoveMonthsChanged();
    void dateRangeChanged();
    void todayMarkedChanged();
    void weekNumbersShownChanged();
    void weekNumberingChanged();
    void paletteColorsChanged();
    void navigationBarVisibleChanged();
    void monthsShownChanged();
    void localeChanged();
    void dateFilterChanged();
    // After the date moved into another month.
    void currentPageChanged(int year, int month);
    void selectionModeChanged();
    void maximumRangeLengthChanged();
    // After every change of the picked days (not of the date in SingleDate mode: dateChanged),
    // and when a range still open is closed on the day it began.
    void selectionChanged();
    // After selectionChanged, and in SingleDate mode after the date changed or went.
    void selectedDatesChanged();
    // The selection's veto, before every change of the picked days, whoever asks for it (the
    // mouse, the keys, a binding, a call): set event.accepted to false to refuse it.
    void aboutToChangeSelection(brookvale::CalendarSelectionEvent* event);

protected:
    void classBegin() override;
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brookvale
