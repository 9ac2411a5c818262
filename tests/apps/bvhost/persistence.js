// Saving and restoring a control's state: SaveObject gives the entries WriteProperties wrote,
// LoadObject restores them through ReadProperties, and the same round trip goes through a form
// file of the container (its path is the script's first argument).
Host.setLocale("en_US");
Host.setToday(1997, 2, 14);
const original = CreateObject("Brookvale.Calendar");
original.Value = CDate(2001, 9, 11);
original.StartOfWeek = 2;
original.DayNameFormat = 2;
original.DayColor = 0x0000FF;
original.YearReadOnly = true;
original.DayFont = NewFont({Name: "DejaVu Serif", Size: 11, Italic: true});

const saved = SaveObject(original);
assertEqual([saved.Day, saved.Month, saved.Year, saved.StartOfWeek, saved.DayNameFormat, saved.DayColor],
            [11, 9, 2001, 2, 2, 0x0000FF], "the entries written");
assertEqual(saved.YearReadOnly, true, "a Boolean entry");
assertEqual(saved.DayFont, {Name: "DejaVu Serif", Size: 11, Bold: false, Italic: true, Underline: false,
                            Strikethrough: false, Weight: 400, Charset: 0}, "a font entry is its properties");
assert(!("Locked" in saved), "a value equal to its default is left out");

const restored = LoadObject("Brookvale.Calendar", saved);
assertEqual(SaveObject(restored), saved, "a round trip through an object of entries");
assertEqual(restored.Value, CDate("2001-09-11"));
assertEqual(restored.DayFont.Italic, true);
assert(restored.DayFont !== original.DayFont, "a loaded font is a new object");
assertEqual(Host.widget(restored, "txtYear").visible, false, "the read-only year box is hidden again");

// A hand-written bag: fonts with only some properties, names in any case.
const handMade = LoadObject("Brookvale.Calendar", {day: 5, MONTH: 6, Year: 2020, DayFont: {Name: "DejaVu Sans", Size: 14}});
assertEqual(String(handMade.Value), "2020-06-05");
assertEqual([handMade.DayFont.Size, handMade.DayFont.Bold], [14, false]);

// Through a form file, with the saved size unless another is asked for.
const path = args[0];
assert(path, "the form file's path is the first argument");
SaveObject(original, path);
const fromFile = LoadObject("Brookvale.Calendar", path);
assertEqual(SaveObject(fromFile), saved, "a round trip through a form file");
const resized = LoadObject("Brookvale.Calendar", path, null, {width: 300, height: 220});
assertEqual(Host.widget(resized, "btnNext").left > Host.widget(fromFile, "btnNext").left, true, "a wider control");

assertThrows(() => LoadObject("Brookvale.Calendar", path + ".missing"), 75);
assertThrows(() => LoadObject("Brookvale.Calendar", [1, 2]), 13);
assertThrows(() => LoadObject("Brookvale.Calendar", {DayFont: {Name: "x", Colour: 3}}), -2147352570);
