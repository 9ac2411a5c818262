// The calendar beside the appointments of its day. The appointments are rows of an SQLite
// database of QtQuick.LocalStorage; days that have some are marked bold, with their number of
// appointments as the words a screen reader says after the date. Weekends can hold none: the
// calendar refuses them.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.LocalStorage
import Brookvale.Calendar

ApplicationWindow {
    id: window
    width: 560
    height: 232
    visible: true
    title: qsTr("Appointments")

    // The day shown at start, today unless the program is told otherwise.
    required property date shownDay

    readonly property var database: {
        const db = LocalStorage.openDatabaseSync("BrookvaleAppointments", "1.0", "Appointments of the calendar example", 100000)
        db.transaction(tx => {
            tx.executeSql("CREATE TABLE IF NOT EXISTS appointments (day TEXT, time TEXT, title TEXT)")
            if (tx.executeSql("SELECT COUNT(*) AS n FROM appointments").rows.item(0).n === 0) {
                const first = new Date(shownDay.getFullYear(), shownDay.getMonth(), 1)
                const seeds = [[2, "09:00", "Dentist"], [2, "14:30", "Team meeting"], [9, "11:00", "Car service"],
                               [15, "18:00", "Piano lesson"], [23, "08:15", "Flight to Lisbon"]]
                for (const [offset, time, title] of seeds) {
                    tx.executeSql("INSERT INTO appointments VALUES (?, ?, ?)", [dayText(addDays(first, offset)), time, title])
                }
            }
        })
        return db
    }

    // The day as the database keeps it: yyyy-MM-dd of the local date.
    function dayText(date) { return Qt.formatDate(date, "yyyy-MM-dd") }
    function addDays(date, days) { return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days) }
    function isWeekend(date) { return date.getDay() === 0 || date.getDay() === 6 }

    function showDay() {
        appointments.clear()
        database.readTransaction(tx => {
            const rows = tx.executeSql("SELECT rowid, time, title FROM appointments WHERE day = ? ORDER BY time",
                                       [dayText(calendar.date)]).rows
            for (let i = 0; i < rows.length; ++i) appointments.append(rows.item(i))
        })
    }

    function markDays() {
        calendar.setDateTextFormat(new Date(NaN), {})
        database.readTransaction(tx => {
            const rows = tx.executeSql("SELECT day, COUNT(*) AS n FROM appointments GROUP BY day").rows
            for (let i = 0; i < rows.length; ++i) {
                const row = rows.item(i)
                const words = row.n === 1 ? qsTr("1 appointment") : qsTr("%1 appointments").arg(row.n)
                calendar.setDateTextFormat(new Date(row.day + "T00:00:00"), {bold: true, toolTip: words})
            }
        })
    }

    function add() {
        if (title.text.trim() === "") return
        database.transaction(tx => {
            tx.executeSql("INSERT INTO appointments VALUES (?, ?, ?)", [dayText(calendar.date), time.text, title.text.trim()])
        })
        title.clear()
        showDay()
        markDays()
    }

    ListModel { id: appointments }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 12

        Calendar {
            id: calendar
            Layout.preferredWidth: 232
            Layout.preferredHeight: 176
            Layout.alignment: Qt.AlignTop
            date: window.shownDay
            pageKeysMoveMonths: true
            todayMarked: true
            onAboutToChangeDate: (event) => {
                event.accepted = !window.isWeekend(event.date)
                status.text = event.accepted ? "" : qsTr("No appointments at weekends")
            }
            onDateChanged: window.showDay()
            onActivated: title.forceActiveFocus()
            Component.onCompleted: { window.showDay(); window.markDays() }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                text: calendar.date.toLocaleDateString(Qt.locale(), Locale.LongFormat)
                font.bold: true
            }
            ListView {
                id: list
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: appointments
                delegate: Label { text: model.time + "  " + model.title }
                Label {
                    visible: list.count === 0
                    text: qsTr("Nothing planned")
                    color: palette.mid
                }
            }
            RowLayout {
                TextField { id: time; text: "10:00"; Layout.preferredWidth: 60; inputMask: "99:99" }
                TextField {
                    id: title
                    Layout.fillWidth: true
                    placeholderText: qsTr("New appointment")
                    Accessible.name: qsTr("New appointment")
                    onAccepted: window.add()
                }
                Button { text: qsTr("Add"); onClicked: window.add() }
            }
            Label { id: status; color: "darkred" }
        }
    }
}
