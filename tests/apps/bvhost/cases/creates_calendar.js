// Creates a calendar through whatever registry store bvhost was given.
const cal = CreateObject("Brookvale.Calendar");
print("created " + cal + " " + cal.Version);
