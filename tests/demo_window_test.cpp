// The demo's window as its user sees it: the event log keeps its last line in view after every
// event, Save and Load, however long the log has grown.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "control/calendar.h"
#include "demo_window.h"
#include "host/qt/sited_object.h"

namespace bv {
namespace {

TEST(DemoWindow, TheLogShowsItsLastLineAfterEventsSaveAndLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    demo::DemoWindow window(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    // Far more lines than the log has room for: each change of the date is two.
    auto* calendar = dynamic_cast<Calendar*>(&SitedObject::Of(window.form().controls().front()->control())->Callbacks());
    ASSERT_NE(calendar, nullptr);
    for (int day = 1; day <= 28; ++day) calendar->LetDay(day);
    settle();
    EXPECT_EQ(window.lastShownLine().toStdString().rfind("DateChange(", 0), 0u) << window.lastShownLine().toStdString();

    const QString path = dir.filePath("form.json");
    QString error;
    ASSERT_TRUE(window.saveForm(path, error)) << error.toStdString();
    settle();
    EXPECT_EQ(window.lastShownLine().toStdString(), ("Saved " + path).toStdString());
    ASSERT_TRUE(window.loadForm(path, error)) << error.toStdString();
    settle();
    EXPECT_EQ(window.lastShownLine().toStdString(), ("Loaded " + path).toStdString());
}

}  // namespace
}  // namespace bv
