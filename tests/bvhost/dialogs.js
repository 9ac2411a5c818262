// The hidden About member shows the control's modal About box; Host.onDialog answers it, and
// without an answer bvhost closes it, as no one can offscreen.
const cal = CreateObject("Brookvale.Calendar");
let seen = null;
Host.onDialog(cal, dialog => {
    seen = {name: dialog.name, version: dialog.text("lblVersion"), none: dialog.text("lblNothing")};
    assert(dialog.press("cmdOK"), "OK can be pressed");
    assertEqual(dialog.isOpen(), false, "OK closes the box");
});
cal.About();
assertEqual(seen, {name: "frmAbout", version: "Version " + cal.Version, none: null}, "the About box");

Host.onDialog(cal, () => { throw new Error("the handler failed"); });
assertEqual(assertThrows(() => cal.About()).message, "the handler failed", "a handler's error reaches the caller");

Host.onDialog(cal, null);
cal.About();  // closed unanswered; the script goes on
