/*
 * Carries out a script's requests on sited controls: it checks the arguments, finds the control by
 * its id in the session, and then reads or changes it or sends Qt input to its widgets. Bad
 * arguments are raised as AutomationError inside the callable given to the session's Guard. Mouse
 * input, whether aimed by position or by a child's name, goes through SendMouse, which keeps a
 * running event clock from one call to the next. Mouse and keyboard input first activates the
 * control, then picks the target widget, and ends by processing pending events before the script
 * goes on.
 */
#include "host_services.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <stdexcept>

#include "host/qt/control_host.h"
#include "host/qt/form_window.h"
#include "host/qt/qt_text_box.h"
#include "host/qt/site_widget.h"
#include "host/widgets.h"
#include "script_session.h"
#include "widget_driving.h"

namespace bv::bvhost {

namespace {

// Being noreturn, it can end a branch of a function that must yield a value, as in ButtonOf and
// pixel.
[[noreturn]] void RaiseInvalidCall(const std::string& what)
{
    throw AutomationError(kErrInvalidCall, kHostSource, "Invalid procedure call or argument: " + what);
}

QWidget& ChildOf(ControlHost& host, const QString& name)
{
    QWidget* child = host.qtWidget(name.toStdString());
    if (!child) {
        RaiseInvalidCall("the control has no child widget \"" + name.toStdString() + "\"");
    }
    return *child;
}

// The codes are single bits, so 3 is not a button. The range in mouse admits 0 to 4, which leaves
// 0 and 3 to be refused here.
Qt::MouseButton ButtonOf(int button)
{
    switch (button) {
    case 1: return Qt::LeftButton;
    case 2: return Qt::RightButton;
    case 4: return Qt::MiddleButton;
    default: RaiseInvalidCall("mouse button " + std::to_string(button) + " (1 left, 2 right, 4 middle)");
    }
}

// "shift", "ctrl+shift", "alt"; the empty text is none.
Qt::KeyboardModifiers ModifiersOfText(const QString& text)
{
    Qt::KeyboardModifiers modifiers;
    // Empty parts are skipped, so "ctrl+" reads as ctrl alone. A part made only of blanks is not
    // empty before trimming and is refused below.
    for (const QString& part : text.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toLower();
        if (name == QLatin1String("shift")) {
            modifiers |= Qt::ShiftModifier;
        } else if (name == QLatin1String("ctrl") || name == QLatin1String("control")) {
            modifiers |= Qt::ControlModifier;
        } else if (name == QLatin1String("alt")) {
            modifiers |= Qt::AltModifier;
        } else {
            RaiseInvalidCall("modifier \"" + part.toStdString() + "\" (shift, ctrl, alt joined by +)");
        }
    }
    return modifiers;
}

struct KeyName {
    const char* name;
    Qt::Key key;
};

// These names are matched without regard to case. Enter stands for Key_Return, the main keyboard's
// key, not the keypad's Key_Enter.
constexpr KeyName kKeyNames[] = {
    {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},       {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down},     {"Home", Qt::Key_Home},         {"End", Qt::Key_End},
    {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown}, {"Enter", Qt::Key_Return},
    {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab},           {"Backspace", Qt::Key_Backspace},
    {"Delete", Qt::Key_Delete}, {"Space", Qt::Key_Space},
};

// The widget a user's press at `at` (the control's pixels) reaches: a child widget there, or the
// control's own surface.
QWidget& TargetAt(ControlHost& host, QPoint at, QPoint* local)
{
    QWidget* surface = host.siteWidget();
    // childAt gives null where no visible child lies, also for a point outside the surface, and
    // the surface then takes the event. For a direct child placed at (10, 20), the point (15, 26)
    // becomes (5, 6) in its own coordinates.
    QWidget* child = surface->childAt(at);
    QWidget* target = child ? child : surface;
    *local = target->mapFrom(surface, at);
    return *target;
}

}  // namespace

QJSValue HostServices::setToday(double year, double month, double day)
{
    // Only the year is held to calendar-like bounds. A month of 13 or a day of 0 passes these
    // ranges and is left for MakeDate to work out.
    return m_session.Guard([&] {
        const double today = m_session.Dates().MakeDate(WholeNumber(year, 100, 9999, "year"),
                                                        WholeNumber(month, -1000, 1000, "month"),
                                                        WholeNumber(day, -100000, 100000, "day"));
        m_session.SetToday(today);
        return QJSValue();
    });
}

QJSValue HostServices::setLocale(const QString& name)
{
    m_session.SetLocale(name.toStdString());
    return {};
}

QJSValue HostServices::refuseEdits(int id, bool refuse)
{
    return m_session.Guard([&] {
        m_session.SitedOf(id).Host().setRefuseEdits(refuse);
        return QJSValue();
    });
}

QJSValue HostServices::changeNotices(int id)
{
    return m_session.Guard([&] {
        const std::vector<std::string> notices = m_session.SitedOf(id).Host().takeChangeNotices();
        QJSValue list = m_session.Values().Engine().newArray(static_cast<uint>(notices.size()));
        for (size_t i = 0; i < notices.size(); ++i) {
            list.setProperty(static_cast<quint32>(i), QString::fromStdString(notices[i]));
        }
        return list;
    });
}

QJSValue HostServices::paints(int id)
{
    return m_session.Guard([&] { return QJSValue(m_session.SitedOf(id).Host().paintCount()); });
}

QJSValue HostServices::invalidated(int id)
{
    return m_session.Guard([&] {
        const std::vector<QRect>& rects = m_session.SitedOf(id).Host().invalidatedRects();
        QJSEngine& engine = m_session.Values().Engine();
        QJSValue list = engine.newArray(static_cast<uint>(rects.size()));
        for (size_t i = 0; i < rects.size(); ++i) {
            QJSValue rect = engine.newObject();
            rect.setProperty(QStringLiteral("left"), rects[i].left());
            rect.setProperty(QStringLiteral("top"), rects[i].top());
            // The right and bottom edges lie just past the rectangle, unlike QRect::right(): left
            // 10 and width 5 give 15 here, where right() would give 14.
            rect.setProperty(QStringLiteral("right"), rects[i].left() + rects[i].width());
            rect.setProperty(QStringLiteral("bottom"), rects[i].top() + rects[i].height());
            list.setProperty(static_cast<quint32>(i), rect);
        }
        return list;
    });
}

// Finds the target and the local point once and sends the whole gesture there, so a child that
// moves or appears between press and release does not divert the release.
void HostServices::SendMouse(SitedControl& sited, const QString& action, QPoint at, Qt::MouseButton button,
                             Qt::KeyboardModifiers modifiers)
{
    sited.Activate();
    QPoint local;
    // A handler may close the control, and the target goes with it: the rest of the gesture then
    // reaches nothing.
    const QPointer<QWidget> target = &TargetAt(sited.Host(), at, &local);
    // As the window system delivers them: spontaneous, so that a press also moves the focus.
    const auto send = [&](QEvent::Type type) {
        // Checked before each event, because the one before it may have destroyed the widget.
        if (!target) {
            return;
        }
        // Qt's held buttons describe the state after the event, so a release no longer counts its
        // own button while a press and a double click do.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, local, target->mapToGlobal(local), button, held, modifiers);
        // A release moves the clock past the double-click time, so no two clicks run together.
        m_mouseTime += 1 + (type == QEvent::MouseButtonRelease ? QGuiApplication::styleHints()->mouseDoubleClickInterval() : 0);
        // With a double-click time of 400 ms, a first click is stamped 1 for the press and 402 for
        // the release, and the next press gets 403. The clock is a member, so this spacing also
        // holds between separate calls.
        event.setTimestamp(static_cast<quint64>(m_mouseTime));
        QSpontaneKeyEvent::setSpontaneous(&event);
        // notify is called directly because sendEvent would clear the spontaneous mark just set.
        QApplication::instance()->notify(target, &event);
    };
    if (action == QLatin1String("down")) {
        // A press alone; no release follows it from this call.
        send(QEvent::MouseButtonPress);
    } else if (action == QLatin1String("click")) {
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
    } else if (action == QLatin1String("dblclick")) {
        // The platform's order: the first click, then the double click in place of the second
        // press, then its release.
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    } else {
        RaiseInvalidCall("mouse action \"" + action.toStdString() + "\"");
    }
    // Lets posted work, such as repaints the gesture caused, run before the script looks at the
    // result.
    QApplication::processEvents();
}

QJSValue HostServices::mouse(int id, const QString& action, double x, double y, double button, double shift)
{
    return m_session.Guard([&] {
        // Every argument is checked before SendMouse runs, so a bad one is refused without
        // activating the control. Negative coordinates are allowed and reach the surface itself.
        const QPoint at(WholeNumber(x, -ControlHost::kMaxClientSize, ControlHost::kMaxClientSize, "x"),
                        WholeNumber(y, -ControlHost::kMaxClientSize, ControlHost::kMaxClientSize, "y"));
        const Qt::MouseButton pressed = ButtonOf(WholeNumber(button, 0, 4, "button"));
        // Three independent bits, so 0 to 7 covers every combination and 7 means all three
        // modifiers at once.
        const Qt::KeyboardModifiers modifiers = ModifiersOfShiftBits(int16_t(WholeNumber(shift, 0, 7, "shift")));
        SendMouse(m_session.SitedOf(id), action, at, pressed, modifiers);
        return QJSValue();
    });
}

QJSValue HostServices::key(int id, const QString& keyName, const QString& modifierText)
{
    return m_session.Guard([&] {
        SitedControl& sited = m_session.SitedOf(id);
        sited.Activate();
        Qt::KeyboardModifiers modifiers = ModifiersOfText(modifierText);
        // The focus widget belongs to the whole application and may sit in another form, so it is
        // used only when its window is this control's form. Otherwise the form itself gets the
        // key.
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != &sited.Form()) {
            target = &sited.Form();
        }
        for (const KeyName& named : kKeyNames) {
            if (keyName.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) {
                // The keyboard sends Shift+Tab as a back tab.
                const bool isBacktab = named.key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier);
                ClickKey(target, isBacktab ? Qt::Key_Backtab : named.key, modifiers);
                QApplication::processEvents();
                return QJSValue();
            }
        }
        // The size is tested first because at(0) needs a character to exist. The limit of 0x7F
        // makes the conversion to a char below exact.
        if (keyName.size() != 1 || keyName.at(0).unicode() > 0x7F || !keyName.at(0).isPrint()) {
            RaiseInvalidCall("key \"" + keyName.toStdString() + "\" (a key name or one printable character)");
        }
        char character = keyName.at(0).toLatin1();
        // Shift turns a letter into its capital, so "c" is sent as "C". Digits and signs stay as
        // given, since what Shift makes of them depends on the keyboard layout: "1" with shift is
        // still "1".
        if ((modifiers & Qt::ShiftModifier) && character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
        ClickKey(target, character, modifiers);
        QApplication::processEvents();
        return QJSValue();
    });
}

QJSValue HostServices::typeText(int id, const QString& text)
{
    return m_session.Guard([&] {
        SitedControl& sited = m_session.SitedOf(id);
        sited.Activate();
        // The target is chosen once for the whole text, so the remaining characters still go to it
        // if a handler moves the focus partway.
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != &sited.Form()) {
            target = &sited.Form();
        }
        // Character by character, as QTest::keyClicks types; a handler may close the control.
        const QPointer<QWidget> alive(target);
        for (const QChar character : text) {
            if (!alive) {
                break;
            }
            ClickKey(alive, character.toLatin1());
        }
        QApplication::processEvents();
        return QJSValue();
    });
}

QJSValue HostServices::focus(int id, const QString& child)
{
    return m_session.Guard([&] {
        SitedControl& sited = m_session.SitedOf(id);
        // Looked up before activation, so an unknown child name is refused without changing which
        // control is active.
        QWidget& widget = ChildOf(sited.Host(), child);
        sited.Activate();
        // A neutral reason keeps widgets from reacting as they do to the Tab key; a line edit, for
        // one, selects all its text then.
        widget.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        return QJSValue();
    });
}

QJSValue HostServices::focused(int id)
{
    return m_session.Guard([&] {
        const Widget* child = m_session.SitedOf(id).Host().FocusedChild();
        // No focused child gives the empty text, not null.
        return QJSValue(child ? QString::fromStdString(child->Name()) : QString());
    });
}

QJSValue HostServices::pick(int id, const QString& child, double index)
{
    return m_session.Guard([&] {
        SitedControl& sited = m_session.SitedOf(id);
        auto* list = qobject_cast<QComboBox*>(&ChildOf(sited.Host(), child));
        if (!list) {
            RaiseInvalidCall("\"" + child.toStdString() + "\" is not a drop-down list");
        }
        // An empty list makes the upper bound -1, so no index is in range.
        const int entry = WholeNumber(index, 0, list->count() - 1, "the entry's index");
        sited.Activate();
        return QJSValue(PickFromList(*list, entry));
    });
}

QJSValue HostServices::press(int id, const QString& child)
{
    return m_session.Guard([&] {
        SitedControl& sited = m_session.SitedOf(id);
        // The geometry is relative to the child's parent, so its centre suits SendMouse for a
        // direct child of the surface. A child at (10, 20) sized 80 by 24 is clicked at (49, 31).
        // The click goes by position, so a widget lying over that point receives it instead.
        const QRect place = ChildOf(sited.Host(), child).geometry();
        SendMouse(sited, QStringLiteral("click"), place.center(), Qt::LeftButton, {});
        return QJSValue();
    });
}

QJSValue HostServices::widget(int id, const QString& child)
{
    return m_session.Guard([&] {
        ControlHost& host = m_session.SitedOf(id).Host();
        // Comes before host.widget is asked for the same name, so a missing child ends in the
        // error raised by ChildOf.
        QWidget& qt = ChildOf(host, child);
        return DescribeWidget(m_session.Values().Engine(), host.widget(child.toStdString()), qt);
    });
}

QJSValue HostServices::resize(int id, double width, double height)
{
    return m_session.Guard([&] {
        SitedControl& sited = m_session.SitedOf(id);
        sited.Host().resize(WholeNumber(width, 0, ControlHost::kMaxClientSize, "width"),
                            WholeNumber(height, 0, ControlHost::kMaxClientSize, "height"));
        // The form is fitted after the control has its new size, because a hint taken earlier
        // could still reflect the old one.
        sited.Form().resize(sited.Form().sizeHint());
        QApplication::processEvents();
        return QJSValue();
    });
}

QJSValue HostServices::pixel(int id, double x, double y)
{
    return m_session.Guard([&] {
        ControlHost& host = m_session.SitedOf(id).Host();
        const int px = WholeNumber(x, 0, ControlHost::kMaxClientSize, "x");
        const int py = WholeNumber(y, 0, ControlHost::kMaxClientSize, "y");
        // The checks above only apply the general size limit; a point within it may still lie
        // beyond this window. The out_of_range from host.pixel is turned into the same error a bad
        // argument gives.
        try {
            return QJSValue(static_cast<int>(host.pixel(px, py)));
        } catch (const std::out_of_range&) {
            RaiseInvalidCall("the point (" + std::to_string(px) + ", " + std::to_string(py) + ") is outside the window");
        }
    });
}

QJSValue HostServices::close(int id)
{
    return m_session.Guard([&] {
        m_session.SitedOf(id).Close();
        return QJSValue();
    });
}

QJSValue HostServices::onDialog(int id, const QJSValue& handler)
{
    return m_session.Guard([&] {
        m_session.SetDialogHandler(id, handler);
        return QJSValue();
    });
}

QJSValue HostServices::propertyPages(const QJSValue& ids)
{
    return m_session.Guard([&] {
        std::vector<int> objects;
        // A value without a length reads as 0 and passes an empty list on. The ids keep the
        // script's order.
        const int count = ids.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < count; ++i) {
            objects.push_back(ids.property(static_cast<quint32>(i)).toInt());
        }
        return m_session.OpenPropertyPages(objects);
    });
}

QJSValue HostServices::snapshot(int id, const QString& path, bool withChildren)
{
    return m_session.Guard([&] {
        std::string problem;
        // A failed save is raised as a file access error carrying the host's reason, which a
        // script can tell apart from an invalid argument by its number.
        if (!m_session.SitedOf(id).Host().saveSnapshot(path, withChildren, &problem)) {
            throw AutomationError(kErrFileAccess, kHostSource, "Path/File access error: " + problem);
        }
        return QJSValue();
    });
}

}  // namespace bv::bvhost
