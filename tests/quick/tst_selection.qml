// The selection modes of the QML type as a QML application uses them, by Qt's own qmltestrunner:
// each mode's mouse and key paths, the veto in QML handlers, the range bound both ways to the
// application's properties, the signals once per change, and the longest range.
import QtQuick
import QtTest
import Brookvale.Calendar

Item {
    id: root
    width: 300
    height: 220

    // The application's booking, bound both ways to the calendar's range.
    property date first: new Date(NaN)
    property date last: new Date(NaN)

    Calendar {
        id: calendar
        selectionMode: Calendar.SingleDate
        firstDayOfWeek: Calendar.Monday
        weekNumbersShown: true
        date: new Date(2024, 4, 15)                           // Wednesday 15 May 2024
        rangeStart: root.first
        rangeEnd: root.last
        onSelectionChanged: { root.first = rangeStart; root.last = rangeEnd }
        property var refuse: (event) => false
        onAboutToChangeSelection: (event) => { if (refuse(event)) event.accepted = false }
    }

    // A second party: it hears what the first left.
    property var acceptedSeen: []
    Connections {
        target: calendar
        function onAboutToChangeSelection(event) { root.acceptedSeen.push(event.accepted) }
    }

    SignalSpy { id: selectionSpy; target: calendar; signalName: "selectionChanged" }
    SignalSpy { id: datesSpy; target: calendar; signalName: "selectedDatesChanged" }
    SignalSpy { id: vetoSpy; target: calendar; signalName: "aboutToChangeSelection" }
    SignalSpy { id: modeSpy; target: calendar; signalName: "selectionModeChanged" }

    // The range declared before the mode, as an application may write it.
    Component {
        id: booking
        Item {
            property date first: new Date(2024, 4, 6)
            property date last: new Date(2024, 4, 9)
            property alias calendar: inner
            Calendar {
                id: inner
                rangeStart: parent.first
                rangeEnd: parent.last
                selectionMode: Calendar.Range
                date: new Date(2024, 4, 15)
            }
        }
    }

    TestCase {
        name: "Selection"
        when: windowShown

        function may(day) { return new Date(2024, 4, day) }
        function isDay(date) { return date instanceof Date && !isNaN(date.getTime()) }
        function dayText(date) { return isDay(date) ? date.toDateString() : "none" }
        function daysText(dates) { return Array.from(dates, dayText).join(", ") }
        function daysOf(first, count) { return Array.from({length: count}, (_, k) => may(first + k)) }
        function spanOf(event) { return Math.round((event.end - event.start) / 86400000) + 1 }

        // The centre of the points whose hit test answers `date` in `area`, found by the
        // control's own hit test rather than by geometry the test would restate.
        function centreOf(date, area) {
            let x = 0, y = 0, n = 0
            for (let py = 0; py < calendar.height; py += 3) {
                for (let px = 0; px < calendar.width; px += 3) {
                    const hit = calendar.hitTest(px, py)
                    if (hit.area === area && isDay(hit.date) && hit.date.toDateString() === date.toDateString()) {
                        x += px; y += py; ++n
                    }
                }
            }
            verify(n > 0, "no cell shows " + date)
            return {x: x / n, y: y / n}
        }
        function click(day, modifiers) {
            const at = centreOf(may(day), Calendar.Dates)
            mouseClick(calendar, at.x, at.y, Qt.LeftButton, modifiers || Qt.NoModifier)
        }
        function clickWeekNumber(day) {
            const at = centreOf(may(day), Calendar.WeekNumbers)
            mouseClick(calendar, at.x, at.y)
        }
        function drag(days) {
            const path = days.map((day) => centreOf(may(day), Calendar.Dates))
            mousePress(calendar, path[0].x, path[0].y)
            for (const at of path.slice(1)) mouseMove(calendar, at.x, at.y, -1, Qt.LeftButton)
            const end = path[path.length - 1]
            mouseRelease(calendar, end.x, end.y)
        }
        function key(k, modifiers, times) {
            for (let i = 0; i < (times || 1); ++i) keyClick(k, modifiers || Qt.NoModifier)
        }

        // Each test starts in `mode` with nothing picked, on 15 May, and no refusals.
        function start(mode, maximum) {
            calendar.refuse = (event) => false
            calendar.selectionMode = Calendar.NoSelection         // another mode starts with nothing picked
            calendar.date = may(15)
            calendar.maximumRangeLength = maximum || 0
            calendar.selectionMode = mode
            calendar.forceActiveFocus()
            root.acceptedSeen = []
            selectionSpy.clear(); datesSpy.clear(); vetoSpy.clear(); modeSpy.clear()
        }

        function test_eachModesMouseAndKeys_data() {
            return [
                {tag: "Range: a click starts a range still open", mode: Calendar.Range,
                 input: () => click(10), start: 10, end: 0, dates: [10]},
                {tag: "Range: a second click ends it", mode: Calendar.Range,
                 input: () => { click(10); click(20) }, start: 10, end: 20, dates: daysOf(10, 11)},
                {tag: "Range: a click before the start makes it the start", mode: Calendar.Range,
                 input: () => { click(20); click(8) }, start: 8, end: 20, dates: daysOf(8, 13)},
                {tag: "Range: Shift+click moves the end from where it began", mode: Calendar.Range,
                 input: () => { click(10); click(14); click(22, Qt.ShiftModifier) }, start: 10, end: 22, dates: daysOf(10, 13)},
                {tag: "Range: Shift+click extends from the first click also when it became the end", mode: Calendar.Range,
                 input: () => { click(20); click(8); click(25, Qt.ShiftModifier) }, start: 20, end: 25, dates: daysOf(20, 6)},
                {tag: "Range: a drag spans the days passed over", mode: Calendar.Range,
                 input: () => drag([10, 13, 17]), start: 10, end: 17, dates: daysOf(10, 8)},
                {tag: "Range: a drag back past its start", mode: Calendar.Range,
                 input: () => drag([10, 12, 7]), start: 7, end: 10, dates: daysOf(7, 4)},
                {tag: "Range: Shift+Right extends from the focus day", mode: Calendar.Range,
                 input: () => key(Qt.Key_Right, Qt.ShiftModifier, 3), start: 15, end: 18, dates: daysOf(15, 4)},
                {tag: "Range: Shift+Up extends a week back", mode: Calendar.Range,
                 input: () => key(Qt.Key_Up, Qt.ShiftModifier), start: 8, end: 15, dates: daysOf(8, 8)},
                {tag: "Range: the longest range stops a second click", mode: Calendar.Range, maximum: 5,
                 input: () => { click(10); click(20) }, start: 10, end: 14, dates: daysOf(10, 5)},
                {tag: "Range: the longest range stops a drag", mode: Calendar.Range, maximum: 4,
                 input: () => drag([20, 10]), start: 17, end: 20, dates: daysOf(17, 4)},
                {tag: "Range: the longest range stops the keys", mode: Calendar.Range, maximum: 3,
                 input: () => key(Qt.Key_Right, Qt.ShiftModifier, 6), start: 15, end: 17, dates: daysOf(15, 3)},
                {tag: "MultipleDates: Ctrl+click adds and removes a day", mode: Calendar.MultipleDates,
                 input: () => { click(10); click(12, Qt.ControlModifier); click(14, Qt.ControlModifier); click(12, Qt.ControlModifier) },
                 dates: [10, 14]},
                {tag: "MultipleDates: a click alone picks its day alone", mode: Calendar.MultipleDates,
                 input: () => { click(10); click(12, Qt.ControlModifier); click(20) }, dates: [20]},
                {tag: "MultipleDates: Ctrl+Space adds the focus day", mode: Calendar.MultipleDates,
                 input: () => { key(Qt.Key_Space, Qt.ControlModifier); key(Qt.Key_Right, 0, 2); key(Qt.Key_Space, Qt.ControlModifier) },
                 dates: [15, 17]},
                {tag: "Week: a click picks its week", mode: Calendar.Week,
                 input: () => click(15), start: 13, end: 19, dates: daysOf(13, 7)},
                {tag: "Week: a week number picks the week it numbers", mode: Calendar.Week,
                 input: () => clickWeekNumber(20), start: 20, end: 26, dates: daysOf(20, 7)},
                {tag: "Week: a step picks the focus day's week", mode: Calendar.Week,
                 input: () => key(Qt.Key_Down), start: 20, end: 26, dates: daysOf(20, 7)},
                {tag: "NoSelection: a click moves the date and picks nothing", mode: Calendar.NoSelection,
                 input: () => click(10), dates: [], date: 10},
                {tag: "SingleDate: a click picks the date", mode: Calendar.SingleDate,
                 input: () => click(10), dates: [10], date: 10},
            ]
        }

        function test_eachModesMouseAndKeys(data) {
            start(data.mode, data.maximum)
            data.input()
            const expected = data.dates.map((day) => day instanceof Date ? day : may(day))
            compare(daysText(calendar.selectedDates), daysText(expected), "selectedDates")
            verify(Array.isArray(calendar.selectedDates), "a JavaScript array")
            const range = calendar.selectedRange()
            compare(dayText(range.start), data.start ? dayText(may(data.start)) : "none", "the range's start")
            compare(dayText(calendar.rangeStart), dayText(range.start))
            const end = data.end === 0 ? "none" : data.start ? dayText(may(data.end)) : "none"
            compare(dayText(calendar.rangeEnd), end, "rangeEnd (none while open)")
            if (data.start) compare(dayText(range.end), dayText(may(data.end || data.start)))
            if (data.date) compare(dayText(calendar.date), dayText(may(data.date)))
            compare(dayText(root.first), dayText(calendar.rangeStart), "the binding followed the start")
            compare(dayText(root.last), dayText(calendar.rangeEnd), "and the end")
        }

        function test_aHandlerRefusesARangeLongerThanFiveDays() {
            start(Calendar.Range)
            calendar.refuse = (event) => spanOf(event) > 5
            click(10); click(20)
            compare(dayText(calendar.rangeStart), dayText(may(10)), "the start stays")
            compare(dayText(calendar.rangeEnd), "none", "and the range open: the twenty was refused")
            compare(root.acceptedSeen[root.acceptedSeen.length - 1], false, "a later handler hears the refusal")
            click(14)
            compare(daysText(calendar.selectedDates), daysText(daysOf(10, 5)), "five days are taken")
            verify(!calendar.setSelectedRange(may(1), may(6)), "a call is refused alike")
            compare(dayText(calendar.rangeStart), dayText(may(10)))
            root.last = may(21)                                  // through the binding
            compare(dayText(calendar.rangeEnd), dayText(may(14)), "and a binding")
            key(Qt.Key_Right, Qt.ShiftModifier, 2)
            compare(dayText(calendar.rangeEnd), dayText(may(14)), "and the keys")
            verify(calendar.setSelectedRange(may(2), may(6)))
            compare(daysText(calendar.selectedDates), daysText(daysOf(2, 5)))
        }

        function test_aHandlerRefusesWeekendsInMultipleDates() {
            start(Calendar.MultipleDates)
            calendar.refuse = (event) => event.dates.some((day) => day.getDay() === 0 || day.getDay() === 6)
            click(13); click(18, Qt.ControlModifier)              // Saturday 18 May
            compare(daysText(calendar.selectedDates), daysText([may(13)]))
            click(14, Qt.ControlModifier)
            compare(daysText(calendar.selectedDates), daysText([may(13), may(14)]))
            verify(!calendar.setSelectedDates([may(13), may(19)]), "Sunday 19 May by a call")
            compare(daysText(calendar.selectedDates), daysText([may(13), may(14)]))
            calendar.date = may(25)
            key(Qt.Key_Space, Qt.ControlModifier)
            compare(daysText(calendar.selectedDates), daysText([may(13), may(14)]), "Saturday by the keys")
            verify(calendar.setSelectedDates([may(16), may(17)]))
            compare(daysText(calendar.selectedDates), daysText([may(16), may(17)]))
            calendar.selectedDates = [may(20), may(21)]              // written as a property
            compare(daysText(calendar.selectedDates), daysText([may(20), may(21)]))
        }

        function test_theEventOffersTheSelection_data() {
            return [
                {tag: "a range", mode: Calendar.Range, call: () => calendar.setSelectedRange(may(12), may(9)),
                 start: 9, end: 12, dates: []},
                {tag: "a set", mode: Calendar.MultipleDates, call: () => calendar.setSelectedDates([may(21), may(7)]),
                 start: 7, end: 21, dates: [7, 21]},
                {tag: "a week", mode: Calendar.Week, call: () => calendar.setSelectedRange(may(1), may(1)),
                 start: -1, end: 5, dates: []},
            ]
        }

        function test_theEventOffersTheSelection(data) {
            start(data.mode)
            let seen = null
            calendar.refuse = (event) => {
                seen = {accepted: event.accepted, start: dayText(event.start), end: dayText(event.end), dates: daysText(event.dates)}
                return true
            }
            verify(!data.call(), "refused")
            verify(seen, "asked")
            compare(seen.accepted, true, "accepted starts true")
            compare(seen.start, dayText(may(data.start)))
            compare(seen.end, dayText(may(data.end)))
            compare(seen.dates, daysText(data.dates.map(may)))
            compare(daysText(calendar.selectedDates), "", "nothing taken")
            compare(selectionSpy.count, 0)
        }

        function test_signalsFireOncePerRealChange() {
            start(Calendar.Range)
            click(10)
            compare(selectionSpy.count, 1, "the start")
            compare(datesSpy.count, 1)
            click(10)
            compare(dayText(calendar.rangeEnd), dayText(may(10)), "a second click on the start closes a one-day range")
            compare(selectionSpy.count, 2, "which rangeEnd's binding hears")
            compare(datesSpy.count, 1, "though the days picked are the same")
            verify(calendar.setSelectedRange(may(10), may(12)))
            compare(selectionSpy.count, 3)
            const asked = vetoSpy.count
            verify(calendar.setSelectedRange(may(12), may(10)), "the same range again")
            compare(selectionSpy.count, 3, "is no change")
            compare(vetoSpy.count, asked, "and asks no one")
            calendar.maximumRangeLength = 9
            calendar.maximumRangeLength = 9
            compare(selectionSpy.count, 3, "the longest range applies to the next pick")
            calendar.selectionMode = Calendar.Week
            calendar.selectionMode = Calendar.Week
            compare(modeSpy.count, 1)
            compare(selectionSpy.count, 4, "a new mode drops the range")
            compare(datesSpy.count, 3)
            calendar.selectionMode = Calendar.SingleDate
            compare(selectionSpy.count, 4, "nothing was picked")
            compare(datesSpy.count, 4, "the date is picked now")
            compare(daysText(calendar.selectedDates), daysText([calendar.date]))
            calendar.date = may(3)
            compare(datesSpy.count, 5, "and follows the date")
            compare(selectionSpy.count, 4, "which is no selection change")
            calendar.date = new Date(NaN)
            compare(datesSpy.count, 6)
            compare(calendar.selectedDates.length, 0, "no date, nothing picked")
        }

        function test_theRangeBindsBothWays() {
            start(Calendar.Range)
            root.first = may(6)
            compare(dayText(calendar.rangeStart), dayText(may(6)), "the start alone")
            compare(dayText(calendar.rangeEnd), "none", "is a range still open")
            root.last = may(9)
            compare(daysText(calendar.selectedDates), daysText(daysOf(6, 4)))
            click(20, Qt.ShiftModifier)
            compare(dayText(root.last), dayText(may(20)), "the user's end reached the application")
            root.last = new Date(NaN)
            compare(dayText(calendar.rangeEnd), "none", "no end opens the range again")
            click(11)
            compare(dayText(root.first), dayText(may(6)), "the next click ends it")
            compare(dayText(root.last), dayText(may(11)))
            root.first = new Date(NaN)
            compare(calendar.selectedDates.length, 0, "no start, nothing picked")
        }

        function test_aRangeDeclaredWithTheCalendarIsTaken() {
            const made = createTemporaryObject(booking, root)
            verify(made)
            compare(daysText(made.calendar.selectedDates), daysText(daysOf(6, 4)))
            made.last = may(12)
            compare(dayText(made.calendar.rangeEnd), dayText(may(12)))
        }

        function test_theLongestRange() {
            start(Calendar.Range, 5)
            verify(calendar.setSelectedRange(may(1), may(5)), "five days")
            verify(!calendar.setSelectedRange(may(1), may(6)), "six refused")
            compare(daysText(calendar.selectedDates), daysText(daysOf(1, 5)))
            calendar.maximumRangeLength = -3
            compare(calendar.maximumRangeLength, 0, "a negative length is no limit")
            verify(calendar.setSelectedRange(may(1), may(31)))
            compare(calendar.selectedDates.length, 31)
        }

        function test_callsOfAnotherModeTakeNothing() {
            start(Calendar.SingleDate)
            verify(!calendar.setSelectedRange(may(1), may(3)))
            verify(!calendar.setSelectedDates([may(1)]))
            calendar.selectionMode = 17
            compare(calendar.selectionMode, Calendar.SingleDate, "a number outside the enum changes nothing")
            compare(modeSpy.count, 0)
            start(Calendar.MultipleDates)
            verify(calendar.setSelectedDates([may(4), "2024-05-05", 7]), "what is not a Date is no day")
            compare(daysText(calendar.selectedDates), daysText([may(4)]))
        }
    }
}
