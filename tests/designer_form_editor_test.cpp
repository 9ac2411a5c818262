// The Designer plugin inside Designer's own form editor (the library the designer program is built
// on), headless: a form with a calendar, "Edit Appearance..." from the calendar's task menu, and
// what the user applies in the pages seen in the saved form and taken back by undo.
#include <QAction>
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

#include <gtest/gtest.h>

#include <memory>

#include <brookvale/calendarwidget.h>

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
    } defaults[] = {{"navigationBarVisible", true}, {"paletteColors", false}, {"weekNumbering", 0}};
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
