// A member's error reaches the script as a JS error with the automation number (signed, 32 bits),
// source and description; errors of the dispatch layer and of bvhost's own look-ups likewise.
// A refused value changes nothing.
Host.setLocale("en_US");
Host.setToday(1997, 2, 14);
const cal = CreateObject("Brookvale.Calendar");

const DISP_E_MEMBERNOTFOUND = -2147352573;
const DISP_E_UNKNOWNNAME = -2147352570;
const DISP_E_TYPEMISMATCH = -2147352571;
const DISP_E_BADPARAMCOUNT = -2147352562;
const CO_E_CLASSSTRING = -2147221005;

// action, number, source, description (a pattern)
const cases = [
    [() => { cal.Month = 13; }, -2147221502, "Tarnwick", /^Invalid Property Value\.  The value for the Month property must be between 1 and 12\.$/],
    [() => { cal.Day = 29; }, -2147221502, "Tarnwick", /Day property must be between 1 and 28/],
    [() => { cal.Year = 10000; }, -2147221502, "Tarnwick", /Year property must be between 100 and 9999/],
    [() => { cal.StartOfWeek = -1; }, -2147221502, "Tarnwick", /StartOfWeek/],
    [() => cal.DayBold(40), 9, "Brookvale", /./],
    [() => { cal.Version = "2.0"; }, DISP_E_MEMBERNOTFOUND, "bvhost", /Version/],
    [() => Call(cal, "Value"), DISP_E_MEMBERNOTFOUND, "bvhost", /Value/],
    [() => cal.NoSuchMember, DISP_E_UNKNOWNNAME, "bvhost", /NoSuchMember/],
    [() => { cal.Day = "abc"; }, DISP_E_TYPEMISMATCH, "bvhost", /Day/],
    [() => cal.HitTest(1, 2), DISP_E_BADPARAMCOUNT, "bvhost", /HitTest/],
    [() => { cal.DayFont = [1, 2]; }, 13, "bvhost", /array/],
    [() => { cal.DayFont = null; }, 380, "Brookvale", /./],
    [() => SetRef(cal, "DayNameFont", null), 380, "Brookvale", /./],
    [() => CreateObject("Brookvale.NoSuchClass"), CO_E_CLASSSTRING, "bvhost", /Brookvale\.NoSuchClass/],
    [() => CreateObject("Brookvale.Calendar", {width: -1}), 5, "bvhost", /width/],
    [() => Host.focus(cal, "txtNothing"), 5, "bvhost", /txtNothing/],
    [() => Let(cal, "Day", Typed("i2", 40000)), 6, "Brookvale", /./],
    [() => CDate("1997-02-30"), 13, "bvhost", /1997-2-30/],
];
for (const [action, number, source, description] of cases) {
    const error = assertThrows(action, number);
    assertEqual(error.source, source, "source of " + error.description);
    assert(description.test(error.description), "description: " + error.description);
    assertEqual(error.message, error.description, "message is the description");
}
assertEqual([cal.Day, cal.Month, cal.Year, cal.StartOfWeek], [14, 2, 1997, 0], "refused values changed nothing");
assert(cal.DayFont.Bold === false && cal.DayNameFont.Bold === true, "the fonts refused Nothing and stayed");
assertEqual(cal.DayBold(5), false, "the day font is still there to answer");

// The same error again after a success: nothing is left over from the last failure.
cal.Month = 3;
assertEqual(assertThrows(() => { cal.Month = 0; }).number, -2147221502);
assertEqual(cal.Month, 3);
