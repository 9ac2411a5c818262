// The Designer plugin inside Designer's own form editor (the library the designer program is built
// on), headless: a form with a calendar, "Edit Appearance..." from the calendar's task menu, and
// what the user applies in the pages seen in the saved form and taken back by undo.
#include <QAction>
#include <QBuffer>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtDesigner/QDesignerWidgetBoxInterface>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>

#include <gtest/gtest.h>

#include <memory>

#include <brookvale/calendarwidget.h>
#include <brookvale/dateedit.h>

#include "host/qt/page_site.h"
#include "host/qt/property_page_frame.h"

namespace {

using brookvale::CalendarWidget;

// The build's plugin folder, which holds designer/, as QT_PLUGIN_PATH names it for the program.
const QString kPluginsRoot = QStringLiteral(BROOKVALE_PLUGINS_ROOT);
const QString kForm = QStringLiteral(BROOKVALE_CALENDAR_FORM);

class FormEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QCoreApplication::addLibraryPath(kPluginsRoot);
        QDesignerComponents::initializeResources();
        core = QDesignerComponents::createFormEditor(nullptr);
        QDesignerComponents::initializePlugins(core);
        QDesignerComponents::createTaskMenu(core, core);
        new QDesignerIntegration(core, core);  // form windows ask it what the editor supports
    }

    static void TearDownTestSuite()
    {
        delete core;
        core = nullptr;
    }

    void SetUp() override
    {
        form = core->formWindowManager()->createFormWindow(nullptr);
        QFile file(kForm);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        ASSERT_TRUE(form->setContents(&file, &error)) << error.toStdString();
        core->formWindowManager()->setActiveFormWindow(form);
        calendar = form->mainContainer()->findChild<CalendarWidget*>("calendar");
        ASSERT_NE(calendar, nullptr) << "the form editor made no CalendarWidget from the form";
    }

    void TearDown() override { delete form; }

    QAction* EditAppearance() const
    {
        auto* menu = qt_extension<QDesignerTaskMenuExtension*>(core->extensionManager(), calendar);
        if (!menu) {
            return nullptr;
        }
        for (QAction* action : menu->taskActions()) {
            if (action->text() == "Edit Appearance...") {
                return action;
            }
        }
        return nullptr;
    }

    // The user ticks "Month Read-Only", picks Sunday as the start of the week in the real pages
    // and presses OK.
    static void EditAndApply()
    {
        QTimer::singleShot(0, [] {
            auto* frame = dynamic_cast<bv::PropertyPageFrame*>(QApplication::activeModalWidget());
            if (!frame) {
                ADD_FAILURE() << "the property-page frame is not the modal window";
                QApplication::activeModalWidget()->close();
                return;
            }
            auto* box = qobject_cast<QCheckBox*>(frame->pageSite(0)->qtWidget("chkMonthRO"));
            auto* startOfWeek = qobject_cast<QComboBox*>(frame->pageSite(0)->qtWidget("cbxStartOfWeek"));
            if (box && startOfWeek) {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                QTest::keyClick(startOfWeek, Qt::Key_Home);
                QTest::keyClick(startOfWeek, Qt::Key_Down);
            } else {
                ADD_FAILURE() << "the Appearance page lacks its inputs";
            }
            QTest::mouseClick(&frame->okButton(), Qt::LeftButton);
        });
    }

    static QDesignerFormEditorInterface* core;
    QDesignerFormWindowInterface* form{};
    CalendarWidget* calendar{};
};

QDesignerFormEditorInterface* FormEditorTest::core = nullptr;

// What Designer writes is what uic compiles in the consumer project: the form file there is in
// Designer's own words.
TEST_F(FormEditorTest, SavesTheCalendarAsUicCompilesIt)
{
    const QString saved = form->contents();
    for (const char* part : {R"(<widget class="brookvale::CalendarWidget" name="calendar">)",
                             "<enum>brookvale::CalendarWidget::Monday</enum>",
                             "<enum>brookvale::CalendarWidget::Long</enum>",
                             R"(<header location="global">brookvale/calendarwidget.h</header>)"}) {
        EXPECT_TRUE(saved.contains(QString::fromUtf8(part))) << part << " not in\n" << saved.toStdString();
    }
}

// The property editor lists the calendar's newer properties with their defaults, and a locale
// set there is the calendar's at once, in the saved form and undone as one step.
TEST_F(FormEditorTest, ThePropertyEditorShowsTheNewPropertiesAndItsLocaleWorks)
{
    auto* sheet = qt_extension<QDesignerPropertySheetExtension*>(core->extensionManager(), calendar);
    ASSERT_NE(sheet, nullptr);
    const struct {
        const char* name;
        QVariant value;
    } defaults[] = {{"navigationBarVisible", true}, {"paletteColors", false}, {"weekNumbering", 0},
                  {"yearViewEnabled", false}};
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.name);
        const int index = sheet->indexOf(QString::fromLatin1(d.name));
        ASSERT_GE(index, 0);
        EXPECT_TRUE(sheet->isVisible(index));
        EXPECT_EQ(sheet->property(index).toInt(), d.value.toInt());
    }

    auto* month = calendar->findChild<QComboBox*>("cbxMonth");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->currentText(), "Februar") << "the form's German locale";
    const int steps = form->commandHistory()->count();
    form->clearSelection(false);
    form->selectWidget(calendar, true);
    form->cursor()->setProperty("locale", QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(month->currentText(), QString::fromUtf8("février"));
    EXPECT_TRUE(form->contents().contains(R"(language="French")")) << form->contents().toStdString();
    EXPECT_EQ(form->commandHistory()->count(), steps + 1);
    form->commandHistory()->undo();
    EXPECT_EQ(month->currentText(), "Februar");
}

// monthsShown is edited in the property editor as a size: set there, it is the calendar's at
// once and in the saved form, and undone as one step.
TEST_F(FormEditorTest, ThePropertyEditorSetsTheMonthsShown)
{
    auto* sheet = qt_extension<QDesignerPropertySheetExtension*>(core->extensionManager(), calendar);
    ASSERT_NE(sheet, nullptr);
    const int months = sheet->indexOf("monthsShown");
    ASSERT_GE(months, 0);
    EXPECT_TRUE(sheet->isVisible(months));
    EXPECT_EQ(sheet->property(months).toSize(), QSize(1, 1));
    form->clearSelection(false);
    form->selectWidget(calendar, true);
    form->cursor()->setProperty("monthsShown", QSize(3, 1));
    EXPECT_EQ(calendar->monthsShown(), QSize(3, 1));
    EXPECT_TRUE(form->contents().contains("<width>3</width>")) << form->contents().toStdString();
    form->commandHistory()->undo();
    EXPECT_EQ(calendar->monthsShown(), QSize(1, 1));
}

// The widget box lists both under "Brookvale", each with its plugin's own icon, not the Qt logo
// the box shows for a plugin whose icon it cannot use.
TEST_F(FormEditorTest, TheWidgetBoxShowsBothWithTheirIcons)
{
    std::unique_ptr<QDesignerWidgetBoxInterface> box(QDesignerComponents::createWidgetBox(core, nullptr));
    ASSERT_NE(box, nullptr);
    QStringList names;
    QStringList icons;
    for (int c = 0; c < box->categoryCount(); ++c) {
        const QDesignerWidgetBoxInterface::Category category = box->category(c);
        if (category.name() != "Brookvale") continue;
        for (int w = 0; w < category.widgetCount(); ++w) {
            names << category.widget(w).name();
            icons << category.widget(w).iconName();
        }
    }
    EXPECT_EQ(names.join(" | ").toStdString(), "Calendar | Date Field with Calendar");
    // The box's names for icons it took from the plugins; an icon it could not use has none.
    EXPECT_EQ(icons.join(" | ").toStdString(), "__qt_icon__brookvale::CalendarWidget | __qt_icon__brookvale::DateEdit");
}

// The form editor's list of widgets, which the widget box shows, holds the date field under
// "Brookvale" after the calendar; a form with one loads, takes a property from the editor as one
// step of undo, and saves with the field's class and header.
TEST_F(FormEditorTest, TheDateFieldIsTheSecondBrookvaleWidget)
{
    QDesignerWidgetDataBaseInterface* widgets = core->widgetDataBase();
    const int calendarIndex = widgets->indexOfClassName("brookvale::CalendarWidget");
    const int fieldIndex = widgets->indexOfClassName("brookvale::DateEdit");
    ASSERT_GE(calendarIndex, 0);
    ASSERT_GE(fieldIndex, 0) << "the date field is not in the form editor's widget list";
    EXPECT_GT(fieldIndex, calendarIndex);
    QDesignerWidgetDataBaseItemInterface* item = widgets->item(fieldIndex);
    EXPECT_EQ(item->group(), "Brookvale");
    EXPECT_EQ(item->includeFile(), "<brookvale/dateedit.h>");
    EXPECT_FALSE(item->icon().isNull());
    EXPECT_TRUE(item->isCustom());

    QDesignerFormWindowInterface* fieldForm = core->formWindowManager()->createFormWindow(nullptr);
    std::unique_ptr<QDesignerFormWindowInterface> owner(fieldForm);
    QByteArray ui = R"(<ui version="4.0"><class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>80</height></rect></property>
  <widget class="brookvale::DateEdit" name="due">
   <property name="geometry"><rect><x>4</x><y>6</y><width>140</width><height>24</height></rect></property>
  </widget>
 </widget>
</ui>)";
    QBuffer buffer(&ui);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(fieldForm->setContents(&buffer, &error)) << error.toStdString();
    auto* field = fieldForm->mainContainer()->findChild<brookvale::DateEdit*>("due");
    ASSERT_NE(field, nullptr) << "the form editor made no DateEdit from the form";
    const int steps = fieldForm->commandHistory()->count();
    fieldForm->clearSelection(false);
    fieldForm->selectWidget(field, true);
    fieldForm->cursor()->setProperty("displayFormat", QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(field->displayFormat(), "yyyy-MM-dd");
    EXPECT_EQ(fieldForm->commandHistory()->count(), steps + 1);
    const QString saved = fieldForm->contents();
    for (const char* part : {R"(<widget class="brookvale::DateEdit" name="due">)", "<string>yyyy-MM-dd</string>",
                             R"(<header location="global">brookvale/dateedit.h</header>)"}) {
        EXPECT_TRUE(saved.contains(QString::fromUtf8(part))) << part << " not in\n" << saved.toStdString();
    }
    fieldForm->commandHistory()->undo();
    EXPECT_EQ(field->displayFormat(), "");
}

TEST_F(FormEditorTest, EditAppearanceWritesWhatIsAppliedIntoTheFormAsOneUndoableStep)
{
    QAction* edit = EditAppearance();
    ASSERT_NE(edit, nullptr) << "no \"Edit Appearance...\" in the calendar's task menu";
    ASSERT_FALSE(calendar->isMonthReadOnly());
    const QString before = form->contents();
    const int steps = form->commandHistory()->count();

    EditAndApply();
    edit->trigger();

    EXPECT_TRUE(calendar->isMonthReadOnly());
    EXPECT_EQ(calendar->firstDayOfWeek(), CalendarWidget::Sunday);
    const QString saved = form->contents();
    EXPECT_TRUE(saved.contains(QRegularExpression(R"(<property name="monthReadOnly">\s*<bool>true</bool>)")))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("<enum>brookvale::CalendarWidget::Sunday</enum>")) << saved.toStdString();
    EXPECT_EQ(form->commandHistory()->count(), steps + 1);
    EXPECT_TRUE(form->isDirty());

    form->commandHistory()->undo();
    EXPECT_FALSE(calendar->isMonthReadOnly());
    EXPECT_EQ(calendar->firstDayOfWeek(), CalendarWidget::Monday);
    EXPECT_EQ(form->contents(), before);
}

}  // namespace
