// The QML type Calendar in a real QQuickView, against brookvale::CalendarWidget in the same
// process: the same control draws both, so at the same size, settings and ratio the pictures are
// the same to the pixel wherever the control draws (the bar's widgets are each toolkit's own);
// keys, clicks and Tab reach the control as through the widget; the veto; the screen's ratio
// followed; and a thousand items leave nothing behind.
#include <QApplication>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>

#include <gtest/gtest.h>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUICK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUICK_TEST_ASAN 1
#endif
#endif
#ifdef QUICK_TEST_ASAN
#include <atomic>
// The sanitizer runtime's own hooks; GCC ships no header that declares them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

#include <brookvale/calendarwidget.h>

#include "host/qt/control_host.h"
#include "host/qt/framebuffer_window.h"
#include "host/quick/quick_components.h"
#include "host/quick/site_item.h"
#include "quick_fixture.h"
#include "widget_host.h"

namespace {

using bv::test::CalendarDocument;
using bv::test::FirstDifference;
using bv::test::QuickCalendarView;
using brookvale::CalendarItem;
using brookvale::CalendarWidget;

const QDate kFeb14(1997, 2, 14);  // a Friday; February 1997 begins on a Saturday

// A property write on either face: dates go to the item as QML's Dates, at local midnight.
void Apply(QObject& face, const char* name, const QVariant& value)
{
    const QMetaObject& meta = *face.metaObject();
    const QMetaProperty property = meta.property(meta.indexOfProperty(name));
    ASSERT_TRUE(property.isValid()) << name;
    QVariant converted = value;
    if (value.metaType() == QMetaType::fromType<QDate>() && property.metaType() == QMetaType::fromType<QDateTime>()) {
        converted = value.toDate().startOfDay();
    }
    ASSERT_TRUE(property.write(&face, converted)) << name;
}

struct Setting {
    const char* name;
    QVariant value;
};

struct PictureCase {
    const char* name;
    QSize size;
    std::vector<Setting> settings;
    bool rightToLeft;
    bool wholePicture;  // no widget of the bar is on show: the control draws every pixel
    // What each face does besides its settings: a marked date, say.
    std::function<void(CalendarWidget&)> widgetCall = [](CalendarWidget&) {};
    std::function<void(CalendarItem&)> itemCall = [](CalendarItem&) {};
};

std::vector<PictureCase> PictureCases()
{
    const QDate today = QDate::currentDate();
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPointSize(10);
    bold.setBold(true);
    return {
        {"as designed", {232, 176}, {{"date", kFeb14}}, false, false},
        {"Monday first, long names, week numbers",
         {300, 220},
         {{"date", kFeb14}, {"firstDayOfWeek", CalendarWidget::Monday}, {"dayNameFormat", CalendarWidget::Long},
          {"weekNumbersShown", true}},
         false,
         false},
        {"fonts, colors, today marked in a range",
         {260, 200},
         {{"date", today}, {"dayFont", bold}, {"dayColor", QColor(Qt::darkBlue)}, {"dayNameColor", QColor(Qt::darkRed)},
          {"todayMarked", true}, {"minimumDate", today.addDays(-9)}, {"maximumDate", today.addDays(9)}},
         false,
         false},
        {"right to left with week numbers", {320, 240}, {{"date", kFeb14}, {"weekNumbersShown", true}}, true, false},
        {"a bar of captions only",
         {232, 176},
         {{"date", kFeb14}, {"navigationButtonsShown", false}, {"monthReadOnly", true}, {"yearReadOnly", true}},
         false,
         true},
        {"marked dates",
         {232, 176},
         {{"date", kFeb14}},
         false,
         false,
         [](CalendarWidget& widget) {
             QTextCharFormat format;
             format.setFontWeight(QFont::Bold);
             format.setBackground(QColor(255, 224, 160));
             format.setForeground(QColor(Qt::darkGreen));
             widget.setDateTextFormat(QDate(1997, 2, 20), format);
             QTextCharFormat italic;
             italic.setFontItalic(true);
             widget.setDateTextFormat(QDate(1997, 2, 3), italic);
         },
         [](CalendarItem& item) {
             item.setDateTextFormat(QDate(1997, 2, 20).startOfDay(),
                                    {{"bold", true}, {"background", QColor(255, 224, 160)}, {"foreground", QColor(Qt::darkGreen)}});
             item.setDateTextFormat(QDate(1997, 2, 3).startOfDay(), {{"italic", true}});
         }},
        {"German names, no bar",
         {232, 176},
         {{"date", kFeb14}, {"locale", QLocale(QLocale::German, QLocale::Germany)}, {"navigationBarVisible", false}},
         false,
         true},
        {"a range into the next month",
         {232, 176},
         {{"date", kFeb14}, {"selectionMode", CalendarWidget::Range}},
         false,
         false,
         [](CalendarWidget& widget) { widget.setSelectedRange(QDate(1997, 2, 24), QDate(1997, 3, 4)); },
         [](CalendarItem& item) { EXPECT_TRUE(item.setSelectedRange(QDate(1997, 2, 24).startOfDay(), QDate(1997, 3, 4).startOfDay())); }},
        {"three months, a range across two of them",
         {696, 176},
         {{"date", kFeb14}, {"monthsShown", QSize(3, 1)}, {"selectionMode", CalendarWidget::Range}},
         false,
         false,
         [](CalendarWidget& widget) { widget.setSelectedRange(QDate(1997, 2, 24), QDate(1997, 3, 4)); },
         [](CalendarItem& item) { EXPECT_TRUE(item.setSelectedRange(QDate(1997, 2, 24).startOfDay(), QDate(1997, 3, 4).startOfDay())); }},
        {"several dates",
         {232, 176},
         {{"date", kFeb14}, {"selectionMode", CalendarWidget::MultipleDates}},
         false,
         false,
         [](CalendarWidget& widget) { widget.setSelectedDates({QDate(1997, 2, 3), QDate(1997, 2, 20)}); },
         [](CalendarItem& item) {
             EXPECT_TRUE(item.setSelectedDates(qmlEngine(&item)->evaluate(QStringLiteral("[new Date(1997, 1, 3), new Date(1997, 1, 20)]"))));
         }},
        {"a week",
         {232, 176},
         {{"date", kFeb14}, {"selectionMode", CalendarWidget::Week}, {"weekNumbersShown", true}},
         false,
         false,
         [](CalendarWidget& widget) { widget.setSelectedRange(kFeb14, kFeb14); },
         [](CalendarItem& item) { EXPECT_TRUE(item.setSelectedRange(kFeb14.startOfDay(), kFeb14.startOfDay())); }},
        {"disabled, weekends never available",
         {232, 176},
         {{"date", kFeb14}, {"enabled", false}},
         false,
         false,
         [](CalendarWidget& widget) { widget.setDateFilter([](QDate day) { return day.dayOfWeek() < 6; }); },
         [](CalendarItem& item) {
             item.setDateFilter(qmlEngine(&item)->evaluate(QStringLiteral("(day) => day.getDay() % 6 !== 0")));
         }},
    };
}

// The widget's picture as it shows it, in device pixels.
QImage WidgetPicture(CalendarWidget& widget)
{
    QApplication::processEvents();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(QuickCalendar, ItsPictureIsTheWidgetsToThePixelWhereTheControlDraws)
{
    for (const PictureCase& c : PictureCases()) {
        SCOPED_TRACE(c.name);
        CalendarWidget widget;
        widget.resize(c.size);
        if (c.rightToLeft) widget.setLayoutDirection(Qt::RightToLeft);
        for (const Setting& setting : c.settings) Apply(widget, setting.name, setting.value);
        c.widgetCall(widget);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

        QuickCalendarView quick(CalendarDocument(c.rightToLeft ? "LayoutMirroring.enabled: true" : "", c.size));
        ASSERT_TRUE(quick.isLoaded());
        for (const Setting& setting : c.settings) Apply(quick.item(), setting.name, setting.value);
        c.itemCall(quick.item());

        const QImage widgetPicture = WidgetPicture(widget);
        const QImage itemPicture = quick.grab();
        const double ratio = quick.view().effectiveDevicePixelRatio();
        ASSERT_EQ(widgetPicture.devicePixelRatio(), ratio) << "both on the same screen";
        // Below the bar, or everything when the bar shows no widget.
        const int top = c.wholePicture ? 0 : quick.control().State().DayNameArea.Top;
        const QRect area(0, qRound(top * ratio), itemPicture.width(), itemPicture.height() - qRound(top * ratio));
        EXPECT_EQ(FirstDifference(widgetPicture, itemPicture, area), "");
        EXPECT_EQ(quick.host().devicePixelRatio(), ratio);
        EXPECT_EQ(quick.control().Options(), ControlOf(widget).Options());
        EXPECT_EQ(quick.control().Selection(), ControlOf(widget).Selection());
    }
}

// A key (and its modifiers) pressed at the focused grid of each face.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QDate expected;
};

TEST(QuickCalendar, KeysMoveTheDateAsThroughTheWidget)
{
    const KeyCase cases[] = {
        {"Right", Qt::Key_Right, {}, QDate(1997, 2, 15)},
        {"Left", Qt::Key_Left, {}, QDate(1997, 2, 13)},
        {"Down", Qt::Key_Down, {}, QDate(1997, 2, 21)},
        {"Up", Qt::Key_Up, {}, QDate(1997, 2, 7)},
        {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, QDate(1997, 3, 14)},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, QDate(1996, 2, 14)},
        {"Home", Qt::Key_Home, {}, QDate(1997, 2, 1)},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, QDate(1997, 12, 31)},
        {"PageDown", Qt::Key_PageDown, {}, QDate(1997, 3, 14)},
        {"Shift+PageUp", Qt::Key_PageUp, Qt::ShiftModifier, QDate(1996, 2, 14)},
    };
    CalendarWidget widget;
    widget.setPageKeysMoveMonths(true);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QuickCalendarView quick(CalendarDocument("pageKeysMoveMonths: true"));
    ASSERT_TRUE(quick.isLoaded());
    quick.item().forceActiveFocus();
    ASSERT_TRUE(quick.part("ctlFocus")->hasActiveFocus()) << "the calendar's focus is its grid's";
    QSignalSpy changes(&quick.item(), &CalendarItem::dateChanged);

    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        widget.setDate(kFeb14);
        quick.item().setDate(kFeb14.startOfDay());
        changes.clear();
        QApplication::setActiveWindow(&widget);
        widget.setFocus();
        QTest::keyClick(&widget, c.key, c.modifiers);
        quick.view().requestActivate();
        QTest::keyClick(&quick.view(), c.key, c.modifiers);
        EXPECT_EQ(widget.date(), c.expected);
        EXPECT_EQ(quick.item().date(), c.expected.startOfDay());
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(1).toDateTime(), kFeb14.startOfDay()) << "the previous date";
    }
}

TEST(QuickCalendar, TabGoesThroughTheBarInTheWidgetsOrderAndTheFocusBoxIsHiddenOutside)
{
    QuickCalendarView quick(CalendarDocument(""));
    ASSERT_TRUE(quick.isLoaded());
    quick.item().forceActiveFocus();
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        QQuickItem* focused = quick.view().activeFocusItem();
        order.push_back(focused ? focused->objectName().toStdString() : "none");
        QTest::keyClick(&quick.view(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ctlFocus", "btnPrev", "cbxMonth", "txtYear", "btnNext"}));

    const QQuickItem& box = *quick.part("ctlFocus");
    const QRectF place(box.position(), box.size());
    EXPECT_FALSE(place.intersects(QRectF(0, 0, 232, 176))) << "outside the client area";
    EXPECT_TRUE(quick.host().siteItem()->clip()) << "and never seen";
}

// The tooltip of a bar's widget is made at the first hover, with the control's words.
TEST(QuickCalendar, ABarWidgetUnderTheMouseHasTheControlsToolTip)
{
    QuickCalendarView quick(CalendarDocument(""));
    ASSERT_TRUE(quick.isLoaded());
    for (const auto& [name, tip] : {std::pair{"btnNext", "Go To Next Month"}, std::pair{"btnPrev", "Go To Previous Month"},
                                    std::pair{"cbxMonth", "Month"}, std::pair{"txtYear", "Year"}}) {
        QQuickItem& widget = *quick.part(name);
        QTest::mouseMove(&quick.view(), widget.mapToScene(QPointF(widget.width() / 2, widget.height() / 2)).toPoint());
        EXPECT_TRUE(widget.property("hovered").toBool()) << name;
        EXPECT_EQ(bv::QuickComponents::of(*quick.view().engine()).attached(&widget, "ToolTip.text").read().toString(),
                  QString::fromUtf8(tip))
            << name;
    }
}

TEST(QuickCalendar, ClicksOnTheGridAndTheBarReachTheControl)
{
    QuickCalendarView quick(CalendarDocument("firstDayOfWeek: Calendar.Sunday"));
    ASSERT_TRUE(quick.isLoaded());
    CalendarItem& item = quick.item();
    item.setDate(kFeb14.startOfDay());
    std::vector<std::string> order;
    const auto record = [&](const char* signal) {
        return [&order, signal](QDateTime date) { order.push_back(signal + date.date().toString(Qt::ISODate).toStdString()); };
    };
    QObject::connect(&item, &CalendarItem::dateChanged, record("dateChanged "));
    QObject::connect(&item, &CalendarItem::clicked, record("clicked "));
    QObject::connect(&item, &CalendarItem::doubleClicked, record("doubleClicked "));
    QObject::connect(&item, &CalendarItem::activated, record("activated "));

    QTest::mouseClick(&quick.view(), Qt::LeftButton, {}, QPoint(40, 70));  // Monday 3 February
    EXPECT_TRUE(quick.part("ctlFocus")->hasActiveFocus()) << "a click on the grid focuses it";
    // A click, then a second press that is a double click: no Click for it.
    QTest::mouseDClick(&quick.view(), Qt::LeftButton, {}, QPoint(40, 70));
    QTest::mouseClick(&quick.view(), Qt::LeftButton, {}, QPoint(100, 30));  // the day names
    QTest::keyClick(&quick.view(), Qt::Key_Return);
    EXPECT_EQ(order, (std::vector<std::string>{"dateChanged 1997-02-03", "clicked 1997-02-03", "clicked 1997-02-03",
                                               "doubleClicked 1997-02-03", "activated 1997-02-03", "clicked ",
                                               "activated 1997-02-03"}));

    // The next-month button; the focus stays on the grid, as a tool button takes none by a click.
    QQuickItem& next = *quick.part("btnNext");
    const QPointF middle = next.mapToScene(QPointF(next.width() / 2, next.height() / 2));
    QTest::mouseClick(&quick.view(), Qt::LeftButton, {}, middle.toPoint());
    EXPECT_EQ(item.date(), QDate(1997, 3, 3).startOfDay());
    EXPECT_TRUE(quick.part("ctlFocus")->hasActiveFocus());

    // The month list by its keys, the year box by typing.
    quick.part("cbxMonth")->forceActiveFocus();
    QTest::keyClick(&quick.view(), Qt::Key_Down);
    EXPECT_EQ(item.date(), QDate(1997, 4, 3).startOfDay());
    quick.part("txtYear")->forceActiveFocus();
    for (const Qt::Key digit : {Qt::Key_2, Qt::Key_0, Qt::Key_0, Qt::Key_1}) QTest::keyClick(&quick.view(), digit);
    QTest::keyClick(&quick.view(), Qt::Key_Return);
    EXPECT_EQ(item.date(), QDate(2001, 4, 3).startOfDay());
}

TEST(QuickCalendar, TheVetoIsAnEventWhoseAcceptedAHandlerClears)
{
    QuickCalendarView quick(CalendarDocument(R"(
        firstDayOfWeek: Calendar.Sunday
        property var offered: []
        onAboutToChangeDate: (event) => {
            offered.push(event.date.getDate());
            event.accepted = event.date.getDay() !== 0 && event.date.getDay() !== 6;  // no weekends
        })"));
    ASSERT_TRUE(quick.isLoaded());
    CalendarItem& item = quick.item();
    item.setDate(kFeb14.startOfDay());
    int controlSawCancel = 0;
    quick.host().addEventListener([&](int32_t dispid, std::vector<bv::Variant>& args) {
        if (dispid == bv::kEventWillChangeDate && bv::IsTrue(args.at(1))) ++controlSawCancel;
    });
    QSignalSpy changes(&item, &CalendarItem::dateChanged);
    item.setProperty("offered", QVariantList());

    item.setDate(QDate(1997, 2, 15).startOfDay());                           // Saturday, by code
    QTest::mouseClick(&quick.view(), Qt::LeftButton, {}, QPoint(20, 50));  // Sunday 26 January
    QTest::keyClick(&quick.view(), Qt::Key_Right);                          // Saturday 15 February
    EXPECT_EQ(item.date(), kFeb14.startOfDay());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(controlSawCancel, 3);
    QTest::keyClick(&quick.view(), Qt::Key_Left);
    EXPECT_EQ(item.date(), QDate(1997, 2, 13).startOfDay());
    std::vector<int> offered;
    for (const QVariant& day : item.property("offered").toList()) offered.push_back(day.toInt());
    EXPECT_EQ(offered, (std::vector<int>{15, 26, 15, 13}));
}

// Two screens of the offscreen platform (tests/quick/two_screens.json, scaled 1 and 2): a view
// moved to the other one gets a framebuffer of the other ratio, painted sharp. Skips where the
// platform was started with one screen.
TEST(QuickCalendar, TheFramebufferFollowsTheWindowToAScreenOfAnotherRatio)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens[0]->devicePixelRatio() == screens[1]->devicePixelRatio()) {
        GTEST_SKIP() << "the platform has no two screens of different ratios";
    }
    QuickCalendarView quick(CalendarDocument("date: new Date(1997, 1, 14)"));
    QuickCalendarView reference(CalendarDocument("date: new Date(1997, 1, 14)"));
    ASSERT_TRUE(quick.isLoaded() && reference.isLoaded());
    for (QScreen* screen : {screens[1], screens[0], screens[1]}) {
        SCOPED_TRACE(screen->name().toStdString());
        const double ratio = screen->devicePixelRatio();
        quick.view().setScreen(screen);
        quick.view().setPosition(screen->geometry().topLeft() + QPoint(10, 10));
        QApplication::processEvents();  // the new ratio is followed from the event loop
        ASSERT_EQ(quick.view().effectiveDevicePixelRatio(), ratio);
        EXPECT_EQ(quick.host().devicePixelRatio(), ratio);
        // Painted again at the new ratio, as a calendar made for it is.
        reference.host().setDevicePixelRatio(ratio);
        const QImage& moved = quick.host().framebuffer();
        EXPECT_EQ(moved.size(), QSize(232, 176) * ratio);
        EXPECT_EQ(FirstDifference(moved, reference.host().framebuffer(), moved.rect()), "");
    }
}

// A calendar far larger than any screen keeps only the part its window shows, as the widget
// container's does, and the control still paints that part: the day names run along its top.
TEST(QuickCalendar, AHugeCalendarKeepsOnlyWhatItsWindowShows)
{
    QuickCalendarView quick(CalendarDocument("", QSize(16000, 16000)), QSize(400, 300));
    ASSERT_TRUE(quick.isLoaded());
    const QImage& framebuffer = quick.host().framebuffer();
    EXPECT_LE(qint64(framebuffer.width()) * framebuffer.height(), bv::FramebufferWindow::kMaxFramebufferPixels);
    EXPECT_TRUE(quick.host().framebufferArea().contains(QRect(0, 0, 400, 300))) << "the part shown is kept";
    const int dayNamesTop = quick.control().State().DayNameArea.Top;
    EXPECT_EQ(quick.control().HitAt(200, dayNamesTop + 2).Area, bv::HitArea::DayNames);
    EXPECT_EQ(FirstDifference(quick.grab(), framebuffer.copy(0, 0, 400, 300).convertToFormat(QImage::Format_RGB32),
                              QRect(0, dayNamesTop, 400, 300 - dayNamesTop)),
              "")
        << "and shown as it is painted";
}

#ifdef QUICK_TEST_ASAN
std::atomic<int64_t> g_liveBlocks{0};
void CountMalloc(const volatile void*, size_t) { g_liveBlocks.fetch_add(1, std::memory_order_relaxed); }
void CountFree(const volatile void*) { g_liveBlocks.fetch_sub(1, std::memory_order_relaxed); }
#endif

// What the program holds on the heap now. Bytes, glibc's count, in a plain build. In a sanitized
// build, whose allocator glibc does not see, the blocks allocated and not freed, counted from the
// runtime's hooks: there freed memory is held back rather than reused, and the QML engine then
// grows its pool of binding triggers by 64 KB pages now and then, which a byte count would take for
// a leak; something left behind by each calendar adds a block per calendar whatever its size.
int64_t HeapInUse()
{
#ifdef QUICK_TEST_ASAN
    static const bool counting = __sanitizer_install_malloc_and_free_hooks(CountMalloc, CountFree) != 0;
    static_cast<void>(counting);
    return g_liveBlocks.load();
#else
    malloc_trim(0);
    return static_cast<int64_t>(mallinfo2().uordblks);
#endif
}

TEST(QuickCalendar, AThousandItemsMadeAndDestroyedLeaveTheHeapAsItWas)
{
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(BROOKVALE_QML_IMPORT_DIR));
    QQmlComponent component(view.engine());
    component.setData("import Brookvale.Calendar\nCalendar {}", QUrl(QStringLiteral("file:///thousand.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    view.resize(232, 176);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto makeAndDestroy = [&](int count) {
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
            item->setParentItem(view.contentItem());
            QApplication::processEvents();  // shown once: textures and nodes made
            item.reset();
            QApplication::processEvents();  // and their release on the next frame
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The first ones fill Qt's caches (the scene graph's, the QML engine's), which stop growing
    // after a few hundred calendars; what a thousand more leave is measured after another thousand,
    // so that a cache's last growth falls outside it.
    const auto heapAfter = [&](int count) {
        makeAndDestroy(count);
        view.grabWindow();  // a frame rendered now releases the last one's nodes and texture
        view.engine()->collectGarbage();
        return HeapInUse();
    };
    HeapInUse();  // counting from here on
    heapAfter(300);
    const int64_t before = heapAfter(1000);
    const int64_t after = heapAfter(1000);
#ifdef QUICK_TEST_ASAN
    // Each calendar allocates thousands of blocks while it lives; one block left behind per
    // calendar would be a thousand here.
    EXPECT_LT(after, before + 100) << "blocks before " << before << ", after " << after;
#else
    // Each calendar holds over 200 KB while it lives; a leak of even 16 bytes of it, once per
    // calendar, would be 16 KB here.
    EXPECT_LT(after, before + 16 * 1024) << "before " << before << ", after " << after;
#endif
}

}  // namespace
