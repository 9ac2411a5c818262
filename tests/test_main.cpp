// Tests need a QApplication for fonts, widgets and the container; they always run offscreen.
// The calendars they site are read by screen readers, as the demo's are.
#include <QApplication>
#include <gtest/gtest.h>

#include "calendar_qt/accessible_calendar.h"

int main(int argc, char** argv)
{
    // Options given to the offscreen platform (a virtual desktop's screens) are kept.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen:"))) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    bv::InstallCalendarAccessibility();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
