// The container's services as a script drives them (the `Host` global): the clock and locale for
// controls created afterwards, the edit requests and change notices of a control's site, and the
// user's input as real Qt events: mouse presses and clicks on the control, keys to the focused
// child, picks from the month list through its popup, clicks on buttons; modal dialogs; the
// property-page frame.
#pragma once

#include <QJSValue>
#include <QObject>
#include <QPoint>
#include <QString>

namespace bv::bvhost {

class ScriptSession;
class SitedControl;

class HostServices : public QObject {
    Q_OBJECT

public:
    explicit HostServices(ScriptSession& session) : m_session(session) {}

    Q_INVOKABLE QJSValue setToday(double year, double month, double day);
    Q_INVOKABLE QJSValue setLocale(const QString& name);
    Q_INVOKABLE QJSValue refuseEdits(int id, bool refuse);
    Q_INVOKABLE QJSValue changeNotices(int id);
    // How many times the control's Paint has run; the rectangles ({left, top, right, bottom})
    // invalidated since the paint before the last one (ControlHost::invalidatedRects).
    Q_INVOKABLE QJSValue paints(int id);
    Q_INVOKABLE QJSValue invalidated(int id);
    // action "down" (a press), "click" (press and release) or "dblclick" (a click, then the
    // double click and its release); button 1 left, 2 right, 4 middle; shift bits 1, 2, 4.
    Q_INVOKABLE QJSValue mouse(int id, const QString& action, double x, double y, double button, double shift);
    Q_INVOKABLE QJSValue key(int id, const QString& key, const QString& modifiers);
    Q_INVOKABLE QJSValue typeText(int id, const QString& text);
    Q_INVOKABLE QJSValue focus(int id, const QString& child);
    Q_INVOKABLE QJSValue focused(int id);
    // False when the list does not open for the user (a locked or disabled list).
    Q_INVOKABLE QJSValue pick(int id, const QString& child, double index);
    Q_INVOKABLE QJSValue press(int id, const QString& child);
    Q_INVOKABLE QJSValue widget(int id, const QString& child);
    Q_INVOKABLE QJSValue resize(int id, double width, double height);
    Q_INVOKABLE QJSValue pixel(int id, double x, double y);
    // Closes the control's form, as a container closes a control, also from an event handler of
    // its own: the control and its window go, and the rest of the event that was being raised
    // is dropped. The script's object stays, and says it has no control (error 91).
    Q_INVOKABLE QJSValue close(int id);
    // handler(dialog) answers the modal dialogs of the control, or with id 0 every modal dialog
    // that no control's own handler answers; null removes it.
    Q_INVOKABLE QJSValue onDialog(int id, const QJSValue& handler);
    // ids: the numbers of the objects' proxies, index 0 first.
    Q_INVOKABLE QJSValue propertyPages(const QJSValue& ids);
    Q_INVOKABLE QJSValue snapshot(int id, const QString& path, bool withChildren);

private:
    void SendMouse(SitedControl& sited, const QString& action, QPoint at, Qt::MouseButton button,
                   Qt::KeyboardModifiers modifiers);

    ScriptSession& m_session;
    qint64 m_mouseTime = 0;  // event timestamps move on, as a real device's do
};

}  // namespace bv::bvhost
