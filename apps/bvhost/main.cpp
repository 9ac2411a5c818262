// bvhost: an automation host. It runs JavaScript that creates controls by programmatic identifier
// through the registry store and a library's exports, sites them in forms of the Qt container and
// drives them by late binding; it also registers libraries and prints their type libraries.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/held_interface.h"
#include "host/type_library.h"
#include "host_services.h"
#include "platform/automation_error.h"
#include "platform/registry.h"
#include "script_session.h"
#include "server_library.h"

namespace {

using namespace bv;
using namespace bv::bvhost;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: bvhost [--library PATH] [--registry FILE] [--display] SCRIPT.js [ARG ...]\n"
    "       bvhost register LIBRARY [--registry FILE]\n"
    "       bvhost unregister LIBRARY [--registry FILE]\n"
    "       bvhost typelib [LIBRARY]\n"
    "\n"
    "Runs SCRIPT.js with CreateObject, LoadObject, SaveObject, Get, Let, SetRef, Call, CDate, Typed,\n"
    "ByRef, NewFont, Connect, Host, print, assert, assertEqual, assertThrows and `args` (the ARGs).\n"
    "--library PATH  registers PATH first, into a private temporary store unless --registry is given\n"
    "--registry FILE the registry store to use (default: BROOKVALE_REGISTRY, else the user's data dir)\n"
    "--display       shows the forms on the display and waits until they are closed (default offscreen)\n"
    "Exit status: 0 the script ran to its end, 1 it threw, 2 a usage error.\n";

int UsageError(const std::string& what)
{
    std::fprintf(stderr, "bvhost: %s\n%s", what.c_str(), kUsage);
    return kExitUsage;
}

// The store for this process and for the libraries it loads, whichever copy of the store's code
// they carry.
void UseRegistry(const std::string& path)
{
    SetRegistryPath(path);
    qputenv("BROOKVALE_REGISTRY", QByteArray::fromStdString(path));
}

// A path with a directory becomes absolute, since the store keeps it; a bare name is left to the
// dynamic loader's search.
std::string LibraryArgument(const std::string& library)
{
    if (library.find('/') == std::string::npos) {
        return library;
    }
    return QFileInfo(QString::fromStdString(library)).absoluteFilePath().toStdString();
}

void PrintError(const std::string& where, const AutomationError& error)
{
    std::fprintf(stderr, "bvhost: %s: error %d (0x%08X) from %s: %s\n", where.c_str(), error.Number(),
                 static_cast<unsigned>(error.Number()), error.Source().c_str(), error.Description().c_str());
}

// Why the registry store refused the library's last call, as "; why" or nothing.
std::string StoreProblem()
{
    const std::string why = RegistryLastError();
    return why.empty() ? std::string() : "; " + why;
}

int RunRegistration(const std::vector<std::string>& args, bool isRegister)
{
    std::optional<std::string> library;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--registry" && i + 1 < args.size()) {
            UseRegistry(args[++i]);
        } else if (!library && args[i].rfind("--", 0) != 0) {
            library = args[i];
        } else {
            return UsageError("unexpected argument \"" + args[i] + "\"");
        }
    }
    if (!library) {
        return UsageError(std::string(isRegister ? "register" : "unregister") + " needs the LIBRARY");
    }
    ServerLoader loader;
    const char* entry = isRegister ? "DllRegisterServer" : "DllUnregisterServer";
    try {
        const ServerLibrary& server = loader.Load(LibraryArgument(*library));
        const HRESULT hr = isRegister ? server.Register() : server.Unregister();
        if (Failed(hr)) {
            PrintError(*library, AutomationError(hr, kHostSource, std::string(entry) + " failed: " + DescribeHresult(hr) +
                                                                      StoreProblem()));
            return kExitFailed;
        }
    } catch (const AutomationError& error) {
        PrintError(*library, error);
        return kExitFailed;
    }
    std::printf("%s %s %s %s\n", isRegister ? "registered" : "unregistered", library->c_str(),
                isRegister ? "in" : "from", RegistryPath().c_str());
    return kExitOk;
}

int RunTypelib(const std::vector<std::string>& args)
{
    if (args.size() > 2) {
        return UsageError("typelib takes at most one LIBRARY");
    }
    const std::string library = args.size() == 2 ? LibraryArgument(args[1]) : DefaultLibraryPath();
    ServerLoader loader;
    try {
        const HeldInterface<ITypeLib> typeLib(loader.Load(library).TypeLib());
        if (!typeLib) {
            PrintError(library, AutomationError(HRESULT_PROC_NOT_FOUND, kHostSource, "the library has no type library"));
            return kExitFailed;
        }
        std::fputs(TypeLibraryText(*typeLib).c_str(), stdout);
    } catch (const AutomationError& error) {
        PrintError(library, error);
        return kExitFailed;
    }
    return kExitOk;
}

// "SCRIPT.js:12", from the first frame of the error's stack that is the script's own.
std::string LocationOf(const QStringList& trace, const QString& scriptPath)
{
    for (const QString& frame : trace) {
        // function:line:column:file, where the file may hold colons itself
        const QStringList parts = frame.split(QLatin1Char(':'));
        if (parts.size() < 4) {
            continue;
        }
        const QString file = parts.mid(3).join(QLatin1Char(':'));
        if (file.endsWith(QFileInfo(scriptPath).fileName())) {
            return scriptPath.toStdString() + ":" + parts[1].toStdString();
        }
    }
    return scriptPath.toStdString();
}

void ReportScriptError(const QJSValue& error, const QStringList& trace, const QString& scriptPath)
{
    std::string where = LocationOf(trace, scriptPath);
    if (where == scriptPath.toStdString() && error.property(QStringLiteral("lineNumber")).isNumber()) {
        where += ":" + std::to_string(error.property(QStringLiteral("lineNumber")).toInt());
    }
    const QJSValue number = error.property(QStringLiteral("number"));
    if (error.isObject() && number.isNumber()) {
        PrintError(where, AutomationError(number.toInt(), error.property(QStringLiteral("source")).toString().toStdString(),
                                          error.property(QStringLiteral("description")).toString().toStdString()));
        return;
    }
    std::fprintf(stderr, "bvhost: %s: %s\n", where.c_str(), error.toString().toUtf8().constData());
}

struct ScriptOptions {
    std::optional<std::string> library;
    std::optional<std::string> registry;
    bool isDisplayed = false;
    std::string script;
    QStringList scriptArgs;
};

// The options before SCRIPT, then SCRIPT and its arguments; a usage error as its text.
std::optional<std::string> ParseScriptOptions(const std::vector<std::string>& args, ScriptOptions& options)
{
    size_t at = 0;
    for (; at < args.size(); ++at) {
        if ((args[at] == "--library" || args[at] == "--registry") && at + 1 < args.size()) {
            (args[at] == "--library" ? options.library : options.registry) = args[at + 1];
            ++at;
        } else if (args[at] == "--display") {
            options.isDisplayed = true;
        } else if (args[at] == "--") {
            ++at;
            break;
        } else if (args[at].rfind("--", 0) == 0) {
            return "unknown option \"" + args[at] + "\"";
        } else {
            break;
        }
    }
    if (at >= args.size()) {
        return "no SCRIPT given";
    }
    options.script = args[at];
    for (size_t i = at + 1; i < args.size(); ++i) {
        options.scriptArgs.append(QString::fromStdString(args[i]));
    }
    return std::nullopt;
}

// The store the run uses, and the library registered into it first when --library names one;
// false once the failure is reported.
bool PrepareRegistry(const ScriptOptions& options, const QTemporaryDir& privateStore, ServerLoader& loader)
{
    if (options.registry) {
        UseRegistry(*options.registry);
    } else if (options.library) {
        if (!privateStore.isValid()) {
            std::fprintf(stderr, "bvhost: cannot make a private registry store\n");
            return false;
        }
        UseRegistry(privateStore.filePath(QStringLiteral("registry.json")).toStdString());
    }
    if (!options.library) {
        return true;
    }
    try {
        const HRESULT hr = loader.Load(LibraryArgument(*options.library)).Register();
        if (Failed(hr)) {
            throw AutomationError(hr, kHostSource, "DllRegisterServer failed: " + DescribeHresult(hr) + StoreProblem());
        }
    } catch (const AutomationError& error) {
        PrintError(*options.library, error);
        return false;
    }
    return true;
}

// Runs the program with the globals installed, and the event loop after it while forms are
// shown on the display; the exit status.
int Evaluate(const QString& program, const ScriptOptions& options, ServerLoader& loader)
{
    const QString scriptPath = QString::fromStdString(options.script);
    QJSEngine engine;
    ScriptSession session(engine, loader);
    HostServices host(session);
    try {
        session.Install(host, options.scriptArgs);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bvhost: %s\n", error.what());
        return kExitFailed;
    }
    int status = kExitOk;
    QStringList trace;
    const QJSValue result = engine.evaluate(program, QFileInfo(scriptPath).absoluteFilePath(), 1, &trace);
    // The trace is filled only when something was thrown: a script may well end on an Error
    // value it made, as assertThrows returns one.
    if (!trace.isEmpty()) {
        ReportScriptError(result, trace, scriptPath);
        status = kExitFailed;
    } else if (options.isDisplayed && session.HasControls()) {
        QApplication::exec();
    }
    session.Shutdown();
    return status;
}

int RunScript(char* executable, const std::vector<std::string>& args)
{
    ScriptOptions options;
    if (const auto usage = ParseScriptOptions(args, options)) {
        return UsageError(*usage);
    }
    QFile scriptFile(QString::fromStdString(options.script));
    if (!scriptFile.open(QIODevice::ReadOnly)) {
        return UsageError("cannot read " + options.script + ": " + scriptFile.errorString().toStdString());
    }
    const QString program = QString::fromUtf8(scriptFile.readAll());

    if (!options.isDisplayed) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;  // Qt sees none of the script's arguments
    char* qtArgv[] = {executable, nullptr};
    QApplication app(qtArgc, qtArgv);

    const QTemporaryDir privateStore;
    ServerLoader loader;
    if (!PrepareRegistry(options, privateStore, loader)) {
        return kExitFailed;
    }
    return Evaluate(program, options, loader);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return UsageError("no SCRIPT given");
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (args[0] == "register" || args[0] == "unregister") {
        return RunRegistration(args, args[0] == "register");
    }
    if (args[0] == "typelib") {
        return RunTypelib(args);
    }
    return RunScript(argv[0], args);
}
