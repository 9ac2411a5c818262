// An About box that no handler answers, offscreen: bvhost closes it and says so.
const cal = CreateObject("Brookvale.Calendar");
cal.About();
print("About returned");
