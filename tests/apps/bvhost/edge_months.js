// The months at the ends of the date range as a script sees them: January 100 is painted (not
// the month shown before it), and the cells of 99 and 10000 hit no date, raise no error and
// take no click.
Host.setLocale("en_US");
Host.setToday(1997, 2, 14);
const cal = CreateObject("Brookvale.Calendar");
let log = [];
Connect(cal, {
    WillChangeDate(newDate) { log.push("Will " + newDate); },
    DateChange(oldDate, newDate) { log.push("Change " + newDate); },
    Click() { log.push("Click"); },
});

// The grid's pixels, cells of 32 x 22 from (1, 44).
function gridPixels(object) {
    const pixels = [];
    for (let y = 44; y < 44 + 6 * 22; ++y)
        for (let x = 1; x < 1 + 7 * 32; ++x) pixels.push(Host.pixel(object, x, y));
    return pixels;
}

// January 1998 Sunday first shows the same numbers in the same cells as January 100 Monday first:
// 28..31 December grey, 1..31 January, 1..7 February grey.
const same = CreateObject("Brookvale.Calendar");
same.StartOfWeek = 1;
same.Value = CDate(1998, 1, 20);
Host.focus(same, "txtYear");  // no focus frame on either grid

cal.StartOfWeek = 2;
cal.Value = CDate(100, 1, 20);
Host.snapshot(cal, args[0] + ".january-100.png");
assertEqual(cal.Month, 1, "the month held");
const grey = 0x808080;
const expected = gridPixels(same);
assert(gridPixels(cal).every((p, i) => p === expected[i]), "January 100 painted as January 1998 is");
let greyInFirstCell = false;
for (let y = 45; y < 65; ++y)
    for (let x = 2; x < 32; ++x) greyInFirstCell = greyInFirstCell || Host.pixel(cal, x, y) === grey;
assert(greyInFirstCell, "28 December 99 in grey");

const calDateArea = 2, calUnknownArea = 3;
// x, y, area, date; the day before 1 January 100 is cell 3 under Monday first.
const rows = [
    [20, 50, calUnknownArea, "2000-01-01"],
    [129, 66, calUnknownArea, "2000-01-01"],
    [130, 50, calDateArea, "0100-01-01"],
];
for (const [x, y, area, date] of rows) {
    const areaBox = ByRef(-1), dateBox = ByRef(CDate(2000, 1, 1));
    cal.HitTest(x, y, areaBox, dateBox);
    assertEqual([areaBox.value, String(dateBox.value)], [area, date], "HitTest at " + x + "," + y);
}

log = [];
Host.click(cal, 20, 50);
assertEqual(log, ["Click"], "a click on 28 December 99 changes no date");
assertEqual(String(cal.Value), "0100-01-20");
assertEqual(Host.focused(cal), "ctlFocus");

cal.Value = CDate(9999, 12, 20);
log = [];
Host.click(cal, 225, 175);
assertEqual(log, ["Click"], "a click on 9 January 10000 changes no date");
assertEqual(String(cal.Value), "9999-12-20");
