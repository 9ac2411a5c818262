// The Appearance page in the container's property-page frame, worked as a user works it: check
// boxes clicked, list entries picked through the popup, Apply pressed. The frame stays open
// while the script goes on; its preview calendar is reached by late binding like any object.
Host.setLocale("en_US");

// A calendar with the five settings; the others as a new calendar has them.
function calendar(settings) {
    const cal = CreateObject("Brookvale.Calendar");
    for (const name of Object.keys(settings || {})) cal[name] = settings[name];
    return cal;
}
const kSettings = ["MonthReadOnly", "YearReadOnly", "ShowIterrationButtons", "DayNameFormat", "StartOfWeek"];
const settingsOf = object => kSettings.map(name => object[name]);

// "Use System" for StartOfWeek 0; Monday's entry moves the preview at once and the calendar on
// Apply. Loading leaves nothing to apply, though it set every input.
{
    const cal = calendar({StartOfWeek: 0, Value: CDate(2003, 5, 1)});
    const pages = Host.propertyPages(cal);
    const list = pages.widget("cbxStartOfWeek");
    assertEqual([list.index, list.text], [0, "Use System"], "StartOfWeek 0");
    assertEqual(list.items, ["Use System", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]);
    assertEqual([pages.changed, pages.widget("btnApply").enabled], [false, false], "nothing to apply after loading");
    assertEqual(pages.apply(), false, "Apply is disabled");

    assert(pages.pick("cbxStartOfWeek", 2), "the list opens");
    assertEqual([pages.preview.StartOfWeek, cal.StartOfWeek], [2, 0], "the preview follows, the calendar waits");
    assertEqual([pages.changed, pages.widget("btnApply").enabled], [true, true], "something to apply");
    assert(pages.apply(), "applied");
    assertEqual([cal.StartOfWeek, pages.changed], [2, false], "applied");
    // The preview's date is the page's own: October 1997, whatever the calendar holds.
    const preview = pages.preview;
    assertEqual([preview.Day, preview.Month, preview.Year, String(cal.Value)], [15, 10, 1997, "2003-05-01"], "the preview's date");
    assert(pages.preview === preview, "one proxy of the preview");
    pages.close();
    assertThrows(() => preview.Month, 424);
    assertThrows(() => pages.changed, 5);
}

// Only what the user changed is written: settings changed behind the page since it loaded stay.
{
    const cal = calendar();
    const pages = Host.propertyPages(cal);
    const behind = {MonthReadOnly: true, ShowIterrationButtons: false, DayNameFormat: 2, StartOfWeek: 5};
    for (const name of Object.keys(behind)) cal[name] = behind[name];
    assert(pages.check("chkYearRO", 1), "the box can be clicked");
    assertEqual(pages.widget("chkYearRO").value, 1, "ticked");
    pages.apply();
    assertEqual(settingsOf(cal), [true, true, false, 2, 5], "YearReadOnly alone is written");
    pages.close();
}

// Each check box: grey (only the program can make it so) counts as true; clear again, false.
// box, the property it edits
const boxes = [["chkMonthRO", "MonthReadOnly"], ["chkYearRO", "YearReadOnly"], ["chkShowIterration", "ShowIterrationButtons"]];
for (const [box, property] of boxes) {
    const cal = calendar({MonthReadOnly: false, YearReadOnly: false, ShowIterrationButtons: false});
    const pages = Host.propertyPages(cal);
    const before = settingsOf(cal);
    assert(pages.check(box, 2), box + ": greyed");
    assertEqual([pages.widget(box).value, pages.preview[property], pages.changed], [2, true, true], box + ": grey");
    pages.apply();
    assertEqual(cal[property], true, box + ": grey applied");
    assertEqual(settingsOf(cal).filter((v, i) => kSettings[i] !== property), before.filter((v, i) => kSettings[i] !== property),
                box + ": the other settings");
    pages.check(box, 0);
    assertEqual([pages.widget(box).value, pages.preview[property]], [0, false], box + ": cleared from grey");
    pages.apply();
    assertEqual(cal[property], false, box + ": cleared applied");
    pages.close();
}

// Three calendars selected: the page shows the first one's settings and changes it alone.
{
    const first = calendar({MonthReadOnly: false, YearReadOnly: false, ShowIterrationButtons: true, DayNameFormat: 0, StartOfWeek: 1});
    const second = calendar({MonthReadOnly: true, YearReadOnly: true, ShowIterrationButtons: false, DayNameFormat: 2, StartOfWeek: 7});
    const third = calendar({MonthReadOnly: false, YearReadOnly: true, ShowIterrationButtons: true, DayNameFormat: 1, StartOfWeek: 4});
    const keptSecond = settingsOf(second);
    const keptThird = settingsOf(third);
    const pages = Host.propertyPages([first, second, third]);
    assertEqual(["chkMonthRO", "chkYearRO", "chkShowIterration", "cbxDayFormat", "cbxStartOfWeek"].map(name => {
        const widget = pages.widget(name);
        return widget.value === null ? widget.index : widget.value;
    }), [0, 0, 1, 0, 1], "the first calendar's settings");
    // Every input changes; the preview follows each at once.
    const edits = [
        [() => pages.check("chkMonthRO", 1), "MonthReadOnly", true],
        [() => pages.check("chkYearRO", 1), "YearReadOnly", true],
        [() => pages.check("chkShowIterration", 0), "ShowIterrationButtons", false],
        [() => pages.pick("cbxDayFormat", 2), "DayNameFormat", 2],
        [() => pages.pick("cbxStartOfWeek", 3), "StartOfWeek", 3],
    ];
    for (const [edit, property, value] of edits) {
        assert(edit(), property + ": the input takes the user's hand");
        assertEqual(pages.preview[property], value, property + ": the preview follows");
    }
    pages.apply();
    assertEqual(settingsOf(first), [true, true, false, 2, 3], "the first changes");
    assertEqual([settingsOf(second), settingsOf(third)], [keptSecond, keptThird], "the others keep theirs");
    pages.close();
}

// The page shown twice on one calendar, one after the other and side by side: eight entries each.
{
    const cal = calendar({StartOfWeek: 3});
    Host.propertyPages(cal).close();
    const again = Host.propertyPages(cal);
    const beside = Host.propertyPages(cal);
    for (const pages of [again, beside]) {
        assertEqual([pages.widget("cbxStartOfWeek").items.length, pages.widget("cbxStartOfWeek").index], [8, 3], "eight entries");
    }
    again.close();
    beside.close();
}

// The preview's own modal dialogs reach Host.onModal too.
{
    const pages = Host.propertyPages(calendar());
    const seen = [];
    Host.onModal(dialog => { seen.push(dialog.name); dialog.press("cmdOK"); });
    pages.preview.About();
    assertEqual(seen, ["frmAbout"], "the preview's About box");
    Host.onModal(null);
    pages.close();
}

// What a user cannot do is an error.
{
    const pages = Host.propertyPages(calendar());
    // action, error number
    const refused = [
        [() => pages.check("cbxDayFormat", 1), 5],
        [() => pages.check("chkYearRO", 3), 5],
        [() => pages.check("chkYearRO", 0.5), 13],
        [() => pages.pick("chkYearRO", 0), 5],
        [() => pages.pick("cbxDayFormat", 3), 5],
        [() => pages.widget("cbxNothing"), 5],
        [() => Host.propertyPages([]), 5],
        [() => Host.propertyPages(42), 424],
        [() => Host.propertyPages([NewFont({})]), 424],
    ];
    for (const [action, number] of refused) {
        assertThrows(action, number);
    }
    assertEqual(pages.changed, false, "refused input changes nothing");
    pages.close();
    pages.close();  // once closed, closing again does nothing
}

// After each Apply the calendar shows what a Refresh would show: a hidden list leaves its painted
// panel, hidden buttons a bar spread across its width.
{
    const cal = calendar({});
    const picture = object => {
        const samples = [];
        for (let y = 0; y < 30; ++y) for (let x = 0; x < 232; x += 2) samples.push(Host.pixel(object, x, y));
        return samples.join(",");
    };
    const pages = Host.propertyPages(cal);
    for (const [box, value] of [["chkMonthRO", 1], ["chkShowIterration", 0], ["chkYearRO", 1], ["chkShowIterration", 1]]) {
        assert(pages.check(box, value), box);
        pages.apply();
        const applied = picture(cal);
        cal.Refresh();
        assertEqual(picture(cal), applied, box + ": the calendar as a Refresh paints it");
    }
    pages.close();
}
