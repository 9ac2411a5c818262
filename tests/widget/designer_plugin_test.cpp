// The Designer plugin as Qt's own loaders use it: the plugin file itself, QUiLoader building a
// calendar from a form file through the build's designer folder, and "Edit Appearance..." running
// the real property pages on a copy and handing back what the user applied.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUiLoader>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include <brookvale/calendarwidget.h>
#include <brookvale/dateedit.h>

#include "appearance_edit.h"
#include "host/qt/control_host.h"
#include "host/qt/page_site.h"
#include "host/qt/property_page_frame.h"
#include "widget_host.h"

namespace {

using brookvale::CalendarWidget;
using brookvale::designer::ChangedProperties;
using brookvale::designer::EditOnCopy;
using brookvale::designer::PropertyValue;
using brookvale::designer::StoredProperties;

// QStringLiteral needs a string literal, so the build has to define these three macros with their
// quotes. kPluginFile is loaded directly with QPluginLoader, kPluginDir is the folder QUiLoader
// searches, and kForm is the form file that already holds a calendar.
const QString kPluginFile = QStringLiteral(BROOKVALE_DESIGNER_PLUGIN);
const QString kPluginDir = QStringLiteral(BROOKVALE_DESIGNER_PLUGIN_DIR);
const QString kForm = QStringLiteral(BROOKVALE_CALENDAR_FORM);

// A form of calendars, `calendars` being their <widget> elements, as QUiLoader builds it with the
// plugin; null when it cannot.
std::unique_ptr<QWidget> LoadCalendarForm(const QString& formProperties, const QString& calendars, QString& error)
{
    // Both arguments go into the XML as they are, unescaped and inside the form's own widget
    // element, so callers pass complete, well-formed elements or an empty string. Property
    // elements come first, child widgets after them.
    const QString ui = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">)" + formProperties +
                       calendars + R"(
 </widget>
 <customwidgets>
  <customwidget><class>brookvale::CalendarWidget</class><extends>QWidget</extends></customwidget>
 </customwidgets>
</ui>)";
    QUiLoader loader;
    // The default plugin paths are dropped so that custom widgets come from the build's folder and
    // not from a plugin installed elsewhere. The order matters: clearing after addPluginPath would
    // remove that folder too.
    loader.clearPluginPaths();
    loader.addPluginPath(kPluginDir);
    // QBuffer works on this array through a pointer and does not copy it, so the array must live
    // until the load is over.
    QByteArray bytes = ui.toUtf8();
    QBuffer buffer(&bytes);
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    // The error text is copied out because the loader ends with this function, and the caller
    // needs the text to explain a null form.
    error = loader.errorString();
    return form;
}

// The widgets the plugin file offers, in the order the widget box lists them.
QList<QDesignerCustomWidgetInterface*> Widgets(QPluginLoader& loader)
{
    // instance() loads the plugin on first use and gives null when that fails. The cast passes
    // null on, so the result is then an empty list and the reason is in loader.errorString(). The
    // interfaces belong to the plugin; callers must not delete them.
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    return collection ? collection->customWidgets() : QList<QDesignerCustomWidgetInterface*>{};
}

// Matches the full class name, namespace included. Null means either that the plugin did not load
// or that it has no such entry, which is why callers print the loader's error string.
QDesignerCustomWidgetInterface* WidgetNamed(QPluginLoader& loader, const QString& name)
{
    for (QDesignerCustomWidgetInterface* widget : Widgets(loader)) {
        if (widget->name() == name) return widget;
    }
    return nullptr;
}

// The class and the size of what the widget box makes from a plugin's domXml.
std::pair<QString, QStringList> DomWidget(const QString& domXml)
{
    // Reads the XML as a stream and keeps the class of the last widget element, together with the
    // text of each width and height in document order. A calendar's size thus comes out as {"232",
    // "176"}, width first. The loop also ends on malformed XML, because atEnd() is true after an
    // error, so hasError() has to be checked afterwards.
    QXmlStreamReader xml(domXml);
    QString widgetClass;
    QStringList size;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("widget")) {
            widgetClass = xml.attributes().value("class").toString();
        } else if (xml.name() == QLatin1String("width") || xml.name() == QLatin1String("height")) {
            size << xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return {widgetClass, size};
}

TEST(DesignerPlugin, DescribesTheCalendarForTheWidgetBox)
{
    QPluginLoader loader(kPluginFile);
    auto* plugin = WidgetNamed(loader, "brookvale::CalendarWidget");
    ASSERT_NE(plugin, nullptr) << loader.errorString().toStdString();

    EXPECT_EQ(plugin->name(), "brookvale::CalendarWidget");
    EXPECT_EQ(plugin->group(), "Brookvale");
    EXPECT_EQ(plugin->includeFile(), "<brookvale/calendarwidget.h>");
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_FALSE(plugin->toolTip().isEmpty());
    // The null check has to stop the test before the pixel is read, since a null image has no
    // pixel at (8, 28).
    const QPixmap icon = plugin->icon().pixmap(32, 32);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.toImage().pixelColor(8, 28), QColor(0x80, 0, 0)) << "the About icon's maroon cover";

    // The widget box makes new calendars from this: our class, at the designed size.
    const auto [widgetClass, size] = DomWidget(plugin->domXml());
    EXPECT_EQ(widgetClass, plugin->name());
    EXPECT_EQ(size, (QStringList{"232", "176"}));

    // As QUiLoader calls it: without a form editor.
    plugin->initialize(nullptr);
    EXPECT_TRUE(plugin->isInitialized());
    // Made without a parent, the widget belongs to the caller, so the test holds it in a
    // unique_ptr.
    std::unique_ptr<QWidget> widget(plugin->createWidget(nullptr));
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), "brookvale::CalendarWidget");
}

// One plugin file, two widgets under "Brookvale": the calendar, then the date field, each made
// by its own entry with its own header and icon.
TEST(DesignerPlugin, OffersTheCalendarAndThenTheDateField)
{
    QPluginLoader loader(kPluginFile);
    const QList<QDesignerCustomWidgetInterface*> widgets = Widgets(loader);
    // This must be an ASSERT: the loop below and the icon checks index entries 0 and 1 without
    // looking at the size again.
    ASSERT_EQ(widgets.size(), 2) << loader.errorString().toStdString();
    struct Row {
        const char* name;
        const char* include;
        QStringList size;
    };
    // The rows stand in the order the plugin must list its widgets, so swapping the two entries in
    // the plugin fails here even if both are otherwise right. The sizes are strings because
    // DomWidget returns the text of the XML.
    const Row rows[] = {{"brookvale::CalendarWidget", "<brookvale/calendarwidget.h>", {"232", "176"}},
                        {"brookvale::DateEdit", "<brookvale/dateedit.h>", {"120", "24"}}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].name);
        QDesignerCustomWidgetInterface& widget = *widgets[i];
        EXPECT_EQ(widget.name(), rows[i].name);
        EXPECT_EQ(widget.group(), "Brookvale");
        EXPECT_EQ(widget.includeFile(), rows[i].include);
        EXPECT_FALSE(widget.isContainer());
        EXPECT_FALSE(widget.toolTip().isEmpty());
        EXPECT_FALSE(widget.whatsThis().isEmpty());
        const auto [widgetClass, size] = DomWidget(widget.domXml());
        EXPECT_EQ(widgetClass, rows[i].name);
        EXPECT_EQ(size, rows[i].size);
        // Loaders for the same file share one plugin object within a process, so this entry may
        // already have been initialized by an earlier test. The check therefore asks only that it
        // is initialized afterwards, not that it was uninitialized before.
        widget.initialize(nullptr);
        EXPECT_TRUE(widget.isInitialized());
        std::unique_ptr<QWidget> made(widget.createWidget(nullptr));
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->metaObject()->className(), rows[i].name);
    }
    // The field's own icon: drawn, sharp at the widget box's 16 pixels, and not the calendar's.
    for (const int side : {16, 22, 32}) {
        SCOPED_TRACE(side);
        const QImage field = widgets[1]->icon().pixmap(side, side).toImage();
        // Images of different formats compare as unequal whatever their pixels are. Converting the
        // calendar's icon to the field's format makes the comparison below depend on the drawing
        // alone.
        const QImage calendar = widgets[0]->icon().pixmap(side, side).toImage().convertToFormat(field.format());
        // QIcon may hand back a pixmap smaller than the one asked for. The exact size is required
        // here, which also keeps the pixel reads below inside the image.
        ASSERT_EQ(field.size(), QSize(side, side));
        EXPECT_NE(field, calendar);
        // Counts the distinct pixel values, alpha included. A fully transparent icon gives one
        // value and a flat shape on a transparent ground gives two, both below the four required.
        std::set<QRgb> colors;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) colors.insert(field.pixel(x, y));
        EXPECT_GE(colors.size(), 4u) << "a blank or one-color icon";
        // The sample point scales with the icon, in whole-number division: (8, 7) at 16 pixels,
        // (11, 9) at 22 and (16, 14) at 32. A redrawn icon has to keep the maroon at these three
        // points. QColor::rgb() leaves out the alpha, so only the color is compared.
        EXPECT_EQ(field.pixelColor(side / 2, side * 44 / 100).rgb(), QColor(0x80, 0, 0).rgb()) << "the page's binding";
    }
}

// A form file with a date field, as Designer writes one: QUiLoader builds our field with its
// date, format and the calendar properties of its popup, enums written as the calendar's.
TEST(DesignerPlugin, QUiLoaderBuildsTheFormsDateField)
{
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(kPluginDir);
    // Checked before loading, so that a plugin that was not found is reported as such and not as a
    // field missing from the form.
    ASSERT_TRUE(loader.availableWidgets().contains("brookvale::DateEdit"));
    QByteArray form = R"(<ui version="4.0"><class>Form</class>
 <widget class="QWidget" name="Form">
  <widget class="brookvale::DateEdit" name="due">
   <property name="geometry"><rect><x>4</x><y>6</y><width>140</width><height>24</height></rect></property>
   <property name="date"><date><year>2025</year><month>3</month><day>31</day></date></property>
   <property name="displayFormat"><string>yyyy-MM-dd</string></property>
   <property name="firstDayOfWeek"><enum>brookvale::CalendarWidget::Monday</enum></property>
   <property name="weekNumbersShown"><bool>true</bool></property>
   <property name="todayMarked"><bool>true</bool></property>
   <property name="placeholderText"><string>no due date</string></property>
  </widget>
 </widget>
 <customwidgets><customwidget><class>brookvale::DateEdit</class><extends>QWidget</extends>
  <header location="global">brookvale/dateedit.h</header></customwidget></customwidgets>
</ui>)";
    QBuffer buffer(&form);
    std::unique_ptr<QWidget> built(loader.load(&buffer));
    ASSERT_NE(built, nullptr) << loader.errorString().toStdString();
    // The field is a child of the built form and is deleted with it, so this pointer is valid only
    // as long as `built` is.
    auto* field = built->findChild<brookvale::DateEdit*>("due");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->geometry(), QRect(4, 6, 140, 24));
    EXPECT_EQ(field->date(), QDate(2025, 3, 31));
    // The date and its format arrive as separate properties; the text shows that both took effect
    // together, 31 March 2025 in yyyy-MM-dd being 2025-03-31.
    EXPECT_EQ(field->lineEdit()->text(), "2025-03-31");
    EXPECT_EQ(field->placeholderText(), "no due date");
    EXPECT_EQ(field->firstDayOfWeek(), CalendarWidget::Monday);
    EXPECT_TRUE(field->weekNumbersShown());
    EXPECT_TRUE(field->isTodayMarked());
    // The form sets the first day on the field only. Reading it from the popup shows that the
    // field hands the setting on to its calendar.
    EXPECT_EQ(field->calendarPopup()->firstDayOfWeek(), CalendarWidget::Monday);
}

TEST(DesignerPlugin, QUiLoaderBuildsTheFormsCalendarWithItsProperties)
{
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(kPluginDir);
    ASSERT_TRUE(loader.availableWidgets().contains("brookvale::CalendarWidget"));

    QFile file(kForm);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kForm.toStdString();
    std::unique_ptr<QWidget> form(loader.load(&file));
    ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
    // Searched for as a plain QWidget, so that a calendar that fell back to QWidget is still found
    // and the class-name check below can say what it became.
    auto* loaded = form->findChild<QWidget*>("calendar");
    ASSERT_NE(loaded, nullptr);
    // A class name the loader does not know still loads, quietly, as a plain QWidget.
    ASSERT_STREQ(loaded->metaObject()->className(), "brookvale::CalendarWidget");
    // The cast goes by the class's meta-object and not by its name, so it also needs the plugin
    // and this test to share one copy of the CalendarWidget class.
    auto* calendar = qobject_cast<CalendarWidget*>(loaded);
    ASSERT_NE(calendar, nullptr);

    EXPECT_EQ(calendar->geometry(), QRect(10, 10, 232, 176));
    EXPECT_EQ(calendar->date(), QDate(1997, 2, 14));
    EXPECT_EQ(calendar->firstDayOfWeek(), CalendarWidget::FirstDayOfWeek::Monday);
    EXPECT_EQ(calendar->dayNameFormat(), CalendarWidget::DayNameFormat::Long);
    EXPECT_EQ(calendar->dayFont().family(), "DejaVu Serif");
    EXPECT_EQ(calendar->dayFont().pointSize(), 11);
    EXPECT_TRUE(calendar->dayFont().bold());
    EXPECT_EQ(calendar->dayColor(), QColor(128, 0, 0));
    EXPECT_FALSE(calendar->navigationButtonsShown());
    EXPECT_TRUE(calendar->isYearReadOnly());
    // What the form leaves out keeps the widget's default.
    EXPECT_FALSE(calendar->isMonthReadOnly());
    // Compared with a fresh widget, so the test does not repeat the default color and still holds
    // if that default changes.
    EXPECT_EQ(calendar->dayNameColor(), CalendarWidget().dayNameColor());
    // Options and the direction as the property editor writes them: right to left, the week
    // numbers at the right edge and the first column, Monday, beside them.
    EXPECT_TRUE(calendar->weekNumbersShown());
    EXPECT_TRUE(calendar->isTodayMarked());
    // The calendar is 232 pixels wide, so x = 222 lies 10 pixels from its right edge, in the week
    // numbers, and x = 192 lies 30 pixels further left, in the column beside them. Only the
    // weekday is checked, so it does not matter which week's row is at y = 100.
    EXPECT_EQ(calendar->hitTest(QPoint(222, 100)).area, CalendarWidget::Area::WeekNumbers);
    const CalendarWidget::HitResult monday = calendar->hitTest(QPoint(192, 100));
    EXPECT_EQ(monday.area, CalendarWidget::Area::Dates);
    EXPECT_EQ(monday.date.dayOfWeek(), Qt::Monday);
    // The form's locale, German, is the calendar's.
    EXPECT_EQ(calendar->locale().language(), QLocale::German);
    auto* month = calendar->findChild<QComboBox*>("cbxMonth");
    ASSERT_NE(month, nullptr);
    // February comes from the form's date, 14 February 1997, and its spelling from the form's
    // locale.
    EXPECT_EQ(month->currentText(), "Februar");
}

// A form file edited by hand can give an enum property any number, or another enum's key: each
// calendar keeps its own value for it, and the rest of the form loads.
TEST(DesignerPlugin, QUiLoaderRefusesNumbersOutsideAnEnumProperty)
{
    struct Case {
        const char* property;
        const char* value;  // the element as a form file holds it
    };
    // Each case becomes a calendar of its own, so one refused value cannot hide another. Monday in
    // the last case is a key of the first-day enum and not of weekNumbering. A new enum property
    // can be covered by adding a row.
    const Case cases[] = {
        {"firstDayOfWeek", "<number>9</number>"},
        {"firstDayOfWeek", "<number>-1</number>"},
        {"dayNameFormat", "<number>3</number>"},
        {"weekNumbering", "<number>7</number>"},
        {"weekNumbering", "<number>2</number>"},
        {"weekNumbering", "<enum>brookvale::CalendarWidget::Monday</enum>"},
    };
    QString calendars;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The index makes the names unique, calendar0 onwards, and the second loop finds the
        // widgets by them. dayColor comes after the doubtful property on purpose: a load that
        // stopped there would leave the color at its default.
        calendars += QString("<widget class=\"brookvale::CalendarWidget\" name=\"calendar%1\">"
                             "<property name=\"%2\">%3</property>"
                             "<property name=\"dayColor\"><color><red>0</red><green>0</green><blue>255</blue></color></property>"
                             "</widget>")
                         .arg(i)
                         .arg(cases[i].property, cases[i].value);
    }
    QByteArray ui = QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><class>Form</class>"
                            "<widget class=\"QWidget\" name=\"Form\">%1</widget><customwidgets><customwidget>"
                            "<class>brookvale::CalendarWidget</class><extends>QWidget</extends>"
                            "<header location=\"global\">brookvale/calendarwidget.h</header>"
                            "</customwidget></customwidgets></ui>")
                        .arg(calendars)
                        .toUtf8();
    QBuffer buffer(&ui);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(kPluginDir);
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
    const CalendarWidget defaults;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].property) + " " + cases[i].value);
        auto* calendar = form->findChild<CalendarWidget*>(QString("calendar%1").arg(i));
        ASSERT_NE(calendar, nullptr);
        // Enum values are compared as whole numbers with those of an untouched calendar, so the
        // expected values are not written out here.
        EXPECT_EQ(calendar->property(cases[i].property).toInt(), defaults.property(cases[i].property).toInt());
        EXPECT_EQ(calendar->dayColor(), QColor(0, 0, 255)) << "the next property still loads";
    }
}

// A form file of 1.6 KB asking for four calendars of 65535 x 65535 in a form of 400 x 300 used to
// take four gigabytes of framebuffers: each now keeps at most a screen's worth.
TEST(DesignerPlugin, QUiLoaderBuildsHugeCalendarsThatKeepOnlyWhatCanBeShown)
{
    QString elements;
    for (int i = 0; i < 4; ++i) {
        // The argument for %2 fills both x and y, so the calendars start at 0, 50, 100 and 150
        // along the diagonal and overlap, each reaching far beyond the form.
        elements += QString(R"(
  <widget class="brookvale::CalendarWidget" name="calendar%1">
   <property name="geometry"><rect><x>%2</x><y>%2</y><width>65535</width><height>65535</height></rect></property>
  </widget>)")
                         .arg(i)
                         .arg(i * 50);
    }
    QString error;
    const std::unique_ptr<QWidget> form = LoadCalendarForm(R"(
  <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>300</height></rect></property>)",
                                                           elements, error);
    ASSERT_NE(form, nullptr) << error.toStdString();
    form->show();
    // The framebuffers are examined only once the window is really on screen, as a widget's size
    // and visible part may not be settled before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QList<CalendarWidget*> calendars = form->findChildren<CalendarWidget*>();
    ASSERT_EQ(calendars.size(), 4);
    // The screen's size is in logical units; multiplied by the pixel ratio it is in device pixels,
    // the measure the framebuffer's width and height are compared in.
    const QSize screen = form->screen()->size() * form->devicePixelRatioF();
    for (CalendarWidget* calendar : calendars) {
        SCOPED_TRACE(calendar->objectName().toStdString());
        EXPECT_EQ(calendar->size(), QSize(65535, 65535));
        const QImage& framebuffer = HostOf(*calendar).framebuffer();
        EXPECT_FALSE(framebuffer.isNull());
        // The products are computed in 64 bits because 65535 x 65535 is 4294836225, more than a
        // 32-bit int holds, and a wrapped product could pass the check. The extra pixel on each
        // side leaves room for rounding: a 1920 x 1080 screen allows 1921 x 1081.
        EXPECT_LE(qint64(framebuffer.width()) * framebuffer.height(), qint64(screen.width() + 1) * (screen.height() + 1));
        EXPECT_TRUE(HostOf(*calendar).framebufferArea().contains(QRect(0, 0, 400, 300)))
            << "it keeps what the form shows of it";
    }
}

// monthsShown as Designer stores a QSize: the loader builds the calendar with those months, and a
// size it cannot show is brought into 4 x 3 at most, the rest of the form loading all the same.
TEST(DesignerPlugin, QUiLoaderBuildsCalendarsWithTheirMonthsShown)
{
    // `taken` is the size the calendar must report. Width and height are limited separately, the
    // width to 1 to 4 and the height to 1 to 3: 5 x 5 becomes 4 x 3, while -3 x 2 becomes 1 x 2
    // and keeps its valid height.
    const struct {
        const char* name;
        int width;
        int height;
        QSize taken;
    } cases[] = {{"twoByOne", 2, 1, {2, 1}}, {"fourByThree", 4, 3, {4, 3}}, {"none", 0, 0, {1, 1}},
                 {"fiveByFive", 5, 5, {4, 3}}, {"negative", -3, 2, {1, 2}}};
    QString calendars;
    for (const auto& c : cases) {
        calendars += QString(R"(
  <widget class="brookvale::CalendarWidget" name="%1">
   <property name="monthsShown"><size><width>%2</width><height>%3</height></size></property>
  </widget>)")
                         .arg(QString::fromLatin1(c.name))
                         .arg(c.width)
                         .arg(c.height);
    }
    QString error;
    const std::unique_ptr<QWidget> form = LoadCalendarForm({}, calendars, error);
    ASSERT_NE(form, nullptr) << error.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* calendar = form->findChild<CalendarWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->monthsShown(), c.taken);
        // The preferred width grows with the number of months side by side: four times a single
        // calendar's for fourByThree, but unchanged for "negative", whose two months stand one
        // above the other.
        EXPECT_EQ(calendar->sizeHint().width(), CalendarWidget().sizeHint().width() * c.taken.width());
    }
}

TEST(AppearanceEdit, ChangedPropertiesAreThoseThatDifferOrAreNew)
{
    const QList<PropertyValue> before{{"monthReadOnly", false}, {"firstDayOfWeek", 0}};
    struct Case {
        const char* what;
        QList<PropertyValue> after;
        QList<PropertyValue> changed;
    };
    // A property is reported when its value differs or when `before` lacks it, so "locked" counts
    // as new even though it is false. The lists are compared with their order, which has to be
    // that of `after`.
    const Case cases[] = {
        {"nothing changed", before, {}},
        {"one changed", {{"monthReadOnly", true}, {"firstDayOfWeek", 0}}, {{"monthReadOnly", true}}},
        {"both, in the order of after", {{"firstDayOfWeek", 2}, {"monthReadOnly", true}},
         {{"firstDayOfWeek", 2}, {"monthReadOnly", true}}},
        {"new", {{"monthReadOnly", false}, {"firstDayOfWeek", 0}, {"locked", false}}, {{"locked", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChangedProperties(before, c.after), c.changed);
    }
}

TEST(AppearanceEdit, WritesOnlyTheCalendarsOwnStoredProperties)
{
    CalendarWidget calendar;
    QStringList names;
    // The names are compared in order as well, so adding, removing or moving a stored property of
    // the calendar means changing the list below too.
    for (const PropertyValue& property : StoredProperties(calendar)) {
        names << QString::fromLatin1(property.name);
    }
    // Not hasDate (read-only, never stored), nor QWidget's geometry and the like.
    EXPECT_EQ(names, (QStringList{"date", "firstDayOfWeek", "dayNameFormat", "dayFont", "dayNameFont", "dayColor",
                                  "dayNameColor", "navigationButtonsShown", "monthReadOnly", "yearReadOnly",
                                  "locked", "pageKeysMoveMonths", "minimumDate", "maximumDate", "todayMarked",
                                  "weekNumbersShown", "weekNumbering", "paletteColors",
                                  "navigationBarVisible", "selectionMode", "maximumRangeLength",
                                  "yearViewEnabled", "monthsShown"}));
}

// A calendar with settings of its own, as a form holds it.
class EditOnCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calendar.setDate(QDate(1997, 2, 14));
        calendar.setDayNameFormat(CalendarWidget::DayNameFormat::Long);
        QFont font("DejaVu Serif");
        // A half point cannot pass through a whole-number point size unchanged, so this font shows
        // whether copying keeps the exact size.
        font.setPointSizeF(10.5);
        font.setItalic(true);
        calendar.setDayFont(font);
        calendar.setDayNameColor(QColor(0, 0, 128));
        calendar.setMonthReadOnly(true);
        // Taken after all the setters, as the state the tests compare the calendar with once the
        // pages have closed.
        original = StoredProperties(calendar);
    }

    // Runs the real property pages on the copy; `user` acts on the frame once it is up.
    QList<PropertyValue> RunPages(const std::function<void(bv::PropertyPageFrame&)>& user)
    {
        bool wasShown = false;
        auto changes = EditOnCopy(calendar, [&](CalendarWidget& copy) {
            // The timer has to be set before showPropertyPages, which blocks in its own event loop
            // until the pages close; that loop runs the callback. The blocking also keeps the
            // variables captured by reference alive while the callback uses them.
            QTimer::singleShot(0, [&] {
                auto* frame = dynamic_cast<bv::PropertyPageFrame*>(QApplication::activeModalWidget());
                if (!frame) {
                    // Any other modal window is closed, as the event loop would otherwise never
                    // end and the test would hang. wasShown stays false, and the check below
                    // reports it.
                    QApplication::activeModalWidget()->close();
                    return;
                }
                wasShown = true;
                user(*frame);
                // A failed ASSERT inside `user` only leaves that lambda, with the frame still
                // open. Rejecting it here ends the event loop; after OK or Cancel the frame is
                // already hidden and this is skipped.
                if (frame->isVisible()) {
                    frame->reject();
                }
            });
            copy.showPropertyPages(nullptr);
        });
        EXPECT_TRUE(wasShown) << "the property-page frame was not the modal window";
        return changes;
    }

    CalendarWidget calendar;
    QList<PropertyValue> original;
};

TEST_F(EditOnCopyTest, ACopyUneditedReportsNoChange)
{
    // Nothing touches the copy here, so any entry in the result would come from the copying
    // itself, such as a font or color that did not survive it.
    EXPECT_EQ(EditOnCopy(calendar, [](CalendarWidget&) {}), QList<PropertyValue>{});
    EXPECT_EQ(StoredProperties(calendar), original);
}

TEST_F(EditOnCopyTest, WhatTheUserAppliesComesBackAndTheFormsCalendarStaysAsItWas)
{
    const QList<PropertyValue> changes = RunPages([](bv::PropertyPageFrame& frame) {
        bv::QtPageSite& appearance = *frame.pageSite(0);
        auto* yearReadOnly = qobject_cast<QCheckBox*>(appearance.qtWidget("chkYearRO"));
        auto* startOfWeek = qobject_cast<QComboBox*>(appearance.qtWidget("cbxStartOfWeek"));
        ASSERT_TRUE(yearReadOnly && startOfWeek);
        // The click lands 6 pixels from the left edge at half height, on the box itself; the
        // middle of a wide check box can lie beyond its label, where a click does nothing.
        QTest::mouseClick(yearReadOnly, Qt::LeftButton, {}, QPoint(6, yearReadOnly->height() / 2));
        // Home selects the first entry whatever was selected before, so the two steps down always
        // end on the third.
        QTest::keyClick(startOfWeek, Qt::Key_Home);
        QTest::keyClick(startOfWeek, Qt::Key_Down);
        QTest::keyClick(startOfWeek, Qt::Key_Down);  // Monday
        QTest::mouseClick(&frame.okButton(), Qt::LeftButton);
    });
    // The first day is expected before yearReadOnly although the user clicked the check box first:
    // the changes follow the order of the stored properties, not that of the edits.
    EXPECT_EQ(changes, (QList<PropertyValue>{
                           {"firstDayOfWeek", QVariant::fromValue(CalendarWidget::FirstDayOfWeek::Monday)},
                           {"yearReadOnly", true}}));
    EXPECT_EQ(StoredProperties(calendar), original);
}

TEST_F(EditOnCopyTest, CancelledPagesChangeNothing)
{
    const QList<PropertyValue> changes = RunPages([](bv::PropertyPageFrame& frame) {
        auto* monthReadOnly = qobject_cast<QCheckBox*>(frame.pageSite(0)->qtWidget("chkMonthRO"));
        ASSERT_NE(monthReadOnly, nullptr);
        // SetUp made the month read-only, so this click clears the box. Had the page been applied,
        // the result would hold monthReadOnly as false; Cancel has to leave it empty.
        QTest::mouseClick(monthReadOnly, Qt::LeftButton, {}, QPoint(6, monthReadOnly->height() / 2));
        QTest::mouseClick(&frame.cancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(changes, QList<PropertyValue>{});
    EXPECT_EQ(StoredProperties(calendar), original);
}

}  // namespace
