// The control's About box as a script answers it. Host.onModal answers every modal dialog, the box
// and its message box alike; Host.onDialog answers one control's dialogs before it does. Run with
// a private registry store, which has no entries of the system-information tool.
const cal = CreateObject("Brookvale.Calendar");
const other = CreateObject("Brookvale.Calendar");

// Each About is a showing of its own, loaded afresh with the version filled in.
const showings = [];
Host.onModal(dialog => {
    const version = dialog.widget("lblVersion");
    showings.push({name: dialog.name, caption: dialog.caption, version: version.text, shown: version.visible});
    assert(dialog.press("cmdOK"), "OK can be pressed");
    assertEqual(dialog.isOpen(), false, "OK closes the box");
});
cal.About();
cal.About();
const showing = {name: "frmAbout", caption: "About Brookvale Calendar", version: "Version 1.0.18", shown: true};
assertEqual(showings, [showing, showing], "two showings");
assertEqual(showing.version, "Version " + cal.Version, "the label has the numbers of the Version property");

// The parts as a user sees them; a part the box lacks is an error, not a blank.
Host.onModal(dialog => {
    const sysInfo = dialog.widget("cmdSysInfo");
    assertEqual([sysInfo.caption, sysInfo.visible, sysInfo.enabled], ["&System Info...", true, true], "System Info");
    assertEqual(assertThrows(() => dialog.widget("lblNothing"), 5).description,
                'Invalid procedure call or argument: the dialog frmAbout has no part "lblNothing"');
    assertEqual([dialog.text("lblVersion"), dialog.text("lblNothing")], ["Version 1.0.18", null], "texts by name");
    assertEqual(dialog.press("cmdNothing"), false, "no such button");
    dialog.press("cmdOK");
});
cal.About();

// key, whether it closes the box (OK is both its default and its cancel button)
const keys = [["Esc", true], ["Escape", true], ["Enter", true], ["Tab", false]];
for (const [key, closes] of keys) {
    let after = null;
    Host.onModal(dialog => {
        assert(dialog.key(key), key + " is a key");
        after = dialog.isOpen();
        dialog.close();
    });
    cal.About();
    assertEqual(after, !closes, key + ": the box is open afterwards");
}
Host.onModal(dialog => {
    assertEqual(dialog.key("NoSuchKey"), false, "a name that is no key");
    assertEqual(dialog.isOpen(), true, "no key, no change");
    dialog.press("cmdOK");
});
cal.About();

// System Info, by its button or its access key: the registry names no tool, so the message box
// comes, over the About box, which stays open until OK.
const ways = [["the button", about => about.press("cmdSysInfo")], ["the access key", about => about.key("Alt+S")]];
for (const [way, pressSysInfo] of ways) {
    const seen = [];
    let about = null;
    Host.onModal(dialog => {
        if (dialog.isMessageBox) {
            seen.push({message: dialog.widget("Message").text, ok: dialog.widget("OK").enabled, aboutOpen: about.isOpen()});
            assert(dialog.press("OK"), "the message box's OK");
            return;
        }
        about = dialog;
        pressSysInfo(dialog);
        seen.push({aboutOpen: dialog.isOpen()});
        dialog.press("cmdOK");
        seen.push({aboutOpen: dialog.isOpen()});
    });
    cal.About();
    assertEqual(seen, [{message: "System Information Is Unavailable At This Time", ok: true, aboutOpen: true},
                       {aboutOpen: true}, {aboutOpen: false}], way);
}

// A control's own handler comes first; the others' dialogs still reach Host.onModal.
const answered = [];
Host.onModal(dialog => { answered.push("modal " + dialog.name); dialog.press("cmdOK"); });
Host.onDialog(cal, dialog => { answered.push("cal " + dialog.name); dialog.press("cmdOK"); });
cal.About();
other.About();
Host.onDialog(cal, null);
cal.About();
assertEqual(answered, ["cal frmAbout", "modal frmAbout", "modal frmAbout"], "who answers");

// A handler's error reaches the caller of About; the box is closed all the same.
Host.onModal(() => { throw new Error("the handler failed"); });
assertEqual(assertThrows(() => cal.About()).message, "the handler failed", "a handler's error reaches the caller");

// A handler is a function, and a control's handler needs a control.
assertThrows(() => Host.onModal(42), 13);
assertThrows(() => Host.onDialog(NewFont({}), () => {}), 424);
assertThrows(() => Host.onDialog(42, () => {}), 424);

// Unanswered, the box is closed for the script, which goes on.
Host.onModal(null);
cal.About();
