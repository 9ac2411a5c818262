// A handler that closes what raised its event: the widget or its window deleted in a handler of any
// of the widget's signals, and a sited control closed by the container from a listener or an
// advised sink. Nothing may touch what is gone (the sanitizer build checks that), and what was left
// of the change that raised the event is dropped: no later listener, sink or signal hears of it.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardItemModel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <brookvale/calendardelegate.h>
#include <brookvale/calendarwidget.h>

#include "automation_fixture.h"
#include "host/qt/control_host.h"
#include "host/qt/site_widget.h"
#include "platform/automation_error.h"
#include "widget_host.h"

namespace bv::test {
namespace {

using brookvale::CalendarWidget;

// The date each widget case starts from, and the actions are chosen against it: setDate goes to
// the 17th, the narrowed range starts on 1 March, and the filter case refuses exactly this day.
// Changing it means checking those actions and the pixel positions again.
const QDate kFeb14(1997, 2, 14);  // Sunday first, February 1997 begins on a Saturday
// In widget coordinates, so it holds only for this month laid out with Sunday first: 1 February
// fills the last column of the first week, which puts Monday the 3rd in the second column of the
// second week.
const QPoint kFeb3(40, 70);       // a day of the grid
const QPoint kDayNames(100, 30);  // no day

// Input sent straight to a widget, one event at a time, as the window system's delivery ends;
// once a handler has deleted the widget the rest of the gesture goes nowhere.
void SendMouse(const QPointer<QWidget>& target, QEvent::Type type, QPoint at)
{
    // Checked for every event rather than once per gesture, because the event before this one may
    // have run the handler that deleted the target.
    if (!target) return;
    // Qt reports in buttons() the state after the event, so a release of the only button held
    // carries none, while a press or a double click carries the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent delivers before it returns, so any handler has finished by then, and the event can
    // live on this stack frame.
    QApplication::sendEvent(target, &event);
}

// Callers mostly pass a raw pointer, which becomes a temporary QPointer that lives until this call
// returns. It is cleared if the press deletes the widget, and the release is then skipped. A plain
// QWidget* parameter would be left dangling.
void Click(const QPointer<QWidget>& target, QPoint at)
{
    SendMouse(target, QEvent::MouseButtonPress, at);
    SendMouse(target, QEvent::MouseButtonRelease, at);
}

// Qt delivers a double click as press, release, double click, release, with no second press. The
// first pair is a full click in its own right, which is why the container's DblClick case expects
// a Click heard before it.
void DoubleClick(const QPointer<QWidget>& target, QPoint at)
{
    Click(target, at);
    SendMouse(target, QEvent::MouseButtonDblClick, at);
    SendMouse(target, QEvent::MouseButtonRelease, at);
}

void Key(const QPointer<QWidget>& target, Qt::Key key)
{
    // The pointer is tested again for the release, since the press alone may run the handler that
    // deletes the target.
    if (target) QTest::keyPress(target, key);
    if (target) QTest::keyRelease(target, key);
}

// ---- The widget ----------------------------------------------------------------------------

using Action = std::function<void(CalendarWidget&)>;
using Connector = std::function<void(CalendarWidget&, std::function<void()>)>;

// Runs `handler` on every emission of `signal`, whatever its arguments.
template <class... Args>
Connector On(void (CalendarWidget::*signal)(Args...))
{
    // The widget is both sender and context object, so the connection ends with it and needs no
    // disconnect. The argument types are deduced from the signal's pointer and then ignored, which
    // lets one table hold signals of different signatures.
    return [signal](CalendarWidget& widget, std::function<void()> handler) {
        QObject::connect(&widget, signal, &widget, [handler](Args...) { handler(); });
    };
}

// Finds one of the control's inner widgets by its name. The result is a plain pointer, good only
// until a handler closes the widget; a caller that looks at it later must put it in a QPointer
// first.
QWidget* ChildOf(CalendarWidget& widget, const char* name) { return HostOf(widget).qtWidget(name); }

const Action kSetDate = [](CalendarWidget& w) { w.setDate(kFeb14.addDays(3)); };
const Action kClickDay = [](CalendarWidget& w) { Click(w.controlWindow(), kFeb3); };
const Action kKey = [](CalendarWidget& w) { Key(&w, Qt::Key_Right); };
const Action kNextMonth = [](CalendarWidget& w) {
    // The centre of the button is worked out before the click starts, so nothing here reads the
    // button after a handler may have deleted it.
    QWidget* button = ChildOf(w, "btnNext");
    Click(button, button->rect().center());
};
// With the list closed, Down steps a combo box to its next entry, which picks a month without the
// popup.
const Action kPickMonth = [](CalendarWidget& w) { Key(ChildOf(w, "cbxMonth"), Qt::Key_Down); };
// Qt's popup goes on with the list after the pick: a list whose control closed goes later.
const Action kPickFromPopup = [](CalendarWidget& w) {
    auto* list = qobject_cast<QComboBox*>(ChildOf(w, "cbxMonth"));
    list->showPopup();
    // Setting the view's current index only highlights row 5, the sixth entry. The Return sent to
    // the view is what makes the combo box take it and close its popup.
    list->view()->setCurrentIndex(list->model()->index(5, 0));
    Key(list->view(), Qt::Key_Return);
};
const Action kTypeYear = [](CalendarWidget& w) {
    auto* box = qobject_cast<QLineEdit*>(ChildOf(w, "txtYear"));
    // Setting the text only fills the box; the Return that follows enters it as a year.
    box->setText("2001");
    Key(box, Qt::Key_Return);
};
// The starting date, 14 February, lies before this range, so the call changes the range and also
// forces the date to move. That is why it serves the aboutToChangeDate, dateChanged and
// dateRangeChanged cases alike.
const Action kNarrowRange = [](CalendarWidget& w) { w.setDateRange(QDate(1997, 3, 1), QDate(1997, 3, 31)); };
const Action kClearDate = [](CalendarWidget& w) { w.setDate(QDate()); };
// The delegate writes the model's date into the widget as its editor, so the handler deletes the
// editor while setEditorData is still running. The model and the delegate are locals and outlast
// that call.
const Action kShowModelDate = [](CalendarWidget& w) {
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QDate(1997, 3, 1));
    brookvale::CalendarDelegate().setEditorData(&w, model.index(0, 0));
};
const Action kClickNames = [](CalendarWidget& w) { Click(w.controlWindow(), kDayNames); };
const Action kDoubleClick = [](CalendarWidget& w) { DoubleClick(w.controlWindow(), kDayNames); };

// One row of the table: the signal whose handler does the deleting, and the action that has to
// raise it. The test expects exactly one emission to be handled, so an action that doesn't raise
// its signal fails its row.
struct WidgetCase {
    const char* name;
    Connector signal;
    Action action;
    Action before = nullptr;  // run before the handler is connected
};

// Every signal, by every way that raises it.
const WidgetCase kWidgetCases[] = {
    {"aboutToChangeDate, setDate", On(&CalendarWidget::aboutToChangeDate), kSetDate},
    {"aboutToChangeDate, a click on a day", On(&CalendarWidget::aboutToChangeDate), kClickDay},
    {"aboutToChangeDate, a key", On(&CalendarWidget::aboutToChangeDate), kKey},
    {"aboutToChangeDate, the next-month button", On(&CalendarWidget::aboutToChangeDate), kNextMonth},
    {"aboutToChangeDate, the month list", On(&CalendarWidget::aboutToChangeDate), kPickMonth},
    {"aboutToChangeDate, the month list's popup", On(&CalendarWidget::aboutToChangeDate), kPickFromPopup},
    {"aboutToChangeDate, a year and Enter", On(&CalendarWidget::aboutToChangeDate), kTypeYear},
    {"aboutToChangeDate, a range that leaves the date out", On(&CalendarWidget::aboutToChangeDate), kNarrowRange},
    {"dateChanged, setDate", On(&CalendarWidget::dateChanged), kSetDate},
    {"dateChanged, a click on a day", On(&CalendarWidget::dateChanged), kClickDay},
    {"dateChanged, a key", On(&CalendarWidget::dateChanged), kKey},
    {"dateChanged, the next-month button", On(&CalendarWidget::dateChanged), kNextMonth},
    {"dateChanged, the month list", On(&CalendarWidget::dateChanged), kPickMonth},
    {"dateChanged, the month list's popup", On(&CalendarWidget::dateChanged), kPickFromPopup},
    {"dateChanged, a year and Enter", On(&CalendarWidget::dateChanged), kTypeYear},
    {"dateChanged, a range that leaves the date out", On(&CalendarWidget::dateChanged), kNarrowRange},
    {"dateChanged, no date", On(&CalendarWidget::dateChanged), kClearDate},
    {"dateChanged, a model's date shown by the delegate", On(&CalendarWidget::dateChanged), kShowModelDate},
    {"hasDateChanged, no date", On(&CalendarWidget::hasDateChanged), kClearDate},
    {"hasDateChanged, a key after no date", On(&CalendarWidget::hasDateChanged), kKey, kClearDate},
    {"clicked, a click on a day", On(&CalendarWidget::clicked), kClickDay},
    {"clicked, a click on the day names", On(&CalendarWidget::clicked), kClickNames},
    {"clicked, the shown day picked after no date", On(&CalendarWidget::clicked),
     [](CalendarWidget& w) { Click(w.controlWindow(), QPoint(162, 89)); }, kClearDate},
    {"doubleClicked", On(&CalendarWidget::doubleClicked), kDoubleClick},
    {"firstDayOfWeekChanged", On(&CalendarWidget::firstDayOfWeekChanged),
     [](CalendarWidget& w) { w.setFirstDayOfWeek(CalendarWidget::Monday); }},
    {"dayNameFormatChanged", On(&CalendarWidget::dayNameFormatChanged),
     [](CalendarWidget& w) { w.setDayNameFormat(CalendarWidget::Long); }},
    {"dayFontChanged", On(&CalendarWidget::dayFontChanged),
     [](CalendarWidget& w) { w.setDayFont(QFont("DejaVu Serif", 11)); }},
    {"dayNameFontChanged", On(&CalendarWidget::dayNameFontChanged),
     [](CalendarWidget& w) { w.setDayNameFont(QFont("DejaVu Serif", 11)); }},
    {"dayColorChanged", On(&CalendarWidget::dayColorChanged), [](CalendarWidget& w) { w.setDayColor(Qt::blue); }},
    {"dayNameColorChanged", On(&CalendarWidget::dayNameColorChanged),
     [](CalendarWidget& w) { w.setDayNameColor(Qt::blue); }},
    {"navigationButtonsShownChanged", On(&CalendarWidget::navigationButtonsShownChanged),
     [](CalendarWidget& w) { w.setNavigationButtonsShown(false); }},
    {"monthReadOnlyChanged", On(&CalendarWidget::monthReadOnlyChanged),
     [](CalendarWidget& w) { w.setMonthReadOnly(true); }},
    {"yearReadOnlyChanged", On(&CalendarWidget::yearReadOnlyChanged), [](CalendarWidget& w) { w.setYearReadOnly(true); }},
    {"lockedChanged", On(&CalendarWidget::lockedChanged), [](CalendarWidget& w) { w.setLocked(true); }},
    {"pageKeysMoveMonthsChanged", On(&CalendarWidget::pageKeysMoveMonthsChanged),
     [](CalendarWidget& w) { w.setPageKeysMoveMonths(true); }},
    {"dateRangeChanged", On(&CalendarWidget::dateRangeChanged), kNarrowRange},
    {"todayMarkedChanged", On(&CalendarWidget::todayMarkedChanged), [](CalendarWidget& w) { w.setTodayMarked(true); }},
    {"weekNumbersShownChanged", On(&CalendarWidget::weekNumbersShownChanged),
     [](CalendarWidget& w) { w.setWeekNumbersShown(true); }},
    {"weekNumberingChanged", On(&CalendarWidget::weekNumberingChanged),
     [](CalendarWidget& w) { w.setWeekNumbering(CalendarWidget::Locale); }},
    {"paletteColorsChanged", On(&CalendarWidget::paletteColorsChanged),
     [](CalendarWidget& w) { w.setPaletteColors(true); }},
    {"navigationBarVisibleChanged", On(&CalendarWidget::navigationBarVisibleChanged),
     [](CalendarWidget& w) { w.setNavigationBarVisible(false); }},
    {"yearViewEnabledChanged", On(&CalendarWidget::yearViewEnabledChanged),
     [](CalendarWidget& w) { w.setYearViewEnabled(true); }},
    {"currentPageChanged, the next-month button", On(&CalendarWidget::currentPageChanged), kNextMonth},
    {"currentPageChanged, showNextYear", On(&CalendarWidget::currentPageChanged),
     [](CalendarWidget& w) { w.showNextYear(); }},
    {"currentPageChanged, setCurrentPage", On(&CalendarWidget::currentPageChanged),
     [](CalendarWidget& w) { w.setCurrentPage(1997, 5); }},
    {"dateChanged, a filter that moves the date", On(&CalendarWidget::dateChanged),
     [](CalendarWidget& w) { w.setDateFilter([](QDate date) { return date != kFeb14; }); }},
    {"doubleClicked, on a day", On(&CalendarWidget::doubleClicked),
     [](CalendarWidget& w) { DoubleClick(w.controlWindow(), kFeb3); }},
    {"activated, a double click on a day", On(&CalendarWidget::activated),
     [](CalendarWidget& w) { DoubleClick(w.controlWindow(), kFeb3); }},
    {"activated, Return", On(&CalendarWidget::activated), [](CalendarWidget& w) { Key(&w, Qt::Key_Return); }},
    {"dayFontChanged, a parent's font followed", On(&CalendarWidget::dayFontChanged),
     [](CalendarWidget& w) {
         // The font is set on the window and not on the widget. The handler therefore runs inside
         // processEvents below, where it may delete this same window, so neither may be used after
         // that call.
         w.parentWidget()->setFont(QFont("DejaVu Serif", 12));
         QCoreApplication::processEvents();  // the fonts follow from the event loop
     }},
};

// Runs the whole table twice, once deleting the widget and once its window, and builds a new pair
// for every row because the row before destroyed its own.
TEST(ClosedInHandler, TheWidgetOrItsWindowDeletedInAnyOfItsSignals)
{
    for (const bool deletesWindow : {false, true}) {
        for (const WidgetCase& c : kWidgetCases) {
            SCOPED_TRACE(std::string(c.name) + (deletesWindow ? ", the window deleted" : ", the widget deleted"));
            QPointer<QWidget> window = new QWidget;
            // The widget is a child of the window, so deleting the window takes it along. Hence
            // the widget must be gone in both runs, but the window only in the second.
            QPointer<CalendarWidget> widget = new CalendarWidget(window);
            // The click positions depend on this layout; with another first day they would fall on
            // other dates.
            widget->setFirstDayOfWeek(CalendarWidget::Sunday);
            widget->setDate(kFeb14);
            window->show();
            // This has to come before the connection, since it may raise the very signal under
            // test. Clearing the date emits hasDateChanged, and with the handler already connected
            // the widget would be deleted before the action ran.
            if (c.before) c.before(*widget);
            // Taken while the widget is alive, as the name can't be looked up afterwards. The
            // QPointer then shows whether the list really was destroyed.
            const QPointer<QWidget> list = ChildOf(*widget, "cbxMonth");
            int handled = 0;
            // The object is deleted directly, not with deleteLater, so the emitting code returns
            // into a widget that no longer exists. The locals captured by reference outlive the
            // connection.
            c.signal(*widget, [&] {
                ++handled;
                if (deletesWindow)
                    delete window.data();
                else
                    delete widget.data();
            });
            c.action(*widget);
            // Zero would mean the action never raised the signal; more than one, that the widget
            // went on emitting after its deletion.
            EXPECT_EQ(handled, 1);
            EXPECT_TRUE(widget.isNull());
            EXPECT_EQ(window.isNull(), deletesWindow);
            // Cleans up after the runs that deleted only the widget; in the others the pointer is
            // null and delete does nothing.
            delete window.data();
            // No event loop runs here to carry out deleteLater, so the pending deletions are
            // flushed by hand, for all objects. A month list that was kept until its popup had
            // finished is destroyed at this point.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(list.isNull()) << "nothing of the control is left behind";
        }
    }
}

// ---- The container -------------------------------------------------------------------------

enum class Closer { HostListener, AdvisedSink };
// Either the whole form goes, and the control with it, or the control is removed and the form
// stays.
enum class Closing { TheForm, TheControl };

struct ContainerCase {
    const char* name;
    int32_t event;  // the one whose handler closes the control
    std::function<void(ControlHost&)> action;
    // Names in the order raised, without the closing event itself. A click on a day raises
    // WillChangeDate and then DateChange, so the DateChange row lists just WillChangeDate.
    std::vector<std::string> heardBefore;  // the events the action raised before that one
};

const ContainerCase kContainerCases[] = {
    {"WillChangeDate", kEventWillChangeDate, [](ControlHost& h) { Click(h.siteWidget(), kFeb3); }, {}},
    {"DateChange", kEventDateChange, [](ControlHost& h) { Click(h.siteWidget(), kFeb3); }, {"WillChangeDate"}},
    {"Click", kEventClick, [](ControlHost& h) { Click(h.siteWidget(), kDayNames); }, {}},
    {"DblClick", kEventDblClick, [](ControlHost& h) { DoubleClick(h.siteWidget(), kDayNames); }, {"Click"}},
};

// The names must match those in kContainerCases, as the test compares the two. An event not listed
// here comes out as its number, so an unexpected one shows up in the failure instead of being
// lost.
std::string EventName(int32_t dispid)
{
    switch (dispid) {
    case kEventWillChangeDate: return "WillChangeDate";
    case kEventDateChange: return "DateChange";
    case kEventClick: return "Click";
    case kEventDblClick: return "DblClick";
    default: return std::to_string(dispid);
    }
}

// "WillChangeDate(35474.000000)" -> "WillChangeDate".
std::vector<std::string> EventNames(const std::vector<std::string>& recorded)
{
    std::vector<std::string> names;
    // With no parenthesis find gives npos, and substr then keeps the whole string.
    for (const std::string& event : recorded) names.push_back(event.substr(0, event.find('(')));
    return names;
}

// A sink that closes the control at one event.
class ClosingSink final : public IDispatch {
public:
    ClosingSink(int32_t event, std::function<void()> close) : m_event(event), m_close(std::move(close)) {}

    int closed = 0;

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        // Besides the two general interfaces it answers to the control's event interface, the one
        // a COM connection point asks its sinks for.
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID___Calendar) return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    uint32_t AddRef() override { return 2; }  // lives on the test's stack
    uint32_t Release() override { return 1; }
    // A count of zero says there is no type information, in keeping with the two E_NOTIMPL answers
    // below. Events arrive by number through Invoke, so no names need resolving.
    HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, uint32_t, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, const char* const*, uint32_t, uint32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT Invoke(int32_t dispid, const IID&, uint32_t, uint16_t, DispParams*, Variant*, ExcepInfo*, uint32_t*) override
    {
        // The close runs while the control is still inside this call, so on return the code that
        // raised the event finds its control already gone. Other events pass without effect.
        if (dispid == m_event) {
            ++closed;
            m_close();
        }
        return S_OK;
    }

private:
    int32_t m_event;
    std::function<void()> m_close;
};

class ClosedInHandlerContainer : public AutomationTest {};

// Goes through sixteen combinations: listener or sink as the closer, form or control as what is
// closed, and four events. Each pass registers a second listener and a second sink behind the
// closer to see what still gets through.
TEST_F(ClosedInHandlerContainer, AControlClosedFromAListenerOrASinkHearsNoMoreOfThatEvent)
{
    for (const Closer closer : {Closer::HostListener, Closer::AdvisedSink}) {
        for (const Closing closing : {Closing::TheForm, Closing::TheControl}) {
            for (const ContainerCase& c : kContainerCases) {
                SCOPED_TRACE(std::string(c.name) + (closer == Closer::HostListener ? ", a listener" : ", a sink") +
                             (closing == Closing::TheForm ? " deletes the form" : " removes the control"));
                // GoogleTest prepares the fixture once per test, but a pass may have destroyed the
                // form or its control, so each one starts by rebuilding it.
                TearDown();
                SetUp();
                form->show();
                int closed = 0;
                const auto close = [&] {
                    ++closed;
                    if (closing == Closing::TheForm)
                        form.reset();
                    else
                        form->removeControl("Calendar1");
                };
                IConnectionPoint* point = nullptr;
                // QueryInterface hands over a reference, given back by the Release at the end of
                // the pass.
                ASSERT_EQ(dispatch->QueryInterface(IID_IConnectionPoint, reinterpret_cast<void**>(&point)), S_OK);
                // Both start at zero, which stands for not advised. The first stays zero when a
                // host listener does the closing, and the clean-up skips it.
                std::vector<uint32_t> cookies(2);
                ClosingSink closingSink(c.event, close);
                if (closer == Closer::HostListener) {
                    // The event number is copied into the listener; close is held by reference and
                    // stays valid for the whole pass.
                    host->addEventListener([&, event = c.event](int32_t dispid, std::vector<Variant>&) {
                        if (dispid == event) close();
                    });
                } else {
                    ASSERT_EQ(point->Advise(&closingSink, &cookies[0]), S_OK);
                }
                // Told after the closer, in the order the control raises its events.
                std::vector<std::string> lateListener;
                // Registration order matters: added before the closer, this listener would hear
                // the closing event as well and prove nothing.
                host->addEventListener(
                    [&](int32_t dispid, std::vector<Variant>&) { lateListener.push_back(EventName(dispid)); });
                RecordingSink lateSink(EventMembers());
                ASSERT_EQ(point->Advise(&lateSink, &cookies[1]), S_OK);

                c.action(*host);
                // Exactly one close shows both that the event was raised and that the closer was
                // not called for it again.
                EXPECT_EQ(closed, 1);
                EXPECT_EQ(form == nullptr, closing == Closing::TheForm);
                if (form) { EXPECT_EQ(form->control("Calendar1"), nullptr); }
                std::vector<std::string> heardByListener = c.heardBefore;
                // When a sink closes on DateChange, the late listener has already heard
                // WillChangeDate and DateChange, while the late sink has only WillChangeDate. When
                // a listener closes, both have only WillChangeDate.
                if (closer == Closer::AdvisedSink) heardByListener.push_back(c.name);  // listeners come before sinks
                EXPECT_EQ(lateListener, heardByListener) << "a listener after the closing one";
                EXPECT_EQ(EventNames(lateSink.events), c.heardBefore) << "a sink after the closing one";
                // The object outlives its control (the test holds it) and says it has none.
                const Invoked set = Let("Value", {Variant::Date(35474)});
                // DISP_E_EXCEPTION only says that the details are in the exception record, so the
                // actual error is checked in its scode.
                EXPECT_EQ(set.hr, DISP_E_EXCEPTION);
                EXPECT_EQ(set.excep.scode, kErrObjectNotSet);
                // The connection point is still held although the control is closed. The sinks are
                // on this pass's stack, so they are unadvised before they go out of scope.
                for (const uint32_t cookie : cookies)
                    if (cookie != 0) point->Unadvise(cookie);
                point->Release();
            }
        }
    }
}

}  // namespace
}  // namespace bv::test
