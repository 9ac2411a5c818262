// The widget's options, each behind a check box. The holidays are a few fixed dates of the years
// around the shown month; the range runs from the 3rd of the shown month to the 2nd of the next.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaEnum>
#include <QPalette>
#include <QSize>
#include <QStringList>
#include <QStyleFactory>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <QWidget>

#include <brookvale/calendarwidget.h>

#include <cstdio>

namespace {

using brookvale::CalendarWidget;

// Marks the holidays of every year the grid can show around the date (December's grid shows
// January), so that paging into the next year finds them marked.
void MarkHolidays(CalendarWidget& calendar, bool on)
{
    calendar.setDateTextFormat(QDate(), QTextCharFormat());  // unmarks every date
    // The marks are already cleared here, so switching off, or having no date to take a year from,
    // leaves the calendar unmarked.
    if (!on || !calendar.date().isValid())
        return;
    QTextCharFormat holiday;
    holiday.setForeground(QColor(176, 0, 0));
    holiday.setBackground(QColor(255, 236, 160));
    holiday.setFontWeight(QFont::Bold);
    holiday.setToolTip("Holiday");
    const QDate shown = calendar.date();
    // For 9 December 2026 this marks 2025 to 2027, four dates a year, so 1 January 2027 is marked
    // in December's grid.
    for (int year = shown.year() - 1; year <= shown.year() + 1; ++year)
        for (const QDate& date : {QDate(year, 1, 1), QDate(year, 5, 1), QDate(year, 12, 25), QDate(year, 12, 26)})
            calendar.setDateTextFormat(date, holiday);
    // One more mark inside the date's own month, so that every month has one to show. It moves
    // with the month because each call first clears all marks.
    calendar.setDateTextFormat(QDate(shown.year(), shown.month(), 17), holiday);
}

// Works from the month of the selected date at the moment the box is toggled: in December 2026 the
// limits are 3 December 2026 (1 + 2 days) and 2 January 2027 (a month and a day on). Changing the
// date later does not move them. Switching off sets limits from the year 100 to 9999.
void LimitRange(CalendarWidget& calendar, bool on)
{
    const QDate first(calendar.date().year(), calendar.date().month(), 1);
    if (on)
        calendar.setDateRange(first.addDays(2), first.addMonths(1).addDays(1));
    else
        calendar.setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
}

// Qt's Fusion style in the dark colors applications commonly give it.
QPalette DarkPalette()
{
    // This constructor derives a whole palette from the button and window colors; the lines below
    // replace the roles that need their own.
    QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(25, 25, 25));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    // setColor without a group writes all groups, so the disabled colors must come after the
    // general Text and ButtonText or they would be overwritten.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return dark;
}

// The mode chosen on the command line, with a pick to show: from the 21st of the shown month to
// the 1st of the next (a range), or the week of the 9th.
void PickSample(CalendarWidget& calendar, QComboBox& modes, int mode)
{
    // Changing the index runs the combo box's handler, which sets the calendar's mode before the
    // tests below read it. The handler must already be connected.
    modes.setCurrentIndex(mode);
    const QDate first(calendar.yearShown(), calendar.monthShown(), 1);
    if (calendar.selectionMode() == CalendarWidget::Week)
        calendar.setSelectedRange(first.addDays(8), first.addDays(8));
    else if (calendar.selectionMode() == CalendarWidget::Range)
        calendar.setSelectedRange(first.addDays(20), first.addMonths(1));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"snapshot", "Write the calendar with every option on to PATH and quit.", "PATH"});
    parser.addOption({"right-to-left", "Lay the calendar out right to left (also in the snapshot)."});
    parser.addOption({"dark", "A dark palette (Fusion), the calendar taking every color from it."});
    parser.addOption({"locale", "The window's locale, which the calendar follows (de_DE, ar_EG, ...).", "LOCALE"});
    parser.addOption({"selection", "What the calendar picks: date, none, range, dates or week (in the snapshot: 21 "
                                   "December to 1 January, or the week of the 9th).",
                      "MODE"});
    parser.addOption({"year-view", "With --snapshot: the calendar zoomed out to the months of its year."});
    parser.addOption({"months", "Months shown at once, columns by rows: 3x1, 2x2, 4x3 (in the snapshot every option "
                                "on but the date range, which would grey the other months).",
                      "CxR"});
    // Prints the help or an error and ends the program itself for --help or an unknown option.
    parser.process(app);
    QSize months(1, 1);
    if (parser.isSet("months")) {
        const QStringList sides = parser.value("months").split('x');
        bool isColumns = false;
        bool isRows = false;
        // "3x1" gives 3 columns and 1 row. With more or fewer than two parts the flags stay false,
        // and text such as "ax2" leaves isColumns false; both end in the message below.
        if (sides.size() == 2) months = QSize(sides[0].toInt(&isColumns), sides[1].toInt(&isRows));
        if (!isColumns || !isRows) {
            std::fprintf(stderr, "--months takes columns by rows, as 3x1\n");
            return 2;
        }
    }

    QWidget window;
    if (parser.isSet("dark")) {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        // Set on the window rather than the application: the calendar and the boxes inherit it
        // once the layout makes them children. The locale below reaches them the same way.
        window.setPalette(DarkPalette());
    }
    if (parser.isSet("locale")) window.setLocale(QLocale(parser.value("locale")));
    auto* calendar = new CalendarWidget;
    calendar->setDate(QDate::currentDate());
    calendar->setMonthsShown(months);
    calendar->setPaletteColors(parser.isSet("dark"));
    auto* boxes = new QVBoxLayout;
    // Makes a check box that passes its new state to `apply`. Since toggled fires only on a
    // change, a box that starts off does not call `apply`, and the calendar keeps its own default
    // until the first click.
    const auto add = [&](const char* text, auto apply) {
        auto* box = new QCheckBox(QString::fromUtf8(text));
        QObject::connect(box, &QCheckBox::toggled, calendar, [calendar, apply](bool on) { apply(*calendar, on); });
        boxes->addWidget(box);
        return box;
    };
    // The order matters: all[1] (the date range) and all[3] (the holidays) are picked out by
    // position further down. The snapshot switches on only boxes in this list, so right to left
    // and the year view, added separately, stay out of it.
    QList<QCheckBox*> all{
        add("Page keys move months", [](CalendarWidget& c, bool on) { c.setPageKeysMoveMonths(on); }),
        add("Date range (3rd to the 2nd of next month)", LimitRange),
        add("Today marked", [](CalendarWidget& c, bool on) { c.setTodayMarked(on); }),
        add("Holidays marked", MarkHolidays),
        add("Week numbers (ISO 8601)", [](CalendarWidget& c, bool on) { c.setWeekNumbersShown(on); }),
    };
    // As an Arabic or Hebrew application would; the calendar follows its layout direction.
    QCheckBox* rightToLeft = add("Right to left", [](CalendarWidget& c, bool on) {
        c.setLayoutDirection(on ? Qt::RightToLeft : Qt::LeftToRight);
    });
    // Goes through the box rather than the calendar, so that the box and the layout direction
    // agree from the start.
    rightToLeft->setChecked(parser.isSet("right-to-left"));
    add("Year view (Ctrl+Up, or a click on the bar's title)", [](CalendarWidget& c, bool on) { c.setYearViewEnabled(on); });
    // The marks follow the shown month into every year.
    QCheckBox* holidays = all[3];
    // Runs on every date change, also with the box off, when it merely clears the marks.
    QObject::connect(calendar, &CalendarWidget::dateChanged, calendar,
                     [calendar, holidays] { MarkHolidays(*calendar, holidays->isChecked()); });
    // The selection modes, as the enum names them.
    auto* modes = new QComboBox;
    modes->setObjectName("selectionMode");
    const QMetaEnum modeNames = QMetaEnum::fromType<CalendarWidget::SelectionMode>();
    for (int i = 0; i < modeNames.keyCount(); ++i) modes->addItem(QString::fromLatin1(modeNames.key(i)), modeNames.value(i));
    // Connected after the items are added, because the first one added becomes current and would
    // already set a mode. The enum value is read from the item's data, as an index need not equal
    // it.
    QObject::connect(modes, &QComboBox::currentIndexChanged, calendar, [calendar, modes] {
        calendar->setSelectionMode(static_cast<CalendarWidget::SelectionMode>(modes->currentData().toInt()));
    });
    // An index in this list is used as the combo box index in PickSample, so the words must stand
    // in the order of the enum's keys.
    const QStringList modeOptions{"date", "none", "range", "dates", "week"};
    // -1 when the option is absent, which is no error; that and 0 ("date") both skip PickSample
    // later.
    const int chosenMode = modeOptions.indexOf(parser.value("selection"));
    if (parser.isSet("selection") && chosenMode < 0) {
        std::fprintf(stderr, "--selection takes one of: %s\n", qPrintable(modeOptions.join(", ")));
        return 2;
    }
    boxes->addWidget(modes);
    boxes->addStretch();
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(calendar, 1);
    layout->addLayout(boxes);
    window.setWindowTitle("CalendarWidget options");

    // Handled before the ordinary snapshot, which would otherwise take any run with --snapshot.
    // The fixed date keeps the picture from depending on the day it is made.
    if (parser.isSet("snapshot") && parser.isSet("year-view")) {
        calendar->setDate(QDate(2026, 12, 9));
        calendar->setYearViewEnabled(true);
        calendar->resize(calendar->sizeHint());
        calendar->show();
        app.processEvents();
        // The zoom is asked for as a user would, with Ctrl+Up, so the year view has to be enabled
        // and the calendar shown before the key is sent.
        QKeyEvent zoomOut(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
        QCoreApplication::sendEvent(calendar, &zoomOut);
        app.processEvents();
        return calendar->grab().save(parser.value("snapshot")) ? 0 : 1;
    }
    if (parser.isSet("snapshot")) {
        calendar->setFirstDayOfWeek(CalendarWidget::FirstDayOfWeek::Monday);
        // Set before the boxes, because the date range and the holidays are worked out from the
        // calendar's date when their boxes are checked.
        calendar->setDate(QDate(2026, 12, 9));
        // With one month all five boxes go on; with 3x1 the date range stays off and the other
        // four go on.
        for (QCheckBox* box : all) box->setChecked(box != all[1] || months == QSize(1, 1));
        // Follows the boxes; the sample range, 21 December to 1 January, lies within the limits of
        // 3 December to 2 January.
        if (chosenMode > 0) PickSample(*calendar, *modes, chosenMode);
        calendar->resize(calendar->sizeHint());
        calendar->show();
        app.processEvents();
        // The window's layout, never shown, squeezes the months; they are shown at their size.
        if (months != QSize(1, 1)) {
            // Taking the calendar out of the window frees it from the layout. setParent also hides
            // it, so it is sized and shown again before the grab.
            calendar->setParent(nullptr);
            calendar->resize(calendar->sizeHint());
            calendar->show();
            app.processEvents();
        }
        return calendar->grab().save(parser.value("snapshot")) ? 0 : 1;
    }
    // Without a snapshot the sample is picked in the month of today's date.
    if (chosenMode > 0) PickSample(*calendar, *modes, chosenMode);
    window.show();
    return app.exec();
}
