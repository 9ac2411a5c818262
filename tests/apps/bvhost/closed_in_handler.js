// A handler that closes the control whose event it handles, by every way the user or the script
// raises that event: the handlers after it hear nothing more of it, the rest of the change is
// dropped, and the script's object stays, answering that it has no control.
Host.setLocale("en_US");
Host.setToday(1997, 2, 14);

// How the event comes about; the calendar shows February 1997, Sunday first, 14 February selected.
const ways = {
    "Value": cal => { cal.Value = CDate(1997, 2, 20); },
    "a click on a day": cal => { Host.click(cal, 40, 70); },
    "a key": cal => { Host.focus(cal, "ctlFocus"); Host.key(cal, "Right"); },
    "the next-month button": cal => { Host.press(cal, "btnNext"); },
    "the month list": cal => { Host.pick(cal, "cbxMonth", 5); },
    "a year and Enter": cal => { Host.focus(cal, "txtYear"); Host.type(cal, "2001"); Host.key(cal, "Enter"); },
    "a click on the day names": cal => { Host.click(cal, 100, 30); },
    "a double click": cal => { Host.dblClick(cal, 100, 30); },
};

// the event whose handler closes, the way, what the closing handler's sink heard in all
const cases = [
    ["WillChangeDate", "Value", ["WillChangeDate"]],
    ["WillChangeDate", "a click on a day", ["WillChangeDate"]],
    ["WillChangeDate", "a key", ["WillChangeDate"]],
    ["WillChangeDate", "the next-month button", ["WillChangeDate"]],
    ["WillChangeDate", "the month list", ["WillChangeDate"]],
    ["WillChangeDate", "a year and Enter", ["WillChangeDate"]],
    ["DateChange", "Value", ["WillChangeDate", "DateChange"]],
    ["DateChange", "a click on a day", ["WillChangeDate", "DateChange"]],
    ["DateChange", "the month list", ["WillChangeDate", "DateChange"]],
    ["DateChange", "a year and Enter", ["WillChangeDate", "DateChange"]],
    ["Click", "a click on the day names", ["Click"]],
    ["DblClick", "a double click", ["Click", "DblClick"]],
];

const events = ["WillChangeDate", "DateChange", "Click", "DblClick"];

function logging(log, closing, cal) {
    const handlers = {};
    for (const name of events) {
        handlers[name] = () => {
            log.push(name);
            if (name === closing) Host.close(cal);
        };
    }
    return handlers;
}

for (const [closing, way, heard] of cases) {
    const what = closing + ", " + way;
    const cal = CreateObject("Brookvale.Calendar");
    cal.StartOfWeek = 1;
    const log = [], late = [];
    Connect(cal, logging(log, closing, cal));
    Connect(cal, logging(late, null, cal));  // connected after the closing handler

    ways[way](cal);
    assertEqual(log, heard, what + ": the closing handler's sink");
    assertEqual(late, heard.slice(0, -1), what + ": a sink after it hears nothing of that event");
    assertThrows(() => cal.Value, 91);
    assertThrows(() => { cal.Day = 3; }, 91);
    assertThrows(() => Host.click(cal, 40, 70), 424);
    assertThrows(() => SaveObject(cal), 424);
    assertThrows(() => Host.close(cal), 424);
}
print("closed in every handler");
