// A QML file of an application that knows the module only as installed: the import, a calendar
// with a binding and a veto, and the type information the module registered.
import QtQuick
import QtTest
import Brookvale.Calendar 1.0

Item {
    width: 232; height: 176

    Calendar {
        id: calendar
        anchors.fill: parent
        firstDayOfWeek: Calendar.Monday
        date: new Date(2026, 11, 21)
        onAboutToChangeDate: (event) => { event.accepted = event.date.getDate() !== 25 }
    }

    TestCase {
        name: "InstalledModule"
        when: windowShown

        function test_theSelectionModesComeWithIt() {
            calendar.selectionMode = Calendar.Range
            verify(calendar.setSelectedRange(new Date(2026, 11, 23), new Date(2026, 11, 21)))
            compare(calendar.selectedDates.length, 3)
            compare(calendar.rangeStart.getDate(), 21)
            calendar.selectionMode = Calendar.SingleDate
            compare(calendar.selectedDates.length, 1, "the date")
        }

        function test_theTypeComesFromTheInstalledModule() {
            compare(calendar.date.getDate(), 21)
            compare(calendar.firstDayOfWeek, Calendar.Monday)
            calendar.date = new Date(2026, 11, 25)
            compare(calendar.date.getDate(), 21, "refused")
            calendar.date = new Date(2026, 11, 24)
            compare(calendar.date.getDate(), 24)
            compare(calendar.hitTest(100, 10).area, Calendar.Navigation)
        }
    }
}
