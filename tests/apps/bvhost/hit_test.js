// HitTest through late binding with by-reference arguments: the boxes hold the area and the date
// the control left in them, typed as declared when they start empty.
Host.setLocale("en_US");
Host.setToday(1997, 2, 14);
const cal = CreateObject("Brookvale.Calendar");
cal.StartOfWeek = 1;  // Sunday first

const calNavigationArea = 0, calDayNameArea = 1, calDateArea = 2, calUnknownArea = 3;
// x, y, area, date (null: the date is not looked at)
const rows = [
    [40, 70, calDateArea, "1997-02-03"],
    [20, 50, calDateArea, "1997-01-26"],
    [225, 175, calDateArea, "1997-03-08"],
    [162, 89, calDateArea, "1997-02-14"],
    [100, 30, calDayNameArea, null],
    [19, 12, calNavigationArea, null],
    [229, 100, calUnknownArea, null],
];
for (const [x, y, area, date] of rows) {
    const areaBox = ByRef(), dateBox = ByRef();
    const result = cal.HitTest(x, y, areaBox, dateBox);
    assertEqual(result, undefined, "HitTest returns nothing");
    assertEqual(areaBox.value, area, "area at " + x + "," + y);
    assert(typeof dateBox.value === "object" && "serial" in dateBox.value, "an empty date box comes back a date");
    if (date !== null) assertEqual(dateBox.value, CDate(date), "date at " + x + "," + y);
}

// Boxes that hold values are overwritten; the generic form does the same; a value that is not a
// box is passed by value and left alone.
const area = ByRef(99), date = ByRef(CDate(2000, 1, 1));
Call(cal, "HitTest", 40, 70, area, date);
assertEqual([area.value, String(date.value)], [calDateArea, "1997-02-03"], "generic Call");
let plain = 99;
cal.HitTest(40, 70, plain, date);
assertEqual(plain, 99, "by value");
// The hit test only reads: the selected date stays.
assertEqual(String(cal.Value), "1997-02-14");
