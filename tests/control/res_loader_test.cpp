// The control's messages and how their placeholders are filled.
#include <gtest/gtest.h>

#include "control/res_loader.h"
#include "platform/automation_error.h"

namespace bv {
namespace {

// Catches the error by reference and hands back a copy, so a test can compare its number, source
// and description after the throw. An error raised while the message is still being looked up
// comes back the same way, which the overflow checks at the end rely on.
AutomationError Raised(int32_t errorId, const std::vector<Variant>& params)
{
    try {
        RaiseUserError(errorId, params);
    } catch (const AutomationError& e) {
        return e;
    }
    // Reached only when the call returns without throwing. The description matches none of the
    // expected texts, so a missing throw shows up as a failed comparison.
    return AutomationError(0, "", "nothing raised");
}

TEST(ResLoader, FillsPlaceholdersInOrderFirstOccurrenceOnly)
{
    struct Case {
        int32_t errorId;
        std::vector<Variant> params;
        std::string description;
    };
    // Parameters go by position: with only "Day" given, %1 is filled while %2 and %3 stay in the
    // text, and values with no placeholder left, such as "extra", have no effect. The integers 0
    // and 7 are inserted as text.
    const Case cases[] = {
        {PropertyValueOutOfRange, {"Year", "100", "9999"},
         "Invalid Property Value.  The value for the Year property must be between 100 and 9999."},
        {PropertyCannotChange, {"Value"}, "The Value property cannot be changed at this time."},
        {PropertyValueOutOfRange, {"Day"}, "Invalid Property Value.  The value for the Day property must be between %2 and %3."},
        // The inserted "%2" is the first occurrence and takes X; the message's own %2 stays.
        {PropertyValueOutOfRange, {"a%2b", "X", "Y"},
         "Invalid Property Value.  The value for the aXb property must be between %2 and Y."},
        {PropertyValueOutOfRange, {"StartOfWeek", int32_t{0}, int32_t{7}},
         "Invalid Property Value.  The value for the StartOfWeek property must be between 0 and 7."},
        {PropertyValueOutOfRange, {}, "Invalid Property Value.  The value for the %1 property must be between %2 and %3."},
        {InvalidPropertyValue, {"Day", "extra", "ignored"},
         "Invalid Property Value.  The value passed is not a valid value for the Day property."},
    };
    for (const auto& c : cases) {
        const auto e = Raised(c.errorId, c.params);
        EXPECT_EQ(e.Number(), c.errorId);
        EXPECT_EQ(e.Source(), "Tarnwick");
        EXPECT_EQ(e.Description(), c.description);
    }
}

TEST(ResLoader, IdsOutsideTheTableRaisePlatformErrors)
{
    EXPECT_EQ(LoadResString(3), "The %1 property cannot be changed at this time.");
    struct Case {
        int32_t stringId;
        int32_t number;
    };
    // 32768 and -32769 lie one step outside the signed 16-bit range and overflow; 4 and 0 fit in
    // it but have no string, so they give the other error.
    for (auto c : {Case{32768, kErrOverflow}, Case{-32769, kErrOverflow}, Case{4, kErrResourceNotFound},
                   Case{0, kErrResourceNotFound}}) {
        try {
            (void)LoadResString(c.stringId);
            ADD_FAILURE() << c.stringId;
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.stringId;
        }
    }
    // An error id whose message id does not fit in 16 bits, or overflows the subtraction.
    EXPECT_EQ(Raised(kUserErrorBase + 40000, {}).Number(), kErrOverflow);
    EXPECT_EQ(Raised(262144, {}).Number(), kErrOverflow);
}

}  // namespace
}  // namespace bv
