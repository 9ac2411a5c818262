// The QML type Calendar as a QML application uses it, run by Qt's own qmltestrunner: bindings,
// every property's change signal, the veto, keys and clicks, the hit test, mirroring and the
// property pages' error. CTest runs it again west and east of Greenwich, where a date bound both
// ways must stay the same day.
import QtQuick
import QtTest
import Brookvale.Calendar

Item {
    id: root
    width: 300
    height: 220

    // The application's own date, bound both ways to the calendar's.
    property date chosen: new Date(1997, 1, 14)

    Calendar {
        id: calendar
        firstDayOfWeek: Calendar.Sunday
        date: root.chosen
        onDateChanged: root.chosen = date
        property var refuse: (day) => false
        onAboutToChangeDate: (event) => { if (refuse(event.date)) event.accepted = false }
    }

    SignalSpy { id: dateSpy; target: calendar; signalName: "dateChanged" }
    SignalSpy { id: clickSpy; target: calendar; signalName: "clicked" }
    SignalSpy { id: activatedSpy; target: calendar; signalName: "activated" }

    Component {
        id: threeMonths
        Calendar { monthsShown: Qt.size(3, 1); firstDayOfWeek: Calendar.Sunday; date: new Date(1997, 1, 14) }
    }

    Component {
        id: mirrored
        Item {
            width: 232; height: 176
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            property alias calendar: inner
            Calendar { id: inner; firstDayOfWeek: Calendar.Sunday; date: new Date(1997, 1, 14) }
        }
    }

    TestCase {
        name: "Calendar"
        when: windowShown

        function init() {
            calendar.refuse = (day) => false
            root.chosen = new Date(1997, 1, 14)
            calendar.forceActiveFocus()
            dateSpy.clear(); clickSpy.clear(); activatedSpy.clear()
        }

        function sameDay(a, b) {
            return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
        }

        function test_dateIsBoundBothWays() {
            compare(calendar.date.getDate(), 14, "the binding set the calendar")
            keyClick(Qt.Key_Right)
            verify(sameDay(root.chosen, new Date(1997, 1, 15)), "the user's pick reached the application: " + root.chosen)
            root.chosen = new Date(2024, 1, 29)
            verify(sameDay(calendar.date, new Date(2024, 1, 29)), "and the application's reached the calendar")
            compare(calendar.date.getHours(), 0, "at local midnight")
            compare(dateSpy.count, 2)
            verify(sameDay(dateSpy.signalArguments[1][1], new Date(1997, 1, 15)), "the previous date")
        }

        function test_everyPropertyNotifiesOnceAndNotForTheSameValue_data() {
            return [
                {tag: "firstDayOfWeek", value: Calendar.Wednesday},
                {tag: "dayNameFormat", value: Calendar.Long},
                {tag: "dayColor", value: "#102030"},
                {tag: "dayNameColor", value: "#a0b0c0"},
                {tag: "navigationButtonsShown", value: false},
                {tag: "monthReadOnly", value: true},
                {tag: "yearReadOnly", value: true},
                {tag: "locked", value: true},
                {tag: "pageKeysMoveMonths", value: true},
                {tag: "todayMarked", value: true},
                {tag: "weekNumbersShown", value: true},
                {tag: "weekNumbering", value: Calendar.Locale},
                {tag: "paletteColors", value: true},
                {tag: "navigationBarVisible", value: false},
                {tag: "selectionMode", value: Calendar.Range},
                {tag: "maximumRangeLength", value: 7},
                {tag: "monthsShown", value: Qt.size(2, 1)},
                {tag: "minimumDate", value: new Date(1990, 0, 1), signal: "dateRangeChanged"},
                {tag: "maximumDate", value: new Date(2030, 0, 1), signal: "dateRangeChanged"},
            ]
        }

        function test_everyPropertyNotifiesOnceAndNotForTheSameValue(data) {
            const made = createTemporaryObject(Qt.createComponent("CalendarOnly.qml"), root)
            verify(made, "a calendar")
            const spy = createTemporaryObject(signalSpy, root, {target: made, signalName: data.signal || data.tag + "Changed"})
            const before = String(made[data.tag])  // a text: a value type read here is a reference
            made[data.tag] = data.value
            compare(spy.count, 1, "a change notifies")
            verify(String(made[data.tag]) !== before, "and reads back changed: " + made[data.tag])
            made[data.tag] = made[data.tag]
            compare(spy.count, 1, "the same value again does not")
        }

        function test_aNumberOutsideAnEnumChangesNothing_data() {
            return [
                {tag: "firstDayOfWeek", value: 17},
                {tag: "firstDayOfWeek", value: -1},
                {tag: "dayNameFormat", value: 3},
                {tag: "weekNumbering", value: 2},
                {tag: "weekNumbering", value: -4},
            ]
        }

        function test_aNumberOutsideAnEnumChangesNothing(data) {
            const made = createTemporaryObject(Qt.createComponent("CalendarOnly.qml"), root)
            verify(made, "a calendar")
            const before = made[data.tag]
            const spy = createTemporaryObject(signalSpy, root, {target: made, signalName: data.tag + "Changed"})
            made[data.tag] = data.value
            compare(made[data.tag], before)
            compare(spy.count, 0)
        }

        function test_fontsNotifyAndReadBackInPoints() {
            const made = createTemporaryObject(Qt.createComponent("CalendarOnly.qml"), root)
            const spy = createTemporaryObject(signalSpy, root, {target: made, signalName: "dayFontChanged"})
            made.dayFont = Qt.font({family: "DejaVu Sans", pointSize: 12, bold: true})
            compare(spy.count, 1)
            compare(made.dayFont.pointSize, 12)
            verify(made.dayFont.bold)
        }

        function test_theVetoRefusesTheUsersAndTheApplicationsChanges() {
            calendar.refuse = (day) => day.getDay() === 0 || day.getDay() === 6
            keyClick(Qt.Key_Right)                                  // Saturday 15 February
            root.chosen = new Date(1997, 1, 16)                     // Sunday, through the binding
            mouseClick(calendar, 20, 50)                            // Sunday 26 January
            verify(sameDay(calendar.date, new Date(1997, 1, 14)), "nothing changed: " + calendar.date)
            compare(dateSpy.count, 0)
            keyClick(Qt.Key_Left)
            verify(sameDay(calendar.date, new Date(1997, 1, 13)))
        }

        function test_clicksSayTheDayAndReturnActivatesIt() {
            mouseClick(calendar, 40, 70)                            // Monday 3 February
            verify(sameDay(calendar.date, new Date(1997, 1, 3)))
            compare(clickSpy.count, 1)
            verify(sameDay(clickSpy.signalArguments[0][0], new Date(1997, 1, 3)))
            mouseClick(calendar, 100, 30)                           // the day names: no day
            compare(clickSpy.count, 2)
            verify(isNaN(clickSpy.signalArguments[1][0].getTime()), "an invalid Date")
            keyClick(Qt.Key_Return)
            compare(activatedSpy.count, 1)
            verify(sameDay(activatedSpy.signalArguments[0][0], new Date(1997, 1, 3)))
        }

        function test_hitTestIsTheControls_data() {
            return [
                {tag: "the bar", x: 100, y: 10, area: Calendar.Navigation},
                {tag: "the day names", x: 100, y: 30, area: Calendar.DayNames},
                {tag: "a day of the month before", x: 20, y: 50, area: Calendar.Dates, day: new Date(1997, 0, 26)},
                {tag: "a day", x: 34, y: 67, area: Calendar.Dates, day: new Date(1997, 1, 3)},
                {tag: "outside", x: -5, y: 50, area: Calendar.Unknown},
            ]
        }

        function test_hitTestIsTheControls(data) {
            const hit = calendar.hitTest(data.x, data.y)
            compare(hit.area, data.area)
            if (data.day) verify(sameDay(hit.date, data.day), hit.date)
            else verify(isNaN(hit.date.getTime()))
        }

        function test_severalMonthsShownSideBySide() {
            const made = createTemporaryObject(threeMonths, root)
            verify(made, "a calendar")
            compare(made.implicitWidth, 3 * 232)
            compare(made.implicitHeight, 176)
            made.width = made.implicitWidth; made.height = made.implicitHeight
            let hit = made.hitTest(232 + 40, 70)                    // the second month's Monday 3 March
            compare(hit.area, Calendar.Dates)
            verify(sameDay(hit.date, new Date(1997, 2, 3)), "the day: " + hit.date)
            verify(sameDay(hit.month, new Date(1997, 2, 1)), "its month: " + hit.month)
            hit = made.hitTest(232 + 20, 50)                        // 23 February, blank in March's grid
            compare(hit.area, Calendar.Unknown)
            verify(sameDay(hit.month, new Date(1997, 2, 1)), "still March's panel")
            verify(sameDay(made.hitTest(100, 100).month, new Date(1997, 1, 1)), "the first panel is February")

            const page = createTemporaryObject(signalSpy, root, {target: made, signalName: "currentPageChanged"})
            made.forceActiveFocus()
            made.date = new Date(1997, 1, 28)
            keyClick(Qt.Key_Right)
            verify(sameDay(made.date, new Date(1997, 2, 1)), "into the second month: " + made.date)
            compare(made.monthShown, 2, "the view stays")
            made.date = new Date(1997, 3, 30)
            keyClick(Qt.Key_Right)
            verify(sameDay(made.date, new Date(1997, 4, 1)))
            compare([made.yearShown, made.monthShown], [1997, 3], "past the last month the view moves by one")
            compare(page.count, 1)

            made.monthsShown = Qt.size(5, 5)
            compare(made.monthsShown, Qt.size(4, 3), "more than twelve months is clamped")
            compare(made.implicitWidth, 4 * 232)
        }

        function test_layoutMirroringMirrorsTheGrid() {
            const item = createTemporaryObject(mirrored, root)
            const first = item.calendar.hitTest(20, 50)
            const last = item.calendar.hitTest(215, 50)
            verify(sameDay(last.date, new Date(1997, 0, 26)), "Sunday is on the right: " + last.date)
            verify(sameDay(first.date, new Date(1997, 1, 1)), "Saturday on the left: " + first.date)
            item.LayoutMirroring.enabled = false
            verify(sameDay(item.calendar.hitTest(20, 50).date, new Date(1997, 0, 26)), "and back")
        }

        function test_theFilterRefusesDaysAsTheRangeDoes() {
            const made = createTemporaryObject(Qt.createComponent("CalendarOnly.qml"), root)
            made.date = new Date(2024, 4, 15)                       // Wednesday 15 May 2024
            made.dateFilter = (day) => day.getDay() !== 0 && day.getDay() !== 6
            made.showNextMonth()
            verify(sameDay(made.date, new Date(2024, 5, 14)), "Saturday 15 June refused, Friday taken: " + made.date)
            made.date = new Date(2024, 5, 15)
            verify(sameDay(made.date, new Date(2024, 5, 14)), "code cannot set a refused day either")
            made.forceActiveFocus()
            keyClick(Qt.Key_Right)
            verify(sameDay(made.date, new Date(2024, 5, 17)), "a step passes the weekend: " + made.date)
            made.dateFilter = (day) => { throw new Error("no answer") }
            made.date = new Date(2024, 5, 15)
            verify(sameDay(made.date, new Date(2024, 5, 15)), "a filter that throws leaves the day available")
            made.dateFilter = null
            made.date = new Date(2024, 5, 16)
            verify(sameDay(made.date, new Date(2024, 5, 16)), "without a filter every day is")
        }

        function test_pageCallsMoveTheMonthAsTheBarDoes_data() {
            return [
                {tag: "next month", call: (c) => c.showNextMonth(), day: new Date(2024, 1, 29)},
                {tag: "previous month", call: (c) => c.showPreviousMonth(), day: new Date(2023, 11, 31)},
                {tag: "next year", call: (c) => c.showNextYear(), day: new Date(2025, 0, 31)},
                {tag: "previous year", call: (c) => c.showPreviousYear(), day: new Date(2023, 0, 31)},
                {tag: "a page", call: (c) => c.setCurrentPage(2030, 6), day: new Date(2030, 5, 30)},
                {tag: "the same page", call: (c) => c.setCurrentPage(2024, 1), day: new Date(2024, 0, 31)},
            ]
        }

        function test_pageCallsMoveTheMonthAsTheBarDoes(data) {
            const made = createTemporaryObject(Qt.createComponent("CalendarOnly.qml"), root)
            made.date = new Date(2024, 0, 31)
            const spy = createTemporaryObject(signalSpy, root, {target: made, signalName: "currentPageChanged"})
            data.call(made)
            verify(sameDay(made.date, data.day), made.date)
            const moved = data.day.getMonth() !== 0 || data.day.getFullYear() !== 2024
            compare(spy.count, moved ? 1 : 0)
            if (moved) {
                compare(spy.signalArguments[0][0], data.day.getFullYear())
                compare(spy.signalArguments[0][1], data.day.getMonth() + 1)
            }
            compare(made.yearShown, data.day.getFullYear())
            compare(made.monthShown, data.day.getMonth() + 1)
        }

        function test_theLocaleNamesTheFirstWeekday_data() {
            return [
                {tag: "en_US", locale: "en_US", weekday: 0},
                {tag: "de_DE", locale: "de_DE", weekday: 1},
                {tag: "ar_EG", locale: "ar_EG", weekday: 6},
            ]
        }

        function test_theLocaleNamesTheFirstWeekday(data) {
            const made = createTemporaryObject(Qt.createComponent("CalendarOnly.qml"), root)
            const spy = createTemporaryObject(signalSpy, root, {target: made, signalName: "localeChanged"})
            made.date = new Date(1997, 1, 14)
            made.locale = Qt.locale(data.locale)
            compare(made.locale.name, data.locale)
            compare(made.hitTest(20, 50).date.getDay(), data.weekday, "the left-most column")
            const count = spy.count
            made.locale = Qt.locale(data.locale)
            compare(spy.count, count, "the same locale again does not notify")
        }

        function test_propertyPagesAreNotAvailableHere() {
            let message = ""
            try {
                calendar.showPropertyPages()
            } catch (error) {
                message = error.message
            }
            compare(message, "Property pages are not available in this host")
        }

        function test_anInvalidDateIsNoDateUntilTheUserPicksOne() {
            const made = createTemporaryObject(Qt.createComponent("CalendarOnly.qml"), root, {date: new Date(1997, 1, 14)})
            const spy = createTemporaryObject(signalSpy, root, {target: made, signalName: "hasDateChanged"})
            made.date = new Date(NaN)
            verify(!made.hasDate)
            verify(isNaN(made.date.getTime()))
            made.forceActiveFocus()
            keyClick(Qt.Key_Right)
            verify(made.hasDate)
            verify(sameDay(made.date, new Date(1997, 1, 15)))
            compare(spy.count, 2)
        }
    }

    Component { id: signalSpy; SignalSpy {} }
}
