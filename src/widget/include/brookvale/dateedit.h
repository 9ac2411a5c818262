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
// typed: one outside the range, or one the veto refuses, restores the text of the held date and
// emits dateRefused.
//
// The drop-down button, Alt+Down and F4 open the calendar below the field (above it where the
// screen has no room below, and moved sideways to stay on the screen), showing the field's date
// (today, or the range's nearest day, while there is none) with the focus on it. A click on a day or
// Enter there picks the date (asking the veto) and closes the popup; Escape, F4, Alt+Up or a click outside
// close it and change nothing; the click outside does nothing else. The popup's own moves ask the field's veto too.
#pragma once

#include <QDate>
#include <QWidget>

#include <memory>

#include <brookvale/calendarwidget.h>
#include <brookvale/export.h>

class QLineEdit;
class QToolButton;

namespace brookvale {

class BROOKVALE_WIDGET_EXPORT DateEdit : public QWidget {
    Q_OBJECT
    // The held date; an invalid QDate means no date.
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
    Q_PROPERTY(bool hasDate READ hasDate NOTIFY hasDateChanged STORED false)
    // Empty: the locale's short format.
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat NOTIFY displayFormatChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText)
    Q_PROPERTY(int twoDigitYearStart READ twoDigitYearStart WRITE setTwoDigitYearStart)
    Q_PROPERTY(bool textValid READ textValid NOTIFY textValidChanged STORED false)
    // What the popup calendar takes from the field.
    Q_PROPERTY(brookvale::CalendarWidget::FirstDayOfWeek firstDayOfWeek READ firstDayOfWeek WRITE setFirstDayOfWeek)
    Q_PROPERTY(QDate minimumDate READ minimumDate WRITE setMinimumDate)
    Q_PROPERTY(QDate maximumDate READ maximumDate WRITE setMaximumDate)
    Q_PROPERTY(bool todayMarked READ isTodayMarked WRITE setTodayMarked)
    Q_PROPERTY(bool weekNumbersShown READ weekNumbersShown WRITE setWeekNumbersShown)
    Q_PROPERTY(bool paletteColors READ paletteColors WRITE setPaletteColors)

public:
    // Why a typed or set date was not taken.
    enum RefusalReason : int { OutOfRange, Vetoed };
    Q_ENUM(RefusalReason)

    // No date, the locale's short format.
    explicit DateEdit(QWidget* parent = nullptr);
    ~DateEdit() override;

    QDate date() const;  // invalid while hasDate() is false
    bool hasDate() const;

    QString displayFormat() const;
    void setDisplayFormat(const QString& format);
    // The format in force: displayFormat, or the locale's short format.
    QString effectiveFormat() const;
    QString placeholderText() const;
    void setPlaceholderText(const QString& text);
    int twoDigitYearStart() const;
    // Kept within the years 100..9900, so that every two-digit year stays inside the calendar's.
    void setTwoDigitYearStart(int year);
    // The date `text` reads as in the format in force, or an invalid QDate; no range check.
    QDate dateFromText(const QString& text) const;
    bool textValid() const;

    CalendarWidget::FirstDayOfWeek firstDayOfWeek() const;
    void setFirstDayOfWeek(CalendarWidget::FirstDayOfWeek day);
    // As the calendar's: 1 January 100 to 31 December 9999 by default, a minimum after the maximum
    // moves the maximum up to it. A held date left outside moves to the nearest date inside.
    QDate minimumDate() const;
    void setMinimumDate(const QDate& date);
    QDate maximumDate() const;
    void setMaximumDate(const QDate& date);
    void setDateRange(const QDate& minimum, const QDate& maximum);
    bool isTodayMarked() const;
    void setTodayMarked(bool marked);
    bool weekNumbersShown() const;
    void setWeekNumbersShown(bool shown);
    bool paletteColors() const;
    void setPaletteColors(bool on);

    QLineEdit* lineEdit() const;
    QToolButton* dropDownButton() const;
    // The popup's calendar, created on first use; visible only while the popup is open.
    CalendarWidget* calendarPopup() const;
    bool isPopupShown() const;

    QSize sizeHint() const override;

public Q_SLOTS:
    // A valid date inside the range goes through the veto (dateRefused when it does not pass);
    // an invalid QDate clears the field, also through the veto.
    void setDate(const QDate& date);
    void clear();
    void showPopup();
    void hidePopup();

Q_SIGNALS:
    void dateChanged(QDate date, QDate previous);
    // Before every change of the held date, whoever asks for it, and before every move of the
    // popup's calendar: set *accept to false to refuse `date` (invalid: clearing). Connect directly.
    void aboutToChangeDate(QDate date, bool* accept);
    void hasDateChanged(bool hasDate);
    void dateRefused(QDate date, brookvale::DateEdit::RefusalReason reason);
    void textValidChanged(bool valid);
    void displayFormatChanged(const QString& format);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class CalendarDelegate;
    // As the calendar's: a stored date shown without the veto; one it cannot show is no date.
    void showStoredDate(const QDate& date);
    QDate storedDateShown(const QDate& date) const;

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brookvale
