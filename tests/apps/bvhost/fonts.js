// Fonts by reference: NewFont makes a standard font object, an assignment sets it by reference,
// the control keeps that very object, and a change to it shows after a Refresh.
Host.setLocale("en_US");
Host.setToday(1997, 2, 14);
const cal = CreateObject("Brookvale.Calendar");

// Pixels sampled over the day grid, as one text.
function grid() {
    const samples = [];
    for (let y = 40; y < 176; y += 3) {
        for (let x = 0; x < 232; x += 3) samples.push(Host.pixel(cal, x, y));
    }
    return samples.join(",");
}

const font = NewFont({Name: "DejaVu Sans", Size: 9, Bold: true});
assertEqual([font.Name, font.Size, font.Bold, font.Weight, font.Italic], ["DejaVu Sans", 9, true, 700, false], "NewFont");
font.weight = 400;
assertEqual(font.Bold, false, "weight and bold agree, names without regard to case");
// A name longer than any font has is refused, and the font keeps its own.
assertThrows(() => { font.Name = "x".repeat(256); }, 380);
assertThrows(() => NewFont({Name: "x".repeat(1 << 20)}), 380);
assertEqual(font.Name, "DejaVu Sans", "a refused name changes nothing");

cal.DayFont = font;
assert(cal.DayFont === font, "the control keeps the object assigned, not a copy");
const before = grid();

font.Size = 16;
assertEqual(cal.DayFont.Size, 16, "the control sees the shared object's change");
assertEqual(grid(), before, "a font change alone does not repaint");
cal.Refresh();
const after = grid();
assert(after !== before, "Refresh paints with the changed font");

// The generic form, and the fonts the control gives out are the same proxy each time.
SetRef(cal, "DayNameFont", font);
assert(cal.DayNameFont === cal.DayFont, "both members hold the one object");
const own = CreateObject("Brookvale.Calendar").DayNameFont;
assert(own !== font && own.Bold, "another control's own font");

// There is no assignment by value, and a font is needed.
assertThrows(() => Let(cal, "DayFont", font), -2147352573);
assertThrows(() => { cal.DayFont = "Arial"; });
assertThrows(() => NewFont({Colour: 1}), -2147352570);
assertThrows(() => { font.Size = 0; });
assertEqual(font.Size, 16, "a refused size changed nothing");
