// The Qt container with a small control of the test's own: siting order, the window's invalid
// region and framebuffer, real mouse and key events, the child widgets' contract, focus and tab
// order, the site services, the memory property bag and snapshots.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fake_control.h"
#include "host/memory_property_bag.h"
#include "host/qt/form_window.h"
#include "host/qt/qt_check_box.h"
#include "host/qt/qt_picture_button.h"
#include "host/qt/site_widget.h"
#include "platform/automation_error.h"
#include "platform/gdi.h"
#include "platform/qt/gdi_qt.h"

namespace bv {
namespace {

using test::Calls;
using test::FakeControl;

// Nearly all tests here site a FakeControl in a fresh FormWindow, drive it through the host, its
// child widgets or simulated Qt input, and compare the callbacks it logged with an expected list.
// Site must run first in such a test, since host and fake are null until then. fake->Take()
// returns the log and empties it, so a bare call discards earlier noise, while Count only looks.
// The form owns the window, and host and fake merely point into what it holds. The remaining tests
// use MemoryPropertyBag and QtPictureButton on their own, without a window being shown.
class ContainerTest : public ::testing::Test {
protected:
    // A null bag makes the control start with InitProperties, a given one with ReadProperties. The
    // ASSERT inside ends only this method, so a test whose window never became active still runs
    // on.
    void Site(PropertyBag* bag = nullptr, bool throwsEverywhere = false)
    {
        // On a second call in the same test this destroys the previous window, so host and fake
        // must not be used until the lines below have set them again.
        form = std::make_unique<FormWindow>();
        host = &form->addControl(
            "Fake1",
            [&](ControlSite& controlSite) {
                auto created = std::make_unique<FakeControl>(controlSite);
                // The flag has to be set inside the factory: addControl already runs the siting
                // callbacks before it returns, so setting it afterwards would miss them.
                created->throwsEverywhere = throwsEverywhere;
                // The raw pointer is taken before the return hands ownership to the container.
                fake = created.get();
                return created;
            },
            200, 120, 8, 8, bag);
        // Taken before show(), so that callbacks caused by showing or activating the window cannot
        // mix with those of siting.
        siting = fake->Take();
        form->show();
        form->activateWindow();
        // Focus and key tests depend on an active window, and activation is asynchronous on many
        // platforms, hence the wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Activation focuses the first child; each test starts with none focused.
        form->setFocus();
        // Drops whatever showing, activating and moving the focus have logged, so a test starts
        // with an empty log.
        fake->Take();
    }

    template <class T>
    T* QtChild(const std::string& name) const
    {
        // The cast gives null when the widget of that name is not a T, so T has to match the Qt
        // class the host really created.
        return dynamic_cast<T*>(host->qtWidget(name));
    }
    // Mouse events meant for the control itself go to this widget; those for a child go to the
    // widget from QtChild.
    QWidget* Surface() const { return host->siteWidget(); }

    std::unique_ptr<FormWindow> form;
    ControlHost* host = nullptr;
    // Not owned: the control was handed to the container in Site and goes away with the form.
    FakeControl* fake = nullptr;
    Calls siting;  // the callbacks of siting, before the form was shown
};

TEST_F(ContainerTest, SitingCallsInitializeThenPropertiesThenResizeThenPaint)
{
    Site();
    EXPECT_EQ(siting, (Calls{"Initialize", "InitProperties", "Resize", "Paint"}));

    MemoryPropertyBag bag;
    // The value must be in the bag before Site, because the control reads it while it is being
    // sited.
    bag.Write("Color", Variant(int32_t{7}));
    Site(&bag);
    EXPECT_EQ(siting, (Calls{"Initialize", "ReadProperties", "Color=7", "Resize", "Paint"}));
    EXPECT_EQ(form->control("Fake1"), host);
    EXPECT_EQ(form->control("Other"), nullptr);
    // A name already in use is refused, whatever the size or the factory.
    EXPECT_THROW(form->addControl("Fake1", [](ControlSite& s) { return std::make_unique<FakeControl>(s); }, 10, 10),
                 AutomationError);
    // An exception from the factory comes out of addControl with its own type, unlike one from a
    // callback, which the container keeps in.
    EXPECT_THROW(form->addControl("Broken", [](ControlSite&) -> std::unique_ptr<HostedControl> {
        throw std::runtime_error("no control");
    }, 10, 10), std::runtime_error);
    // Neither of the two failed calls may leave an entry behind, so only Fake1 is counted.
    EXPECT_EQ(form->controls().size(), 1u);
}

TEST_F(ContainerTest, CallbacksThatThrowNeverLeaveTheContainer)
{
    Site(nullptr, true);
    EXPECT_EQ(siting, (Calls{"Initialize", "InitProperties", "Resize", "Paint"}));

    QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(40, 90));
    QTest::mouseDClick(Surface(), Qt::LeftButton, {}, QPoint(40, 90));
    // The release that ends a double click adds no second Click: the expected list has one Click,
    // from the mouseClick above, and then DblClick.
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(40, 90));
    fake->box.SetFocus();
    // The key is logged twice with different numbers: 88 is the virtual key code of the X key, 120
    // the character code of the lower-case x.
    QTest::keyClick(QtChild<QLineEdit>("txtBox"), 'x');
    fake->list.AddItem("One");
    fake->list.SetListIndex(0);
    host->resize(210, 120);
    // The complete sequence shows that a throwing handler stops neither its own event nor the ones
    // after it.
    EXPECT_EQ(fake->Take(), (Calls{"MouseDown(1,0,40,90)", "Click", "DblClick", "GotFocus(txtBox)", "KeyDown(88,0)",
                                   "KeyPress(120)", "Click(cbxList)", "Resize", "Paint"}));
    EXPECT_EQ(fake->box.Text(), "x");  // a failing KeyPress handler does not swallow the key
}

TEST_F(ContainerTest, RefusingBagEndsOnlyReadProperties)
{
    MemoryPropertyBag bag;
    // From here on both Read and Write throw, which the next two lines confirm before the bag is
    // used for siting.
    bag.SetRefuseAll(true);
    EXPECT_THROW(bag.Read("Color", Variant(int32_t{0})), AutomationError);
    EXPECT_THROW(bag.Write("Color", Variant(int32_t{1})), AutomationError);
    Site(&bag);
    // ReadProperties is entered, but its read throws before a "Color=" entry can be logged. Siting
    // still goes on to Resize and Paint.
    EXPECT_EQ(siting, (Calls{"Initialize", "ReadProperties", "Resize", "Paint"}));
}

struct InvalidationCase {
    const char* what;
    std::vector<std::optional<Rect>> rects;  // nullopt: the whole client area
    // Paints expected from the first UpdateWindow after the invalidations. Several rectangles
    // still add up to one paint.
    int paints;
    std::vector<QRect> recorded;  // as the host's counters show them, clipped
};

TEST_F(ContainerTest, UpdateWindowPaintsOnceAndOnlyWhenSomethingIsInvalid)
{
    // Rect holds left, top, right and bottom, while QRect takes a position and a size: {10, 10,
    // 30, 30} is recorded as QRect(10, 10, 20, 20). Clipping to the 200 by 120 client area turns
    // the rectangle at the integer limits into the whole window. A width computed from its
    // unclipped edges would overflow 32 bits.
    const std::vector<InvalidationCase> cases = {
        {"nothing invalid", {}, 0, {}},
        {"whole window", {std::nullopt}, 1, {QRect(0, 0, 200, 120)}},
        {"a rectangle", {Rect{10, 10, 30, 30}}, 1, {QRect(10, 10, 20, 20)}},
        {"two rectangles", {Rect{10, 10, 30, 30}, Rect{50, 50, 60, 60}}, 1, {QRect(10, 10, 20, 20), QRect(50, 50, 10, 10)}},
        {"empty rectangle", {Rect{10, 10, 10, 30}}, 0, {}},
        {"outside the client area", {Rect{500, 500, 600, 600}}, 0, {}},
        {"edges at the limits of a Long", {Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}, 1, {QRect(0, 0, 200, 120)}},
    };
    Site();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        fake->Take();
        // Read before Refresh, which paints once itself. That paint is the "+ 1" in the check of
        // paintCount below.
        const int paintsBefore = host->paintCount();
        host->Refresh();  // the last paint's rectangles stay until something is invalidated again
        for (const auto& rect : row.rects) {
            // A missing rectangle is passed as a null pointer, which stands for the whole client
            // area.
            host->InvalidateRect(rect ? &*rect : nullptr, false);
        }
        // Removes the Paint that Refresh logged, so the counts below start from zero.
        fake->Take();
        EXPECT_EQ(fake->Count("Paint"), 0) << "invalidating alone paints nothing";
        host->UpdateWindow();
        EXPECT_EQ(fake->Count("Paint"), row.paints);
        // The second call must add nothing, because the first has used up the invalid region.
        host->UpdateWindow();
        EXPECT_EQ(fake->Count("Paint"), row.paints) << "the region was emptied";
        EXPECT_EQ(host->paintCount(), paintsBefore + 1 + row.paints);
        // With no invalidation the host still shows the rectangles of the Refresh above, so that
        // row has nothing to compare. Rows whose rectangle is empty or outside are compared, and
        // must show an empty list.
        if (!row.rects.empty()) {
            EXPECT_EQ(host->invalidatedRects(), row.recorded);
        }
    }
}

TEST_F(ContainerTest, PaintThroughTheDeviceContextReachesTheFramebufferAndTheScreen)
{
    Site();
    EXPECT_EQ(host->pixel(5, 5), 0xFF8000u);
    EXPECT_EQ(host->pixel(100, 100), 0xC0C0C0u) << "unpainted pixels show the container's button face";
    // The mask removes the alpha byte that QImage::pixel returns. The control fills a square whose
    // last painted pixel on the diagonal is (19, 19), so (20, 20) already shows the background.
    EXPECT_EQ(host->windowImage().pixel(19, 19) & 0xFFFFFFu, 0xFF8000u);
    EXPECT_EQ(host->windowImage().pixel(20, 20) & 0xFFFFFFu, 0xC0C0C0u);
    EXPECT_EQ(host->windowImage().size(), QSize(200, 120));
    EXPECT_EQ(host->grabWithChildren().pixel(5, 5) & 0xFFFFFFu, 0xFF8000u);
    EXPECT_EQ(fake->Count("Paint"), 0) << "presenting the framebuffer never paints the control";

    // Changing the colour paints nothing by itself; the Refresh that follows makes it visible.
    fake->paintColor = Rgb(0, 0, 255);
    host->Refresh();
    EXPECT_EQ(fake->Take(), (Calls{"Paint"}));
    EXPECT_EQ(host->pixel(5, 5), 0x0000FFu);
    // Valid columns are 0 to 199, so x = 200 is the first one outside.
    EXPECT_THROW(host->pixel(200, 0), std::out_of_range);
}

TEST_F(ContainerTest, ResizeRelayoutsAndRepaintsAtTheNewSize)
{
    Site();
    host->resize(300, 150);
    EXPECT_EQ(fake->Take(), (Calls{"Resize", "Paint"}));
    EXPECT_EQ(host->ScaleWidth(), 300);
    EXPECT_EQ(host->ScaleHeight(), 150);
    EXPECT_EQ(host->windowImage().size(), QSize(300, 150));
    EXPECT_EQ(Surface()->size(), QSize(300, 150));
    EXPECT_EQ(host->pixel(5, 5), 0xFF8000u);
    // 3780 dots per metre is 96 dots per inch: 96 / 0.0254 = 3779.5, rounded up.
    EXPECT_EQ(host->windowImage().dotsPerMeterX(), 3780);

    // Written as try and catch because the error number is checked as well as the type, which
    // EXPECT_THROW alone cannot do.
    try {
        host->resize(-1, 150);
        ADD_FAILURE() << "a negative size was accepted";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.Number(), kErrInvalidPropertyValue);
    }
    // The refused size must leave no trace: the old width stays and the control gets neither
    // Resize nor Paint.
    EXPECT_EQ(host->ScaleWidth(), 300);
    EXPECT_TRUE(fake->Take().empty());
}

struct MouseCase {
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    // The callback as logged: button, shift state, x and y.
    const char* expected;
};

TEST_F(ContainerTest, MousePressReachesMouseDownWithButtonShiftAndPoint)
{
    // Buttons are 1 for left, 2 for right and 4 for middle. The shift state adds 1 for Shift, 2
    // for Control and 4 for Alt, so Control with Alt gives 6 and all three give 7.
    const std::vector<MouseCase> cases = {
        {Qt::LeftButton, Qt::NoModifier, "MouseDown(1,0,40,70)"},
        {Qt::RightButton, Qt::ShiftModifier, "MouseDown(2,1,40,70)"},
        {Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, "MouseDown(4,6,40,70)"},
        {Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, "MouseDown(1,7,40,70)"},
    };
    Site();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        fake->Take();
        QTest::mouseClick(Surface(), row.button, row.modifiers, QPoint(40, 70));
        // mouseClick presses and releases, so a Click follows the MouseDown, for the right and
        // middle buttons too.
        EXPECT_EQ(fake->Take(), (Calls{row.expected, "Click"}));
    }

    // Fractions of a pixel reach the control as they are.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40.5, 70.25), Surface()->mapToGlobal(QPointF(40.5, 70.25)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // QTest's mouse functions take whole pixels, so this event is built by hand and sent directly.
    // It is a press without a release, therefore no Click follows.
    QApplication::sendEvent(Surface(), &press);
    EXPECT_EQ(fake->Take(), (Calls{"MouseDown(1,0,40.5,70.25)"}));
}

TEST_F(ContainerTest, ClickNeedsTheReleaseOverTheSurfaceAndDoubleClickGivesDblClick)
{
    Site();
    QTest::mousePress(Surface(), Qt::LeftButton, {}, QPoint(40, 70));
    // x = 400 lies to the right of the 200 pixel wide surface.
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(400, 70));
    EXPECT_EQ(fake->Take(), (Calls{"MouseDown(1,0,40,70)"})) << "released outside: no click";

    QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(40, 70));
    QTest::mouseDClick(Surface(), Qt::LeftButton, {}, QPoint(40, 70));
    // The release after the double click must not count as another click.
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(40, 70));
    EXPECT_EQ(fake->Take(), (Calls{"MouseDown(1,0,40,70)", "Click", "DblClick"}));

    // Without a point QTest clicks the middle of the widget, here the text box. Only the box's own
    // Click, which carries its name, may be logged.
    QTest::mouseClick(QtChild<QLineEdit>("txtBox"), Qt::LeftButton);
    EXPECT_EQ(fake->Count("MouseDown(1,0,40,70)"), 0);
    EXPECT_EQ(fake->Count("Click"), 0) << "a press on a child widget is not one on the control";
    EXPECT_EQ(fake->Count("Click(txtBox)"), 1);
}

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Must hold at least one entry, because the test uses the first as its trace message.
    Calls expected;  // modifier keys' own KeyDowns left out
};

TEST_F(ContainerTest, KeysReachKeyDownWithVirtualKeyCodesThenKeyPressForCharacters)
{
    // KeyDown carries the virtual key code and the shift state, with Shift as 1, Control as 2 and
    // Alt as 4; Shift and Control with Down give KeyDown(40,3). KeyPress follows only for keys
    // that produce a character, control characters such as 8, 13 and 27 included. The Z key shows
    // the difference between the two: code 90 for the key, 122 for the small z. Pause is expected
    // to arrive with code 0.
    const std::vector<KeyCase> cases = {
        {Qt::Key_Left, Qt::ShiftModifier, {"KeyDown(37,1)"}},
        {Qt::Key_Right, Qt::ControlModifier, {"KeyDown(39,2)"}},
        {Qt::Key_Up, Qt::AltModifier, {"KeyDown(38,4)"}},
        {Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier, {"KeyDown(40,3)"}},
        {Qt::Key_Home, Qt::NoModifier, {"KeyDown(36,0)"}},
        {Qt::Key_End, Qt::ControlModifier, {"KeyDown(35,2)"}},
        {Qt::Key_PageUp, Qt::NoModifier, {"KeyDown(33,0)"}},
        {Qt::Key_PageDown, Qt::NoModifier, {"KeyDown(34,0)"}},
        {Qt::Key_Delete, Qt::NoModifier, {"KeyDown(46,0)"}},
        {Qt::Key_Pause, Qt::NoModifier, {"KeyDown(0,0)"}},
        {Qt::Key_Backspace, Qt::NoModifier, {"KeyDown(8,0)", "KeyPress(8)"}},
        {Qt::Key_Escape, Qt::NoModifier, {"KeyDown(27,0)", "KeyPress(27)"}},
        {Qt::Key_Return, Qt::NoModifier, {"KeyDown(13,0)", "KeyPress(13)"}},
        {Qt::Key_Enter, Qt::NoModifier, {"KeyDown(13,0)", "KeyPress(13)"}},
        {Qt::Key_Z, Qt::NoModifier, {"KeyDown(90,0)", "KeyPress(122)"}},
        {Qt::Key_7, Qt::NoModifier, {"KeyDown(55,0)", "KeyPress(55)"}},
    };
    Site();
    fake->box.SetFocus();
    auto* edit = QtChild<QLineEdit>("txtBox");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected.front());
        fake->Take();
        QTest::keyClick(edit, row.key, row.modifiers);
        Calls calls = fake->Take();
        // QTest also sends presses of the modifier keys themselves when a row has modifiers. They
        // arrive as codes 16, 17 and 18 for Shift, Control and Alt, and are removed so that each
        // row lists only its own key.
        std::erase_if(calls, [](const std::string& call) {
            return call.starts_with("KeyDown(16,") || call.starts_with("KeyDown(17,") || call.starts_with("KeyDown(18,");
        });
        EXPECT_EQ(calls, row.expected);
    }
    fake->Take();
    // A capital letter passed as a character, without a Shift modifier: the key code is the one a
    // small a would give, and KeyPress carries the capital, 65.
    QTest::keyClick(edit, 'A');
    EXPECT_EQ(fake->Take(), (Calls{"KeyDown(65,0)", "KeyPress(65)"}));
}

TEST_F(ContainerTest, KeyPressHandlerDecidesWhatReachesTheTextBox)
{
    Site();
    fake->box.SetFocus();
    auto* edit = QtChild<QLineEdit>("txtBox");
    // The spy counts returnPressed, which QLineEdit emits only if the Enter really gets to it.
    QSignalSpy returns(edit, &QLineEdit::returnPressed);

    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(fake->box.Text(), "ab");
    EXPECT_EQ(returns.count(), 1) << "an Enter left alone reaches the box";

    // From now on the control's handler sets the Enter to 0, so the count must stay at 1.
    fake->consumeEnter = true;
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(returns.count(), 1) << "an Enter set to 0 is consumed";

    // The handler now replaces each letter by its capital. The "ab" typed before is left as it
    // was.
    fake->upperCase = true;
    QTest::keyClicks(edit, "cd");
    EXPECT_EQ(fake->box.Text(), "abCD") << "a replaced character is typed instead";
}

TEST_F(ContainerTest, TextBoxServices)
{
    Site();
    TextBox& box = fake->box;
    box.SetText("1997 ü");
    EXPECT_EQ(box.Text(), "1997 ü");
    box.SetSelStart(0);
    box.SetSelLength(4);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 4);
    EXPECT_EQ(QtChild<QLineEdit>("txtBox")->selectedText(), "1997");
    // Setting the start drops the existing selection, so a start and length have to be set in this
    // order.
    box.SetSelStart(2);
    EXPECT_EQ(box.SelLength(), 0);
    // The text has six characters and the selection starts at 2, so 100 is cut to 6 - 2 = 4.
    box.SetSelLength(100);
    EXPECT_EQ(box.SelLength(), 4) << "the selection stops at the end of the text";
    EXPECT_THROW(box.SetSelStart(-1), AutomationError);

    box.SetMaxLength(4);
    // The limit applies to text set by the program as well: of six characters the first four
    // remain.
    box.SetText("123456");
    EXPECT_EQ(box.Text(), "1234");

    box.SetLocked(true);
    box.SetFocus();
    QTest::keyClicks(QtChild<QLineEdit>("txtBox"), "9");
    EXPECT_EQ(box.Text(), "1234");
    EXPECT_TRUE(box.Locked());
}

TEST_F(ContainerTest, DropDownListClicksWhenTheIndexChanges)
{
    Site();
    DropDownList& list = fake->list;
    auto* combo = QtChild<QComboBox>("cbxList");
    for (const char* item : {"One", "Two", "Three"}) {
        list.AddItem(item);
    }
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemText(2), "Three");
    EXPECT_EQ(list.ListIndex(), -1) << "adding items selects nothing";
    EXPECT_THROW(list.ItemText(3), AutomationError);
    fake->Take();

    struct Step {
        int index;
        int clicks;
    };
    // The order matters, since a step clicks only if it differs from the index before it. Starting
    // at -1, going to 1 clicks, 1 again does not, and both -1 and 2 click once more.
    for (const Step step : {Step{1, 1}, Step{1, 0}, Step{-1, 1}, Step{2, 1}}) {
        list.SetListIndex(step.index);
        EXPECT_EQ(list.ListIndex(), step.index);
        // The parentheses build a list of that many equal entries, so zero clicks gives an empty
        // list.
        EXPECT_EQ(fake->Take(), Calls(step.clicks, "Click(cbxList)")) << "index " << step.index;
    }
    // With three items, 3 is one past the last and -2 lies below -1, the value for no selection.
    // Both are refused and the selection stays at 2.
    for (const int bad : {3, -2}) {
        try {
            list.SetListIndex(bad);
            ADD_FAILURE() << "index " << bad << " was accepted";
        } catch (const AutomationError& error) {
            EXPECT_EQ(error.Number(), kErrInvalidPropertyValue);
        }
        EXPECT_EQ(list.ListIndex(), 2);
    }

    // The user picks with the keys, and picks the selected entry again from the open list.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(list.ListIndex(), 1);
    combo->showPopup();
    // Picking the entry that is already selected keeps the index at 1 but still clicks, whereas
    // SetListIndex with the current index does not.
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(list.ListIndex(), 1);
    Calls calls = fake->Take();
    // Focus changes from setFocus and the popup are not the subject here, so they are taken out
    // before the comparison.
    std::erase_if(calls, [](const std::string& call) { return call.find("Focus(") != std::string::npos; });
    EXPECT_EQ(calls, (Calls{"Click(cbxList)", "Click(cbxList)"}));
}

TEST_F(ContainerTest, LockedListIgnoresTheUserButNotTheProgram)
{
    Site();
    DropDownList& list = fake->list;
    auto* combo = QtChild<QComboBox>("cbxList");
    for (const char* item : {"One", "Two", "Three"}) {
        list.AddItem(item);
    }
    combo->setFocus();

    // The unlocked pass comes first and shows that these inputs do change the list; without it the
    // locked pass would prove little.
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        list.SetListIndex(1);
        list.SetLocked(locked);
        // Drops the Click that SetListIndex may have caused, so only user input is counted below.
        fake->Take();
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(list.ListIndex(), locked ? 1 : 2);
        // An angle delta of 120 is one notch of the wheel upwards. In the unlocked pass it takes
        // the index from 2 back to 1; in the locked pass the index never left 1.
        QWheelEvent wheel(QPointF(10, 10), combo->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
        EXPECT_EQ(list.ListIndex(), 1);
        QTest::mouseClick(combo, Qt::LeftButton);
        EXPECT_EQ(combo->view()->isVisible(), !locked);
        combo->hidePopup();
        // The two clicks of the unlocked pass come from the Down key and the wheel. Opening the
        // list adds none.
        EXPECT_EQ(fake->Count("Click(cbxList)"), locked ? 0 : 2);
    }
    list.SetListIndex(0);
    EXPECT_EQ(list.ListIndex(), 0);
    // Count does not empty the log, but the last pass was the locked one and logged no clicks, so
    // the single Click is from the line above.
    EXPECT_EQ(fake->Count("Click(cbxList)"), 1) << "the program still sets a locked list";
}

// Makes an 8 by 8 picture in one colour, given as ARGB, with its first pixel transparent. That
// leaves 63 visible pixels, the number the tests count.
Picture SolidPicture(uint32_t argb)
{
    Picture picture{8, 8, std::vector<uint32_t>(64, argb)};
    // Alpha is 0 but the colour is red, so code that ignored the alpha would show a red pixel.
    picture.pixels[0] = 0x00FF0000;  // transparent red, as the arrows have
    return picture;
}

// Compares only red, green and blue; the alpha of both sides is masked away.
int CountPixels(const QImage& image, QRgb rgb)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) & 0xFFFFFFu) == (rgb & 0xFFFFFFu);
        }
    }
    return count;
}

TEST_F(ContainerTest, PictureButtonShowsItsPicturesAndClicksOnlyWhenEnabled)
{
    Site();
    PictureButton& button = fake->button;
    auto* tool = QtChild<QToolButton>("btnGo");
    button.SetPicture(SolidPicture(0xFF00FF00));
    button.SetDisabledPicture(SolidPicture(0xFF0000FF));
    EXPECT_EQ(button.GetPicture(), SolidPicture(0xFF00FF00));
    EXPECT_EQ(qAlpha(tool->icon().pixmap(QSize(8, 8)).toImage().pixel(0, 0)), 0) << "transparent stays transparent";
    // An 8 by 8 picture needs 64 pixels, so one with 10 is refused.
    EXPECT_THROW(button.SetPicture(Picture{8, 8, std::vector<uint32_t>(10)}), AutomationError);

    // The text box gets the focus first, because a button that took it on the click would show up
    // as LostFocus(txtBox) in the log.
    fake->box.SetFocus();
    fake->Take();
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_EQ(fake->Take(), (Calls{"Click(btnGo)"})) << "the click leaves the focus in the text box";
    // All 63 opaque pixels must appear in the grabbed button, which also means the picture is
    // drawn at its own size and not scaled.
    EXPECT_EQ(CountPixels(tool->grab().toImage(), 0x00FF00), 63);
    EXPECT_EQ(CountPixels(tool->grab().toImage(), 0x0000FF), 0);

    button.SetEnabled(false);
    EXPECT_FALSE(button.Enabled());
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_TRUE(fake->Take().empty());
    EXPECT_EQ(CountPixels(tool->grab().toImage(), 0x0000FF), 63) << "exactly the disabled picture, not greyed";
    EXPECT_EQ(CountPixels(tool->grab().toImage(), 0x00FF00), 0);
}

TEST_F(ContainerTest, CheckBoxValuesAndClicks)
{
    Site();
    CheckBox& check = host->addCheckBox("chkBold", 10, 70, 80, 20);
    int clicks = 0;
    check.onClick = [&] { ++clicks; };
    check.SetCaption("Bold");
    EXPECT_EQ(check.Caption(), "Bold");

    struct Step {
        int value;
        int clicks;
    };
    // Here clicks is the running total, not the number per step: setting 1 a second time leaves it
    // at 1, and going on to 2 and 0 raises it to 2 and 3.
    for (const Step step : {Step{1, 1}, Step{1, 1}, Step{2, 2}, Step{0, 3}}) {
        check.SetValue(step.value);
        EXPECT_EQ(check.Value(), step.value);
        EXPECT_EQ(clicks, step.clicks) << "value " << step.value;
    }
    // The values are 0, 1 and 2; 3 is the first one refused.
    EXPECT_THROW(check.SetValue(3), AutomationError);

    check.SetValue(2);
    // Reset after SetValue, which may click itself, so that only the two mouse clicks are counted.
    clicks = 0;
    auto* box = dynamic_cast<QtCheckBox*>(&check);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(check.Value(), 1) << "a user's click turns grey into ticked";
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(check.Value(), 0);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ContainerTest, WidgetsMoveInRoundedPixelsAndRejectNegativeSizes)
{
    Site();
    Widget& box = fake->box;
    // The four values cover both directions of rounding: 10.5 becomes 10 and 21.5 becomes 22,
    // while 30.4 becomes 30 and 19.6 becomes 20.
    box.Move(10.5, 21.5, 30.4, 19.6);
    EXPECT_EQ(QtChild<QLineEdit>("txtBox")->geometry(), QRect(10, 22, 30, 20)) << "halves go to the even neighbour";
    // The property keeps the exact value; only the geometry of the Qt widget is rounded.
    EXPECT_EQ(box.Left(), 10.5);
    box.SetWidth(40);
    EXPECT_EQ(QtChild<QLineEdit>("txtBox")->width(), 40);
    EXPECT_THROW(box.SetWidth(-1), AutomationError);
    // The refused width leaves the earlier 40 in place.
    EXPECT_EQ(box.Width(), 40);
    EXPECT_EQ(QtChild<QLineEdit>("txtBox")->objectName(), "txtBox");

    box.SetVisible(false);
    EXPECT_FALSE(box.Visible());
    EXPECT_TRUE(fake->focusBox.Visible());
    EXPECT_TRUE(QtChild<QLineEdit>("ctlFocus")->isVisible()) << "outside the client area but shown";
    EXPECT_EQ(QtChild<QLineEdit>("ctlFocus")->x(), -20);
    EXPECT_THROW(host->AddTextBox("txtBox", 0, 0, 10, 10), AutomationError) << "names are unique";
}

TEST_F(ContainerTest, FocusEventsAndFocusedChildFollowTheFocus)
{
    Site();
    fake->box.SetFocus();
    fake->Take();
    fake->focusBox.SetFocus();
    // The widget losing the focus reports before the one that gains it.
    EXPECT_EQ(fake->Take(), (Calls{"LostFocus(txtBox)", "GotFocus(ctlFocus)"}));
    EXPECT_EQ(host->FocusedChild(), &fake->focusBox);
    EXPECT_TRUE(fake->focusBox.HasFocus());
    EXPECT_FALSE(fake->box.HasFocus());

    fake->list.SetFocus();
    EXPECT_EQ(fake->Take(), (Calls{"LostFocus(ctlFocus)", "GotFocus(cbxList)"}));
    EXPECT_EQ(host->FocusedChild(), &fake->list);
    // The form itself takes the focus, so no child of the control has it and FocusedChild is null.
    form->setFocus();
    EXPECT_EQ(host->FocusedChild(), nullptr);
}

TEST_F(ContainerTest, TabFollowsTheTabIndexes)
{
    Site();
    // The indexes give the order ctlFocus, btnGo, cbxList, txtBox, and the focus starts on the
    // first, so three Tabs visit the other three.
    fake->focusBox.SetTabIndex(0);
    fake->button.SetTabIndex(1);
    fake->list.SetTabIndex(2);
    fake->box.SetTabIndex(3);
    fake->focusBox.SetFocus();
    std::vector<Widget*> visited;
    for (int i = 0; i < 3; ++i) {
        // The key goes to whichever widget has the focus at that moment, since each Tab moves it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(host->FocusedChild());
    }
    EXPECT_EQ(visited, (std::vector<Widget*>{&fake->button, &fake->list, &fake->box}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(host->FocusedChild(), &fake->list);
    EXPECT_THROW(fake->box.SetTabIndex(-1), AutomationError);
}

TEST_F(ContainerTest, SiteServices)
{
    Site();
    ControlSite& site = fake->site;
    EXPECT_TRUE(site.RequestEdit("Value"));
    // The host now turns down edits, and the control learns this from the return value of
    // RequestEdit.
    host->setRefuseEdits(true);
    EXPECT_FALSE(site.RequestEdit("Value"));

    site.PropertyChanged("Value");
    site.PropertyChanged("Day");
    // Taking the notices returns them in the order they were made and empties the list, as the
    // next line checks.
    EXPECT_EQ(host->takeChangeNotices(), (std::vector<std::string>{"Value", "Day"}));
    EXPECT_TRUE(host->takeChangeNotices().empty());
    // A host that never asks keeps only the latest: a long session does not grow.
    for (size_t i = 0; i < 3 * ControlHost::kKeptChangeNotices; ++i) {
        // Numbered names make it visible which notices survive: the last one kept must be the last
        // one sent.
        site.PropertyChanged(std::to_string(i));
    }
    const std::vector<std::string> kept = host->takeChangeNotices();
    ASSERT_EQ(kept.size(), ControlHost::kKeptChangeNotices);
    EXPECT_EQ(kept.back(), std::to_string(3 * ControlHost::kKeptChangeNotices - 1));

    // Fonts: the control's own is a copy taken at siting; later changes of the container's stay there.
    EXPECT_NE(site.ControlFont(), site.ContainerFont());
    EXPECT_EQ(site.ControlFont()->Desc().Name, site.ContainerFont()->Desc().Name);
    const double lineHeight = site.TextHeight("A");
    EXPECT_GT(lineHeight, 0);
    // The line feed starts a second line, so the height doubles exactly.
    EXPECT_EQ(site.TextHeight("A\nB"), 2 * lineHeight);
    form->containerFont()->SetSize(40 * kCurrencyScale);
    // The larger container font must not change what the control measures with its own copy.
    EXPECT_EQ(site.TextHeight("A"), lineHeight);
    EXPECT_EQ(site.ContainerBackColor(), 0x8000000Fu);
}

TEST_F(ContainerTest, EventListenersReceiveByReferenceArgumentsAndMayChangeThem)
{
    Site();
    std::vector<std::string> heard;
    host->addEventListener([&](int32_t dispid, std::vector<Variant>& args) {
        heard.push_back("first " + std::to_string(dispid));
        // Assign writes through the reference, so the new value lands in the caller's variable and
        // is seen by later listeners.
        args[1].Assign(Variant::Bool(true));
    });
    // A throwing listener must neither keep the third from being called nor let its exception out
    // of RaiseEvent. The returned number is what removes it later.
    const int failing = host->addEventListener([](int32_t, std::vector<Variant>&) { throw std::runtime_error("x"); });
    host->addEventListener([&](int32_t dispid, std::vector<Variant>& args) {
        heard.push_back("third " + std::to_string(dispid) + " sees " + std::to_string(ToBool(args[1])));
    });

    Variant cancel = Variant::Bool(false);
    // The second argument refers to cancel itself, which therefore has to outlive args.
    std::vector<Variant> args{Variant::Date(35464), Variant::ByRef(&cancel)};
    fake->site.RaiseEvent(2, args);
    // Listeners run in the order they were added. The third already sees the first one's change,
    // as -1, the automation value for true.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "third 2 sees -1"}));
    EXPECT_TRUE(IsTrue(cancel)) << "the by-reference argument comes back as the listener left it";

    host->removeEventListener(failing);
    heard.clear();
    fake->site.RaiseEvent(4, args);
    // The two remaining listeners still hear the event after the removal.
    EXPECT_EQ(heard.size(), 2u);
}

TEST(MemoryPropertyBagTest, NamesIgnoreCaseAndDefaultsAreLeftOut)
{
    MemoryPropertyBag bag;
    // The third argument is the default: a value equal to it is not stored, as with Month on the
    // next line.
    bag.Write("Day", Variant(int32_t{3}), Variant(int32_t{1}));
    bag.Write("Month", Variant(int32_t{1}), Variant(int32_t{1}));
    bag.Write("Locked", Variant::Bool(true));
    // Only the case differs, so this replaces the value of Day. The entry keeps its place and its
    // first spelling, which the checks of Entries() show.
    bag.Write("DAY", Variant(int32_t{4}), Variant(int32_t{1}));

    EXPECT_EQ(ToI4(bag.Read("day", Variant(int32_t{0}))), 4);
    // Reading a name that is not stored returns the default passed to Read, here 9.
    EXPECT_EQ(ToI4(bag.Read("MONTH", Variant(int32_t{9}))), 9) << "a default is not stored";
    EXPECT_TRUE(IsTrue(bag.Read("locked", Variant::Bool(false))));
    ASSERT_EQ(bag.Entries().size(), 2u);
    EXPECT_EQ(bag.Entries()[0].name, "Day");
    EXPECT_EQ(bag.Entries()[1].name, "Locked");

    bag.Write("day", Variant(int32_t{1}), Variant(int32_t{1}));
    EXPECT_EQ(ToI4(bag.Read("Day", Variant(int32_t{1}))), 1);
    EXPECT_EQ(bag.Entries().size(), 1u) << "writing the default removes the earlier entry";
}

// Buttons with equal pictures share their icons: each must still show its own pictures, the
// disabled one included, whatever the others are given later.
TEST(PictureButtonTest, ButtonsSharingPicturesKeepTheirOwn)
{
    // Declared before the buttons so that it is destroyed after them. In the other order the
    // parent would delete its children, which live on the stack.
    QWidget parent;
    QtPictureButton first("btnFirst", StdFont::Create(), &parent);
    QtPictureButton second("btnSecond", StdFont::Create(), &parent);
    // Looks at (4, 4), well away from the transparent pixel at (0, 0).
    const auto shows = [](const QtPictureButton& button, QIcon::Mode mode) {
        return button.icon().pixmap(QSize(8, 8), mode).toImage().pixel(4, 4) & 0xFFFFFFu;
    };
    first.SetPicture(SolidPicture(0xFF00FF00));
    first.SetDisabledPicture(SolidPicture(0xFF0000FF));
    second.SetPicture(SolidPicture(0xFF00FF00));
    second.SetDisabledPicture(SolidPicture(0xFFFF0000));
    EXPECT_EQ(shows(first, QIcon::Disabled), 0x0000FFu);
    EXPECT_EQ(shows(second, QIcon::Disabled), 0xFF0000u) << "the same picture, another disabled one";

    // A new normal picture must change neither the other button nor this button's own disabled
    // picture.
    first.SetPicture(SolidPicture(0xFFFFFF00));
    EXPECT_EQ(shows(first, QIcon::Normal), 0xFFFF00u);
    EXPECT_EQ(shows(second, QIcon::Normal), 0x00FF00u);
    EXPECT_EQ(shows(first, QIcon::Disabled), 0x0000FFu);
    // An empty picture takes the disabled one away again, for this button only.
    second.SetDisabledPicture(Picture{});
    EXPECT_EQ(shows(first, QIcon::Disabled), 0x0000FFu);
    EXPECT_NE(shows(second, QIcon::Disabled), 0xFF0000u) << "no disabled picture: Qt greys the picture";
}

TEST(MemoryPropertyBagTest, FontIsSavedAsItWasWhenWritten)
{
    MemoryPropertyBag bag;
    auto font = StdFont::Create();
    font->SetWeight(600);
    bag.Write("DayFont", Variant(std::shared_ptr<Dispatchable>(font)));
    // Changed after the write: the bag must have stored a copy, or the 300 would show up when
    // reading.
    font->SetWeight(300);
    auto stored = std::dynamic_pointer_cast<StdFont>(ToDispatch(bag.Read("dayfont", Variant())));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Weight(), 600);
    // The other properties are copied too, not just the weight.
    EXPECT_EQ(stored->Name(), font->Name());
}

TEST_F(ContainerTest, SnapshotIsWrittenAsPng)
{
    Site();
    // The folder and the files in it are removed when this object goes out of scope.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool withChildren : {false, true}) {
        const QString path = folder.filePath(withChildren ? "with.png" : "without.png");
        ASSERT_TRUE(host->saveSnapshot(path, withChildren));
        // Naming the format makes the load fail if the file is not really a PNG.
        const QImage image(path, "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(200, 120));
        EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFFu, 0xFF8000u);
        // The text box stands at (10, 40): only the grab with children shows it.
        EXPECT_EQ((image.pixel(30, 50) & 0xFFFFFFu) == 0xC0C0C0u, !withChildren);
    }
    // The folders in this path do not exist, and the failure is reported by the return value
    // instead of an exception.
    EXPECT_FALSE(host->saveSnapshot(folder.filePath("missing/folder/x.png"), false));
}

}  // namespace
}  // namespace bv
