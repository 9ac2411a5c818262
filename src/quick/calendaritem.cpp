// The item sites one Calendar on the Qt Quick host, in a SiteItem that covers it. Setters call the
// control's automation members; the change signals come from the control's setting notices, so a
// change made any other way (the user, automation by name) notifies the same. The veto and the
// clicks come from the control's events.
#include "calendaritem.h"

#include <QJSEngine>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QQmlProperty>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "calendar_qt/qt_selection.h"
#include "control/calendar.h"
#include "host/qt/qt_locale.h"
#include "host/qt/qt_values.h"
#include "host/qt/sited_object.h"
#include "host/quick/quick_components.h"
#include "host/quick/quick_control_host.h"
#include "host/quick/signal_relay.h"
#include "host/quick/site_item.h"
#include "automation/calendar_interface.h"
#include "platform/gdi.h"

namespace brookvale {

namespace {

constexpr int kDesignedWidth = 232;
constexpr int kDesignedHeight = 176;

// The day of a Date as QML hands it over, in local time; invalid for an invalid Date.
QDate DayOf(const QDateTime& date) { return date.isValid() ? date.date() : QDate(); }

// A day as QML is given it: a Date at local midnight (the day's start where midnight is skipped).
QDateTime DateTimeOf(const QDate& date) { return date.isValid() ? date.startOfDay() : QDateTime(); }

// The days of a JavaScript array that are Dates; anything else in it, or a value that is no
// array, is no day.
QList<QDate> DaysOfArray(const QJSValue& array)
{
    QList<QDate> days;
    if (!array.isArray()) return days;
    const quint32 length = array.property(QStringLiteral("length")).toUInt();
    for (quint32 i = 0; i < length; ++i) {
        const QJSValue value = array.property(i);
        if (value.isDate()) days.append(DayOf(value.toDateTime()));
    }
    return days;
}

// The palette roles the system colors are taken from, by their QML names.
constexpr std::pair<QPalette::ColorRole, const char*> kPaletteRoles[] = {
    {QPalette::Window, "window"},       {QPalette::WindowText, "windowText"}, {QPalette::Base, "base"},
    {QPalette::Text, "text"},           {QPalette::Button, "button"},         {QPalette::ButtonText, "buttonText"},
    {QPalette::Light, "light"},         {QPalette::Midlight, "midlight"},     {QPalette::Dark, "dark"},
    {QPalette::Mid, "mid"},             {QPalette::Shadow, "shadow"},         {QPalette::Highlight, "highlight"},
    {QPalette::HighlightedText, "highlightedText"},
};

// An item's QML palette (its own or the one it inherits) as a QPalette of its active colors.
QPalette PaletteOf(const QQuickItem& item)
{
    QPalette palette;
    const QObject* quickPalette = item.property("palette").value<QObject*>();
    if (!quickPalette) return palette;
    for (const auto& [role, name] : kPaletteRoles) {
        const QColor color = quickPalette->property(name).value<QColor>();
        if (color.isValid()) palette.setColor(QPalette::All, role, color);
    }
    return palette;
}

int8_t OnOff(const QVariantMap& format, const char* key)
{
    const auto found = format.find(QLatin1String(key));
    if (found == format.end()) return 0;
    return found->toBool() ? 1 : -1;
}

bv::DateLook LookOf(const QVariantMap& format)
{
    bv::DateLook look;
    const QColor foreground = format.value(QStringLiteral("foreground")).value<QColor>();
    if (foreground.isValid()) {
        look.HasForeground = true;
        look.Foreground = bv::RgbOfQColor(foreground);
    }
    const QColor background = format.value(QStringLiteral("background")).value<QColor>();
    if (background.isValid()) {
        look.HasBackground = true;
        look.Background = bv::RgbOfQColor(background);
    }
    look.Bold = OnOff(format, "bold");
    look.Italic = OnOff(format, "italic");
    look.Underline = OnOff(format, "underline");
    // A screen reader says the mark's words after the date.
    look.Description = format.value(QStringLiteral("toolTip")).toString().toStdString();
    return look;
}

}  // namespace

// The event lives on the stack of its signal's emitter: QML must never take it.
CalendarVetoEvent::CalendarVetoEvent(bool accepted) : m_isAccepted(accepted)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

class CalendarItem::Private {
public:
    explicit Private(CalendarItem& item) : q(item) {}

    ~Private()
    {
        // The host and its control go before the item's signals stop working.
        host.reset();
    }

    // The control, sited at the first need: in classBegin for an item QML makes, at once for one
    // made in C++ (with an engine of its own when the item has none).
    bv::Calendar& control()
    {
        if (!calendar) site();
        return *calendar;
    }
    const bv::Calendar& control() const { return const_cast<Private*>(this)->control(); }

    void site()
    {
        QQmlEngine* engine = qmlEngine(&q);
        if (!engine) {
            ownEngine = std::make_unique<QQmlEngine>();
            engine = ownEngine.get();
        }
        const int width = std::max(1, static_cast<int>(std::lround(q.width())));
        const int height = std::max(1, static_cast<int>(std::lround(q.height())));
        host = std::make_unique<bv::QuickControlHost>(q, *engine, "Calendar", width, height);
        host->siteControl(bv::SitedObject::Factory(bv::CLSID_Calendar), nullptr);
        object = bv::SitedObject::Of(host->control());
        calendar = dynamic_cast<bv::Calendar*>(&object->Callbacks());
        host->addEventListener([this](int32_t dispid, std::vector<bv::Variant>& args) { onEvent(dispid, args); });
        host->addSettingListener([this](int32_t setting) { onSettingChanged(static_cast<bv::CalendarSetting>(setting)); });
        calendar->SetSelectionVeto([this](const bv::DaySelection& proposed) { return offerSelection(proposed); });
        host->siteItem()->installEventFilter(&q);
        if (QQuickItem* box = focusBox()) {
            box->installEventFilter(&q);
            box->setFocus(true);  // the box has the focus within the calendar's scope
        }
        reportedDate = controlDate();
        reportedPage = shownPage();
        reportedPick = pickShown();
        QObject::connect(&q, &QQuickItem::enabledChanged, &q, [this] { followEnabled(); });
        followEnabled();
        // Names give way to shorter ones rather than being cut, as in the widget.
        changeOptions([](bv::CalendarOptions& options) { options.FitText = true; });
        followMirroring(*engine);
    }

    QQuickItem* focusBox() const { return host->quickItem("ctlFocus"); }

    // Runs a call on the control; an automation error it raises changes nothing the item reports.
    // What the call changed, the control announces.
    template <class Call>
    void change(Call call)
    {
        control();
        try {
            call();
        } catch (const std::exception&) {
        }
    }

    template <class Edit>
    void changeOptions(Edit edit)
    {
        bv::CalendarOptions options = control().Options();
        edit(options);
        change([&] { calendar->SetOptions(options); });
    }

    QDate controlDate() const { return bv::DateOfSerial(control().Value()); }

    // Each change signal is the notice of its setting; settings without a property have none.
    void onSettingChanged(bv::CalendarSetting setting)
    {
        using bv::CalendarSetting;
        switch (setting) {
        case CalendarSetting::Value:
            if (!std::exchange(isValueNoticeReported, false)) reportDate();
            break;
        case CalendarSetting::StartOfWeek: emit q.firstDayOfWeekChanged(); break;
        case CalendarSetting::DayNameFormat: emit q.dayNameFormatChanged(); break;
        case CalendarSetting::DayFont: emit q.dayFontChanged(); break;
        case CalendarSetting::DayNameFont: emit q.dayNameFontChanged(); break;
        case CalendarSetting::DayColor: emit q.dayColorChanged(); break;
        case CalendarSetting::DayNameColor: emit q.dayNameColorChanged(); break;
        case CalendarSetting::ShowIterrationButtons: emit q.navigationButtonsShownChanged(); break;
        case CalendarSetting::MonthReadOnly: emit q.monthReadOnlyChanged(); break;
        case CalendarSetting::YearReadOnly: emit q.yearReadOnlyChanged(); break;
        case CalendarSetting::Locked: emit q.lockedChanged(); break;
        case CalendarSetting::PageKeysMoveMonths: emit q.pageKeysMoveMonthsChanged(); break;
        case CalendarSetting::DateRange: emit q.dateRangeChanged(); break;
        case CalendarSetting::TodayMarked: emit q.todayMarkedChanged(); break;
        case CalendarSetting::WeekNumbersShown: emit q.weekNumbersShownChanged(); break;
        case CalendarSetting::WeekNumbers: emit q.weekNumberingChanged(); break;
        case CalendarSetting::DayBold:
        case CalendarSetting::DayItalic:
        case CalendarSetting::DateLooks:
        case CalendarSetting::RightToLeft:
        case CalendarSetting::SelectionHidden:
        case CalendarSetting::DateFilter: break;
        case CalendarSetting::SelectionMode: {
            const QPointer<CalendarItem> alive(&q);  // a handler may destroy the item
            emit q.selectionModeChanged();
            if (alive) announcePick();
            break;
        }
        case CalendarSetting::MaximumRangeLength: emit q.maximumRangeLengthChanged(); break;
        case CalendarSetting::Selection: {
            const QPointer<CalendarItem> alive(&q);
            emit q.selectionChanged();
            if (alive) announcePick();
            break;
        }
        case CalendarSetting::MonthsShown:
            followImplicitSize();
            emit q.monthsShownChanged();
            break;
        case CalendarSetting::ShownMonths: announcePage(); break;
        case CalendarSetting::NavigationBarHidden: emit q.navigationBarVisibleChanged(); break;
        }
    }

    QJSEngine& engine() const
    {
        QJSEngine* engine = qmlEngine(&q);
        return engine ? *engine : *ownEngine;
    }

    // Days as QML is given them: a real JavaScript array of Dates, which Array.isArray and every
    // array method take as one, and which the caller may change as its own.
    QJSValue arrayOf(const QList<QDate>& dates) const
    {
        QJSValue array = engine().newArray(static_cast<uint>(dates.size()));
        for (qsizetype i = 0; i < dates.size(); ++i)
            array.setProperty(static_cast<quint32>(i), engine().toScriptValue(DateTimeOf(dates[i])));
        return array;
    }

    // The veto's event is offered to every handler of aboutToChangeSelection in turn.
    bool offerSelection(const bv::DaySelection& proposed)
    {
        const bv::OfferedDays offered = bv::OfferedDaysOf(proposed);
        CalendarSelectionEvent event(DateTimeOf(offered.start), DateTimeOf(offered.end), arrayOf(offered.dates));
        emit q.aboutToChangeSelection(&event);
        return event.isAccepted();
    }

    // What selectedDates lists, without listing it: a range's ends, a set's days, the date.
    struct Pick {
        bv::SelectionMode mode{};
        bv::DaySelection days;
        QDate date;
        bool operator==(const Pick&) const = default;
    };
    Pick pickShown() const
    {
        Pick pick{calendar->Options().Selection, calendar->Selection(), {}};
        pick.days.Anchor = 0;
        pick.days.IsOpen = false;
        if (pick.mode == bv::SelectionMode::SingleDate && hasDate) pick.date = controlDate();
        return pick;
    }
    void announcePick()
    {
        Pick pick = pickShown();
        if (pick == reportedPick) return;
        reportedPick = std::move(pick);
        emit q.selectedDatesChanged();
    }

    // dateChanged when the control's date is not the one last reported, or the item held none.
    void reportDate()
    {
        const QDate date = controlDate();
        if (hasDate && date == reportedDate) return;
        const QDate previous = hasDate ? reportedDate : QDate();
        reportedDate = date;
        const bool hadDate = std::exchange(hasDate, true);
        const QPointer<CalendarItem> alive(&q);  // a handler may destroy the item
        if (!hadDate) showSelection(true);
        if (alive) emit q.dateChanged(DateTimeOf(date), DateTimeOf(previous));
        if (alive) announceHasDate();
        if (alive) announcePage();
        if (alive) announcePick();
    }

    // The (first) month on show, as year * 12 + month.
    int shownPage() const
    {
        const bv::YearMonthDay first = calendar->ShownMonth(0);
        return first.year * 12 + first.month;
    }

    void announcePage()
    {
        const int page = shownPage();
        if (page == std::exchange(reportedPage, page)) return;
        const bv::YearMonthDay first = calendar->ShownMonth(0);
        emit q.currentPageChanged(first.year, first.month);
    }

    // The designed size for each month shown.
    void followImplicitSize()
    {
        const bv::CalendarOptions& options = calendar->Options();
        q.setImplicitSize(kDesignedWidth * options.MonthColumns, kDesignedHeight * options.MonthRows);
    }

    // Disabled, itself or through a parent, the item draws its texts and arrows disabled; Qt
    // Quick keeps the input from it and its children.
    void followEnabled()
    {
        const bool disabled = !q.isEnabled();
        changeOptions([&](bv::CalendarOptions& options) { options.Disabled = disabled; });
    }

    // The QML function as the control's rule: asked with the day at local midnight, in the
    // item's engine; a throw or no engine leaves the day available.
    bv::DateFilter ruleOf(const QJSValue& function)
    {
        if (!function.isCallable()) return {};
        return [this, function](double serial) {
            QJSEngine* engine = qmlEngine(&q);
            if (!engine) engine = ownEngine.get();
            if (!engine) return true;
            QJSValue callable = function;
            const QJSValue answer = callable.call({engine->toScriptValue(DateTimeOf(bv::DateOfSerial(serial)))});
            if (answer.isError()) return true;
            return answer.toBool();
        };
    }

    // While the item holds no date the control draws no day selected, and screen readers hear of
    // none; its focus frame stays for the keys.
    void showSelection(bool isShown)
    {
        changeOptions([&](bv::CalendarOptions& options) { options.SelectionHidden = !isShown; });
    }

    // After dateChanged, and after any handler of it has changed the date again: listeners hear
    // hasDateChanged only when the state differs from what they last heard.
    void announceHasDate()
    {
        if (std::exchange(announcedHasDate, hasDate) != hasDate) emit q.hasDateChanged(hasDate);
    }

    void onEvent(int32_t dispid, std::vector<bv::Variant>& args)
    {
        switch (dispid) {
        case bv::kEventWillChangeDate: {
            isValueNoticeReported = false;
            // A listener before us may have refused.
            CalendarDateEvent event(DateTimeOf(bv::DateOfSerial(bv::ToDate(args.at(0)))), !bv::IsTrue(args.at(1)));
            emit q.aboutToChangeDate(&event);
            if (!event.isAccepted()) args.at(1).Assign(bv::Variant::Bool(true));
            break;
        }
        case bv::kEventDateChange:
            host->takeChangeNotices();  // the change signal is the notice; keep none
            // Without a date, the date taken is a pick even when it is the date shown, which the
            // control does not announce as a change. A change it does announce, after this event,
            // has then been reported, also when a handler has taken the date away again since.
            if (!hasDate) {
                const QPointer<CalendarItem> alive(&q);  // a handler may destroy the item
                reportDate();
                if (alive) isValueNoticeReported = bv::ToDate(args.at(0)) != bv::ToDate(args.at(1));
            }
            break;
        case bv::kEventClick: {
            const QPointer<CalendarItem> alive(&q);
            pickShownDateIfNone();
            if (alive) emit q.clicked(DateTimeOf(pressedDate));
            break;
        }
        case bv::kEventDblClick: {
            const QPointer<CalendarItem> alive(&q);
            emit q.doubleClicked(DateTimeOf(pressedDate));
            if (alive && pressedDate.isValid() && hasDate && pressedDate == controlDate()) {
                emit q.activated(DateTimeOf(pressedDate));
            }
            break;
        }
        default:
            break;
        }
    }

    // The day under a point that a click can pick: in the grid or on a week number, in range.
    QDate pickableDateAt(QPointF point) const
    {
        const QVariantMap hit = q.hitTest(point.x(), point.y());
        const int area = hit.value(QStringLiteral("area")).toInt();
        if (area != Dates && area != WeekNumbers) return {};
        const QDate date = DayOf(hit.value(QStringLiteral("date")).toDateTime());
        if (!date.isValid() || !calendar->IsInDateRange(bv::SerialOfDate(date))) return {};
        return date;
    }

    // Without a date, a click on the day shown as selected picks it: the control sees no change
    // in such a press, so the item sets the same date again through the control's own path.
    void pickShownDateIfNone()
    {
        if (hasDate || calendar->Locked()) return;
        if (pressedDate.isValid() && pressedDate == controlDate()) {
            change([&] { calendar->LetValue(bv::SerialOfDate(pressedDate)); });
        }
    }

    // The control mirrors with the item's LayoutMirroring, set or inherited, and so do the bar's
    // Controls items, which take it from the site item.
    void followMirroring(QQmlEngine& engine)
    {
        bv::QuickComponents& components = bv::QuickComponents::of(engine);
        mirroring = components.attached(&q, "LayoutMirroring.enabled");
        auto* relay = new bv::SignalRelay(host->siteItem(), [this] { applyMirroring(); });
        mirroring.connectNotifySignal(relay, SLOT(relay()));
        components.attached(host->siteItem(), "LayoutMirroring.childrenInherit").write(true);
        applyMirroring();
    }

    void applyMirroring()
    {
        const bool rightToLeft = mirroring.read().toBool();
        bv::QuickComponents::of(host->engine()).attached(host->siteItem(), "LayoutMirroring.enabled").write(rightToLeft);
        changeOptions([&](bv::CalendarOptions& options) { options.RightToLeft = rightToLeft; });
    }

    void applyPalette()
    {
        const QPalette palette = PaletteOf(q);
        host->setSystemColorsFromPalette(paletteColors ? &palette : nullptr);
        // With palette colors every color comes from the palette, the texts too unless their
        // colors were set.
        changeOptions([&](bv::CalendarOptions& options) {
            options.PaletteLook = paletteColors;
            options.PaletteDayText = paletteColors && !isDayColorSet;
            options.PaletteDayNameText = paletteColors && !isDayNameColorSet;
        });
    }

    CalendarItem& q;
    std::unique_ptr<QQmlEngine> ownEngine;  // only for an item made outside QML; outlives the host
    std::unique_ptr<bv::QuickControlHost> host;
    const bv::SitedObject* object{};
    bv::Calendar* calendar{};
    bool hasDate{true};
    QDate reportedDate;  // what dateChanged last reported; at first the date the control started on
    bool announcedHasDate{true};  // what hasDateChanged last said
    bool isValueNoticeReported{};  // the control's coming notice of the date is reported already
    QDate pressedDate;   // the pickable day under the last press, or none
    QMap<QDate, QVariantMap> formats;  // as given; the control holds their looks
    bool paletteColors{};
    bool isDayColorSet{};
    bool isDayNameColorSet{};
    int reportedPage{};  // what currentPageChanged last reported, as shownPage() counts
    Pick reportedPick;   // what selectedDatesChanged last reported
    QLocale locale;
    QJSValue filter;
    QMetaObject::Connection paletteConnection;
    QQmlProperty mirroring;
};

CalendarItem::CalendarItem(QQuickItem* parent) : QQuickItem(parent), d(std::make_unique<Private>(*this))
{
    setFlag(ItemIsFocusScope);
    setImplicitSize(kDesignedWidth, kDesignedHeight);
}

CalendarItem::~CalendarItem() = default;

void CalendarItem::classBegin()
{
    QQuickItem::classBegin();
    d->control();
}

void CalendarItem::componentComplete()
{
    QQuickItem::componentComplete();
    d->control();
}

bv::QuickControlHost& CalendarItem::controlHost() const
{
    d->control();
    return *d->host;
}

QDateTime CalendarItem::date() const { return d->hasDate ? DateTimeOf(d->controlDate()) : QDateTime(); }

bool CalendarItem::hasDate() const { return d->hasDate; }

void CalendarItem::setDate(const QDateTime& dateTime)
{
    const QDate date = DayOf(dateTime);
    if (!date.isValid()) {
        if (d->hasDate) {
            const QDate previous = d->controlDate();
            d->hasDate = false;
            const QPointer<CalendarItem> alive(this);  // a handler may destroy the item
            d->showSelection(false);
            if (alive) emit dateChanged(QDateTime(), DateTimeOf(previous));
            if (alive) d->announceHasDate();
            if (alive) d->announcePick();
        }
        return;
    }
    if (!bv::IsInControlRange(date)) return;
    d->change([&] { d->calendar->LetValue(bv::SerialOfDate(date)); });
}

CalendarItem::FirstDayOfWeek CalendarItem::firstDayOfWeek() const
{
    return static_cast<FirstDayOfWeek>(d->control().StartOfWeek());
}

void CalendarItem::setFirstDayOfWeek(FirstDayOfWeek day)
{
    d->change([&] { d->calendar->LetStartOfWeek(static_cast<int32_t>(day)); });
}

CalendarItem::DayNameFormat CalendarItem::dayNameFormat() const
{
    return static_cast<DayNameFormat>(d->control().DayNameFormat());
}

void CalendarItem::setDayNameFormat(DayNameFormat format)
{
    d->change([&] { d->calendar->LetDayNameFormat(static_cast<int32_t>(format)); });
}

QFont CalendarItem::dayFont() const { return bv::QFontOfFontObject(d->control().DayFont()); }

void CalendarItem::setDayFont(const QFont& font)
{
    d->change([&] { d->calendar->SetDayFont(bv::FontObjectOf(font)); });
}

QFont CalendarItem::dayNameFont() const { return bv::QFontOfFontObject(d->control().DayNameFont()); }

void CalendarItem::setDayNameFont(const QFont& font)
{
    d->change([&] { d->calendar->SetDayNameFont(bv::FontObjectOf(font)); });
}

QColor CalendarItem::dayColor() const { return bv::QColorOfOleColor(d->control().DayColor()); }

void CalendarItem::setDayColor(const QColor& color)
{
    if (!color.isValid()) return;
    // Set, the color wins over the palette's text.
    d->isDayColorSet = true;
    if (d->paletteColors) d->applyPalette();
    d->change([&] { d->calendar->LetDayColor(bv::RgbOfQColor(color)); });
}

QColor CalendarItem::dayNameColor() const { return bv::QColorOfOleColor(d->control().DayNameColor()); }

void CalendarItem::setDayNameColor(const QColor& color)
{
    if (!color.isValid()) return;
    d->isDayNameColorSet = true;
    if (d->paletteColors) d->applyPalette();
    d->change([&] { d->calendar->LetDayNameColor(bv::RgbOfQColor(color)); });
}

bool CalendarItem::navigationButtonsShown() const { return d->control().ShowIterrationButtons() != 0; }

void CalendarItem::setNavigationButtonsShown(bool shown)
{
    d->change([&] { d->calendar->LetShowIterrationButtons(bv::ToVariantBool(shown)); });
}

bool CalendarItem::isMonthReadOnly() const { return d->control().MonthReadOnly() != 0; }

void CalendarItem::setMonthReadOnly(bool readOnly)
{
    // The control shows the month as text only once it repaints, unless a handler of the change
    // destroyed the item.
    const QPointer<CalendarItem> alive(this);
    d->change([&] { d->calendar->LetMonthReadOnly(bv::ToVariantBool(readOnly)); });
    if (alive) d->change([&] { d->calendar->Refresh(); });
}

bool CalendarItem::isYearReadOnly() const { return d->control().YearReadOnly() != 0; }

void CalendarItem::setYearReadOnly(bool readOnly)
{
    const QPointer<CalendarItem> alive(this);
    d->change([&] { d->calendar->LetYearReadOnly(bv::ToVariantBool(readOnly)); });
    if (alive) d->change([&] { d->calendar->Refresh(); });
}

bool CalendarItem::isLocked() const { return d->control().Locked() != 0; }

void CalendarItem::setLocked(bool locked)
{
    d->change([&] { d->calendar->LetLocked(bv::ToVariantBool(locked)); });
}

bool CalendarItem::pageKeysMoveMonths() const { return d->control().Options().PageKeysMoveMonths; }

void CalendarItem::setPageKeysMoveMonths(bool on)
{
    d->changeOptions([&](bv::CalendarOptions& options) { options.PageKeysMoveMonths = on; });
}

QDateTime CalendarItem::minimumDate() const { return DateTimeOf(bv::DateOfSerial(d->control().Options().MinimumDate)); }

void CalendarItem::setMinimumDate(const QDateTime& dateTime)
{
    const QDate date = DayOf(dateTime);
    if (!date.isValid()) return;
    d->changeOptions([&](bv::CalendarOptions& options) {
        options.MinimumDate = bv::ControlBoundOf(date);
        options.MaximumDate = std::max(options.MaximumDate, options.MinimumDate);
    });
}

QDateTime CalendarItem::maximumDate() const { return DateTimeOf(bv::DateOfSerial(d->control().Options().MaximumDate)); }

void CalendarItem::setMaximumDate(const QDateTime& dateTime)
{
    const QDate date = DayOf(dateTime);
    if (!date.isValid()) return;
    d->changeOptions([&](bv::CalendarOptions& options) {
        options.MaximumDate = bv::ControlBoundOf(date);
        options.MinimumDate = std::min(options.MinimumDate, options.MaximumDate);
    });
}

void CalendarItem::setDateRange(const QDateTime& minimum, const QDateTime& maximum)
{
    const QDate first = DayOf(minimum);
    const QDate last = DayOf(maximum);
    if (!first.isValid() || !last.isValid()) return;
    d->changeOptions([&](bv::CalendarOptions& options) {
        options.MinimumDate = bv::ControlBoundOf(first);
        options.MaximumDate = std::max(bv::ControlBoundOf(last), options.MinimumDate);
    });
}

bool CalendarItem::isTodayMarked() const { return d->control().Options().TodayMarked; }

void CalendarItem::setTodayMarked(bool marked)
{
    d->changeOptions([&](bv::CalendarOptions& options) { options.TodayMarked = marked; });
}

bool CalendarItem::weekNumbersShown() const { return d->control().Options().WeekNumbersShown; }

void CalendarItem::setWeekNumbersShown(bool shown)
{
    d->changeOptions([&](bv::CalendarOptions& options) { options.WeekNumbersShown = shown; });
}

CalendarItem::WeekNumbering CalendarItem::weekNumbering() const
{
    return static_cast<WeekNumbering>(d->control().Options().WeekNumbers);
}

void CalendarItem::setWeekNumbering(WeekNumbering rule)
{
    if (rule != Iso8601 && rule != Locale) return;
    d->changeOptions([&](bv::CalendarOptions& options) { options.WeekNumbers = static_cast<bv::WeekNumberRule>(rule); });
}

bool CalendarItem::paletteColors() const { return d->paletteColors; }

void CalendarItem::setPaletteColors(bool on)
{
    if (on == d->paletteColors) return;
    d->control();
    d->paletteColors = on;
    QObject::disconnect(d->paletteConnection);
    if (on) d->paletteConnection = connect(this, &QQuickItem::paletteChanged, this, [this] { d->applyPalette(); });
    d->applyPalette();
    emit paletteColorsChanged();
}

bool CalendarItem::dayBold(int day) const
{
    try {
        return d->control().DayBold(day) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

void CalendarItem::setDayBold(int day, bool bold)
{
    d->change([&] { d->calendar->LetDayBold(day, bv::ToVariantBool(bold)); });
}

bool CalendarItem::dayItalic(int day) const
{
    try {
        return d->control().DayItalic(day) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

void CalendarItem::setDayItalic(int day, bool italic)
{
    d->change([&] { d->calendar->LetDayItalic(day, bv::ToVariantBool(italic)); });
}

void CalendarItem::refresh()
{
    // A filter's answers may have changed with the application's data: they are asked again.
    d->change([&] {
        if (d->calendar->State().DayFilter)
            d->calendar->DateFilterChanged();
        else
            d->calendar->Refresh();
    });
}

// One date at a time, so that a call costs the same however many dates are marked.
void CalendarItem::setDateTextFormat(const QDateTime& dateTime, const QVariantMap& format)
{
    const QDate date = DayOf(dateTime);
    if (!date.isValid()) {
        d->formats.clear();
        d->changeOptions([](bv::CalendarOptions& options) { options.DateLooks.clear(); });
        return;
    }
    if (!bv::IsInControlRange(date)) return;
    const auto serial = static_cast<int32_t>(bv::SerialOfDate(date));
    if (format.isEmpty()) {
        d->formats.remove(date);
        d->change([&] { d->calendar->SetDateLook(serial, nullptr); });
    } else {
        d->formats.insert(date, format);
        const bv::DateLook look = LookOf(format);
        d->change([&] { d->calendar->SetDateLook(serial, &look); });
    }
}

QVariantMap CalendarItem::dateTextFormat(const QDateTime& date) const { return d->formats.value(DayOf(date)); }

QVariantMap CalendarItem::hitTest(qreal x, qreal y) const
{
    QDate month;  // the first day of the month under the point
    const auto answer = [&month](Area area, const QDate& date) {
        return QVariantMap{{QStringLiteral("area"), static_cast<int>(area)},
                           {QStringLiteral("date"), DateTimeOf(date)},
                           {QStringLiteral("month"), DateTimeOf(month)}};
    };
    if (x < 0 || y < 0 || x >= width() || y >= height()) return answer(Unknown, {});
    bv::Calendar::PointHit hit;
    try {
        hit = d->control().HitAt(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)));
    } catch (const std::exception&) {
        return answer(Unknown, {});
    }
    const bv::YearMonthDay shown = d->control().ShownMonth(hit.MonthIndex);
    if (shown.month != 0) month = QDate(shown.year, shown.month, 1);
    if (hit.IsWeekNumber) return answer(WeekNumbers, bv::DateOfSerial(hit.Date));
    switch (hit.Area) {
    case bv::HitArea::Navigation: return answer(Navigation, {});
    case bv::HitArea::DayNames: return answer(DayNames, {});
    case bv::HitArea::Dates: return answer(Dates, bv::DateOfSerial(hit.Date));
    case bv::HitArea::Unknown: break;
    }
    return answer(Unknown, {});
}

void CalendarItem::about()
{
    d->change([&] { d->calendar->About(); });
}

void CalendarItem::showPropertyPages()
{
    const QString message = QStringLiteral("Property pages are not available in this host");
    if (QQmlEngine* engine = qmlEngine(this)) {
        engine->throwError(message);
    } else {
        qWarning().noquote() << message;
    }
}

void CalendarItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (!d->host) return;
    const auto side = [](qreal value) {
        return static_cast<int>(std::clamp<long>(std::lround(value), 0, bv::QuickControlHost::kMaxClientSize));
    };
    const int width = side(newGeometry.width());
    const int height = side(newGeometry.height());
    if (d->host->ScaleWidth() != width || d->host->ScaleHeight() != height) {
        d->change([&] { d->host->resize(width, height); });
    }
}

bool CalendarItem::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (d->host && watched == d->host->siteItem() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        const QPointF at = d->host->siteItem()->mapToItem(this, static_cast<QMouseEvent*>(event)->position());
        d->pressedDate = d->pickableDateAt(at);
    }
    if (d->host && watched == d->host->siteItem() && (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        // A drag spans a range; the control asks the veto and repaints as for any pick.
        const QPointer<CalendarItem> alive(this);
        d->change([&] { bv::PassDragEvent(*d->calendar, *static_cast<QMouseEvent*>(event)); });
        // A handler destroyed the calendar: the release goes no further.
        if (!alive) return true;
    }
    if (d->host && watched == d->focusBox() && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && d->hasDate) {
            const QPointer<CalendarItem> alive(this);
            const bv::QuickControlHost::InputScope input = d->host->handlingInput();
            emit activated(DateTimeOf(d->controlDate()));
            // A handler destroyed the calendar: the key, whose item goes later, goes no further.
            if (!alive) return true;
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

bool CalendarItem::isNavigationBarVisible() const { return !d->control().Options().NavigationBarHidden; }

void CalendarItem::setNavigationBarVisible(bool visible)
{
    d->changeOptions([&](bv::CalendarOptions& options) { options.NavigationBarHidden = !visible; });
}

QLocale CalendarItem::locale() const { return d->locale; }

void CalendarItem::setLocale(const QLocale& locale)
{
    if (locale == d->locale) return;
    d->locale = locale;
    d->control();
    d->host->dates().SetLocale(bv::LocaleInfoOf(locale));
    d->change([&] { d->calendar->LocaleChanged(); });
    emit localeChanged();
}

QJSValue CalendarItem::dateFilter() const { return d->filter; }

void CalendarItem::setDateFilter(const QJSValue& filter)
{
    if (filter.strictlyEquals(d->filter)) return;
    d->filter = filter;
    bv::DateFilter rule = d->ruleOf(filter);
    d->change([&] { d->calendar->SetDateFilter(std::move(rule)); });
    emit dateFilterChanged();
}

int CalendarItem::yearShown() const { return d->control().ShownMonth(0).year; }

int CalendarItem::monthShown() const { return d->control().ShownMonth(0).month; }

QSize CalendarItem::monthsShown() const
{
    const bv::CalendarOptions& options = d->control().Options();
    return {options.MonthColumns, options.MonthRows};
}

void CalendarItem::setMonthsShown(const QSize& months)
{
    d->changeOptions([&](bv::CalendarOptions& options) {
        options.MonthColumns = months.width();
        options.MonthRows = months.height();
    });
}

void CalendarItem::showNextMonth()
{
    d->change([&] { d->calendar->StepMonths(1); });
}

void CalendarItem::showPreviousMonth()
{
    d->change([&] { d->calendar->StepMonths(-1); });
}

void CalendarItem::showNextYear()
{
    d->change([&] { d->calendar->StepMonths(12); });
}

void CalendarItem::showPreviousYear()
{
    d->change([&] { d->calendar->StepMonths(-12); });
}

void CalendarItem::showToday()
{
    d->control();
    const bv::DateServices& dates = d->host->dates();
    const double today = dates.Today();
    d->change([&] { d->calendar->ShowMonth(dates.MonthOf(today), dates.YearOf(today)); });
}

void CalendarItem::showSelectedDate() {}

void CalendarItem::setCurrentPage(int year, int month)
{
    d->change([&] { d->calendar->ShowMonth(month, year); });
}

CalendarItem::SelectionMode CalendarItem::selectionMode() const
{
    return static_cast<SelectionMode>(d->control().Options().Selection);
}

void CalendarItem::setSelectionMode(SelectionMode mode)
{
    if (mode < SingleDate || mode > Week) return;
    d->changeOptions([&](bv::CalendarOptions& options) { options.Selection = static_cast<bv::SelectionMode>(mode); });
}

int CalendarItem::maximumRangeLength() const { return d->control().Options().MaximumRangeLength; }

void CalendarItem::setMaximumRangeLength(int days)
{
    d->changeOptions([&](bv::CalendarOptions& options) { options.MaximumRangeLength = std::max(days, 0); });
}

QVariantMap CalendarItem::selectedRange() const
{
    const QPair<QDate, QDate> range = bv::SelectedRangeOf(d->control());
    return {{QStringLiteral("start"), DateTimeOf(range.first)}, {QStringLiteral("end"), DateTimeOf(range.second)}};
}

bool CalendarItem::setSelectedRange(const QDateTime& start, const QDateTime& end)
{
    bool taken = false;
    d->change([&] { taken = bv::SelectRangeOf(*d->calendar, DayOf(start), DayOf(end)); });
    return taken;
}

QDateTime CalendarItem::rangeStart() const { return DateTimeOf(bv::SelectedRangeOf(d->control()).first); }

void CalendarItem::setRangeStart(const QDateTime& start)
{
    d->change([&] { bv::SetRangeStartOf(*d->calendar, DayOf(start)); });
}

QDateTime CalendarItem::rangeEnd() const { return DateTimeOf(bv::RangeEndOf(d->control())); }

void CalendarItem::setRangeEnd(const QDateTime& end)
{
    d->change([&] { bv::SetRangeEndOf(*d->calendar, DayOf(end)); });
}

QJSValue CalendarItem::selectedDates() const
{
    if (selectionMode() == SingleDate) return d->arrayOf(d->hasDate ? QList<QDate>{d->controlDate()} : QList<QDate>{});
    return d->arrayOf(bv::PickedDaysOf(*d->calendar));
}

bool CalendarItem::setSelectedDates(const QJSValue& dates)
{
    const QList<QDate> days = DaysOfArray(dates);
    bool taken = false;
    d->change([&] { taken = bv::SelectDatesOf(*d->calendar, days); });
    return taken;
}

void CalendarItem::clearSelection()
{
    d->change([&] { d->calendar->ClearSelection(); });
}

}  // namespace brookvale
