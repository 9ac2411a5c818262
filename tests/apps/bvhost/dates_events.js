// The date properties through late binding and the events they raise: the order of
// WillChangeDate and DateChange, a veto through the by-reference Cancel, and an error thrown by a
// handler reaching the statement that raised the event.
Host.setLocale("en_US");
Host.setToday(1997, 2, 14);
const cal = CreateObject("Brookvale.Calendar");
assertEqual(cal.Value, CDate("1997-02-14"), "a new control starts on today");
assertEqual([cal.Day, cal.Month, cal.Year], [14, 2, 1997], "Day, Month, Year");
assertEqual(cal.value, cal.VALUE, "names match without regard to case");

let log = [];
let vetoed = null;  // the date the handler refuses, as "YYYY-MM-DD"
Connect(cal, {
    WillChangeDate(newDate, cancel) {
        assertEqual(cancel.value, false, "Cancel arrives false");
        log.push("Will " + newDate);
        if (String(newDate) === vetoed) cancel.value = true;
    },
    DateChange(oldDate, newDate) { log.push("Change " + oldDate + " " + newDate); },
});

// action, the date it refuses (or null), the events, the date afterwards
const steps = [
    [() => { cal.Day = 20; }, null, ["Will 1997-02-20", "Change 1997-02-14 1997-02-20"], "1997-02-20"],
    [() => { cal.Month = 3; }, null, ["Will 1997-03-20", "Change 1997-02-20 1997-03-20"], "1997-03-20"],
    [() => { cal.Value = CDate(2000, 1, 31); }, null, ["Will 2000-01-31", "Change 1997-03-20 2000-01-31"], "2000-01-31"],
    [() => { Let(cal, "Year", 2001); }, null, ["Will 2001-01-31", "Change 2000-01-31 2001-01-31"], "2001-01-31"],
    [() => { cal.Value = "2001-07-04"; }, null, ["Will 2001-07-04", "Change 2001-01-31 2001-07-04"], "2001-07-04"],
    [() => { cal.Value = CDate(37076.75); }, null, ["Will 2001-07-04", "Change 2001-07-04 2001-07-04"], "2001-07-04"],
    [() => { cal.Day = 9; }, "2001-07-09", ["Will 2001-07-09"], "2001-07-04"],
    [() => { cal.Value = CDate("2001-12-25"); }, "2001-12-25", ["Will 2001-12-25"], "2001-07-04"],
];
for (const [action, refuse, events, date] of steps) {
    log = [];
    vetoed = refuse;
    action();
    assertEqual(log, events, "events before " + date);
    assertEqual(String(cal.Value), date, "the date");
    assertEqual(cal.Value.serial, CDate(date).serial, "the date's serial is a whole day");
}

// A handler that sets Cancel to a raw true (1, not -1) still vetoes.
Connect(cal, {WillChangeDate(newDate, cancel) { cancel.value = Typed("bool", 1); }});
log = [];
cal.Day = 1;
assertEqual(String(cal.Value), "2001-07-04", "a raw true vetoes");

// An error in a handler is thrown where the event was raised.
const other = CreateObject("Brookvale.Calendar");
Connect(other, {DateChange() { throw new Error("handler failed"); }});
const error = assertThrows(() => { other.Day = 3; });
assertEqual(error.message, "handler failed", "the handler's own error");
assertEqual(other.Day, 3, "the change itself went through");

// A handler that changes the date on every WillChangeDate nests only so deep: the change past the
// bound is refused with error 28 where it was made; uncaught, it reaches every statement out to
// the first, while each change begun completes.
const runaway = CreateObject("Brookvale.Calendar");
let depth = 0, deepest = 0;
Connect(runaway, {WillChangeDate() { ++depth; deepest = Math.max(deepest, depth); try { runaway.Month = depth % 12 + 1; } finally { --depth; } }});
const refused = assertThrows(() => { runaway.Month = 5; }, 28);
assert(/nest/.test(refused.description), "the description says why: " + refused.description);
assertEqual([deepest, String(runaway.Value)], [16, "1997-05-14"], "sixteen changes at most; the first ends on its own date");
// A handler that catches the refusal lets every change it began complete.
let caught = [];
Connect(runaway, {WillChangeDate() { try { runaway.Day = 1 + (caught.length % 27); } catch (e) { caught.push(e.number); } }});
runaway.Month = 6;
assertEqual([caught.length >= 1, caught[0], String(runaway.Value)], [true, 28, "1997-06-14"], "the outer change completes");
