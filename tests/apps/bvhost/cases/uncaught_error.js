// Ends on an automation error that nothing catches: bvhost prints it and exits with 1.
const cal = CreateObject("Brookvale.Calendar");
cal.Month = 13;
print("not reached");
