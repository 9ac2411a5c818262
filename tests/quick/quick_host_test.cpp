// The Qt Quick container with a small control of the tests' own, in a real QQuickView: siting
// order, keys, the child widgets' contract as the widget container keeps it (a program-set list
// index raises the click, a locked list keeps the user's hands off, a disabled button shows its
// disabled picture, places in rounded pixels, the focus box outside), focus and Tab order, the
// mouse on the control's surface, and the Calendar's About box in a window of its own.
#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "error_of.h"
#include "fake_control.h"
#include "host/quick/quick_control_host.h"
#include "host/quick/quick_dialog_services.h"
#include "host/quick/site_item.h"
#include "platform/automation_error.h"
#include "quick_fixture.h"
#include "temporary_registry.h"

namespace bv::test {
namespace {

// Each test gets a fresh host with a FakeControl sited on an item inside a real window. The 200 by
// 120 surface lies at (8, 8) in a 216 by 136 view, which leaves a margin of 8 pixels on each side,
// so client and view coordinates differ and a mix-up between them shows.
class QuickHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(216, 136);
        root.setParentItem(view.contentItem());
        root.setPosition(QPointF(8, 8));
        host = std::make_unique<QuickControlHost>(root, *view.engine(), "Fake1", 200, 120);
        host->siteControl(
            [&](ControlSite& site) {
                auto created = std::make_unique<FakeControl>(site);
                // The pointer has to be read before the return moves the control away; from then
                // on the fixture only borrows it.
                fake = created.get();
                return created;
            },
            nullptr);
        // Taken before the window is shown, so this log holds the calls of siting alone.
        siting = fake->Take();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.requestActivate();
        QApplication::processEvents();
        // Drops what showing and activating the window logged, so a test's first Take() returns
        // only calls the test itself caused.
        fake->Take();
    }
    // The host goes while the root item and the view's engine, which it was built on, still exist.
    // The fake pointer must not be used after this.
    void TearDown() override { host.reset(); }

    QQuickItem& Item(const char* name) { return *host->quickItem(name); }
    // A point of the view on the middle of an item.
    QPoint Middle(const char* name)
    {
        QQuickItem& item = Item(name);
        return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
    }
    // A view point of the control's client area.
    static QPoint At(int x, int y) { return QPoint(x + 8, y + 8); }

    QQuickView view;
    QQuickItem root;
    // Declared after the view and the root, so that even without TearDown it would be destroyed
    // before them.
    std::unique_ptr<QuickControlHost> host;
    FakeControl* fake = nullptr;
    Calls siting;
};

TEST_F(QuickHostTest, SitingCallsInitializeThenPropertiesThenResizeThenPaint)
{
    // Paint is already in a log taken before the view was shown, so siting paints without waiting
    // for a visible window.
    EXPECT_EQ(siting, (Calls{"Initialize", "InitProperties", "Resize", "Paint"}));
    EXPECT_EQ(host->pixel(5, 5), 0xFF8000u) << "the paint reached the framebuffer";
    EXPECT_EQ(QColor(view.grabWindow().pixel(At(5, 5))), QColor(0xFF, 0x80, 0x00)) << "and the screen";
}

TEST_F(QuickHostTest, KeysReachKeyDownWithVirtualKeyCodesThenKeyPressForCharacters)
{
    // One key press and the calls it must log. The second number of KeyDown is a sum of 1 for
    // Shift, 2 for Control and 4 for Alt, so Shift with Control gives 3. Z shows the two codes
    // apart: the key is 90 whatever the case, the character typed without Shift is 122.
    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Calls expected;
    };
    const KeyCase cases[] = {
        {Qt::Key_Left, Qt::ShiftModifier, {"KeyDown(37,1)"}},
        {Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier, {"KeyDown(40,3)"}},
        {Qt::Key_Up, Qt::AltModifier, {"KeyDown(38,4)"}},
        {Qt::Key_PageDown, Qt::NoModifier, {"KeyDown(34,0)"}},
        {Qt::Key_Delete, Qt::NoModifier, {"KeyDown(46,0)"}},
        {Qt::Key_Backspace, Qt::NoModifier, {"KeyDown(8,0)", "KeyPress(8)"}},
        {Qt::Key_Return, Qt::NoModifier, {"KeyDown(13,0)", "KeyPress(13)"}},
        {Qt::Key_Z, Qt::NoModifier, {"KeyDown(90,0)", "KeyPress(122)"}},
    };
    fake->box.SetFocus();
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.expected.front());
        // Clears the focus calls before the first row and any leftovers before the others.
        fake->Take();
        QTest::keyClick(&view, row.key, row.modifiers);
        Calls calls = fake->Take();
        // QTest presses the modifier keys as keys of their own around the one under test, and
        // those reach KeyDown too.
        std::erase_if(calls, [](const std::string& call) {  // the modifier keys' own
            return call.starts_with("KeyDown(16,") || call.starts_with("KeyDown(17,") || call.starts_with("KeyDown(18,");
        });
        EXPECT_EQ(calls, row.expected);
    }
    // What the handler leaves, the field types; a 0 keeps it, another character replaces it.
    fake->box.SetText("");
    QTest::keyClick(&view, Qt::Key_A);
    // Switched on between the two keys, so "a" shows a character left alone and "B" one that the
    // handler replaced.
    fake->upperCase = true;
    QTest::keyClick(&view, Qt::Key_B);
    EXPECT_EQ(fake->box.Text(), "aB");
}

TEST_F(QuickHostTest, TextBoxServices)
{
    TextBox& box = fake->box;
    box.SetText("1997 ü");
    EXPECT_EQ(box.Text(), "1997 ü");
    box.SetSelStart(0);
    box.SetSelLength(4);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 4);
    EXPECT_EQ(Item("txtBox").property("selectedText").toString(), "1997");
    // Moving the start collapses the selection of four characters made above.
    box.SetSelStart(2);
    EXPECT_EQ(box.SelLength(), 0);
    // Lengths count characters, not UTF-8 bytes: the text has six, the selection starts at 2, so
    // four remain, though the bytes after that point number five.
    box.SetSelLength(100);
    EXPECT_EQ(box.SelLength(), 4) << "the selection stops at the end of the text";
    EXPECT_EQ(ErrorOf([&] { box.SetSelStart(-1); }), kErrInvalidPropertyValue);

    box.SetMaxLength(4);
    box.SetText("123456");
    EXPECT_EQ(box.Text(), "1234");
    box.SetLocked(true);
    box.SetFocus();
    QTest::keyClick(&view, Qt::Key_9);
    EXPECT_EQ(box.Text(), "1234");
    EXPECT_TRUE(box.Locked());
}

TEST_F(QuickHostTest, DropDownListClicksWhenTheIndexChangesAndALockedOneIgnoresTheUser)
{
    DropDownList& list = fake->list;
    for (const char* entry : {"One", "Two", "Three"}) list.AddItem(entry);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemText(2), "Three");
    EXPECT_EQ(list.ListIndex(), -1) << "adding entries selects nothing";
    // Three entries have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(ErrorOf([&] { list.ItemText(3); }), kErrSubscriptOutOfRange);
    list.SetItemData(1, 42);
    EXPECT_EQ(list.ItemData(1), 42);
    fake->Take();

    struct Step {
        int index;
        int clicks;
    };
    // Starting from -1, a move to 1 clicks, setting 1 again does not, and going back to -1 clicks
    // although it selects nothing. Only a change of the index counts.
    for (const Step step : {Step{1, 1}, Step{1, 0}, Step{-1, 1}, Step{2, 1}}) {
        list.SetListIndex(step.index);
        EXPECT_EQ(list.ListIndex(), step.index);
        EXPECT_EQ(fake->Take(), Calls(step.clicks, "Click(cbxList)")) << "index " << step.index;
    }
    EXPECT_EQ(ErrorOf([&] { list.SetListIndex(3); }), kErrInvalidPropertyValue);
    // The refused index leaves the selection of the last step in place.
    EXPECT_EQ(list.ListIndex(), 2);

    list.SetFocus();
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        // Set before the lock and before the log is cleared, so both passes start from entry 1 and
        // this click is not counted.
        list.SetListIndex(1);
        list.SetLocked(locked);
        fake->Take();
        QTest::keyClick(&view, Qt::Key_Down);
        EXPECT_EQ(list.ListIndex(), locked ? 1 : 2);
        // Unlocked, this returns from 2 to 1 and clicks once; locked, the index never left 1, so
        // it logs nothing.
        list.SetListIndex(1);
        // One notch downwards, sent straight to the list, so the position in the event does not
        // have to lie over it in the window.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&Item("cbxList"), &wheel);
        EXPECT_EQ(list.ListIndex(), locked ? 1 : 2);
        QTest::mouseClick(&view, Qt::LeftButton, {}, Middle("cbxList"));
        QObject* popup = Item("cbxList").property("popup").value<QObject*>();
        EXPECT_EQ(popup->property("visible").toBool(), !locked) << "the list opens for the user only unlocked";
        // A list left open would stand in the way of the next pass's keys and clicks.
        QMetaObject::invokeMethod(popup, "close");
        Calls calls = fake->Take();
        std::erase_if(calls, [](const std::string& call) { return call.find("Focus(") != std::string::npos; });
        // Unlocked, the three are the Down key from 1 to 2, the program's return to 1 and the
        // wheel from 1 to 2. Opening the list picks nothing and adds none.
        EXPECT_EQ(calls.size(), locked ? 0u : 3u) << "the user's two picks and the program's one";
    }
}

// Compares the colour alone and ignores alpha, so 0x00FF00 also matches an opaque 0xFF00FF00.
int CountPixels(const QImage& image, QRgb rgb)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFFu) == (rgb & 0xFFFFFFu);
    }
    return count;
}

TEST_F(QuickHostTest, PictureButtonShowsExactlyItsPicturesAndClicksOnlyWhenEnabled)
{
    // An 8 by 8 picture of one colour with its first pixel transparent. That pixel must let the
    // background through, which is why the counts below are 63 and not 64.
    const auto solid = [](uint32_t argb) {
        Picture picture{8, 8, std::vector<uint32_t>(64, argb), nullptr};
        picture.pixels[0] = 0x00FF0000;  // transparent red, as the arrows have
        return picture;
    };
    PictureButton& button = fake->button;
    button.SetPicture(solid(0xFF00FF00));
    button.SetDisabledPicture(solid(0xFF0000FF));
    // Ten pixels cannot fill 8 by 8. The refused picture must not replace the green one, which is
    // still counted below.
    EXPECT_EQ(ErrorOf([&] { button.SetPicture(Picture{8, 8, std::vector<uint32_t>(10), nullptr}); }), kErrInvalidPropertyValue);
    // Cuts the button's rectangle out of the rendered window, so the counts cover what is on the
    // screen and not the picture as it was handed over.
    const auto shown = [&] {
        QQuickItem& item = Item("btnGo");
        const QRectF place(item.mapToScene(QPointF(0, 0)), item.size());
        return view.grabWindow().copy(place.toRect());
    };

    // With the focus in the text box first, a click that moved it would add focus calls to the
    // log.
    fake->box.SetFocus();
    fake->Take();
    QTest::mouseClick(&view, Qt::LeftButton, {}, Middle("btnGo"));
    EXPECT_EQ(fake->Take(), (Calls{"Click(btnGo)"})) << "the click leaves the focus in the text box";
    EXPECT_EQ(CountPixels(shown(), 0x00FF00), 63);
    EXPECT_EQ(CountPixels(shown(), 0x0000FF), 0);

    button.SetEnabled(false);
    EXPECT_FALSE(button.Enabled());
    QTest::mouseClick(&view, Qt::LeftButton, {}, Middle("btnGo"));
    EXPECT_TRUE(fake->Take().empty());
    EXPECT_EQ(CountPixels(shown(), 0x0000FF), 63) << "exactly the disabled picture, not faded";
    EXPECT_EQ(CountPixels(shown(), 0x00FF00), 0);
}

TEST_F(QuickHostTest, WidgetsMoveInRoundedPixelsAndTheFocusBoxIsOutsideYetFocusable)
{
    Widget& box = fake->box;
    // The item gets 10.5 as 10, 21.5 as 22, 30.4 as 30 and 19.6 as 20, while the widget goes on
    // reporting the unrounded values it was given.
    box.Move(10.5, 21.5, 30.4, 19.6);
    EXPECT_EQ(QRectF(Item("txtBox").position(), Item("txtBox").size()), QRectF(10, 22, 30, 20))
        << "halves go to the even neighbour";
    EXPECT_EQ(box.Left(), 10.5);
    EXPECT_EQ(ErrorOf([&] { box.SetWidth(-1); }), kErrInvalidPropertyValue);
    EXPECT_EQ(box.Width(), 30.4);
    box.SetVisible(false);
    EXPECT_FALSE(box.Visible());
    EXPECT_FALSE(Item("txtBox").isVisible());
    EXPECT_EQ(ErrorOf([&] { host->AddTextBox("txtBox", 0, 0, 10, 10); }), kErrInvalidCall) << "names are unique";

    // The box sits left of the surface but stays visible, because Qt Quick gives no active focus
    // to an invisible item.
    EXPECT_EQ(Item("ctlFocus").x(), -20);
    EXPECT_TRUE(fake->focusBox.Visible());
    fake->focusBox.SetFocus();
    EXPECT_TRUE(fake->focusBox.HasFocus());
    EXPECT_EQ(host->FocusedChild(), &fake->focusBox);
}

TEST_F(QuickHostTest, FocusEventsFollowTheFocusAndTabFollowsTheTabIndexes)
{
    fake->box.SetFocus();
    fake->Take();
    fake->focusBox.SetFocus();
    EXPECT_EQ(fake->Take(), (Calls{"LostFocus(txtBox)", "GotFocus(ctlFocus)"}));
    EXPECT_EQ(host->FocusedChild(), &fake->focusBox);

    // The focus is on index 0, so three Tabs visit 1, 2 and 3, and Backtab then returns from 3 to
    // 2.
    fake->focusBox.SetTabIndex(0);
    fake->button.SetTabIndex(1);
    fake->list.SetTabIndex(2);
    fake->box.SetTabIndex(3);
    std::vector<Widget*> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&view, Qt::Key_Tab);
        visited.push_back(host->FocusedChild());
    }
    EXPECT_EQ(visited, (std::vector<Widget*>{&fake->button, &fake->list, &fake->box}));
    QTest::keyClick(&view, Qt::Key_Backtab);
    EXPECT_EQ(host->FocusedChild(), &fake->list);
    EXPECT_EQ(ErrorOf([&] { fake->box.SetTabIndex(-1); }), kErrInvalidPropertyValue);
}

TEST_F(QuickHostTest, TheMouseOnTheSurfaceGivesMouseDownClickAndDoubleClick)
{
    // The right button is reported as 2 and Shift as 1, with the point in client coordinates. A
    // click is raised for this button as well.
    QTest::mousePress(&view, Qt::RightButton, Qt::ShiftModifier, At(30, 90));
    QTest::mouseRelease(&view, Qt::RightButton, Qt::ShiftModifier, At(30, 90));
    EXPECT_EQ(fake->Take(), (Calls{"MouseDown(2,1,30,90)", "Click"}));
    QTest::mousePress(&view, Qt::LeftButton, {}, At(30, 90));
    // The surface ends at view x 208, so both the move and the release are well outside it.
    QTest::mouseMove(&view, At(300, 90));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(300, 90));
    EXPECT_EQ(fake->Take(), (Calls{"MouseDown(1,0,30,90)"})) << "released off the surface: no click";
    QTest::mouseDClick(&view, Qt::LeftButton, {}, At(40, 100));
    EXPECT_EQ(fake->Take(), (Calls{"MouseDown(1,0,40,100)", "Click", "DblClick"}))
        << "the second press of a double click is the double click alone";
}

// The control's About box through the host's dialog services: a window of its own, of the dialog
// type and modal, that the modal observer drives; Alt+S opens the message box over it.
TEST(QuickAbout, IsAWindowOfItsOwnDrivenThroughTheModalObserver)
{
    TemporaryRegistry registry;
    QuickCalendarView quick(CalendarDocument(""));
    ASSERT_TRUE(quick.isLoaded());
    std::vector<std::string> seen;
    // Set before about(), which does not return until the box is closed; the observer has to drive
    // everything from inside that call. It runs once for the About box and once for the message
    // box, and looks up the modal window afresh each time.
    quick.host().dialogs().SetModalObserver([&](ModalDriver& dialog) {
        auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::modalWindow());
        const bool isOwnWindow = window && window != &quick.view() && window->isVisible() &&
                                 window->flags().testFlag(Qt::Dialog) && window->modality() == Qt::ApplicationModal;
        if (dialog.IsMessageBox()) {
            // A failed window check is added to the text, so it surfaces in the final comparison
            // while the box still gets closed.
            seen.push_back("message " + dialog.Text("Message").value_or("(none)") + (isOwnWindow ? "" : " (not its own window)"));
            EXPECT_TRUE(dialog.Press("OK"));
            return;
        }
        seen.push_back(dialog.Name() + " " + dialog.Caption() + " " + dialog.Text("lblVersion").value_or("(none)") +
                       (isOwnWindow ? "" : " (not its own window)"));
        EXPECT_EQ(window->size(), QSize(382, 237)) << "the designed client size";
        EXPECT_TRUE(dialog.Key("Alt+S"));
        // Closing the message box must leave the About box beneath it open; Esc then closes that
        // one and lets about() return.
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_TRUE(dialog.Key("Esc"));
        EXPECT_FALSE(dialog.IsOpen());
    });
    quick.item().about();
    EXPECT_EQ(seen, (std::vector<std::string>{"frmAbout About Brookvale Calendar Version " BROOKVALE_VERSION_STR,
                                              "message System Information Is Unavailable At This Time"}));
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << "about() returns once the box has closed";
}

}  // namespace
}  // namespace bv::test
