// brookvale::DateEdit: a date field whose drop-down is a brookvale::CalendarWidget. The field
// holds a date or none: an empty field is no date, shown with a placeholder text, so that a NULL
// column read through CalendarDelegate stays NULL.
//
// Typing: the text is read in the format in force (displayFormat, else the locale's short
// format). Days and months may be typed with one digit or two, and the year with two digits or
// four whatever the format shows. A two-digit year yy is the year ending in yy among the hundred
// years from twoDigitYearStart() on: with the default start, 80 years before this year, typed in
// 2026 "26" is 2026, "45" is 2045 and "46" is 1946 (29 February of a year typed "00" is not read). While the text is no date the field is
// marked (textValid() false) and nothing is committed. Enter or the focus leaving commits a date
// typed: one outside the range, one the date filter refuses, or one the veto refuses, restores
// the text of the held date and emits dateRefused.
//
// The drop-down button, Alt+Down and F4 open the calendar below the field (above it where the
// screen has no room below, beside it where neither has room, and moved along to stay on the
// field's screen), showing the field's date
// (today, or the range's nearest day, while there is none) with the focus on it. A click on a day or
// Enter there picks the date (asking the veto) and closes the popup; Escape, F4, Alt+Up or a click outside
// close it and change nothing; the click outside does nothing else. The popup's own moves ask the field's veto too.
#pragma once

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

#include <brookvale/calendarwidget.h>
#include <brookvale/export.h>

class QLineEdit;
class QToolButton;

namespace brookvale {

/// A date field whose drop-down is a CalendarWidget, holding a date or none (see above).
class BROOKVALE_WIDGET_EXPORT DateEdit : public QWidget {
    Q_OBJECT
    /// The held date; an invalid QDate means no date.
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
    Q_PROPERTY(bool hasDate READ hasDate NOTIFY hasDateChanged STORED false)
    /// Empty: the locale's short format.
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat NOTIFY displayFormatChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText)
    Q_PROPERTY(int twoDigitYearStart READ twoDigitYearStart WRITE setTwoDigitYearStart)
    Q_PROPERTY(bool textValid READ textValid NOTIFY textValidChanged STORED false)
    /// What the popup calendar takes from the field.
    Q_PROPERTY(brookvale::CalendarWidget::FirstDayOfWeek firstDayOfWeek READ firstDayOfWeek WRITE setFirstDayOfWeek)
    Q_PROPERTY(QDate minimumDate READ minimumDate WRITE setMinimumDate)
    Q_PROPERTY(QDate maximumDate READ maximumDate WRITE setMaximumDate)
    Q_PROPERTY(bool todayMarked READ isTodayMarked WRITE setTodayMarked)
    Q_PROPERTY(bool weekNumbersShown READ weekNumbersShown WRITE setWeekNumbersShown)
    Q_PROPERTY(brookvale::CalendarWidget::WeekNumbering weekNumbering READ weekNumbering WRITE setWeekNumbering)
    Q_PROPERTY(bool paletteColors READ paletteColors WRITE setPaletteColors)

public:
    /// Why a typed or set date was not taken.
    enum RefusalReason : int {
        OutOfRange,  ///< before minimumDate or after maximumDate
        Vetoed,      ///< a handler of aboutToChangeDate refused it
        Unavailable  ///< the date filter refuses it
    };
    Q_ENUM(RefusalReason)

    /// No date, the locale's short format.
    explicit DateEdit(QWidget* parent = nullptr);
    ~DateEdit() override;

    QDate date() const;  ///< invalid while hasDate() is false
    /// True while the field holds a date.
    bool hasDate() const;

    /// The format set for showing and reading dates; empty for the locale's short format.
    QString displayFormat() const;
    void setDisplayFormat(const QString& format);
    /// The format in force: displayFormat, or the locale's short format.
    QString effectiveFormat() const;
    /// Shown while the field is empty; by default the format in force.
    QString placeholderText() const;
    void setPlaceholderText(const QString& text);
    /// The first of the hundred years a two-digit year is read in.
    int twoDigitYearStart() const;
    /// Kept within the years 100..9900, so that every two-digit year stays inside the calendar's.
    void setTwoDigitYearStart(int year);
    /// The date `text` reads as in the format in force, or an invalid QDate; no range check.
    QDate dateFromText(const QString& text) const;
    /// False while the text is neither empty nor a date.
    bool textValid() const;

    /// The popup's first weekday, as CalendarWidget::firstDayOfWeek; a number outside the enum changes nothing.
    CalendarWidget::FirstDayOfWeek firstDayOfWeek() const;
    void setFirstDayOfWeek(CalendarWidget::FirstDayOfWeek day);
    /// As the calendar's: 1 January 100 to 31 December 9999 by default, a minimum after the maximum
    /// moves the maximum up to it. A held date left outside moves to the nearest date inside.
    QDate minimumDate() const;
    void setMinimumDate(const QDate& date);
    QDate maximumDate() const;
    void setMaximumDate(const QDate& date);
    /// Both ends at once; an invalid end changes nothing.
    void setDateRange(const QDate& minimum, const QDate& maximum);
    /// Whether the popup frames today, as CalendarWidget::isTodayMarked.
    bool isTodayMarked() const;
    void setTodayMarked(bool marked);
    /// Whether the popup shows week numbers, as CalendarWidget::weekNumbersShown.
    bool weekNumbersShown() const;
    void setWeekNumbersShown(bool shown);
    /// How the popup numbers its weeks, as CalendarWidget::setWeekNumbering.
    CalendarWidget::WeekNumbering weekNumbering() const;
    /// A number outside the enum changes nothing.
    void setWeekNumbering(CalendarWidget::WeekNumbering rule);
    /// Days the user cannot pick, as CalendarWidget::setDateFilter: the popup draws them
    /// unavailable and passes over them, and a date typed or set that the filter refuses is not
    /// taken (dateRefused with Unavailable). The date already held stays, as does a stored date
    /// shown through CalendarDelegate: the filter is a rule for choosing, not for what is kept.
    /// An empty function clears it; one that throws refuses nothing.
    void setDateFilter(std::function<bool(QDate)> filter);
    /// Whether the date filter lets `date` be chosen (true without a filter).
    bool isDateAvailable(const QDate& date) const;
    /// Whether the popup takes every color from the palette, as CalendarWidget::paletteColors.
    bool paletteColors() const;
    void setPaletteColors(bool on);

    /// The field's text.
    QLineEdit* lineEdit() const;
    /// The button that opens the popup.
    QToolButton* dropDownButton() const;
    /// The popup's calendar, created on first use; visible only while the popup is open.
    CalendarWidget* calendarPopup() const;
    /// True while the popup is open.
    bool isPopupShown() const;

    /// Wide enough for a date in the format in force, and the button.
    QSize sizeHint() const override;

public Q_SLOTS:
    /// A valid date inside the range goes through the veto (dateRefused when it does not pass);
    /// an invalid QDate clears the field, also through the veto.
    void setDate(const QDate& date);
    /// Clears the field (no date), through the veto.
    void clear();
    /// Opens the popup on the field's date (today, or the range's nearest day, while there is none).
    void showPopup();
    /// Closes the popup, changing nothing.
    void hidePopup();

Q_SIGNALS:
    /// After every change of the held date; `previous` is invalid when there was none.
    void dateChanged(QDate date, QDate previous);
    /// Before every change of the held date, whoever asks for it, and before every move of the
    /// popup's calendar: set *accept to false to refuse `date` (invalid: clearing). Connect directly.
    void aboutToChangeDate(QDate date, bool* accept);
    /// When the field comes to hold no date, and when it holds one again.
    void hasDateChanged(bool hasDate);
    /// A date typed or set was not taken: the field shows the held date again.
    void dateRefused(QDate date, brookvale::DateEdit::RefusalReason reason);
    /// When textValid changes.
    void textValidChanged(bool valid);
    /// When displayFormat changes.
    void displayFormatChanged(const QString& format);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class CalendarDelegate;
    /// As the calendar's: a stored date shown without the veto; one it cannot show is no date.
    void showStoredDate(const QDate& date);
    QDate storedDateShown(const QDate& date) const;

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brookvale
