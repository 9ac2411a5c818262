// The widget's NOTIFY signals from every way a setting can change: the widget's setters, automation
// by name through the control's dispatch interface, Apply on the property pages, a form loaded by
// Qt's own loader, and keys. A real change notifies once, through its own signals only; setting
// the value a setting already has notifies nothing.
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <brookvale/calendarwidget.h>

#include "automation_fixture.h"
#include "host/qt/property_page_frame.h"
#include "host/qt/sited_object.h"
#include "widget_host.h"

namespace bv::test {
namespace {

using brookvale::CalendarWidget;

// The start date for rows on the widget that Fresh() makes; form rows start instead from the
// calendar the loader creates.
const QDate kFeb14(1997, 2, 14);  // a Friday

// How many times each NOTIFY signal of the widget's own properties was emitted, by name; signals
// not heard are left out.
using Heard = std::map<std::string, int>;

// Holds one spy for each distinct NOTIFY signal and counts from its construction on, so whatever
// was set on the widget earlier is not in the result. To start again from zero, build a new
// counter.
class NotifyCounter {
public:
    explicit NotifyCounter(CalendarWidget& widget)
    {
        const QMetaObject& meta = CalendarWidget::staticMetaObject;
        // Starting at propertyOffset() skips the properties inherited from QWidget and QObject, so
        // showing, focusing or naming the widget adds nothing to the counts.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaMethod signal = meta.property(i).notifySignal();
            const std::string name = signal.name().toStdString();
            // A property without a NOTIFY signal yields an invalid method and is skipped.
            // Properties may share a signal, as minimumDate and maximumDate do with
            // dateRangeChanged in the rows below; the name check keeps that to one spy, so one
            // emission counts as 1.
            if (signal.isValid() && !m_spies.count(name)) m_spies.emplace(name, std::make_unique<QSignalSpy>(&widget, signal));
        }
    }
    Heard heard() const
    {
        // Tests compare the whole map, so an extra signal fails a row just as a missing or
        // repeated one does.
        Heard counts;
        for (const auto& [name, spy] : m_spies)
            if (spy->count() > 0) counts[name] = int(spy->count());
        return counts;
    }

private:
    // Held by pointer because a QSignalSpy is a QObject and can be neither copied nor moved.
    std::map<std::string, std::unique_ptr<QSignalSpy>> m_spies;
};

// Runs one row at a time against the widget being counted, m_widget. That is the fixture's own
// calendar after Fresh() and the calendar inside the form after LoadForm(); the helpers below go
// through m_widget, so a row's actions work the same on either.
class NotifySignals : public ::testing::Test {
public:
    // A shown widget on 14 February 1997, Sunday first, counted from here on.
    void Fresh()
    {
        // The frame goes first because it was built on the dispatch interface of the previous
        // calendar. From here until Count() at the end, m_widget may point to a destroyed
        // calendar, so nothing in between may use Widget(), Dispatch() or Frame().
        m_frame.reset();
        m_loaded.reset();
        m_own = std::make_unique<CalendarWidget>();
        // These settings are made before Count(), so the signals they cause are not charged to the
        // row.
        m_own->setFirstDayOfWeek(CalendarWidget::Sunday);
        m_own->setDate(kFeb14);
        m_own->show();
        // The rows send real mouse and key events, so the window has to be on screen before a row
        // begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_own.get()));
        Count(*m_own);
    }
    // Makes `widget` the target of the other helpers and starts its counts at zero. Calling it
    // again with the same widget just drops what was heard so far.
    void Count(CalendarWidget& widget)
    {
        m_widget = &widget;
        m_counter = std::make_unique<NotifyCounter>(widget);
    }

    CalendarWidget& Widget() const { return *m_widget; }
    Heard HeardSoFar() const { return m_counter->heard(); }
    // The control's own automation interface, reached through the widget's host. Put() and the
    // property pages both use it, so changes made that way do not pass through the widget's
    // setters in this test.
    IDispatch& Dispatch() const { return *SitedObject::Of(HostOf(*m_widget).control())->Dispatch(); }

    // What showPropertyPages() runs, without its modal loop.
    PropertyPageFrame& Frame()
    {
        // Created on first use and then kept, so the second action of a page row edits the same
        // pages the first one applied. It stays bound to the calendar counted at that moment,
        // which is why Fresh() and LoadForm() discard it.
        if (!m_frame) {
            m_frame = std::make_unique<PropertyPageFrame>(HostOf(*m_widget).name(), std::vector<IDispatch*>{&Dispatch()},
                                                          HostOf(*m_widget).Dates(), m_widget);
            m_frame->show();
        }
        return *m_frame;
    }
    template <class T>
    T* PageChild(int tab, const char* name)
    {
        // A tab widget shows just its current page, so the tab is switched first and the child is
        // visible when keys are sent to it. A name that is not found gives null.
        Frame().tabs().setCurrentIndex(tab);
        return Frame().tabs().widget(tab)->findChild<T*>(name);
    }

    // A Designer form with one calendar whose properties are `properties` (.ui XML), loaded by
    // QUiLoader; the calendar is counted from its creation, before the loader sets anything.
    void LoadForm(const std::string& properties)
    {
        class Loader : public QUiLoader {
        public:
            explicit Loader(NotifySignals& test) : m_test(test) {}
            QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
            {
                // Everything except the calendar, here the outer QWidget, is left to Qt's loader.
                if (className != QLatin1String("brookvale::CalendarWidget")) return QUiLoader::createWidget(className, parent, name);
                // The parent passed in is the form, which therefore owns the calendar: resetting
                // m_loaded deletes both.
                auto* calendar = new CalendarWidget(parent);
                calendar->setObjectName(name);
                m_test.Count(*calendar);
                return calendar;
            }

        private:
            NotifySignals& m_test;
        };
        const std::string form = "<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">"
                                 "<widget class=\"brookvale::CalendarWidget\" name=\"calendar\">" +
                                 properties + "</widget></widget></ui>";
        QByteArray text = QByteArray::fromStdString(form);
        // The buffer reads from `text` without owning it, so `text` has to outlive the load.
        QBuffer buffer(&text);
        Loader loader(*this);
        m_frame.reset();
        // load() runs before the old form is deleted, and it calls Count() on the new calendar. By
        // the time a previous form goes, m_widget and the counter have already moved on to the new
        // one.
        m_loaded.reset(loader.load(&buffer));
        ASSERT_NE(m_loaded, nullptr) << loader.errorString().toStdString();
        // Proves that createWidget() was asked for the calendar. Had the class name not matched,
        // m_widget would still be the widget from Fresh(), which has no parent, and the row would
        // be counting the wrong object.
        ASSERT_EQ(m_widget->parentWidget(), m_loaded.get());
    }

    void Put(const char* name, const Variant& value, uint16_t flags = kDispatchPropertyPut)
    {
        // The name is looked up on each call and the value is the single argument. Fonts are put
        // with kDispatchPropertyPutRef, as they are objects; other values use the default flag.
        ASSERT_EQ(InvokeMember(Dispatch(), DispidOf(Dispatch(), name), flags, {value}).hr, S_OK) << name;
    }

    QWidget* Child(const char* name) const { return HostOf(*m_widget).qtWidget(name); }

private:
    std::unique_ptr<CalendarWidget> m_own;
    std::unique_ptr<QWidget> m_loaded;  // a loaded form, the calendar among its children
    std::unique_ptr<PropertyPageFrame> m_frame;  // before the widgets it is placed over
    // Not owned: points to m_own or to the calendar inside m_loaded, whichever Count() was given
    // last.
    CalendarWidget* m_widget{};
    std::unique_ptr<NotifyCounter> m_counter;
};

using Action = std::function<void(NotifySignals&)>;

// `change` runs first and is compared with `expected`; then the counter restarts and `same` runs
// on the state that `change` left, except in form rows, where each action loads a new form.
struct Row {
    const char* way;
    const char* what;
    Action change;
    Heard expected;
    // Sets what the setting already holds after `change`: nothing may be heard.
    Action same;
};

// The same call twice: the second sets the value the first set.
Row Twice(const char* way, const char* what, Action set, Heard expected) { return {way, what, set, expected, set}; }

Row Setter(const char* property, QVariant value, Heard expected)
{
    // setProperty() returns false for a name the class does not declare or a value it cannot
    // convert, so a misspelt property fails here instead of quietly becoming a dynamic one.
    return Twice("setter", property, [=](NotifySignals& t) { ASSERT_TRUE(t.Widget().setProperty(property, value)); },
                 expected);
}

Variant FontOfSize(int points)
{
    auto font = StdFont::Create();
    // The size is passed scaled by 10000: 14 points go in as 140000.
    font->SetSize(points * 10000);
    return Variant(std::shared_ptr<Dispatchable>(font));
}

// `value` is made afresh for each put: a font is another object with the same properties.
Row ByName(const char* name, std::function<Variant()> value, Heard expected, uint16_t flags = kDispatchPropertyPut)
{
    return Twice("automation", name, [=](NotifySignals& t) { t.Put(name, value(), flags); }, expected);
}

Row Page(const char* what, Action edit, Action editBack, Heard expected)
{
    // Adds Apply to an edit. For `same`, the edit touches the page but ends on the value already
    // applied, so the row checks that Apply does not notify merely because a page was edited.
    const auto applied = [](Action action) {
        return [action](NotifySignals& t) {
            action(t);
            ASSERT_TRUE(t.Frame().applyPages()) << t.Frame().errorText().toStdString();
        };
    };
    return {"property page", what, applied(edit), expected, applied(editBack)};
}

// A form that sets the property against one that sets what a new calendar has.
Row Form(const char* what, std::string changed, std::string unchanged, Heard expected)
{
    // Each action loads a separate form with a new calendar, so `unchanged` is measured against
    // the defaults of a new calendar and not against what `changed` set.
    return {"form", what, [=](NotifySignals& t) { t.LoadForm(changed); }, expected,
            [=](NotifySignals& t) { t.LoadForm(unchanged); }};
}

std::string Property(const char* name, const std::string& value)
{
    // The value goes in as it is, without escaping, so it must already be a complete typed .ui
    // element such as a bool, enum or date.
    return std::string("<property name=\"") + name + "\">" + value + "</property>";
}

std::string DateXml(QDate date)
{
    return "<date><year>" + std::to_string(date.year()) + "</year><month>" + std::to_string(date.month()) +
           "</month><day>" + std::to_string(date.day()) + "</day></date>";
}

void ClickBox(QWidget* widget)
{
    auto* box = qobject_cast<QCheckBox*>(widget);
    ASSERT_NE(box, nullptr);
    // Clicks near the left edge, on the indicator. A check box reacts just over its indicator and
    // label, so the middle of a wide box with a short label could miss.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// With the keys of a closed list, as a user picks.
void PickEntry(QComboBox* list, int index)
{
    ASSERT_NE(list, nullptr);
    ASSERT_GE(index, 0);
    // Down can only move forward, so a target above the current entry is reached from the top:
    // from 5 to 3 is Home and then three times Down. If the entry is already current, no key is
    // sent. The index must exist in the list, since the loop ends on reaching it.
    if (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Home);
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
}

void PickText(QComboBox* list, const char* text)
{
    ASSERT_NE(list, nullptr);
    // An unknown text gives -1, which PickEntry() rejects.
    PickEntry(list, list->findText(text));
}

Action AppearanceBoxTwice(const char* box)
{
    // Two clicks toggle the box and toggle it back, so Apply finds the value it applied before.
    return [box](NotifySignals& t) {
        ClickBox(t.Frame().pageSite(0)->qtWidget(box));
        ClickBox(t.Frame().pageSite(0)->qtWidget(box));
    };
}

Action AppearanceList(const char* list, std::vector<int> entries)
{
    return [list, entries](NotifySignals& t) {
        // Visits the entries in order. With {5, 3} after 3 was applied, the list leaves 3 and
        // returns to it, so it has been edited but holds the old value.
        for (const int entry : entries) PickEntry(qobject_cast<QComboBox*>(t.Frame().pageSite(0)->qtWidget(list)), entry);
    };
}

Action FontSizes(int property, std::vector<double> sizes)
{
    return [property, sizes](NotifySignals& t) {
        // The property is chosen before the size, because the size box edits whichever font is
        // selected: 0 for the day font and 1 for the day name font. Sizes {13, 12} go away from
        // the applied 12 and back.
        PickEntry(t.PageChild<QComboBox>(1, "cbxFontProperty"), property);
        for (const double size : sizes) t.PageChild<QDoubleSpinBox>(1, "spnFontSize")->setValue(size);
    };
}

Action Colors(int property, std::vector<const char*> names)
{
    return [property, names](NotifySignals& t) {
        // As with the fonts, the entry chosen here, 0 for the day color or 1 for the day name
        // color, decides what the color list edits, so it has to come first.
        PickEntry(t.PageChild<QComboBox>(2, "cbxColorProperty"), property);
        for (const char* name : names) PickText(t.PageChild<QComboBox>(2, "cbxColor"), name);
    };
}

Action Key(Qt::Key key)
{
    return [key](NotifySignals& t) { QTest::keyClick(&t.Widget(), key); };
}

Action TypeYear(const char* year)
{
    return [year](NotifySignals& t) {
        auto* box = qobject_cast<QLineEdit*>(t.Child("txtYear"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // With the old year selected, the typed digits replace it instead of being inserted beside
        // it. Return then enters the year, and the row expects one dateChanged for the whole
        // entry, not one for each digit.
        box->selectAll();
        QTest::keyClicks(box, year);
        QTest::keyClick(box, Qt::Key_Return);
    };
}

std::vector<Row> Rows()
{
    QFont serif("DejaVu Serif");
    serif.setPointSize(11);
    // Read from a new calendar because the default font may differ between systems; the form row
    // for dayFont needs exactly that font to count as unchanged.
    const QFont fresh = CalendarWidget().dayFont();
    const std::string freshFont = "<font><family>" + fresh.family().toStdString() + "</family><pointsize>" +
                                  std::to_string(fresh.pointSize()) + "</pointsize></font>";
    // Moving from one date to another leaves hasDate as it was, so dateChanged comes alone. The
    // row that sets a null QDate also expects hasDateChanged.
    const Heard date{{"dateChanged", 1}};
    // Enough while the date stays inside the new range: a minimum of 1 February 1997 keeps the
    // 14th. A minimum of 1 March shuts it out, so that row expects dateChanged as well.
    const Heard range{{"dateRangeChanged", 1}};
    // Each row starts from Fresh(), so rows may be added or moved freely. The form row for the
    // date is written out instead of using Form() so that today's date is read when the row runs,
    // not when this table is built.
    return {
        Setter("date", QDate(1997, 3, 1), date),
        Setter("date", QDate(), {{"dateChanged", 1}, {"hasDateChanged", 1}}),
        Setter("firstDayOfWeek", QVariant::fromValue(CalendarWidget::Wednesday), {{"firstDayOfWeekChanged", 1}}),
        Setter("dayNameFormat", QVariant::fromValue(CalendarWidget::Long), {{"dayNameFormatChanged", 1}}),
        Setter("dayFont", serif, {{"dayFontChanged", 1}}),
        Setter("dayNameFont", serif, {{"dayNameFontChanged", 1}}),
        Setter("dayColor", QColor(200, 10, 20), {{"dayColorChanged", 1}}),
        Setter("dayNameColor", QColor(0, 0, 255), {{"dayNameColorChanged", 1}}),
        Setter("navigationButtonsShown", false, {{"navigationButtonsShownChanged", 1}}),
        Setter("monthReadOnly", true, {{"monthReadOnlyChanged", 1}}),
        Setter("yearReadOnly", true, {{"yearReadOnlyChanged", 1}}),
        Setter("locked", true, {{"lockedChanged", 1}}),
        Setter("pageKeysMoveMonths", true, {{"pageKeysMoveMonthsChanged", 1}}),
        Setter("minimumDate", QDate(1997, 2, 1), range),
        Setter("minimumDate", QDate(1997, 3, 1), {{"dateRangeChanged", 1}, {"dateChanged", 1}}),
        Setter("maximumDate", QDate(1997, 12, 31), range),
        Setter("todayMarked", true, {{"todayMarkedChanged", 1}}),
        Setter("weekNumbersShown", true, {{"weekNumbersShownChanged", 1}}),
        Setter("weekNumbering", QVariant::fromValue(CalendarWidget::Locale), {{"weekNumberingChanged", 1}}),
        Setter("paletteColors", true, {{"paletteColorsChanged", 1}}),

        ByName("Value", [] { return Variant::Date(35492); }, date),  // 3 March 1997
        ByName("Day", [] { return Variant(int32_t{20}); }, date),
        ByName("Month", [] { return Variant(int32_t{11}); }, date),
        ByName("Year", [] { return Variant(int32_t{2001}); }, date),
        ByName("StartOfWeek", [] { return Variant(int32_t{3}); }, {{"firstDayOfWeekChanged", 1}}),
        ByName("DayNameFormat", [] { return Variant(int32_t{0}); }, {{"dayNameFormatChanged", 1}}),
        ByName("DayFont", [] { return FontOfSize(14); }, {{"dayFontChanged", 1}}, kDispatchPropertyPutRef),
        ByName("DayNameFont", [] { return FontOfSize(14); }, {{"dayNameFontChanged", 1}}, kDispatchPropertyPutRef),
        ByName("DayColor", [] { return Variant(static_cast<int32_t>(0x8000000Du)); }, {{"dayColorChanged", 1}}),
        ByName("DayNameColor", [] { return Variant(int32_t{0x0000FF}); }, {{"dayNameColorChanged", 1}}),
        ByName("ShowIterrationButtons", [] { return Variant::Bool(false); }, {{"navigationButtonsShownChanged", 1}}),
        ByName("MonthReadOnly", [] { return Variant::Bool(true); }, {{"monthReadOnlyChanged", 1}}),
        ByName("YearReadOnly", [] { return Variant::Bool(true); }, {{"yearReadOnlyChanged", 1}}),
        ByName("Locked", [] { return Variant::Bool(true); }, {{"lockedChanged", 1}}),

        Page("Month Read-Only", [](NotifySignals& t) { ClickBox(t.Frame().pageSite(0)->qtWidget("chkMonthRO")); },
             AppearanceBoxTwice("chkMonthRO"), {{"monthReadOnlyChanged", 1}}),
        Page("Year Read-Only", [](NotifySignals& t) { ClickBox(t.Frame().pageSite(0)->qtWidget("chkYearRO")); },
             AppearanceBoxTwice("chkYearRO"), {{"yearReadOnlyChanged", 1}}),
        Page("Show Iterration Buttons",
             [](NotifySignals& t) { ClickBox(t.Frame().pageSite(0)->qtWidget("chkShowIterration")); },
             AppearanceBoxTwice("chkShowIterration"), {{"navigationButtonsShownChanged", 1}}),
        Page("Start Of Week: Tuesday", AppearanceList("cbxStartOfWeek", {3}), AppearanceList("cbxStartOfWeek", {5, 3}),
             {{"firstDayOfWeekChanged", 1}}),
        Page("Day Name Format: Long", AppearanceList("cbxDayFormat", {2}), AppearanceList("cbxDayFormat", {0, 2}),
             {{"dayNameFormatChanged", 1}}),
        Page("the day font's size", FontSizes(0, {12}), FontSizes(0, {13, 12}), {{"dayFontChanged", 1}}),
        Page("the day name font's size", FontSizes(1, {12}), FontSizes(1, {13, 12}), {{"dayNameFontChanged", 1}}),
        Page("the day color", Colors(0, {"Highlight"}), Colors(0, {"Window", "Highlight"}), {{"dayColorChanged", 1}}),
        Page("the day name color", Colors(1, {"Gray Text"}), Colors(1, {"Window", "Gray Text"}),
             {{"dayNameColorChanged", 1}}),

        // A new calendar shows today.
        {"form", "date", [](NotifySignals& t) { t.LoadForm(Property("date", DateXml(QDate(1997, 3, 1)))); }, date,
         [](NotifySignals& t) { t.LoadForm(Property("date", DateXml(QDate::currentDate()))); }},
        Form("firstDayOfWeek", Property("firstDayOfWeek", "<enum>brookvale::CalendarWidget::Monday</enum>"),
             Property("firstDayOfWeek", "<enum>brookvale::CalendarWidget::UseSystem</enum>"),
             {{"firstDayOfWeekChanged", 1}}),
        Form("dayNameFormat", Property("dayNameFormat", "<enum>brookvale::CalendarWidget::Long</enum>"),
             Property("dayNameFormat", "<enum>brookvale::CalendarWidget::Medium</enum>"), {{"dayNameFormatChanged", 1}}),
        Form("dayFont", Property("dayFont", "<font><family>DejaVu Serif</family><pointsize>11</pointsize></font>"),
             Property("dayFont", freshFont), {{"dayFontChanged", 1}}),
        Form("dayColor", Property("dayColor", "<color><red>128</red><green>0</green><blue>0</blue></color>"),
             Property("dayColor", "<color><red>0</red><green>0</green><blue>0</blue></color>"), {{"dayColorChanged", 1}}),
        Form("navigationButtonsShown", Property("navigationButtonsShown", "<bool>false</bool>"),
             Property("navigationButtonsShown", "<bool>true</bool>"), {{"navigationButtonsShownChanged", 1}}),
        Form("locked", Property("locked", "<bool>true</bool>"), Property("locked", "<bool>false</bool>"),
             {{"lockedChanged", 1}}),
        Form("weekNumbersShown", Property("weekNumbersShown", "<bool>true</bool>"),
             Property("weekNumbersShown", "<bool>false</bool>"), {{"weekNumbersShownChanged", 1}}),
        Form("minimumDate", Property("minimumDate", "<date><year>1990</year><month>1</month><day>1</day></date>"),
             Property("minimumDate", "<date><year>100</year><month>1</month><day>1</day></date>"), range),

        Twice("key", "Home", Key(Qt::Key_Home), date),
        Twice("key", "End", Key(Qt::Key_End), date),
        {"key", "a year typed into the year box", TypeYear("1998"), date, TypeYear("1998")},
    };
}

TEST_F(NotifySignals, EachRealChangeNotifiesOnceWhicheverWayItCame)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(std::string(row.way) + ": " + row.what);
        Fresh();
        row.change(*this);
        EXPECT_EQ(HeardSoFar(), row.expected);
        // Restarts the counts without touching the widget, so `same` is judged from zero on the
        // settings that `change` left. A form row replaces this counter again when it loads its
        // second form.
        Count(Widget());
        row.same(*this);
        EXPECT_EQ(HeardSoFar(), Heard{}) << "the value it had";
    }
}

}  // namespace
}  // namespace bv::test
