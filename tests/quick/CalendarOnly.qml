// A calendar with nothing set, for the tests that change one setting each.
import Brookvale.Calendar

Calendar {}
