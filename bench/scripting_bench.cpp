// A script's round trips through bvhost (late binding by name: the prelude's proxy, the session's
// native helpers, IDispatch), beside the same script on QJSEngine's own binding of a QObject, Qt's
// calendar, in the same run:
//   script_get/...    read a property (ours Day; Qt's dateEditAcceptDelay, an int);
//   script_set/...    assign a property (ours Locked, false again; Qt's dateEditAcceptDelay);
//   script_call/...   call a method of two numbers (ours HitTest(x, y, area, date) with two
//                     by-reference boxes; Qt's setCurrentPage(year, month), the page shown);
//   script_event/...  assign the date and hear of it in a handler (ours Day and DateChange, with
//                     its repaint; Qt's selectedDate and selectionChanged).
// Each iteration runs one loop of kOperations in the script; the time per operation is the
// iteration's time divided by kOperations.
#include <QApplication>
#include <QCalendarWidget>
#include <QJSEngine>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench_common.h"
#include "host_services.h"
#include "platform/registry.h"
#include "script_session.h"
#include "server_library.h"

namespace {

constexpr int kOperations = 100;

// The loops, one per round trip, each over an object `obj`; the event loop's handler counts.
const QString kLoops = QStringLiteral(R"(
var heard = 0;
function get(n) { var s = 0; for (var i = 0; i < n; i++) s += obj.%1; return s; }
function set(n) { for (var i = 0; i < n; i++) obj.%2 = %3; }
function call(n) { for (var i = 0; i < n; i++) obj.%4; }
function event(n) { for (var i = 0; i < n; i++) obj.%5 = i % 2 == 0 ? %6 : %7; return heard; }
)");

QString LoopsFor(const QString& get, const QString& set, const QString& setValue, const QString& call,
                 const QString& event, const QString& one, const QString& other)
{
    return kLoops.arg(get, set, setValue, call, event, one, other);
}

void Evaluate(QJSEngine& engine, const QString& program)
{
    const QJSValue result = engine.evaluate(program);
    if (result.isError()) throw std::runtime_error(result.toString().toStdString());
}

// bvhost's session on the real library, registered in a private store, with one calendar.
class BvhostScript {
public:
    BvhostScript() : m_session(m_engine, m_loader), m_host(m_session)
    {
        const std::string store = m_store.filePath(QStringLiteral("registry.json")).toStdString();
        bv::SetRegistryPath(store);
        qputenv("BROOKVALE_REGISTRY", QByteArray::fromStdString(store));
        if (bv::Failed(m_loader.Load(BROOKVALE_LIBRARY).Register())) throw std::runtime_error("no registration");
        m_session.Install(m_host, {});
        Evaluate(m_engine, QStringLiteral("Host.setToday(1997, 2, 14); Host.setLocale('en_US');"
                                "var obj = CreateObject('Brookvale.Calendar');"
                                "var area = ByRef(0), date = ByRef(CDate(2000, 1, 1));"
                                "Connect(obj, {DateChange: function () { heard++; }});"));
        Evaluate(m_engine, LoopsFor(QStringLiteral("Day"), QStringLiteral("Locked"), QStringLiteral("false"),
                          QStringLiteral("HitTest(20, 60, area, date)"), QStringLiteral("Day"),
                          QStringLiteral("15"), QStringLiteral("14")));
    }
    ~BvhostScript() { m_session.Shutdown(); }

    QJSEngine& Engine() { return m_engine; }

private:
    QTemporaryDir m_store;
    QJSEngine m_engine;
    bv::bvhost::ServerLoader m_loader;
    bv::bvhost::ScriptSession m_session;
    bv::bvhost::HostServices m_host;
};

// The same loops on QJSEngine's binding of Qt's calendar.
class QtScript {
public:
    QtScript()
    {
        m_calendar.setSelectedDate(QDate(1997, 2, 14));
        m_engine.globalObject().setProperty(QStringLiteral("obj"), m_engine.newQObject(&m_calendar));
        QJSEngine::setObjectOwnership(&m_calendar, QJSEngine::CppOwnership);
        Evaluate(m_engine, LoopsFor(QStringLiteral("dateEditAcceptDelay"), QStringLiteral("dateEditAcceptDelay"),
                          QStringLiteral("1500"), QStringLiteral("setCurrentPage(1997, 2)"),
                          QStringLiteral("selectedDate"), QStringLiteral("new Date(1997, 1, 15)"),
                          QStringLiteral("new Date(1997, 1, 14)")));
        Evaluate(m_engine, QStringLiteral("obj.selectionChanged.connect(function () { heard++; });"));
    }

    QJSEngine& Engine() { return m_engine; }

private:
    QCalendarWidget m_calendar;
    QJSEngine m_engine;
};

[[gnu::noinline]] QJSValue StepScript(QJSValue& loop, const QJSValueList& args) { return loop.call(args); }

template <class Script>
void RoundTrip(benchmark::State& state, const char* loopName)
{
    std::unique_ptr<Script> script;
    try {
        script = std::make_unique<Script>();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    QJSValue loop = script->Engine().globalObject().property(QString::fromLatin1(loopName));
    const QJSValueList args{kOperations};
    if (StepScript(loop, args).isError()) {
        state.SkipWithError("the loop threw");
        return;
    }
    int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StepScript(loop, args));
        bench::SettleSometimes(state, i++);
    }
    state.counters["operations"] = kOperations;
}

void Register(const std::string& family, const char* loopName)
{
    for (const bool isOurs : {true, false}) {
        bench::Repeated(benchmark::RegisterBenchmark((family + (isOurs ? "/ours" : "/qjsengine")).c_str(),
                                                     isOurs ? RoundTrip<BvhostScript> : RoundTrip<QtScript>,
                                                     loopName));
    }
}

}  // namespace

namespace bench {

void RegisterScripting()
{
    Register("script_get", "get");
    Register("script_set", "set");
    Register("script_call", "call");
    Register("script_event", "event");
}

}  // namespace bench
