// The QML type beside Qt Quick's own calendar pieces, a MonthGrid under a DayOfWeekRow (the
// nearest thing Qt offers), at the same size in the same run, in one QQuickView on the offscreen
// platform: creating and first showing an instance (until a frame of it is rendered), a date
// change within the month and into the next with its frame, and the heap and the resident memory
// per instance, counted in fresh processes. Beside them the two ways the Qt Quick container could
// show a control's framebuffer: the texture node it uses, and a painted item drawing the image.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTest>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kRepetitions = 5;
constexpr const char* kHeapChildOption = "--heap-child=";

// The calendar as an application writes it, December 2026 on show, the 21st picked.
constexpr const char* kOurs = R"(import QtQuick
import Brookvale.Calendar
Calendar { width: 232; height: 176; date: new Date(2026, 11, 21) })";

// Qt's pieces as an application puts them together to the same size: the picked day in bold, the
// neighbouring months' days faded, as a calendar needs at the least.
constexpr const char* kPair = R"(import QtQuick
import QtQuick.Controls
Column {
    width: 232; height: 176
    property int picked: 21
    property alias month: grid.month
    DayOfWeekRow { width: parent.width; height: 20 }
    MonthGrid {
        id: grid
        width: parent.width; height: 156
        month: Calendar.December; year: 2026
        delegate: Text {
            text: model.day
            horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
            opacity: model.month === grid.month ? 1 : 0.4
            font.bold: model.month === grid.month && model.day === picked
        }
    }
})";

double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

benchmark::internal::Benchmark* Repeated(benchmark::internal::Benchmark* benchmark)
{
    return benchmark->Unit(benchmark::kMicrosecond)
        ->Repetitions(kRepetitions)
        ->ComputeStatistics("min", Fastest)
        ->ReportAggregatesOnly(true);
}

// One view of the calendars' size for a whole run, with the build's QML module on its path.
QQuickView& View()
{
    static QQuickView* const view = [] {
        auto* made = new QQuickView;
        made->engine()->addImportPath(QStringLiteral(BROOKVALE_QML_IMPORT_DIR));
        made->resize(232, 176);
        made->show();
        if (!QTest::qWaitForWindowExposed(made)) qFatal("the benchmark's view was never shown");
        return made;
    }();
    return *view;
}

QQmlComponent& Component(const char* source)
{
    static std::map<const char*, QQmlComponent*> components;
    QQmlComponent*& component = components[source];
    if (!component) {
        component = new QQmlComponent(View().engine());
        component->setData(source, QUrl(QStringLiteral("file:///bench.qml")));
    }
    return *component;
}

// A frame rendered now, with everything the scene changed; the readback is the same for all.
[[gnu::noinline]] void RenderFrame() { benchmark::DoNotOptimize(View().grabWindow().constBits()); }

[[gnu::noinline]] std::unique_ptr<QQuickItem> StepCreateAndShow(const char* source)
{
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(Component(source).create()));
    item->setParentItem(View().contentItem());
    RenderFrame();
    return item;
}

void CreateAndShow(benchmark::State& state, const char* source)
{
    if (!Component(source).isReady()) {
        state.SkipWithError(Component(source).errorString().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<QQuickItem> item = StepCreateAndShow(source);
        state.PauseTiming();
        item.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// A date change and its frame: the calendar's date, or the pair's picked day or month.
void DateChange(benchmark::State& state, const char* source, const char* property, QVariant first, QVariant second)
{
    std::unique_ptr<QQuickItem> item = StepCreateAndShow(source);
    int64_t i = 0;
    for (auto _ : state) {
        item->setProperty(property, i++ % 2 ? first : second);
        RenderFrame();
    }
}

// The image a framebuffer holds, shown by the scene graph: a texture of it, made again after each
// change, or a painted item that draws it into a texture of its own.
class TextureShown final : public QQuickItem {
public:
    explicit TextureShown(const QImage& image) : m_image(image) { setFlag(ItemHasContents); }
    void change() { update(); }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* node = static_cast<QSGImageNode*>(old);
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Nearest);
        }
        node->setTexture(window()->createTextureFromImage(m_image));
        node->setRect(boundingRect());
        return node;
    }

private:
    const QImage& m_image;
};

class PaintedShown final : public QQuickPaintedItem {
public:
    explicit PaintedShown(const QImage& image) : m_image(image) {}
    void change() { update(); }
    void paint(QPainter* painter) override { painter->drawImage(QPointF(0, 0), m_image); }

private:
    const QImage& m_image;
};

template <class Shown>
void PresentChange(benchmark::State& state)
{
    QImage image(232, 176, QImage::Format_RGB32);
    image.fill(Qt::lightGray);
    Shown shown(image);
    shown.setSize(QSizeF(232, 176));
    shown.setParentItem(View().contentItem());
    RenderFrame();
    int64_t i = 0;
    for (auto _ : state) {
        image.setPixel(int(i % 232), int(i / 232 % 176), uint(i));  // what a paint writes
        ++i;
        shown.change();
        RenderFrame();
    }
    shown.setParentItem(nullptr);
}

void EmptyFrame(benchmark::State& state)
{
    for (auto _ : state) {
        View().contentItem()->update();
        RenderFrame();
    }
}

// Resident set size in bytes, as the kernel counts it.
size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// The child's part: N instances shown in this fresh process; prints the heap and the resident
// memory they took, per instance.
int HeapPerInstance(const char* source, int count)
{
    QQmlComponent& component = Component(source);
    if (!component.isReady()) return 1;
    RenderFrame();
    malloc_trim(0);
    const size_t heapBefore = mallinfo2().uordblks;
    const size_t residentBefore = ResidentBytes();
    std::vector<std::unique_ptr<QQuickItem>> items;
    for (int i = 0; i < count; ++i) {
        items.emplace_back(qobject_cast<QQuickItem*>(component.create()));
        items.back()->setParentItem(View().contentItem());
        items.back()->setPosition(QPointF(i % 40, i / 40));
    }
    RenderFrame();
    // What the items handed back to the event loop (a style's replaced delegates) goes as an
    // application's loop would see to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    View().engine()->collectGarbage();
    malloc_trim(0);
    const size_t heapAfter = mallinfo2().uordblks;
    const size_t residentAfter = ResidentBytes();
    std::printf("%.1f %.1f\n", double(heapAfter - heapBefore) / count, double(residentAfter - residentBefore) / count);
    return 0;
}

void MemoryInFreshProcess(benchmark::State& state, const char* kind)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kHeapChildOption) + QLatin1String(kind) + QLatin1Char(':') + QString::number(count)});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 2) {
            state.SkipWithError("the measuring process printed no figures");
            return;
        }
        state.counters["instances"] = count;
        state.counters["heap_per_instance_B"] = figures[0].toDouble();
        state.counters["resident_per_instance_B"] = figures[1].toDouble();
    }
}

const char* SourceOf(const std::string& kind) { return kind == "quick" ? kOurs : kind == "monthgrid" ? kPair : nullptr; }

int RunHeapChild(const std::string& what)
{
    const auto colon = what.find(':');
    if (colon == std::string::npos) return 2;
    const char* source = SourceOf(what.substr(0, colon));
    const int count = std::atoi(what.c_str() + colon + 1);
    if (!source || count <= 0) return 2;
    return HeapPerInstance(source, count);
}

void RegisterAll()
{
    Repeated(benchmark::RegisterBenchmark("create_show/quick", CreateAndShow, kOurs));
    Repeated(benchmark::RegisterBenchmark("create_show/monthgrid", CreateAndShow, kPair));
    const QVariant day21 = QDate(2026, 12, 21).startOfDay();
    const QVariant day22 = QDate(2026, 12, 22).startOfDay();
    const QVariant jan21 = QDate(2027, 1, 21).startOfDay();
    Repeated(benchmark::RegisterBenchmark("date_in_month/quick", DateChange, kOurs, "date", day21, day22));
    Repeated(benchmark::RegisterBenchmark("date_in_month/monthgrid", DateChange, kPair, "picked", QVariant(21), QVariant(22)));
    Repeated(benchmark::RegisterBenchmark("date_next_month/quick", DateChange, kOurs, "date", day21, jan21));
    Repeated(benchmark::RegisterBenchmark("date_next_month/monthgrid", DateChange, kPair, "month", QVariant(11), QVariant(0)));
    Repeated(benchmark::RegisterBenchmark("frame/empty", EmptyFrame));
    Repeated(benchmark::RegisterBenchmark("present/texture_node", PresentChange<TextureShown>));
    Repeated(benchmark::RegisterBenchmark("present/painted_item", PresentChange<PaintedShown>));
    for (const char* kind : {"quick", "monthgrid"}) {
        benchmark::RegisterBenchmark((std::string("memory_fresh/") + kind).c_str(), MemoryInFreshProcess, kind)
            ->ArgName("instances")
            ->Arg(1)
            ->Arg(100)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 2 && std::strncmp(argv[1], kHeapChildOption, std::strlen(kHeapChildOption)) == 0)
        return RunHeapChild(argv[1] + std::strlen(kHeapChildOption));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
