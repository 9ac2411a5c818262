/*
 * Implements a date field: a line edit and a drop-down button, with a calendar in a popup that is
 * created on first use. Typed text, a picked day and setDate() go through Private::change(), which
 * checks range, filter and veto before hold() stores the date, rewrites the text and signals.
 * showStoredDate() and setDateRange() call hold() directly, past the filter and the veto. Settings
 * live in Private and applyToCalendar() copies them to the calendar once it exists. The event
 * filter commits text on Enter or focus loss, opens and closes the popup by key, and gives the
 * focus back when it hides.
 */
#include "brookvale/dateedit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGuiApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace brookvale {

namespace {

// The widest range the field can hold: setDateRange() clamps both its ends to these days, and
// dateFromText() rejects a date beyond them.
const QDate kFirstDay(100, 1, 1);
const QDate kLastDay(9999, 12, 31);

// The ways a format may be typed: one digit or two for days and months, two or four for the year.
struct TypedFormat {
    QString format;
    bool twoDigitYear;
};

// Turns the display format into the looser formats a text is parsed with, in the order to try
// them. "dd/MM/yyyy" gives "d/M/yy" and then "d/M/yyyy"; a text with a four-digit year fails the
// first, as two digits are left over, and matches the second.
std::vector<TypedFormat> TypedFormats(const QString& format)
{
    QString loose = format;
    // The lookarounds match a run of exactly two letters, so "ddd" or "MMMM", which stand for
    // names, are kept. A single "d" or "M" reads one digit or two.
    loose.replace(QRegularExpression(QStringLiteral("(?<!d)dd(?!d)")), QStringLiteral("d"));
    loose.replace(QRegularExpression(QStringLiteral("(?<!M)MM(?!M)")), QStringLiteral("M"));
    static const QRegularExpression year(QStringLiteral("(?<!y)(yyyy|yy)(?!y)"));
    // A format without a year gives a single entry, and dateFromText() then leaves the parsed year
    // as it is.
    if (!loose.contains(year)) {
        return {{loose, false}};
    }
    QString twoDigits = loose;
    twoDigits.replace(year, QStringLiteral("yy"));
    QString fourDigits = loose;
    fourDigits.replace(year, QStringLiteral("yyyy"));
    return {{twoDigits, true}, {fourDigits, false}};
}

// The day grid among the accessible parts of a calendar's window: a table of named days.
QAccessibleInterface* TableIn(QAccessibleInterface* face, int depth = 3)
{
    // Ends the search on a missing child and bounds it: with the default depth of 3 the starting
    // face and three levels below it are looked at.
    if (!face || depth < 0) {
        return nullptr;
    }
    if (face->role() == QAccessible::Table) {
        return face;
    }
    for (int i = 0; i < face->childCount(); ++i) {
        if (QAccessibleInterface* table = TableIn(face->child(i), depth - 1)) {
            return table;
        }
    }
    return nullptr;
}

}  // namespace

// A screen reader meets the field as a combo box: its value the date in full, its parts the
// popup's day grid and the text, and "show menu" opening or closing the popup. The bus carries no
// value text of a combo box, so the date in full is also the field's own read-only text.
class DateEditAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DateEditAccessible(DateEdit* field) : QAccessibleWidget(field, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The class has two interface bases at different addresses, so the pointer must be cast to
        // the text base before it becomes a void pointer; a plain "this" would point at the wrong
        // one.
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    QString text(int startOffset, int endOffset) const override
    {
        // Offsets out of bounds are clamped rather than rejected, and a negative end means the end
        // of the text. With 10 characters, (3, -1) gives characters 3 to 9, and (8, 4) gives an
        // empty string, as the end is raised to 8.
        const QString whole = spoken(field());
        const int start = std::clamp(startOffset, 0, int(whole.size()));
        const int end = endOffset < 0 ? int(whole.size()) : std::clamp(endOffset, start, int(whole.size()));
        return whole.mid(start, end - start);
    }
    int characterCount() const override { return int(spoken(field()).size()); }
    // This text has no cursor, selection or geometry of its own, so these answers are fixed and
    // the setters do nothing. Editing is offered by the line edit, which is child 1.
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is reported as one run without attributes.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    static QAccessibleInterface* create(const QString& className, QObject* object)
    {
        // Qt asks the factories with each class name up the inheritance chain, so a subclass of
        // DateEdit is served when its base name comes up. Null leaves the object to the other
        // factories.
        auto* field = qobject_cast<DateEdit*>(object);
        return field && className == QLatin1String("brookvale::DateEdit") ? new DateEditAccessible(field) : nullptr;
    }

    static QString spoken(const DateEdit& field)
    {
        // The locale's long format is used whatever the display format is, and an empty field
        // still has words to read out. The value, the text interface and the change event in
        // hold() share this string.
        return field.hasDate() ? field.locale().toString(field.date(), QLocale::LongFormat) : DateEdit::tr("No date");
    }

    DateEdit& field() const { return *static_cast<DateEdit*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return spoken(field());
        }
        // An accessible name set by the application wins, then the label's, then the plain word
        // "Date", so the field is not left without a name.
        if (t == QAccessible::Name && field().accessibleName().isEmpty()) {
            const QString name = QAccessibleWidget::text(t);  // a label's buddy text
            return name.isEmpty() ? DateEdit::tr("Date") : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = field().isPopupShown();
        state.collapsed = !state.expanded;
        state.editable = true;
        // The line edit is the field's focus proxy and holds the keyboard focus, so the state is
        // read from it.
        state.focused = field().lineEdit()->hasFocus();
        return state;
    }

    int childCount() const override { return 2; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0) {
            // Asking for this child creates the popup if it does not exist yet, without showing
            // it. The result is null if no table is found in it.
            CalendarWidget* calendar = field().calendarPopup();
            return TableIn(QAccessible::queryAccessibleInterface(calendar->controlWindow()));
        }
        return index == 1 ? QAccessible::queryAccessibleInterface(field().lineEdit()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* face) const override
    {
        // Compares with what child() returns, so this too can create the popup. Null and unknown
        // faces give -1.
        for (int i = 0; i < childCount(); ++i) {
            if (face && child(i) == face) {
                return i;
            }
        }
        return -1;
    }

    // A client's "grab focus" comes as the widget's own focus action, kept beside the popup's.
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // Both actions toggle the popup; other names, such as the focus action, go to the base
        // class.
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (field().isPopupShown()) {
            field().hidePopup();
        } else {
            field().showPopup();
        }
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        // These keys must stay among those that isPopupKey() accepts.
        if (action == showMenuAction()) {
            return {QStringLiteral("Alt+Down"), QStringLiteral("F4")};
        }
        return action == pressAction() ? QStringList{} : QAccessibleWidget::keyBindingsForAction(action);
    }
};

// Text that reads as a date, or none, is acceptable; anything else is on its way to one.
class DateTextValidator : public QValidator {
public:
    // The cast only lets the field be the QObject parent, which deletes the validator with it; the
    // field is read through the const reference.
    explicit DateTextValidator(const DateEdit& field) : QValidator(const_cast<DateEdit*>(&field)), field(field) {}

    State validate(QString& input, int&) const override
    {
        // Invalid is never returned, so no keystroke is blocked while a date is half typed. Text
        // of spaces alone counts as no date.
        const QString text = input.trimmed();
        return text.isEmpty() || field.dateFromText(text).isValid() ? Acceptable : Intermediate;
    }

private:
    const DateEdit& field;
};

class DateEdit::Private {
public:
    explicit Private(DateEdit& q) : q(q) {}

    DateEdit& q;
    QLineEdit* edit = nullptr;
    QToolButton* button = nullptr;
    // The popup and its calendar are created together by createPopup() and are null until then.
    QFrame* popup = nullptr;
    CalendarWidget* calendar = nullptr;
    // Null when the field has no date. Only hold() writes it, which keeps the text, the signals
    // and the accessible value in step with it.
    QDate held;
    QString format;
    QString placeholder;
    // First year of the 100-year window for two-digit years. With a current year of 2025 it is
    // 1945, so the window runs to 2044.
    int twoDigitYearStart = QDate::currentDate().year() - 80;
    // The validity last reported, kept so that textValidChanged is emitted only when it flips.
    bool textValid = true;
    bool opening = false;  // the popup's date set to show the field's: not a move to ask about
    QPoint lastPress;

    // Kept here because they can be set before there is a calendar to take them.
    CalendarWidget::FirstDayOfWeek firstDay = CalendarWidget::UseSystem;
    QDate minimum = kFirstDay;
    QDate maximum = kLastDay;
    bool todayMarked = false;
    bool weekNumbers = false;
    CalendarWidget::WeekNumbering weekNumbering = CalendarWidget::Iso8601;
    bool paletteColors = false;
    std::function<bool(QDate)> filter;

    QString textOf(const QDate& date) const { return date.isValid() ? q.locale().toString(date, q.effectiveFormat()) : QString(); }

    bool inRange(const QDate& date) const { return date.isValid() && date >= minimum && date <= maximum; }

    void showHeld()
    {
        // Overwrites whatever is in the edit, so typed text that was not committed is lost.
        edit->setText(textOf(held));
        edit->setModified(false);
        edit->setPlaceholderText(placeholder.isEmpty() ? q.effectiveFormat() : placeholder);
        // Needed besides the textChanged connection, since setting the same text emits no signal
        // although a new format or palette may call for new marking.
        markText();
    }

    void markText()
    {
        const bool valid = edit->hasAcceptableInput();
        // A style sheet can match [dateInvalid="true"]; the palette marks it without one.
        edit->setProperty("dateInvalid", !valid);
        // Starts from the field's own palette each time, so the red goes away once the text is
        // acceptable again.
        QPalette palette = q.palette();
        if (!valid) {
            palette.setColor(QPalette::Text, QColor(0xc0, 0x00, 0x00));
        }
        edit->setPalette(palette);
        if (std::exchange(textValid, valid) != valid) {
            emit q.textValidChanged(valid);
        }
    }

    // Every change of the held date: from the user, from code, from a model.
    void hold(const QDate& date)
    {
        // The date is stored before the text is rewritten from it, and both are done before any
        // signal, so a slot finds the field in its new state. hasDateChanged follows only when the
        // field goes from no date to a date or back.
        const QDate previous = std::exchange(held, date);
        showHeld();
        if (previous != date) {
            QAccessibleValueChangeEvent spokenChange(&q, DateEditAccessible::spoken(q));
            QAccessible::updateAccessibility(&spokenChange);
            emit q.dateChanged(date, previous);
            if (previous.isValid() != date.isValid()) {
                emit q.hasDateChanged(date.isValid());
            }
        }
    }

    // A change asked for by the user or by code: the range, then the veto.
    bool change(const QDate& date)
    {
        // Nothing to ask or signal, but the text is still rewritten: the same date typed in a
        // shorter form returns to the display format.
        if (date == held) {
            showHeld();
            return true;
        }
        // A null date clears the field and skips the range and the filter; only the veto below can
        // stop it.
        if (date.isValid() && !inRange(date)) {
            refuse(date, OutOfRange);
            return false;
        }
        if (date.isValid() && !q.isDateAvailable(date)) {
            refuse(date, Unavailable);
            return false;
        }
        bool accept = true;
        // The answer is read from a local variable right after the emit, so only a directly
        // connected slot can veto.
        emit q.aboutToChangeDate(date, &accept);
        if (!accept) {
            refuse(date, Vetoed);
            return false;
        }
        hold(date);
        return true;
    }

    void refuse(const QDate& date, RefusalReason reason)
    {
        // The held date is put back in the text before the signal, so a slot that reacts to it
        // sees no trace of the refused one.
        showHeld();
        emit q.dateRefused(date, reason);
    }

    // Enter, or the focus leaving: a text the user changed, read as a date or as none.
    void commitText()
    {
        const QString text = edit->text().trimmed();
        // Text that still shows the held date must not be parsed again, since a "yy" format drops
        // the century: a held 1900 shown as "00" would come back as 2000 in a window from 1945 to
        // 2044.
        if (text == textOf(held)) {
            return;
        }
        if (text.isEmpty()) {
            change(QDate());
            return;
        }
        const QDate date = q.dateFromText(text);
        // Text that cannot be read stays in the edit, marked as invalid, and the held date is
        // unchanged.
        if (date.isValid()) {
            change(date);
        }
    }

    void applyToCalendar()
    {
        // Setters can call this at any time; calendarPopup() calls it again after creating the
        // calendar, so earlier settings are not lost.
        if (!calendar) {
            return;
        }
        calendar->setFirstDayOfWeek(firstDay);
        calendar->setDateRange(minimum, maximum);
        calendar->setTodayMarked(todayMarked);
        calendar->setWeekNumbersShown(weekNumbers);
        calendar->setWeekNumbering(weekNumbering);
        calendar->setPaletteColors(paletteColors);
        calendar->setLocale(q.locale());
        popup->setLayoutDirection(q.layoutDirection());
    }

    void createPopup()
    {
        popup = new QFrame(&q, Qt::Popup);
        popup->setFrameStyle(QFrame::Box | QFrame::Plain);
        popup->setAttribute(Qt::WA_WindowPropagation);
        // The press that closes the popup is not passed on to what lies under it; otherwise a
        // press on the drop-down button would close the popup and open it again.
        popup->setAttribute(Qt::WA_NoMouseReplay);
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(1, 1, 1, 1);
        calendar = new CalendarWidget(popup);
        calendar->setYearViewEnabled(true);  // long jumps, as to a date of birth
        layout->addWidget(calendar);
        calendar->installEventFilter(&q);
        // An event filter sees only the events of the object it is installed on, and keys and
        // presses go to the calendar's inner widgets, so each of them is watched.
        for (QWidget* child : calendar->findChildren<QWidget*>()) {
            child->installEventFilter(&q);
        }
        popup->installEventFilter(&q);
        QObject::connect(calendar, &CalendarWidget::aboutToChangeDate, &q, [this](QDate date, bool* accept) {
            // Listeners of the field are asked about moves in the popup too, unless another slot
            // has already refused or the field itself is moving the date.
            if (!opening && *accept) {
                emit q.aboutToChangeDate(date, accept);
            }
        });
        QObject::connect(calendar, &CalendarWidget::clicked, &q, [this] {
            const CalendarWidget::HitResult hit = calendar->hitTest(lastPress);
            // Picks only if the press was on a day and that day is now the calendar's date. A
            // click on any other area, or on a day the calendar did not take, leaves the popup
            // open.
            if (hit.area == CalendarWidget::Area::Dates && hit.date == calendar->date()) {
                pick();
            }
        });
    }

    void pick()
    {
        const QDate date = calendar->date();
        // Hidden first, so that slots called by change() run with the popup gone and the focus
        // back in the text.
        q.hidePopup();
        change(date);
    }

    // Below the field; above it when there is no room below; beside it (after it in the reading
    // direction, else before it) when neither has room; where nothing has room, on the side with
    // more room, kept on the screen over the field. Always on the screen the field is on, at the
    // field's leading edge as far as the screen allows.
    void placePopup()
    {
        const QRect field(q.mapToGlobal(QPoint(0, 0)), q.size());
        const QSize size = popup->sizeHint();
        QScreen* screen = QGuiApplication::screenAt(field.center());
        if (!screen) {
            screen = q.screen();
        }
        // Without a screen the room is the popup's own size at the field's corner, so the clamps
        // below place the popup there.
        const QRect room = screen ? screen->availableGeometry() : QRect(field.topLeft(), size);
        const bool rightToLeft = q.layoutDirection() == Qt::RightToLeft;
        // QRect's right() and bottom() are the last pixel inside, hence each "+ 1" below. With the
        // room ending at 1079 and the field at 1039, 40 rows are free and the popup starts at
        // 1040.
        const int below = room.bottom() - field.bottom();
        const int above = field.top() - room.top();
        const int after = rightToLeft ? field.left() - room.left() : room.right() - field.right();
        const int before = rightToLeft ? room.right() - field.right() : field.left() - room.left();
        // The outer max lets the left or top edge win when the popup is larger than the room, a
        // case where std::clamp would get crossed bounds. In a room from 0 to 799, a popup 300
        // wide meant for 600 goes to 500.
        const auto clampX = [&](int x) { return std::max(room.left(), std::min(x, room.right() + 1 - size.width())); };
        const auto clampY = [&](int y) { return std::max(room.top(), std::min(y, room.bottom() + 1 - size.height())); };
        const int leading = rightToLeft ? field.right() + 1 - size.width() : field.left();
        const int afterX = rightToLeft ? field.left() - size.width() : field.right() + 1;
        const int beforeX = rightToLeft ? field.right() + 1 : field.left() - size.width();
        QPoint at;
        if (below >= size.height()) {
            at = {clampX(leading), field.bottom() + 1};
        } else if (above >= size.height()) {
            at = {clampX(leading), field.top() - size.height()};
        } else if (after >= size.width() || before >= size.width()) {
            at = {after >= size.width() ? afterX : beforeX, clampY(field.top())};
        } else {
            at = {clampX(leading), clampY(above > below ? field.top() - size.height() : field.bottom() + 1)};
        }
        if (screen) {
            popup->setScreen(screen);
        }
        popup->setGeometry(QRect(at, size));
    }

    bool isPopupKey(const QKeyEvent& key) const
    {
        // F4 counts with any modifier, the arrows only with Alt. The same test opens the popup
        // from the text and closes it from the calendar.
        return key.key() == Qt::Key_F4 ||
               ((key.key() == Qt::Key_Down || key.key() == Qt::Key_Up) && (key.modifiers() & Qt::AltModifier));
    }
};

DateEdit::DateEdit(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(*this))
{
    // The static runs the installation once, when the first field is constructed; the comma
    // expression only gives it a value to hold.
    static const bool accessible = (QAccessible::installFactory(&DateEditAccessible::create), true);
    Q_UNUSED(accessible);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->edit = new QLineEdit(this);
    d->edit->setValidator(new DateTextValidator(*this));
    d->edit->installEventFilter(this);
    layout->addWidget(d->edit);
    d->button = new QToolButton(this);
    d->button->setArrowType(Qt::DownArrow);
    // A press on the button leaves the focus in the text, so it does not commit what is being
    // typed.
    d->button->setFocusPolicy(Qt::NoFocus);
    d->button->setAccessibleName(tr("Open the calendar"));
    layout->addWidget(d->button);
    setFocusProxy(d->edit);
    setFocusPolicy(d->edit->focusPolicy());
    setAttribute(Qt::WA_InputMethodEnabled);
    connect(d->button, &QToolButton::clicked, this, &DateEdit::showPopup);
    connect(d->edit, &QLineEdit::textChanged, this, [this] { d->markText(); });
    d->showHeld();
}

DateEdit::~DateEdit() = default;

QDate DateEdit::date() const { return d->held; }

bool DateEdit::hasDate() const { return d->held.isValid(); }

QString DateEdit::displayFormat() const { return d->format; }

void DateEdit::setDisplayFormat(const QString& format)
{
    if (std::exchange(d->format, format) != format) {
        d->showHeld();
        emit displayFormatChanged(format);
    }
}

QString DateEdit::effectiveFormat() const
{
    // With no format set the field follows its locale, in what it shows as well as in what it
    // parses.
    return d->format.isEmpty() ? locale().dateFormat(QLocale::ShortFormat) : d->format;
}

QString DateEdit::placeholderText() const { return d->placeholder; }

void DateEdit::setPlaceholderText(const QString& text)
{
    d->placeholder = text;
    d->showHeld();
}

int DateEdit::twoDigitYearStart() const { return d->twoDigitYearStart; }

void DateEdit::setTwoDigitYearStart(int year)
{
    // Keeps the whole window, from the start year to 99 years later, within the years 100 to 9999.
    d->twoDigitYearStart = std::clamp(year, 100, 9900);
    d->markText();
}

QDate DateEdit::dateFromText(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    for (const TypedFormat& typed : TypedFormats(effectiveFormat())) {
        QDate date = locale().toDate(trimmed, typed.format);
        if (!date.isValid()) {
            continue;
        }
        if (typed.twoDigitYear) {
            const int start = d->twoDigitYearStart;
            // Moves the year into the window by its last two digits, whatever century the parser
            // chose. With a start of 1945, "44" gives (44 - 45 + 100) % 100 = 99, so 2044, and
            // "45" gives 0, so 1945. Adding 100 keeps the remainder from being negative.
            const int year = start + ((date.year() % 100 - start % 100) + 100) % 100;
            date = QDate(year, date.month(), date.day());
        }
        // Only the widest range is tested here. A date outside the field's own minimum and maximum
        // is still readable text, and change() refuses it.
        if (date.isValid() && date >= kFirstDay && date <= kLastDay) {
            return date;
        }
    }
    return {};
}

bool DateEdit::textValid() const { return d->textValid; }

CalendarWidget::FirstDayOfWeek DateEdit::firstDayOfWeek() const { return d->firstDay; }

void DateEdit::setFirstDayOfWeek(CalendarWidget::FirstDayOfWeek day)
{
    // A value outside the enumeration is ignored and the old setting kept.
    if (day < CalendarWidget::UseSystem || day > CalendarWidget::Saturday) {
        return;
    }
    d->firstDay = day;
    d->applyToCalendar();
}

QDate DateEdit::minimumDate() const { return d->minimum; }

// The other end moves along if it would be crossed: with a maximum of 31 December 2020, a minimum
// of 1 June 2021 makes both 1 June 2021. An invalid date changes nothing.
void DateEdit::setMinimumDate(const QDate& date) { setDateRange(date, std::max(d->maximum, date)); }

QDate DateEdit::maximumDate() const { return d->maximum; }

void DateEdit::setMaximumDate(const QDate& date) { setDateRange(std::min(d->minimum, date), date); }

void DateEdit::setDateRange(const QDate& minimum, const QDate& maximum)
{
    if (!minimum.isValid() || !maximum.isValid()) {
        return;
    }
    d->minimum = std::clamp(minimum, kFirstDay, kLastDay);
    // A maximum before the minimum is raised to it, leaving a range of one day. This keeps the
    // bounds in order, as the std::clamp calls that use them require.
    d->maximum = std::max(d->minimum, std::clamp(maximum, kFirstDay, kLastDay));
    if (d->held.isValid() && !d->inRange(d->held)) {
        // Moves the held date to the nearest bound without asking the filter or the veto, though
        // dateChanged is emitted.
        d->hold(std::clamp(d->held, d->minimum, d->maximum));
    }
    d->applyToCalendar();
}

bool DateEdit::isTodayMarked() const { return d->todayMarked; }

void DateEdit::setTodayMarked(bool marked)
{
    d->todayMarked = marked;
    d->applyToCalendar();
}

bool DateEdit::weekNumbersShown() const { return d->weekNumbers; }

void DateEdit::setWeekNumbersShown(bool shown)
{
    d->weekNumbers = shown;
    d->applyToCalendar();
}

CalendarWidget::WeekNumbering DateEdit::weekNumbering() const { return d->weekNumbering; }

void DateEdit::setWeekNumbering(CalendarWidget::WeekNumbering rule)
{
    if (rule != CalendarWidget::Iso8601 && rule != CalendarWidget::Locale) {
        return;
    }
    d->weekNumbering = rule;
    d->applyToCalendar();
}

void DateEdit::setDateFilter(std::function<bool(QDate)> filter)
{
    // The held date is not tested against the new filter; it stays until something changes it.
    d->filter = std::move(filter);
    if (d->calendar) {
        // The calendar asks the field, so that the field's own answer is the one both give; the
        // move of a day the filter now refuses is the popup's own, no change to ask about.
        d->opening = true;
        d->calendar->setDateFilter(d->filter ? std::function<bool(QDate)>([this](QDate date) { return isDateAvailable(date); })
                                             : std::function<bool(QDate)>());
        d->opening = false;
    }
}

bool DateEdit::isDateAvailable(const QDate& date) const
{
    if (!d->filter) {
        return true;
    }
    // An exception must not travel through Qt's event handling, so a filter that throws counts as
    // allowing the day.
    try {
        return d->filter(date);
    } catch (...) {
        return true;
    }
}

bool DateEdit::paletteColors() const { return d->paletteColors; }

void DateEdit::setPaletteColors(bool on)
{
    d->paletteColors = on;
    d->applyToCalendar();
}

QLineEdit* DateEdit::lineEdit() const { return d->edit; }

QToolButton* DateEdit::dropDownButton() const { return d->button; }

CalendarWidget* DateEdit::calendarPopup() const
{
    if (!d->popup) {
        d->createPopup();
        d->applyToCalendar();
        // applyToCalendar() does not hand over the filter, so one set before the calendar existed
        // is installed here.
        if (d->filter) {
            d->calendar->setDateFilter([this](QDate date) { return isDateAvailable(date); });
        }
    }
    return d->calendar;
}

bool DateEdit::isPopupShown() const { return d->popup && d->popup->isVisible(); }

QSize DateEdit::sizeHint() const
{
    const QSize edit = d->edit->sizeHint();
    // A date with a two-digit day and month serves as the sample, so that ordinary dates fit at
    // the hinted width.
    const int text = d->edit->fontMetrics().horizontalAdvance(locale().toString(QDate(2000, 12, 28), effectiveFormat()));
    return {std::max(edit.width(), text + 16) + d->button->sizeHint().width(), edit.height()};
}

// An invalid date clears the field. A refused one leaves the old date in place and is reported by
// dateRefused.
void DateEdit::setDate(const QDate& date) { d->change(date.isValid() ? date : QDate()); }

void DateEdit::clear() { d->change(QDate()); }

namespace {

void announceExpanded(DateEdit& field)
{
    // The flags say which states changed, not their new values. Those are read from state(), so
    // the popup must already be shown or hidden when this is called.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(&field, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void DateEdit::showPopup()
{
    if (isPopupShown() || !isEnabled()) {
        return;
    }
    CalendarWidget* calendar = calendarPopup();
    d->applyToCalendar();
    // An empty field opens on today, or on the nearest day in range. This sets only the calendar's
    // date; the field stays empty until a day is picked.
    const QDate shown = d->held.isValid() ? d->held : std::clamp(QDate::currentDate(), d->minimum, d->maximum);
    d->opening = true;
    if (d->filter) {
        calendar->refresh();  // the application's rule may have changed since
    }
    calendar->setDate(shown);
    d->opening = false;
    // Placed while still hidden, so that it does not appear elsewhere first.
    d->placePopup();
    d->popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
    announceExpanded(*this);
}

void DateEdit::hidePopup()
{
    if (isPopupShown()) {
        // The focus and the announcement are handled in eventFilter() on the Hide event, which
        // also covers the popup being closed by Qt.
        d->popup->hide();
    }
}

void DateEdit::showStoredDate(const QDate& date) { d->hold(storedDateShown(date)); }

// A stored date out of range is shown as no date rather than moved to a bound. The filter is not
// consulted.
QDate DateEdit::storedDateShown(const QDate& date) const { return d->inRange(date) ? date : QDate(); }

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->edit) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (d->isPopupKey(*key)) {
                showPopup();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The event is not consumed, so the line edit still handles Enter itself.
                d->commitText();
            }
        } else if (event->type() == QEvent::FocusOut && !isPopupShown()) {
            // Not reached while the popup is up: the focus going to the calendar does not end the
            // typing.
            d->commitText();
            // Item delegates (AutoSubmit) watch the field itself for the focus leaving it.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* focus = QApplication::focusWidget();
            // The real event goes to the line edit as focus proxy, so the field is sent one of its
            // own. None is sent when a popup such as a context menu takes the focus, or when the
            // focus stays inside the field.
            if (reason != Qt::PopupFocusReason && !(focus && isAncestorOf(focus))) {
                QFocusEvent out(QEvent::FocusOut, reason);
                QCoreApplication::sendEvent(this, &out);
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (d->popup && watched == d->popup && event->type() == QEvent::Hide) {
        announceExpanded(*this);  // also when Qt closes the popup on a click outside
        // If the field was hidden along with the popup, the focus is left where it is.
        if (d->edit->isVisible()) {
            d->edit->setFocus(Qt::PopupFocusReason);
        }
    } else if (d->calendar && watched != d->popup) {
        if (event->type() == QEvent::MouseButtonPress && watched == d->calendar->controlWindow()) {
            // Kept for the clicked handler set up in createPopup(), which needs the position to
            // tell what was pressed.
            d->lastPress = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Closes without picking, so the field keeps its date wherever the calendar has moved
            // to.
            if (key->key() == Qt::Key_Escape || d->isPopupKey(*key)) {
                hidePopup();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Takes the calendar's current date. The key is consumed so that the calendar does
                // not act on it as well.
                d->pick();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        // Names of months and days, and the format when none is set, come from the locale, so the
        // text is written anew.
        d->showHeld();
        d->applyToCalendar();
    }
    QWidget::changeEvent(event);
}

}  // namespace brookvale
