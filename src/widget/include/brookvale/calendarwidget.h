/// @class brookvale::CalendarWidget
/// brookvale::CalendarWidget: the month-view calendar control as a Qt widget. It sites one
/// control in the Brookvale container and turns the control's automation properties and events
/// into Qt properties and signals; every date change, from the user or from code, goes through
/// the control's own path, so the veto, the clamping and the repaint are the control's.
#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QSize>
#include <QTextCharFormat>
#include <QWidget>

#include <functional>
#include <memory>

#include <brookvale/export.h>

namespace brookvale {

class BROOKVALE_WIDGET_EXPORT CalendarWidget : public QWidget {
    Q_OBJECT
    /// The picked date. An invalid QDate means "no date": see setDate.
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
    /// False while the widget holds no date (after a NULL from a model); never written by itself.
    Q_PROPERTY(bool hasDate READ hasDate NOTIFY hasDateChanged STORED false)
    /// The weekday of the left-most column (UseSystem by default); see setFirstDayOfWeek.
    Q_PROPERTY(FirstDayOfWeek firstDayOfWeek READ firstDayOfWeek WRITE setFirstDayOfWeek NOTIFY firstDayOfWeekChanged)
    /// How the day names above the grid are written (Medium by default).
    Q_PROPERTY(DayNameFormat dayNameFormat READ dayNameFormat WRITE setDayNameFormat NOTIFY dayNameFormatChanged)
    /// The font of the day numbers; see setDayFont.
    Q_PROPERTY(QFont dayFont READ dayFont WRITE setDayFont NOTIFY dayFontChanged)
    /// The font of the day names; see setDayFont.
    Q_PROPERTY(QFont dayNameFont READ dayNameFont WRITE setDayNameFont NOTIFY dayNameFontChanged)
    /// The color of the day numbers of the shown month; see setDayColor.
    Q_PROPERTY(QColor dayColor READ dayColor WRITE setDayColor NOTIFY dayColorChanged)
    /// The color of the day names; see setDayColor.
    Q_PROPERTY(QColor dayNameColor READ dayNameColor WRITE setDayNameColor NOTIFY dayNameColorChanged)
    /// Whether the navigation bar shows its previous and next buttons (on by default).
    Q_PROPERTY(bool navigationButtonsShown READ navigationButtonsShown WRITE setNavigationButtonsShown
                   NOTIFY navigationButtonsShownChanged)
    /// Whether the user is kept from changing the month in the bar's month list (off by default).
    Q_PROPERTY(bool monthReadOnly READ isMonthReadOnly WRITE setMonthReadOnly NOTIFY monthReadOnlyChanged)
    /// Whether the user is kept from changing the year in the bar's year box (off by default).
    Q_PROPERTY(bool yearReadOnly READ isYearReadOnly WRITE setYearReadOnly NOTIFY yearReadOnlyChanged)
    /// Whether the user is kept from changing the date at all (off by default); see setLocked.
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked NOTIFY lockedChanged)
    // Options beyond the designed control, all off by default.
    /// Whether PageUp and PageDown move a month (off by default); see setPageKeysMoveMonths.
    Q_PROPERTY(bool pageKeysMoveMonths READ pageKeysMoveMonths WRITE setPageKeysMoveMonths
                   NOTIFY pageKeysMoveMonthsChanged)
    /// The earliest date the user can reach (1 January 100 by default); see setMinimumDate.
    Q_PROPERTY(QDate minimumDate READ minimumDate WRITE setMinimumDate NOTIFY dateRangeChanged)
    /// The latest date the user can reach (31 December 9999 by default); see setMinimumDate.
    Q_PROPERTY(QDate maximumDate READ maximumDate WRITE setMaximumDate NOTIFY dateRangeChanged)
    /// Whether today's cell is framed (off by default); see setTodayMarked.
    Q_PROPERTY(bool todayMarked READ isTodayMarked WRITE setTodayMarked NOTIFY todayMarkedChanged)
    /// Whether a column of week numbers is shown (off by default); see setWeekNumbersShown.
    Q_PROPERTY(bool weekNumbersShown READ weekNumbersShown WRITE setWeekNumbersShown NOTIFY weekNumbersShownChanged)
    /// How the week numbers count (Iso8601 by default); see WeekNumbering.
    Q_PROPERTY(WeekNumbering weekNumbering READ weekNumbering WRITE setWeekNumbering NOTIFY weekNumberingChanged)
    /// Whether the colors come from the widget's palette; off by default (the classic system
    /// colors); see setPaletteColors.
    Q_PROPERTY(bool paletteColors READ paletteColors WRITE setPaletteColors NOTIFY paletteColorsChanged)
    /// Whether the navigation bar is shown. On by default; off, the day names and the grid take
    /// the bar's room.
    Q_PROPERTY(bool navigationBarVisible READ isNavigationBarVisible WRITE setNavigationBarVisible
                   NOTIFY navigationBarVisibleChanged)
    /// What the user picks: one date (the default, the designed calendar), nothing, a range, any
    /// set of days, or whole weeks.
    Q_PROPERTY(SelectionMode selectionMode READ selectionMode WRITE setSelectionMode NOTIFY selectionModeChanged)
    /// In Range mode, the most days a range may span; 0 (the default) sets no limit.
    Q_PROPERTY(int maximumRangeLength READ maximumRangeLength WRITE setMaximumRangeLength
                   NOTIFY maximumRangeLengthChanged)
    /// The first and last day of the range (Range and Week modes); invalid while none is picked.
    /// An invalid end is a range still open. A QDataWidgetMapper maps one property per widget:
    /// bind a range to two columns with CalendarDelegate::setRangeEndColumn.
    Q_PROPERTY(QDate rangeStart READ rangeStart WRITE setRangeStart NOTIFY selectionChanged DESIGNABLE false STORED false)
    /// \copydoc rangeStart
    Q_PROPERTY(QDate rangeEnd READ rangeEnd WRITE setRangeEnd NOTIFY selectionChanged DESIGNABLE false STORED false)
    /// Off by default; see setYearViewEnabled.
    Q_PROPERTY(bool yearViewEnabled READ isYearViewEnabled WRITE setYearViewEnabled NOTIFY yearViewEnabledChanged)
    /// How many months are shown at once, as columns (width) by rows (height); 1 x 1 by default.
    /// See setMonthsShown.
    Q_PROPERTY(QSize monthsShown READ monthsShown WRITE setMonthsShown NOTIFY monthsShownChanged)

public:
    // The enums of properties are plain enums: Qt Designer saves their values as
    // "brookvale::CalendarWidget::Monday", and uic writes that into C++ as it stands. Each has int
    // for its type, so that any number a form file or setProperty hands over is a value the setter
    // can look at (and refuse) before anything uses it.

    /// The weekday of the left-most column; UseSystem follows the user's locale.
    enum FirstDayOfWeek : int {
        UseSystem,  ///< the first weekday of the widget's locale
        Sunday,     ///< Sunday
        Monday,     ///< Monday
        Tuesday,    ///< Tuesday
        Wednesday,  ///< Wednesday
        Thursday,   ///< Thursday
        Friday,     ///< Friday
        Saturday    ///< Saturday
    };
    Q_ENUM(FirstDayOfWeek)
    /// "M", "Mon" or "Monday".
    enum DayNameFormat : int {
        Short,   ///< one letter, "M"
        Medium,  ///< the abbreviated name, "Mon"
        Long     ///< the full name, "Monday"
    };
    Q_ENUM(DayNameFormat)
    /// What lies under a point of the widget.
    enum class Area {
        Navigation,  ///< the navigation bar: its buttons, month list and year box
        DayNames,    ///< the band of day names
        Dates,       ///< a day of the grid
        Unknown,     ///< nothing of the calendar (outside it, or a date outside the years 100..9999)
        WeekNumbers  ///< the column of week numbers
    };
    Q_ENUM(Area)
    /// What hitTest found under a point.
    struct HitResult {
        Area area{Area::Unknown};  ///< what lies there
        QDate date;  ///< for Area::Dates; for Area::WeekNumbers the day a click there selects
        /// The first day of the month shown where the point lies (with several months shown, the
        /// month of that panel); invalid outside every month.
        QDate month;
    };
    /// Iso8601: weeks from Monday, week 1 holds the year's first Thursday. Locale: ISO 8601 where
    /// the locale's week starts on Monday; elsewhere weeks from the first column's weekday, week 1
    /// the one holding 1 January. A row shows the number of the week its Thursday is in (ISO) or
    /// of the week it is (Locale).
    enum WeekNumbering : int {
        Iso8601,  ///< ISO 8601 weeks
        Locale    ///< the locale's weeks
    };
    Q_ENUM(WeekNumbering)
    /// What a click, a key and the calls below pick.
    enum SelectionMode : int {
        /// One date, the date property: the designed calendar, exactly.
        SingleDate,
        /// The grid shows and navigates (the date is the focus day), and picks nothing.
        NoSelection,
        /// A span of days: a click starts it, a second click or Shift+click ends it, a drag spans
        /// it, Shift with the arrows, Home, End and the page keys extends it from where it began.
        Range,
        /// Any days: a click picks one alone, Ctrl+click and Ctrl+Space add or remove one, Space
        /// picks the focus day alone.
        MultipleDates,
        /// Whole weeks by the week-number rule: a click, a key or a week number picks its week.
        Week
    };
    Q_ENUM(SelectionMode)

    ///@{
    /// Today's date, the locale's first weekday, 8 pt of the default sans-serif family.
    explicit CalendarWidget(QWidget* parent = nullptr);
    ~CalendarWidget() override;
    ///@}

    QDate date() const;  ///< The date property; invalid while hasDate() is false.
    bool hasDate() const;  ///< The hasDate property: false while the widget holds no date.

    ///@{
    /// The enum setters refuse a number outside their enum: the property keeps its value.
    FirstDayOfWeek firstDayOfWeek() const;
    void setFirstDayOfWeek(FirstDayOfWeek day);
    DayNameFormat dayNameFormat() const;
    void setDayNameFormat(DayNameFormat format);
    ///@}
    ///@{
    /// The widget gives the control a font object of its own; size in points at 96 dpi. A size the
    /// control's fonts cannot take (above 2048 points, not above 0, no number) changes nothing.
    /// Until they are set here (or on the property pages), both follow a font set on the widget or
    /// an ancestor, or by a style sheet (the day names bold), once the event loop runs after the
    /// change (at once for a font the widget is made with); with none, or with only the
    /// application's default font, they are the designed 8 pt of the default sans-serif family.
    QFont dayFont() const;
    void setDayFont(const QFont& font);
    QFont dayNameFont() const;
    void setDayNameFont(const QFont& font);
    ///@}
    ///@{
    /// The color the control draws with: a system color reference (from a saved form or the
    /// property pages) reads as the system color it stands for. An invalid QColor changes nothing.
    QColor dayColor() const;
    void setDayColor(const QColor& color);
    QColor dayNameColor() const;
    void setDayNameColor(const QColor& color);
    ///@}
    ///@{
    /// The navigationButtonsShown, monthReadOnly and yearReadOnly properties: what of the
    /// navigation bar the user can use.
    bool navigationButtonsShown() const;
    void setNavigationButtonsShown(bool shown);
    bool isMonthReadOnly() const;
    void setMonthReadOnly(bool readOnly);
    bool isYearReadOnly() const;
    void setYearReadOnly(bool readOnly);
    ///@}
    ///@{
    /// While locked the user cannot change the date; code still can.
    bool isLocked() const;
    void setLocked(bool locked);
    ///@}
    ///@{
    /// When on, every color of the picture comes from this widget's palette, followed as it changes
    /// (a dark theme): faces and frames from Button, Light, Dark and Shadow, the day and day-name
    /// texts from ButtonText unless dayColor or dayNameColor was set (in code, in Designer or on the
    /// property pages), neighbouring and unavailable days from the disabled Text, the selected day
    /// on Highlight in HighlightedText, the today frame in Highlight. Each palette text is made
    /// readable on its face (a contrast of at least 4.5:1), moved towards black or white as far as
    /// that needs. dayColor and dayNameColor read back as they were set.
    bool paletteColors() const;
    void setPaletteColors(bool on);
    ///@}
    ///@{
    /// Without the bar (its buttons, month list and year box) the day names move to the top and
    /// the grid takes the bar's height; the keys and the calls below still move the month.
    bool isNavigationBarVisible() const;
    void setNavigationBarVisible(bool visible);
    /// Whether the user can zoom out to a year view for long jumps.
    bool isYearViewEnabled() const;
    /// When on, Ctrl+Up, or a click on the bar's face between its two buttons (beside or around
    /// the month list and the year box, which keep their own clicks), lays the twelve months of
    /// the shown year over the calendar; Ctrl+Up there, or a click on its title, shows twelve
    /// years: the decade of the shown year and a year either side. The arrows move a cell (Up
    /// and Down a row of four), PageUp and PageDown a year or a decade, past the edges of the
    /// cells on show; Enter or a click picks, Escape goes back one level and changes nothing. A
    /// year picked shows its months; a month picked shows that month as setCurrentPage does
    /// (the day kept, clamped to the month's length, within the date range and the filter,
    /// through the veto) and closes the view, which stays open when the veto refuses. Months and
    /// years wholly outside the date range are grey and cannot be reached. Screen readers meet
    /// the view as a table of three rows by four columns named after the year or the decade,
    /// whose cells are named "March 2026" or "2026". Turning the option off closes an open view.
    /// While the widget is locked the view does not open.
    void setYearViewEnabled(bool enabled);
    ///@}

    /// The months shown at once: width columns by height rows, 1 x 1 (the classic calendar) by
    /// default. Each month has its own day names and grid, the first (top-left, top-right right to
    /// left) the navigation bar, the others their month's name and year; days of the neighbouring
    /// months are left blank. The date is always in one of the months shown: a change that stays
    /// in them leaves them where they are, one that leaves them scrolls them just enough, and the
    /// bar's buttons move them and the date by a month. The bar, currentPageChanged, yearShown and
    /// monthShown are those of the first month shown. Each side 1..4 and at most 12 months: other
    /// sizes are brought into that (the columns first, then fewer rows). The size hints grow with
    /// the months.
    QSize monthsShown() const;
    /// \copydoc monthsShown
    void setMonthsShown(const QSize& months);

    /// The selection mode. In every mode but SingleDate, date() is the focus day (the one the
    /// keys move from, under the focus frame), which moves through the date veto as always, and
    /// the pick is the selection below; a change of mode starts with nothing picked. A number
    /// outside the enum changes nothing.
    SelectionMode selectionMode() const;
    /// \copydoc selectionMode
    void setSelectionMode(SelectionMode mode);
    /// The longest range in days, 0 for no limit; a negative number is taken as 0. It limits the
    /// next pick: the user's extension stops at it, a longer setSelectedRange is refused.
    int maximumRangeLength() const;
    /// \copydoc maximumRangeLength
    void setMaximumRangeLength(int days);
    /// The range (Range and Week modes): first and last day, both invalid while none is picked.
    QPair<QDate, QDate> selectedRange() const;
    /// Picks a range, its ends in either order, through aboutToChangeSelection. In Range mode both
    /// ends must be days the user could pick (within the date range, not refused by the date
    /// filter) and the range at most maximumRangeLength days; days between may be refused by the
    /// filter: they stay drawn and read as unavailable. In Week mode the weeks of both ends are
    /// taken whole. Returns whether the range was taken; another mode takes nothing. Invalid
    /// dates clear the selection.
    bool setSelectedRange(const QDate& start, const QDate& end);
    /// rangeStart and rangeEnd, one at a time, as a model binds them: a valid start with an
    /// invalid end is a range still open (the start alone, the next click ends it).
    QDate rangeStart() const;
    /// \copydoc rangeStart
    void setRangeStart(const QDate& start);
    /// \copydoc rangeStart
    QDate rangeEnd() const;
    /// \copydoc rangeStart
    void setRangeEnd(const QDate& end);
    /// Every picked day in order: the date in SingleDate mode (while the widget holds one), the
    /// days of the range or week, the set's days; none in NoSelection mode.
    QList<QDate> selectedDates() const;
    /// In MultipleDates mode, picks exactly these days through aboutToChangeSelection; days the
    /// user could not pick are left out. Returns whether it was taken.
    bool setSelectedDates(const QList<QDate>& dates);
    /// Nothing picked, through aboutToChangeSelection (SingleDate's date is not touched).
    void clearSelection();

    ///@{
    /// The month on show, which is always the month of the selected date (or of the date shown
    /// while the widget holds none); with several months shown, the first of them.
    int yearShown() const;
    int monthShown() const;
    ///@}

    ///@{
    /// Per day number 1..31, in every month; false for a day outside that range. The setters do not
    /// repaint (as the control's members), so a caller changing many days calls refresh() after;
    /// refresh() also reads the date filter again.
    bool dayBold(int day) const;
    void setDayBold(int day, bool bold);
    bool dayItalic(int day) const;
    void setDayItalic(int day, bool italic);
    void refresh();
    ///@}

    ///@{
    /// PageUp and PageDown move a month, Shift+PageUp and Shift+PageDown a year, through the veto.
    bool pageKeysMoveMonths() const;
    void setPageKeysMoveMonths(bool on);
    ///@}
    ///@{
    /// The dates the user can reach, inclusive; by default 1 January 100 to 31 December 9999. A
    /// date outside the years 100..9999 is taken as the nearest of them and an invalid one changes
    /// nothing; a minimum after the maximum moves the maximum up to it, and the other way round.
    /// No route leads outside: clicks there do nothing, keys and the navigation bar stop at the
    /// edge (a month step lands on the nearest date inside), setDate refuses it. A range that
    /// leaves the date out moves it to the nearest date inside, through the veto and dateChanged.
    /// A handler of the veto may change the range: a move the new range leaves out does not happen.
    QDate minimumDate() const;
    void setMinimumDate(const QDate& date);
    QDate maximumDate() const;
    void setMaximumDate(const QDate& date);
    void setDateRange(const QDate& minimum, const QDate& maximum);
    ///@}
    /// Days that are never available (weekends, holidays): a day the filter returns false for is
    /// drawn and behaves as a day outside the date range, and screen readers hear "unavailable"
    /// in its description. The bar's steps, the month list, the year box and the month keys land
    /// on the nearest available day of the target month (ties to the earlier), the day and week
    /// keys, Home and End pass over refused days in their direction. A filter that refuses the
    /// date moves it so, through the veto and dateChanged; an empty function clears the filter.
    /// Call refresh() when the rule itself changes. The veto still has the last word. A filter
    /// that throws refuses nothing.
    void setDateFilter(std::function<bool(QDate)> filter);
    ///@{
    /// A frame around today's cell, also among the neighbouring months' days: dark red, solid, two
    /// pixels inside the cell, so that it stands beside the dotted focus frame and the pushed look.
    bool isTodayMarked() const;
    void setTodayMarked(bool marked);
    ///@}
    ///@{
    /// Marked dates (holidays, appointments), kept across months: the format's foreground,
    /// background, bold, italic and underline; what it leaves unset follows the calendar. The
    /// foreground applies to the shown month's days (the neighbouring months' stay grey), the
    /// selected day keeps its pushed colors, and in the shown month the per-day setDayBold and
    /// setDayItalic, where set, win over the format's bold and italic. An empty format unmarks the
    /// date; an invalid date unmarks every date. Dates outside the years 100..9999 are ignored.
    void setDateTextFormat(const QDate& date, const QTextCharFormat& format);
    QTextCharFormat dateTextFormat(const QDate& date) const;
    QMap<QDate, QTextCharFormat> dateTextFormat() const;
    ///@}
    ///@{
    /// A column of week numbers left of the grid (right of it, right to left), one cell wide: the
    /// day cells narrow to make room. hitTest reports Area::WeekNumbers there, and a click selects
    /// that week's first day in the shown month (within the date range).
    bool weekNumbersShown() const;
    void setWeekNumbersShown(bool shown);
    WeekNumbering weekNumbering() const;
    void setWeekNumbering(WeekNumbering rule);
    ///@}
    // With layoutDirection() Qt::RightToLeft, set or inherited (an Arabic or Hebrew application),
    // the calendar mirrors: the first weekday in the rightmost column under its name, the week
    // numbers right of the grid, the previous-month button at the right edge of the bar pointing
    // right, the month list beside it and the year box left of the list, and the Left and Right
    // keys stepping the way they point. Texts themselves are not mirrored.
    //
    // The widget's locale() (set on it, inherited from its parent, or the default when the widget
    // was made) gives the month and day names, the digits of the day and week numbers, the first
    // weekday while firstDayOfWeek is UseSystem, the Locale week numbering and the names screen
    // readers hear; a change of it repaints.

    /// The control's own hit test, for the widget's present size (also one given while hidden); a
    /// point outside the widget, or one whose date would leave the years 100..9999, is Area::Unknown.
    HitResult hitTest(QPoint point) const;

    /// The control's property pages (Appearance, Font, Color), modal, applied to this widget.
    void showPropertyPages();
    /// The same, with the frame placed over `dialogParent` (a form editor runs them on a hidden copy).
    void showPropertyPages(QWidget* dialogParent);
    /// The window the control is sited in (for accessibility and Designer support): a child of
    /// this widget covering it, whose children are the control's navigation widgets.
    QWidget* controlWindow() const;
    /// The control's icon, the picture its About box shows, for tools that list the widget.
    static QIcon calendarIcon();

    ///@{
    /// The designed 232 x 176, and larger where the texts need it: the day numbers in the day font,
    /// the day names of the format (and locale) in the day-name font, the week numbers. At a size a
    /// layout gives that is too small for the names, they are drawn in the next shorter format
    /// (the abbreviated names, then the short ones), never cut; the minimum is the size at which
    /// the short names fit, at least 116 x 88. The day-name band grows with its font.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    ///@}

public Q_SLOTS:
    /// A valid date in the years 100..9999 goes through the control: the veto is asked, and
    /// dateChanged follows when it is taken. A valid date outside those years changes nothing.
    /// An invalid QDate (what a NULL model value becomes) leaves the control showing the month it
    /// showed with no day drawn selected (nor reported selected to screen readers; the focus frame
    /// stays on the day the keys move from), and the widget holds no date: date() is invalid and
    /// hasDate() false until the user picks a date (a click on any day, the framed one included, a
    /// key or the navigation bar) or code sets one. Qt's own delegate cannot hand a NULL string to this property (the
    /// conversion fails and the previous row's date would stay): bind with CalendarDelegate
    /// (calendardelegate.h), which sets no date for a NULL and never writes one back.
    void setDate(const QDate& date);

    ///@{
    /// What the navigation bar does, by a call: each moves the date as the bar's buttons, the
    /// month list and the year box move it, keeping the day (clamped to the month's length, and
    /// within the date range), through the veto; the focus stays where it is. setCurrentPage with
    /// a month outside 1..12 or a year outside 100..9999 changes nothing. showToday shows today's
    /// month that way, the day kept; showSelectedDate shows the selected date's month, which is
    /// already on show, so it changes nothing.
    void showNextMonth();
    void showPreviousMonth();
    void showNextYear();
    void showPreviousYear();
    void showToday();
    void showSelectedDate();
    void setCurrentPage(int year, int month);
    ///@}

Q_SIGNALS:
    /// After every change of the date; `previous` is invalid when the widget held no date.
    void dateChanged(QDate date, QDate previous);
    /// The veto, before every change, whoever asks for it: set *accept to false to refuse `date`.
    /// A signal with a reply pointer, as QWidget::nativeEvent answers through `result`, so that any
    /// number of parties (a form, a validator, a tool) can take part without subclassing, and the
    /// answer is in before anything changes. Connect directly (the default within one thread): a
    /// queued connection would answer too late. *accept starts true, false once a party refused.
    void aboutToChangeDate(QDate date, bool* accept);
    /// When the widget comes to hold no date, and when it holds one again; after dateChanged. A
    /// handler that changes the date again makes no notice that the state then takes back: the
    /// last notice heard is always what hasDate() says.
    void hasDateChanged(bool hasDate);
    ///@{
    /// After a click or a double click on the calendar (after the date it selected, if any,
    /// changed): the day clicked, or an invalid date when the click was not on a day the user can
    /// pick (the bar, the day names, a day outside the date range or refused by the date filter).
    /// A week number is the day a click on it selects.
    void clicked(QDate date);
    void doubleClicked(QDate date);
    ///@}
    /// Return or Enter on the grid, or a double click on the selected day: the date is chosen.
    void activated(QDate date);
    /// After the month on show changed, after dateChanged.
    void currentPageChanged(int year, int month);
    ///@{
    /// The notify signal of the property of its name, after each change of it; dateRangeChanged
    /// is both minimumDate's and maximumDate's.
    void firstDayOfWeekChanged(brookvale::CalendarWidget::FirstDayOfWeek day);
    void dayNameFormatChanged(brookvale::CalendarWidget::DayNameFormat format);
    void dayFontChanged(const QFont& font);
    void dayNameFontChanged(const QFont& font);
    void dayColorChanged(const QColor& color);
    void dayNameColorChanged(const QColor& color);
    void navigationButtonsShownChanged(bool shown);
    void monthReadOnlyChanged(bool readOnly);
    void yearReadOnlyChanged(bool readOnly);
    void lockedChanged(bool locked);
    void pageKeysMoveMonthsChanged(bool on);
    void dateRangeChanged(QDate minimum, QDate maximum);
    void todayMarkedChanged(bool marked);
    void weekNumbersShownChanged(bool shown);
    void weekNumberingChanged(brookvale::CalendarWidget::WeekNumbering rule);
    void paletteColorsChanged(bool on);
    void navigationBarVisibleChanged(bool visible);
    ///@}
    /// After the selection mode changed.
    void selectionModeChanged(brookvale::CalendarWidget::SelectionMode mode);
    /// After maximumRangeLength changed.
    void maximumRangeLengthChanged(int days);
    /// After every change of the picked days (not of the date in SingleDate mode: dateChanged).
    void selectionChanged();
    /// The veto of a new selection, before it is taken, whoever asks for it: the range it would be
    /// (`start`, `end`, invalid for none) or, in MultipleDates mode, its days (`dates`; then
    /// `start` and `end` are their first and last). Set *accept to false to refuse it; connect
    /// directly, as aboutToChangeDate.
    void aboutToChangeSelection(QDate start, QDate end, const QList<QDate>& dates, bool* accept);
    /// After yearViewEnabled changed.
    void yearViewEnabledChanged(bool enabled);
    /// After monthsShown changed.
    void monthsShownChanged(const QSize& months);

protected:
    ///@{
    /// QWidget's handlers: the control follows the size, the palette, the font, the locale, the
    /// layout direction and the enabled state, and takes the keys it answers to.
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    ///@}
    /// The focus lies on the control's own widgets; when it leaves all of them the widget receives
    /// a FocusOut too, so that item delegates see their editor lose the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CalendarDelegate;
    // A date read from a model: shown as stored without asking the veto, since loading a row is
    // no change the user asked for. One it cannot show (invalid, outside the years 100..9999 or
    // the date range) leaves the widget with no date.
    void showStoredDate(const QDate& date);
    // What showStoredDate shows of `date`: the date itself, or an invalid QDate for no date.
    QDate storedDateShown(const QDate& date) const;
    // A range read from a model, without the veto: `start` alone is a range still open; the
    // focus day moves to `start` as showStoredDate moves it. One the calendar could not take
    // (an invalid start, an end it refuses) leaves nothing picked.
    void showStoredRange(const QDate& start, const QDate& end);

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brookvale
