// What a host sees of painting and loading: the events a load raises reach sinks given to
// LoadObject, a vetoed load falls back to today, and Host.paints and Host.invalidated show what
// each change repaints.
Host.setLocale("en_US");
Host.setToday(1997, 2, 14);
const calDateArea = 2;

let log = [];
const logging = {
    WillChangeDate(newDate) { log.push("Will " + newDate); },
    DateChange(oldDate, newDate) { log.push("Change to " + newDate); },
};
const cal = LoadObject("Brookvale.Calendar", {Day: 5, Month: 6, Year: 2020}, logging);
assertEqual(log, ["Will 2020-06-05", "Change to 2020-06-05"], "the load's events reach the sinks");
assertEqual(cal.Value, CDate(2020, 6, 5));

log = [];
const vetoed = LoadObject("Brookvale.Calendar", {Day: 5, Month: 6, Year: 2020}, {
    WillChangeDate(newDate, cancel) { log.push("Will " + newDate); cancel.value = true; },
});
assertEqual(log, ["Will 2020-06-05"], "a vetoed load raises no DateChange");
assertEqual([vetoed.Value, vetoed.Day, vetoed.Month, vetoed.Year], [CDate(1997, 2, 14), 14, 2, 1997],
            "a vetoed load falls back to today");
assert(Host.paints(vetoed) >= 1, "the fallback is painted");

// The centre of a rectangle, as the date HitTest finds there.
function dateAt(rect) {
    const area = ByRef(), date = ByRef();
    cal.HitTest(Math.floor((rect.left + rect.right) / 2), Math.floor((rect.top + rect.bottom) / 2), area, date);
    return area.value === calDateArea ? date.value.toString() : "area " + area.value;
}

// name, change, paints it adds, the dates of the cells it invalidates (null: the whole date area)
const veto = {value: false};
Connect(cal, {WillChangeDate(newDate, cancel) { cancel.value = veto.value; }});
const steps = [
    ["a day within the month", () => { cal.Day = 20; }, 1, ["2020-06-05", "2020-06-20"]],
    ["back to an earlier day", () => { cal.Day = 1; }, 1, ["2020-06-20", "2020-06-01"]],
    ["a vetoed change", () => { veto.value = true; cal.Day = 9; veto.value = false; }, 0, ["2020-06-20", "2020-06-01"]],
    ["another month", () => { cal.Month = 7; }, 1, null],
    ["Refresh", () => cal.Refresh(), 1, null],
];
for (const [name, change, paints, cells] of steps) {
    const before = Host.paints(cal);
    change();
    assertEqual(Host.paints(cal) - before, paints, name + ": paints");
    const rects = Host.invalidated(cal);
    if (cells === null) {
        assertEqual(rects.length, 1, name + ": one rectangle");
        assert(rects[0].bottom - rects[0].top > 100 && rects[0].right - rects[0].left > 200, name + ": the grid at least");
    } else {
        assertEqual(rects.map(dateAt), cells, name + ": the cells invalidated");
    }
}
assertEqual(cal.Value, CDate(2020, 7, 1));
