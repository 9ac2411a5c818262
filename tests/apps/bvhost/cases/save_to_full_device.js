// SaveObject and Host.snapshot to the path given, a device on which every write fails: each is an
// error that says why, never a quiet return.
const cal = CreateObject("Brookvale.Calendar");
for (const save of [() => SaveObject(cal, args[0]), () => Host.snapshot(cal, args[0])]) {
    const error = assertThrows(save, 75);
    assert(error.description.indexOf("No space left on device") >= 0, error.description);
}
print("both refused");
