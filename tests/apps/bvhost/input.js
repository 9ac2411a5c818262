// The user's input through the container, as real Qt events: presses and clicks on the grid,
// keys to the focused child, the navigation bar's buttons, month list and year box, the lock.
Host.setLocale("en_US");
Host.setToday(1997, 2, 14);
const cal = CreateObject("Brookvale.Calendar");
cal.StartOfWeek = 1;  // Sunday first, so the grid's cells are known

let log = [];
Connect(cal, {
    WillChangeDate(newDate) { log.push("Will " + newDate); },
    DateChange(oldDate, newDate) { log.push("Change " + newDate); },
    Click() { log.push("Click"); },
    DblClick() { log.push("DblClick"); },
});

// name, action, events, date after it, child with the focus after it
const steps = [
    ["click a day", () => Host.click(cal, 40, 70), ["Will 1997-02-03", "Change 1997-02-03", "Click"], "1997-02-03", "ctlFocus"],
    ["double click it", () => Host.dblClick(cal, 40, 70), ["Click", "DblClick"], "1997-02-03", "ctlFocus"],
    ["a click on the year box reaches the box", () => Host.click(cal, 190, 12), [], "1997-02-03", "txtYear"],
    ["right button press on next month", () => Host.mouseDown(cal, 225, 175, 2), ["Will 1997-03-08", "Change 1997-03-08"], "1997-03-08", "ctlFocus"],
    ["Left", () => Host.key(cal, "Left"), ["Will 1997-03-07", "Change 1997-03-07"], "1997-03-07", "ctlFocus"],
    ["shift+Right is a month", () => Host.key(cal, "Right", "shift"), ["Will 1997-04-07", "Change 1997-04-07"], "1997-04-07", "ctlFocus"],
    ["ctrl+Left is a year", () => Host.key(cal, "Left", "ctrl"), ["Will 1996-04-07", "Change 1996-04-07"], "1996-04-07", "ctlFocus"],
    ["Down is a week", () => Host.key(cal, "Down"), ["Will 1996-04-14", "Change 1996-04-14"], "1996-04-14", "ctlFocus"],
    ["End", () => Host.key(cal, "End"), ["Will 1996-04-30", "Change 1996-04-30"], "1996-04-30", "ctlFocus"],
    ["ctrl+Home", () => Host.key(cal, "Home", "ctrl"), ["Will 1996-01-01", "Change 1996-01-01"], "1996-01-01", "ctlFocus"],
    ["a letter moves nothing", () => Host.key(cal, "x"), [], "1996-01-01", "ctlFocus"],
    ["Tab to the bar", () => Host.key(cal, "Tab"), [], "1996-01-01", "btnPrev"],
    ["shift+Tab back", () => Host.key(cal, "Tab", "shift"), [], "1996-01-01", "ctlFocus"],
    ["btnPrev", () => Host.press(cal, "btnPrev"), ["Will 1995-12-01", "Change 1995-12-01"], "1995-12-01", "ctlFocus"],
    ["btnNext", () => Host.press(cal, "btnNext"), ["Will 1996-01-01", "Change 1996-01-01"], "1996-01-01", "ctlFocus"],
    ["pick May", () => assert(Host.pick(cal, "cbxMonth", 4), "the list opens"), ["Will 1996-05-01", "Change 1996-05-01"], "1996-05-01", "cbxMonth"],
    ["type a year", () => { Host.focus(cal, "txtYear"); Host.type(cal, "2003"); Host.key(cal, "Enter"); },
        ["Will 2003-05-01", "Change 2003-05-01"], "2003-05-01", "txtYear"],
];
for (const [name, action, events, date, focused] of steps) {
    log = [];
    action();
    assertEqual(log, events, name + ": events");
    assertEqual(String(cal.Value), date, name + ": date");
    assertEqual(Host.focused(cal), focused, name + ": focus");
}
const bar = Host.widget(cal, "cbxMonth");
assertEqual([bar.index, bar.text, bar.items.length], [4, "May", 12], "the list shows the month");
assertEqual(Host.widget(cal, "txtYear").text, "2003", "the box shows the year");

// Locked, the grid and the bar leave the date alone; the clicks still come.
cal.Locked = true;
log = [];
Host.click(cal, 40, 70);
Host.press(cal, "btnNext");
assertEqual(Host.pick(cal, "cbxMonth", 0), false, "a locked list does not open");
assertEqual(String(cal.Value), "2003-05-01", "locked");
assertEqual(log.filter(e => e !== "Click"), [], "locked: no date events");
assertEqual(Host.widget(cal, "btnNext").enabled, false, "locked buttons are disabled");
cal.Locked = false;

// Read-only parts of the bar are hidden: the user cannot reach them.
cal.MonthReadOnly = true;
assertEqual(Host.widget(cal, "cbxMonth").visible, false, "a read-only list is hidden");
assertEqual(Host.pick(cal, "cbxMonth", 0), false, "a hidden list cannot be picked from");

// Keys after a refused edit change nothing.
Host.focus(cal, "ctlFocus");
Host.refuseEdits(cal, true);
log = [];
Host.key(cal, "Right");
assertEqual(String(cal.Value), "2003-05-01", "a refused edit");
Host.refuseEdits(cal, false);
Host.key(cal, "Right");
assertEqual(String(cal.Value), "2003-05-02", "edits allowed again");
assertEqual(Host.changeNotices(cal).slice(-1), ["Value"], "the change was notified");
