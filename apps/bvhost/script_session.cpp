/*
 * Carries out the native calls of one script's run: ids from the script lead to entries of the
 * object table, script values become Variants for the call, and results go back as values or
 * proxies. Helpers run inside Guard turn a C++ exception into a script error. Errors from event
 * and dialog handlers cannot travel through the control that raised the event, so they wait in
 * m_pendingError until a Guard throws them. Install has to come first, since it supplies the
 * factories that build proxies and errors, and Shutdown undoes the links between script, objects
 * and sites in a fixed order.
 */
#include "script_session.h"

#include <QFile>
#include <QGuiApplication>
#include <QJSValueIterator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "dialog_driver.h"
#include "event_sink.h"
#include "host/memory_property_bag.h"
#include "host/qt/control_host.h"
#include "host/qt/form_window.h"
#include "host/qt/qt_dialog_services.h"
#include "property_entries.h"
#include "property_pages_driver.h"

namespace bv::bvhost {

namespace {

// The leading colon makes this a Qt resource path, so the prelude comes from the resource system
// and not from a directory on disk.
const QString kPreludeFile = QStringLiteral(":/bvhost/prelude.js");

// Text that matches none of the four words, "auto" included, yields Auto; put then picks between
// Let and SetRef itself.
Access AccessOf(const QString& access)
{
    if (access == QLatin1String("get")) return Access::Get;
    if (access == QLatin1String("method")) return Access::Method;
    if (access == QLatin1String("let")) return Access::Let;
    if (access == QLatin1String("ref")) return Access::SetRef;
    return Access::Auto;
}

// "Brookvale.Calendar" -> "Calendar".
std::string ClassNameOf(const std::string& progId)
{
    // The last dot counts: "A.B.C" gives "C", a name with no dot is kept whole, and "A." leaves
    // nothing, so it becomes "Object".
    const size_t dot = progId.rfind('.');
    const std::string name = dot == std::string::npos ? progId : progId.substr(dot + 1);
    return name.empty() ? "Object" : name;
}

// {width, height}, each optional; the defaults stay where a member is absent.
bool ReadSize(const QJSValue& size, SitingOptions& options)
{
    // An absent size is no error; false tells createObject that a saved size may be used.
    if (size.isUndefined() || size.isNull()) {
        return false;
    }
    if (!size.isObject()) {
        throw AutomationError(kErrTypeMismatch, kHostSource, "Type mismatch: the size is {width, height}");
    }
    bool isGiven = false;
    // Each pair joins a member's name to the option it fills, so an absent member leaves that
    // option untouched.
    for (auto [key, field] : {std::pair{"width", &options.width}, std::pair{"height", &options.height}}) {
        const QJSValue value = size.property(QLatin1String(key));
        if (!value.isUndefined()) {
            *field = WholeNumber(value.toNumber(), 0, ControlHost::kMaxClientSize, key);
            isGiven = true;
        }
    }
    return isGiven;
}

}  // namespace

// For 0..10, 3.0 passes as 3, 2.5 is a type mismatch and 11 is an invalid argument. NaN, which
// toNumber gives for a value that is no number, fails the first test, so the final cast only sees
// a whole value that fits an int.
int WholeNumber(double value, int low, int high, const char* what)
{
    if (!std::isfinite(value) || std::trunc(value) != value) {
        throw AutomationError(kErrTypeMismatch, kHostSource, std::string("Type mismatch: ") + what + " is a whole number");
    }
    if (value < low || value > high) {
        throw AutomationError(kErrInvalidCall, kHostSource,
                              std::string("Invalid procedure call or argument: ") + what + " " +
                                  std::to_string(static_cast<long long>(value)) + " is outside " +
                                  std::to_string(low) + ".." + std::to_string(high));
    }
    return static_cast<int>(value);
}

// m_values works on m_objects, which is declared before it and so is built earlier and destroyed
// later. The platform name is read just once, so the QGuiApplication must have chosen its platform
// by now.
ScriptSession::ScriptSession(QJSEngine& engine, ServerLoader& loader)
    : m_engine(engine),
      m_loader(loader),
      m_values(engine, m_objects),
      m_isOffscreen(QGuiApplication::platformName() == QLatin1String("offscreen"))
{
}

// Shutdown may already have been called; its loops then find their lists empty.
ScriptSession::~ScriptSession() { Shutdown(); }

void ScriptSession::Install(QObject& hostServices, const QStringList& scriptArgs)
{
    // newQObject would otherwise let the script engine's garbage collector delete an object that
    // has no parent. Both objects belong to C++ code, so this is settled before they are wrapped.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&hostServices, QJSEngine::CppOwnership);
    QFile preludeFile(kPreludeFile);
    if (!preludeFile.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("the prelude is missing from bvhost: " + preludeFile.errorString().toStdString());
    }
    // The prelude evaluates to a function, which is called below with this session, the host
    // services and the script's arguments. If evaluation fails, the result is an Error, which is
    // not callable and so passes unchanged to the check that follows.
    const QJSValue prelude = m_engine.evaluate(QString::fromUtf8(preludeFile.readAll()), QStringLiteral("bvhost:prelude.js"));
    QJSValue args = m_engine.newArray(static_cast<uint>(scriptArgs.size()));
    for (int i = 0; i < scriptArgs.size(); ++i) {
        args.setProperty(static_cast<quint32>(i), scriptArgs[i]);
    }
    const QJSValue factories =
        prelude.isCallable() ? prelude.call({m_engine.newQObject(this), m_engine.newQObject(&hostServices), args}) : prelude;
    // An Error is an object too, so it needs its own test. A failure in evaluating the prelude and
    // one in calling it both end here.
    if (!factories.isObject() || factories.isError()) {
        throw std::runtime_error("the prelude failed: " + factories.toString().toStdString());
    }
    // Proxies, boxes and script errors can be made only from here on.
    m_values.SetFactories(factories);
}

void ScriptSession::Shutdown()
{
    // Events and dialogs reach the script no more; the script's references go before the sites',
    // so each object ends while its site is still there.
    for (const auto& sink : m_sinks) {
        // The sinks capture this session, so they are cut off first. They stay in m_sinks until
        // the controls are gone, because the controls were handed plain pointers to them.
        sink->Detach();
    }
    m_dialogHandlers.clear();
    // A frame holds references to its selection, and its preview is the script's object.
    for (auto& frame : m_pageFrames) {
        frame->Close();
    }
    m_pageFrames.clear();
    for (auto& control : m_controls) {
        control->Disconnect();
    }
    // Comes after Disconnect and before Close: the script's references end while the sites exist,
    // and the forms are closed only afterwards.
    m_objects.ReleaseAll();
    for (auto& control : m_controls) {
        control->Close();
    }
    m_controls.clear();
    m_sinks.clear();
    // No helper will throw this error any more, and the value it holds belongs to the engine.
    m_pendingError.reset();
}

// The table entry holds a plain pointer to the control. A closed control remains in m_controls
// until Shutdown, so the pointer still leads to something that can answer IsClosed.
SitedControl& ScriptSession::SitedOf(int id)
{
    SitedControl* sited = m_objects.At(id).Sited();
    if (!sited) {
        throw AutomationError(kErrObjectRequired, kHostSource, "Object required: a control that CreateObject made");
    }
    if (sited->IsClosed()) {
        throw AutomationError(kErrObjectRequired, kHostSource, "Object required: the control was closed");
    }
    return *sited;
}

// throwError only marks the engine as having an exception; C++ carries on, so the caller has to
// return at once for the script to see it.
void ScriptSession::ThrowToScript(const AutomationError& error)
{
    m_engine.throwError(m_values.MakeError(error.Number(), error.Source(), error.Description()));
}

// True means that a stored error was thrown, and Guard then drops its own result or error in
// favour of it.
bool ScriptSession::ThrowPending()
{
    if (!m_pendingError) {
        return false;
    }
    const QJSValue error = *m_pendingError;
    // Cleared before the throw, so that the next Guard does not raise the same error again.
    m_pendingError.reset();
    m_engine.throwError(error);
    return true;
}

// The count is kept by lower-cased class name, so "Calendar" and "calendar" share it: the first
// control is Calendar1, the next calendar2. A number is used up even if making the control fails
// afterwards.
std::string ScriptSession::NextControlName(const std::string& className)
{
    return className + std::to_string(++m_namesUsed[Lowered(className)]);
}

// Size and saved state are read before the server is asked for an object, so a bad size or bag
// fails without creating one. The bag lives only until this call ends, and the site receives a
// plain pointer to it. Without isLoad, bagValue is ignored and that pointer is null.
QJSValue ScriptSession::createObject(const QString& progIdText, const QJSValue& size, const QJSValue& bagValue,
                                     bool isLoad, const QJSValue& sinks)
{
    return Guard([&] {
        const std::string progId = progIdText.toStdString();
        SitingOptions options;
        // Copied at creation: a later SetLocale or SetToday changes only the options of controls
        // made after it.
        options.locale = m_locale;
        options.today = m_today;
        const bool isSizeGiven = ReadSize(size, options);
        std::unique_ptr<MemoryPropertyBag> bag;
        if (isLoad && bagValue.isString()) {
            FormEntries saved = ReadFormEntries(bagValue.toString(), progId);
            bag = std::move(saved.bag);
            // A size from the script beats the saved one as a whole. With {width: 300} alone, the
            // height stays at its default and saved.height is not used.
            if (!isSizeGiven) {
                options.width = saved.width;
                options.height = saved.height;
            }
        } else if (isLoad) {
            bag = BagFromScript(bagValue, m_values);
        }
        CreatedObject created = m_loader.Create(progId);
        // Connected before the load, so that the events loading raises reach the script.
        std::function<void(SitedControl&)> connect;
        if (!sinks.isUndefined() && !sinks.isNull()) {
            // Needs only the library and the class id, so it can run before the control exists,
            // but it must come before `created` is moved away.
            EventSink* sink = NewSink(*created.library, created.clsid, sinks);
            connect = [sink](SitedControl& sited) { sited.Advise(sink); };
        }
        const std::string className = ClassNameOf(progId);
        // Retained before `created` moves into the site, since its dispatch pointer goes along
        // with it.
        HeldInterface<IDispatch> scriptsOwn = Retain(created.dispatch.get());  // beside the site's
        auto sited =
            std::make_unique<SitedControl>(std::move(created), NextControlName(className), options, bag.get(), connect);
        // The table entry gets a plain pointer to the control, while m_controls below takes
        // ownership.
        const int id = m_objects.Add(std::make_unique<ScriptObject>(std::move(scriptsOwn), sited.get(), className));
        // Handlers are looked up by object id, so the form can be observed only once the table has
        // given one.
        ObserveDialogs(sited->Form(), id);
        m_controls.push_back(std::move(sited));
        return m_values.ProxyOf(id);
    });
}

// The entries are returned whether or not a file is written; an empty path just skips the file.
QJSValue ScriptSession::saveObject(int id, const QString& path)
{
    return Guard([&] {
        SitedControl& sited = SitedOf(id);
        if (!path.isEmpty()) {
            WriteFormFile(path, sited, sited.ProgId());
        }
        return EntriesOfControl(sited, m_values);
    });
}

QJSValue ScriptSession::get(int id, const QString& name)
{
    return Guard([&] {
        ScriptObject& object = m_objects.At(id);
        const Member& member = object.Resolve(name);
        // A member that needs a call is not invoked by reading it. The script gets a function
        // bound to the id and name, and calling that comes back through `call`.
        if (object.IsCallable(member)) {
            return m_values.MemberFunction(id, name);
        }
        // Without a description it is unclear whether the name is a property or a method. A plain
        // get is tried first, and if that is refused the script gets a function, as for a method.
        if (!member.kinds.isKnown) {
            Variant result;
            return object.TryPlainGet(member, &result) ? m_values.ToScript(result) : m_values.MemberFunction(id, name);
        }
        std::vector<Variant> none;
        return m_values.ToScript(object.Invoke(member, Access::Get, none));
    });
}

// Runs without Guard: an id that the table rejects answers false and raises nothing in the script.
bool ScriptSession::has(int id, const QString& name)
{
    try {
        return m_objects.At(id).Has(name.toStdString());
    } catch (const AutomationError&) {
        return false;
    }
}

QJSValue ScriptSession::call(int id, const QString& name, const QJSValue& args, const QString& accessText)
{
    return Guard([&] {
        ScriptObject& object = m_objects.At(id);
        const Member& member = object.Resolve(name);
        const Access access = AccessOf(accessText);
        // Must outlive Invoke, since by-reference arguments point into storage that this object
        // owns.
        CallArguments arguments(m_values, args, object.DeclaredParams(member, access));
        const Variant result = object.Invoke(member, access, arguments.Values());
        // Reached only if Invoke did not throw, so a failed call leaves the script's boxes as they
        // were.
        arguments.WriteBack();
        return m_values.ToScript(result);
    });
}

QJSValue ScriptSession::put(int id, const QString& name, const QJSValue& args, const QJSValue& value,
                            const QString& accessText)
{
    return Guard([&] {
        ScriptObject& object = m_objects.At(id);
        const Member& member = object.Resolve(name);
        Access access = AccessOf(accessText);
        if (access == Access::Auto) {
            // An object is assigned by reference, as a script client's Set does; so is anything
            // assigned to a member that has no let.
            const bool isByReference = m_values.ProxyId(value) != 0 ||
                                       (member.kinds.hasSetRef && !member.kinds.hasLet);
            // A proxy, or a plain value for a member with a set but no let, goes by reference; a
            // number for a member with both goes as Let. Plain objects get Let in either case.
            access = isByReference && !object.IsPlain() ? Access::SetRef : Access::Let;
        }
        CallArguments arguments(m_values, args, object.DeclaredParams(member, access));
        // Converts a proxy only if its object is plain; for others ToVariant raises a type
        // mismatch.
        Variant assigned = m_values.ToVariant(value);
        // In a by-reference assignment both null and undefined mean "no object", so the Null or
        // Empty from the conversion is replaced by an empty object pointer.
        if (access == Access::SetRef && (value.isNull() || value.isUndefined())) {
            assigned = Variant(std::shared_ptr<Dispatchable>());  // Nothing
        }
        object.Invoke(member, access, arguments.Values(), &assigned);
        arguments.WriteBack();
        return QJSValue();
    });
}

// FontFrom builds a new font even when it is given an existing one, so the script receives a copy
// that can be changed on its own.
QJSValue ScriptSession::newFont(const QJSValue& properties)
{
    return Guard([&] {
        const FontRef font = m_values.FontFrom(properties);
        return m_values.ProxyOf(m_objects.IdOfPlain(font));
    });
}

EventSink* ScriptSession::NewSink(const ServerLibrary& library, const CLSID& clsid, const QJSValue& handlers)
{
    const std::map<std::string, int32_t> events = EventsOfClass(library, clsid);
    if (events.empty()) {
        throw AutomationError(E_NOINTERFACE, kHostSource, "The object's class describes no events");
    }
    if (!handlers.isObject()) {
        throw AutomationError(kErrTypeMismatch, kHostSource, "Type mismatch: the sinks are an object of event handlers");
    }
    // Maps the event's dispid to the name as the script spelled it, because RunHandler later reads
    // the handler from the script's object by that exact name.
    std::map<int32_t, QString> handlerNames;
    QJSValueIterator it(handlers);
    while (it.hasNext()) {
        it.next();
        const std::string wanted = Lowered(it.name().toStdString());
        // Matching ignores case, so a handler called "click" serves an event described as "Click".
        const auto event = std::find_if(events.begin(), events.end(),
                                        [&](const auto& entry) { return Lowered(entry.first) == wanted; });
        if (event == events.end()) {
            std::string known;
            for (const auto& entry : events) {
                known += (known.empty() ? "" : ", ") + entry.first;
            }
            throw AutomationError(DISP_E_UNKNOWNNAME, kHostSource,
                                  "The object has no event " + it.name().toStdString() + " (it has " + known + ")");
        }
        if (!it.value().isCallable()) {
            throw AutomationError(kErrTypeMismatch, kHostSource,
                                  "Type mismatch: the handler of " + event->first + " is no function");
        }
        // If two spellings name the same event, the one met last replaces the other.
        handlerNames[event->second] = it.name();
    }
    // The sink holds the handlers object and not its functions, which are read at each event; a
    // function the script puts there later under the same name takes over. Events with no entry in
    // handlerNames are ignored.
    m_sinks.emplace_back(new EventSink([this, handlers, handlerNames](int32_t dispid, std::vector<Variant*>& eventArgs) {
        if (const auto found = handlerNames.find(dispid); found != handlerNames.end()) {
            RunHandler(handlers, found->second, eventArgs);
        }
    }));
    // The caller gets a plain pointer, which m_sinks keeps valid until Shutdown.
    return m_sinks.back().get();
}

// Adds a further sink; those connected earlier stay in m_sinks.
QJSValue ScriptSession::connectEvents(int id, const QJSValue& handlers)
{
    return Guard([&] {
        SitedControl& sited = SitedOf(id);
        sited.Advise(NewSink(sited.Library(), sited.Clsid(), handlers));
        return QJSValue();
    });
}

// Runs while the control is raising the event, so failures are stored rather than thrown into the
// control's code. Only the first is kept, since later ones may just follow from it; the Guard of
// the helper in progress then throws it.
void ScriptSession::RunHandler(const QJSValue& handlers, const QString& name, std::vector<Variant*>& args)
{
    try {
        QJSValueList scriptArgs;
        std::vector<std::pair<QJSValue, Variant*>> boxes;
        for (Variant* arg : args) {
            if (arg->IsByRef()) {
                // Script arguments are passed by value, so a by-reference argument travels in a
                // box whose "value" the handler can set. The pair remembers which Variant each box
                // belongs to.
                QJSValue box = m_values.MakeBox(m_values.ToScript(*arg));
                boxes.emplace_back(box, arg);
                scriptArgs.append(box);
            } else {
                scriptArgs.append(m_values.ToScript(*arg));
            }
        }
        // The handlers object becomes `this` inside the handler.
        const QJSValue result = handlers.property(name).callWithInstance(handlers, scriptArgs);
        // After an error nothing is copied back, so the event's arguments keep their values.
        if (result.isError()) {
            if (!m_pendingError) {
                m_pendingError = result;
            }
            return;
        }
        // A by-reference argument goes back as the type the event declared it with.
        for (auto& [box, target] : boxes) {
            Variant left = m_values.ToVariant(box.property(QStringLiteral("value")));
            // A handler that leaves 1 produces an I4; for an argument of type I2 it is changed to
            // I2 first. An Empty target has no type to keep and takes the value as it comes.
            const VarType type = target->Type();
            target->Assign(type == VarType::Empty ? left : ChangeType(left, type));
        }
    } catch (const AutomationError& error) {
        if (!m_pendingError) {
            m_pendingError = m_values.MakeError(error.Number(), error.Source(), error.Description());
        }
    } catch (const std::exception& error) {
        if (!m_pendingError) {
            m_pendingError = m_values.MakeError(E_FAIL, kHostSource, error.what());
        }
    }
}

// Throws straight to its caller, as it has no Guard of its own.
void ScriptSession::SetDialogHandler(int id, const QJSValue& handler)
{
    // Id 0 stands for no particular control, so there is nothing to look up; for other ids SitedOf
    // throws unless there is an open control.
    if (id != 0) {
        SitedOf(id);
    }
    if (handler.isCallable()) {
        m_dialogHandlers[id] = handler;
    } else if (handler.isNull() || handler.isUndefined()) {
        m_dialogHandlers.erase(id);
    } else {
        throw AutomationError(kErrTypeMismatch, kHostSource, "Type mismatch: a dialog handler is a function");
    }
}

void ScriptSession::ObserveDialogs(QWidget& window, int id)
{
    QtDialogServices::forWindow(window).SetModalObserver([this, id](ModalDriver& driver) { OnDialog(id, driver); });
}

void ScriptSession::OnDialog(int id, ModalDriver& driver)
{
    // The object's own handler comes first, then the general one under 0.
    auto handler = m_dialogHandlers.find(id);
    if (handler == m_dialogHandlers.end()) {
        handler = m_dialogHandlers.find(0);
    }
    const bool isAnswered = handler != m_dialogHandlers.end();
    if (isAnswered) {
        // A copy: the handler may replace itself while it runs.
        const QJSValue answer = handler->second;
        // The wrapper lives on this stack frame, so the collector must not own it. The script may
        // keep the dialog object, and Invalidate cuts it off from the driver before the driver
        // goes away.
        DialogDriver wrapper(driver);
        QJSEngine::setObjectOwnership(&wrapper, QJSEngine::CppOwnership);
        const QJSValue result = answer.call({m_values.MakeDialog(m_engine.newQObject(&wrapper))});
        wrapper.Invalidate();
        if (result.isError() && !m_pendingError) {
            m_pendingError = result;
        }
    }
    // With a real display the dialog stays open for the user. Offscreen it would block forever, so
    // it is closed even if a handler ran and left it open; the message appears only when there was
    // no handler.
    if (driver.IsOpen() && m_isOffscreen) {
        if (!isAnswered) {
            std::fprintf(stderr, "bvhost: closed the modal dialog %s, which no one can answer offscreen (Host.onModal answers dialogs)\n",
                         driver.Name().c_str());
        }
        driver.Close();
    }
}

QJSValue ScriptSession::OpenPropertyPages(const std::vector<int>& ids)
{
    if (ids.empty()) {
        throw AutomationError(kErrInvalidCall, kHostSource,
                              "Invalid procedure call or argument: the property pages need at least one object");
    }
    PropertyPagesDriver::Opening opening;
    for (const int id : ids) {
        // Null for an object that is not a server's, such as a font made by newFont, which
        // property pages cannot show.
        IDispatch* object = m_objects.At(id).Dispatch();
        if (!object) {
            throw AutomationError(kErrObjectRequired, kHostSource, "Object required: an object of a server");
        }
        opening.objects.push_back(object);
    }
    // The first object names the frame and gives its dates and its library's classes.
    opening.controlName = m_objects.At(ids[0]).TypeName();
    if (const SitedControl* first = m_objects.At(ids[0]).Sited()) {
        opening.controlName = first->Host().name();
        opening.dates = first->Form().dates();
        if (const GetClassObjectFunction classObjects = first->Library().ClassObjects()) {
            opening.classObjects = classObjects;
        }
    } else if (!m_locale.empty()) {
        // An object without a site has no form to take dates from, so the session's locale is used
        // if one was set.
        opening.dates.SetLocale(MakeLocale(m_locale));
    }
    auto frame = std::make_unique<PropertyPagesDriver>(*this, opening);
    if (IDispatch* preview = frame->PreviewDispatch()) {
        // The script's own reference, beside the page site's.
        const int previewId = m_objects.Add(std::make_unique<ScriptObject>(Retain(preview), nullptr, "Calendar"));
        frame->SetPreviewId(previewId);
        if (QWidget* form = frame->PreviewForm()) {
            ObserveDialogs(*form, previewId);
        }
    }
    // Taken before the move; the driver is on the heap, so the reference holds even when the
    // vector grows.
    PropertyPagesDriver& driver = *frame;
    m_pageFrames.push_back(std::move(frame));
    QJSEngine::setObjectOwnership(&driver, QJSEngine::CppOwnership);
    return m_values.MakePages(m_engine.newQObject(&driver));
}

// Gives a name even for an id the table rejects, so that describing a dead proxy does not raise an
// error itself.
QString ScriptSession::typeName(int id)
{
    try {
        return QString::fromStdString(m_objects.At(id).TypeName());
    } catch (const AutomationError&) {
        return QStringLiteral("Object");
    }
}

QJSValue ScriptSession::splitDate(double serial)
{
    try {
        // Truncation goes towards zero, as automation dates need: -1.25 is 06:00 on day -1, and
        // rounding down would give day -2.
        const YearMonthDay parts = DateServices::Split(std::trunc(serial));
        QJSValue list = m_engine.newArray(3);
        list.setProperty(0, parts.year);
        list.setProperty(1, parts.month);
        list.setProperty(2, parts.day);
        return list;
    } catch (const std::exception&) {
        return QJSValue(QJSValue::NullValue);  // outside the date range: the date shows its serial
    }
}

QJSValue ScriptSession::makeDate(double year, double month, double day, bool isExact)
{
    return Guard([&] {
        // The limits are far wider than a calendar's, so month 14 or day 0 still reaches MakeDate
        // unless an exact date is asked for.
        const int y = WholeNumber(year, -100000, 100000, "the year");
        const int m = WholeNumber(month, -100000, 100000, "the month");
        const int d = WholeNumber(day, -10000000, 10000000, "the day");
        if (isExact) {
            // A date written out must name a day that exists, in a four-digit year.
            const auto invalid = [&] {
                return AutomationError(kErrTypeMismatch, kHostSource,
                                       "Type mismatch: " + std::to_string(y) + "-" + std::to_string(m) + "-" +
                                           std::to_string(d) + " is no date");
            };
            if (y < 100 || m < 1 || m > 12 || d < 1) {
                throw invalid();
            }
            const double serial = m_dates.MakeDate(y, m, d);
            // Splitting the result shows whether the day was carried over: 30 February 2023 would
            // come back as 2 March, and 2 is not 30. This also catches days above 31, as no split
            // yields one.
            if (DateServices::Split(serial).day != d) {
                throw invalid();
            }
            return QJSValue(serial);
        }
        return QJSValue(m_dates.MakeDate(y, m, d));
    });
}

// The number goes through ToDate, and an error raised there reaches the script through Guard.
QJSValue ScriptSession::checkSerial(double serial)
{
    return Guard([&] { return QJSValue(ToDate(Variant(serial))); });
}

void ScriptSession::print(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so output appears at once and keeps its place beside messages on stderr.
    std::fflush(stdout);
}

}  // namespace bv::bvhost
