// Random user input through the container, for watching memory over a long run:
//   bvhost --library build/libbrookvale.so scripts/soak.js [EVENTS] [SEED]
// Prints the count every 100,000 events; watch the process from outside (ps, heaptrack).
const total = args.length > 0 ? +args[0] : 1000000;
let seed = args.length > 1 ? +args[1] : 1;
function random(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; }

Host.onModal(dialog => dialog.close());
const cal = CreateObject("Brookvale.Calendar");
Connect(cal, {WillChangeDate(date, cancel) { cancel.value = random(10) == 0; }});
const keys = ["Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown", "Tab", "Enter", "7", "x"];
const modifiers = ["", "shift", "ctrl"];
const actions = [
    () => Host.click(cal, random(232), random(176)),
    () => Host.mouseDown(cal, random(232), random(176), 1 << random(3)),
    () => Host.key(cal, keys[random(keys.length)], modifiers[random(modifiers.length)]),
    () => Host.press(cal, random(2) ? "btnPrev" : "btnNext"),
    () => Host.pick(cal, "cbxMonth", random(12)),
    () => { Host.focus(cal, "txtYear"); Host.type(cal, String(100 + random(9900))); Host.key(cal, "Enter"); },
];
for (let i = 1; i <= total; ++i) {
    actions[random(actions.length)]();
    if (i % 100000 == 0) print(i);
}
