// One script's run: the native helpers the prelude calls (creating, saving and loading objects,
// late-bound gets, lets, sets and calls, fonts, event connections, dates), the objects and controls
// the script made, and the error that a failing call or event handler throws back into the script.
#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/date_services.h"
#include "host/dialog_services.h"
#include "host/held_interface.h"
#include "platform/automation_error.h"
#include "script_objects.h"
#include "script_values.h"
#include "server_library.h"
#include "sited_control.h"

namespace bv::bvhost {

class EventSink;
class PropertyPagesDriver;

class ScriptSession : public QObject {
    Q_OBJECT

public:
    ScriptSession(QJSEngine& engine, ServerLoader& loader);
    ~ScriptSession() override;

    // Runs the prelude with the host services and the script's arguments; throws
    // std::runtime_error when the prelude itself fails.
    void Install(QObject& hostServices, const QStringList& scriptArgs);
    // Ends the run: disconnects the event sinks, releases every object, closes every form.
    void Shutdown();
    bool HasControls() const { return !m_controls.empty(); }

    // For the host services.
    SitedControl& SitedOf(int id);
    ScriptValues& Values() { return m_values; }
    DateServices& Dates() { return m_dates; }
    void SetToday(std::optional<double> today) { m_today = today; }
    void SetLocale(std::string name) { m_locale = std::move(name); }
    // Who answers the modal dialogs of the control `id`, or with id 0 every modal dialog that no
    // control's own handler answers; offscreen, a dialog still open after it (or without one) is
    // closed, since no user can.
    void SetDialogHandler(int id, const QJSValue& handler);
    // The container's property-page frame on the objects, shown without a modal loop; the
    // script's object that drives it.
    QJSValue OpenPropertyPages(const std::vector<int>& ids);
    // Ends the script's reference to an object early; the proxy then reaches nothing.
    void ReleaseObject(int id) { m_objects.At(id).Release(); }

    // Runs a native helper: an automation error becomes a JS error with number, source and
    // description, and an error an event handler threw meanwhile is thrown on.
    template <class Action>
    QJSValue Guard(Action&& action);

    // sinks: null, or an object of event handlers connected before the object loads.
    Q_INVOKABLE QJSValue createObject(const QString& progId, const QJSValue& size, const QJSValue& bag, bool isLoad,
                                      const QJSValue& sinks);
    Q_INVOKABLE QJSValue saveObject(int id, const QString& path);
    Q_INVOKABLE QJSValue get(int id, const QString& name);
    Q_INVOKABLE bool has(int id, const QString& name);
    // access: "auto" (as the member is described), "get", "method"; "let", "ref" for put.
    Q_INVOKABLE QJSValue call(int id, const QString& name, const QJSValue& args, const QString& access);
    Q_INVOKABLE QJSValue put(int id, const QString& name, const QJSValue& args, const QJSValue& value,
                             const QString& access);
    Q_INVOKABLE QJSValue newFont(const QJSValue& properties);
    Q_INVOKABLE QJSValue connectEvents(int id, const QJSValue& handlers);
    Q_INVOKABLE QString typeName(int id);
    Q_INVOKABLE QJSValue splitDate(double serial);
    Q_INVOKABLE QJSValue makeDate(double year, double month, double day, bool isExact);
    Q_INVOKABLE QJSValue checkSerial(double serial);
    Q_INVOKABLE void print(const QString& text);

private:
    void ThrowToScript(const AutomationError& error);
    bool ThrowPending();
    // A sink that hands the events named in `handlers` to them, kept until Shutdown; throws
    // AutomationError for a handler of no event of the class.
    EventSink* NewSink(const ServerLibrary& library, const CLSID& clsid, const QJSValue& handlers);
    void RunHandler(const QJSValue& handlers, const QString& name, std::vector<Variant*>& args);
    std::string NextControlName(const std::string& className);
    // Hands the modal dialogs of the window to the script, as dialogs of object `id`.
    void ObserveDialogs(QWidget& window, int id);
    void OnDialog(int id, ModalDriver& driver);

    QJSEngine& m_engine;
    ServerLoader& m_loader;
    ObjectTable m_objects;
    ScriptValues m_values;
    DateServices m_dates;  // for the script's own dates: no locale or clock involved
    std::vector<std::unique_ptr<SitedControl>> m_controls;
    std::vector<HeldInterface<EventSink>> m_sinks;
    std::optional<QJSValue> m_pendingError;
    std::optional<double> m_today;
    std::string m_locale;
    std::map<std::string, int> m_namesUsed;
    std::map<int, QJSValue> m_dialogHandlers;  // by object; 0: every dialog
    std::vector<std::unique_ptr<PropertyPagesDriver>> m_pageFrames;
    bool m_isOffscreen = false;
};

// A whole number from a script within [low, high]; AutomationError 13 or 5 otherwise.
int WholeNumber(double value, int low, int high, const char* what);

template <class Action>
QJSValue ScriptSession::Guard(Action&& action)
{
    QJSValue result;
    try {
        result = action();
    } catch (const AutomationError& error) {
        if (!ThrowPending()) {
            ThrowToScript(error);
        }
        return {};
    } catch (const std::exception& error) {
        if (!ThrowPending()) {
            ThrowToScript(AutomationError(E_FAIL, kHostSource, error.what()));
        }
        return {};
    }
    return ThrowPending() ? QJSValue() : result;
}

}  // namespace bv::bvhost
