// The widget sites one Calendar on a form of the container that fills it. Setters call the
// control's automation members; the NOTIFY signals come from the control's setting notices, so a
// change made any other way (the property pages, automation by name, the user) notifies the same.
// The veto and the clicks come from the control's events.
#include "brookvale/calendarwidget.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "automation/calendar_interface.h"
#include "calendar_qt/accessible_calendar.h"
#include "calendar_qt/qt_selection.h"
#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/form_window.h"
#include "host/qt/property_page_frame.h"
#include "host/qt/qt_locale.h"
#include "host/qt/qt_picture_button.h"
#include "host/qt/qt_text_box.h"
#include "host/qt/qt_values.h"
#include "host/qt/site_widget.h"
#include "host/qt/sited_object.h"
#include "platform/automation_error.h"
#include "platform/gdi.h"
#include "platform/std_font.h"
#include "platform/variant.h"
#include "resources/about_icon.h"
#include "year_view.h"

namespace brookvale {

namespace {

constexpr int kDesignedWidth = 232;
constexpr int kDesignedHeight = 176;
}  // namespace

class CalendarWidget::Private {
public:
    explicit Private(CalendarWidget& widget) : q(widget)
    {
        form = new bv::FormWindow(&widget);
        form->setObjectName(QStringLiteral("calendarForm"));
        form->setGeometry(0, 0, kDesignedWidth, kDesignedHeight);
        // The control reads its names when it is created: the widget's locale comes first.
        form->dates().SetLocale(bv::LocaleInfoOf(widget.locale()));
        bv::InstallCalendarAccessibility();
        host = &form->addControl("Calendar", bv::SitedObject::Factory(bv::CLSID_Calendar), kDesignedWidth,
                                 kDesignedHeight, 0, 0);
        object = bv::SitedObject::Of(host->control());
        calendar = bv::CalendarOf(*host);
        host->addEventListener([this](int32_t dispid, std::vector<bv::Variant>& args) { onEvent(dispid, args); });
        host->addSettingListener([this](int32_t setting) { onSettingChanged(static_cast<bv::CalendarSetting>(setting)); });
        calendar->SetSelectionVeto([this](const bv::DaySelection& proposed) { return offerSelection(proposed); });
        form->installEventFilter(&widget);
        host->siteWidget()->installEventFilter(&widget);
        for (QWidget* child : host->siteWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->installEventFilter(&widget);
        }
        reportedDate = controlDate();
        reportedPage = shownPage();
        activateOnEnter();
    }

    // Return or Enter on the grid, which the control takes no step for, activates the date. It is
    // heard where the control hears its keys, after the control: a handler may delete the widget
    // there, as in any of the control's own key handlers.
    void activateOnEnter()
    {
        constexpr int16_t kEnterKey = 13;
        bv::TextBox& box = *calendar->Widgets().ctlFocus;
        box.onKeyDown = [this, control = box.onKeyDown](int16_t& keyCode, int16_t& shift) {
            const QPointer<CalendarWidget> alive(&q);
            if (control) control(keyCode, shift);
            if (alive && keyCode == kEnterKey) announceActivation();
        };
    }

    // Runs a call on the control; an automation error it raises changes nothing the widget
    // reports. What the call changed, the control announces.
    template <class Call>
    void change(Call call)
    {
        try {
            call();
        } catch (const std::exception&) {
        }
    }

    // The texts' sizes may have changed: the size hints are measured again, and a layout hears of it.
    void textsChanged()
    {
        const QSize before = q.sizeHint();
        hints.reset();
        if (q.sizeHint() != before) q.updateGeometry();
    }

    // The size hints: the designed size, larger where the texts need it.
    struct Hints {
        QSize preferred;
        QSize minimum;
    };
    const Hints& sizeHints() const
    {
        if (!hints) {
            const bv::Size preferred = calendar->TextClientSize(false);
            const bv::Size minimum = calendar->TextClientSize(true);
            // The designed size for each month shown.
            const int width = kDesignedWidth * calendar->Options().MonthColumns;
            const int height = kDesignedHeight * calendar->Options().MonthRows;
            hints = Hints{QSize(std::max(width, preferred.Width), std::max(height, preferred.Height)),
                          QSize(std::max(width / 2, minimum.Width), std::max(height / 2, minimum.Height))};
        }
        return *hints;
    }

    QDate controlDate() const { return bv::DateOfSerial(calendar->Value()); }

    template <class Edit>
    void changeOptions(Edit edit)
    {
        bv::CalendarOptions options = calendar->Options();
        edit(options);
        change([&] { calendar->SetOptions(options); });
    }

    // Each NOTIFY signal is the notice of its setting; settings without a Qt property have none.
    void onSettingChanged(bv::CalendarSetting setting)
    {
        using bv::CalendarSetting;
        const bv::CalendarOptions& options = calendar->Options();
        switch (setting) {
        case CalendarSetting::Value:
            if (!std::exchange(isValueNoticeReported, false)) reportDate();
            break;
        case CalendarSetting::StartOfWeek: emit q.firstDayOfWeekChanged(q.firstDayOfWeek()); break;
        case CalendarSetting::DayNameFormat:
            textsChanged();
            emit q.dayNameFormatChanged(q.dayNameFormat());
            break;
        case CalendarSetting::DayFont:
            isDayFontSet = isDayFontSet || !isFollowingFont;  // the property pages, automation
            textsChanged();
            emit q.dayFontChanged(q.dayFont());
            break;
        case CalendarSetting::DayNameFont:
            isDayNameFontSet = isDayNameFontSet || !isFollowingFont;
            textsChanged();
            emit q.dayNameFontChanged(q.dayNameFont());
            break;
        // A color set any way is the application's: it wins over the palette's text.
        case CalendarSetting::DayColor:
            isDayColorSet = true;
            applyPaletteLook();
            emit q.dayColorChanged(q.dayColor());
            break;
        case CalendarSetting::DayNameColor:
            isDayNameColorSet = true;
            applyPaletteLook();
            emit q.dayNameColorChanged(q.dayNameColor());
            break;
        case CalendarSetting::ShowIterrationButtons:
            emit q.navigationButtonsShownChanged(q.navigationButtonsShown());
            break;
        case CalendarSetting::MonthReadOnly: emit q.monthReadOnlyChanged(q.isMonthReadOnly()); break;
        case CalendarSetting::YearReadOnly: emit q.yearReadOnlyChanged(q.isYearReadOnly()); break;
        case CalendarSetting::Locked: emit q.lockedChanged(q.isLocked()); break;
        case CalendarSetting::PageKeysMoveMonths: emit q.pageKeysMoveMonthsChanged(options.PageKeysMoveMonths); break;
        case CalendarSetting::DateRange:
            emit q.dateRangeChanged(bv::DateOfSerial(options.MinimumDate), bv::DateOfSerial(options.MaximumDate));
            break;
        case CalendarSetting::TodayMarked: emit q.todayMarkedChanged(options.TodayMarked); break;
        case CalendarSetting::WeekNumbersShown:
            textsChanged();
            emit q.weekNumbersShownChanged(options.WeekNumbersShown);
            break;
        case CalendarSetting::WeekNumbers: emit q.weekNumberingChanged(q.weekNumbering()); break;
        case CalendarSetting::DayBold:
        case CalendarSetting::DayItalic:
        case CalendarSetting::DateLooks:
        case CalendarSetting::RightToLeft:
        case CalendarSetting::SelectionHidden:
        case CalendarSetting::DateFilter: break;
        case CalendarSetting::NavigationBarHidden:
            textsChanged();
            emit q.navigationBarVisibleChanged(!options.NavigationBarHidden);
            break;
        case CalendarSetting::SelectionMode: emit q.selectionModeChanged(q.selectionMode()); break;
        case CalendarSetting::MaximumRangeLength:
            emit q.maximumRangeLengthChanged(options.MaximumRangeLength);
            break;
        case CalendarSetting::Selection: emit q.selectionChanged(); break;
        case CalendarSetting::MonthsShown:
            textsChanged();
            emit q.monthsShownChanged(q.monthsShown());
            break;
        case CalendarSetting::ShownMonths: announcePage(); break;
        }
    }

    // aboutToChangeSelection for the control's veto of a new selection.
    bool offerSelection(const bv::DaySelection& proposed)
    {
        if (isShowingStoredRange) return true;  // a model's own range: no one is asked
        const bv::OfferedDays offered = bv::OfferedDaysOf(proposed);
        bool accept = true;
        emit q.aboutToChangeSelection(offered.start, offered.end, offered.dates, &accept);
        return accept;
    }

    // dateChanged when the control's date is not the one last reported, or the widget held none.
    void reportDate()
    {
        const QDate date = controlDate();
        if (hasDate && date == reportedDate) return;
        const QDate previous = hasDate ? reportedDate : QDate();
        reportedDate = date;
        const bool hadDate = std::exchange(hasDate, true);
        const QPointer<CalendarWidget> alive(&q);  // a handler may delete the widget
        if (!hadDate) showSelection(true);
        if (alive) emit q.dateChanged(date, previous);
        if (alive) announceHasDate();
        if (alive) announcePage();
    }

    void onEvent(int32_t dispid, std::vector<bv::Variant>& args)
    {
        switch (dispid) {
        case bv::kEventWillChangeDate: {
            isValueNoticeReported = false;
            if (std::exchange(isShowingStoredDate, false)) {
                break;  // a model's own date: no one is asked
            }
            bool accept = !bv::IsTrue(args.at(1));  // a listener before us may have refused
            emit q.aboutToChangeDate(bv::DateOfSerial(bv::ToDate(args.at(0))), &accept);
            if (!accept) {
                args.at(1).Assign(bv::Variant::Bool(true));
            }
            break;
        }
        case bv::kEventDateChange:
            host->takeChangeNotices();  // the widget's NOTIFY is the change notice; keep none
            // Without a date, the date taken is a pick even when it is the date shown, which the
            // control does not announce as a change. A change it does announce, after this event,
            // has then been reported, also when a handler has taken the date away again since.
            if (!hasDate) {
                const QPointer<CalendarWidget> alive(&q);  // a handler may delete the widget
                reportDate();
                if (alive) isValueNoticeReported = bv::ToDate(args.at(0)) != bv::ToDate(args.at(1));
            }
            break;
        case bv::kEventClick: {
            const QPointer<CalendarWidget> alive(&q);
            pickShownDateIfNone();
            if (alive) {
                emit q.clicked(pressedDate);
            }
            break;
        }
        case bv::kEventDblClick:
            announceDoubleClick(pressedDate);
            break;
        default:
            break;
        }
    }

    // While the widget holds no date the control draws no day selected, and screen readers hear
    // of none; its focus frame stays for the keys.
    void showSelection(bool isShown)
    {
        changeOptions([&](bv::CalendarOptions& options) { options.SelectionHidden = !isShown; });
    }

    // The signals of the widget's own that follow a change or an input; each emits nothing more
    // once a handler has deleted the widget.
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

    void announceDoubleClick(QDate date)
    {
        const QPointer<CalendarWidget> alive(&q);
        emit q.doubleClicked(date);
        if (alive && date.isValid() && hasDate && date == controlDate()) emit q.activated(date);
    }

    void announceActivation()
    {
        if (hasDate) emit q.activated(controlDate());
    }

    // The day under a point that a click can pick: in the grid or on a week number, and available.
    QDate pickableDateAt(QPoint point) const
    {
        const HitResult hit = q.hitTest(point);
        if (hit.area != Area::Dates && hit.area != Area::WeekNumbers) return {};
        if (!hit.date.isValid() || !calendar->IsAvailableDate(bv::SerialOfDate(hit.date))) return {};
        return hit.date;
    }

    // Without a date, a click on the day the control still holds picks it: the control sees no change
    // in such a press, so the widget sets the same date again through the control's own path.
    void pickShownDateIfNone()
    {
        if (hasDate || calendar->Locked()) {
            return;
        }
        const HitResult hit = q.hitTest(lastPress);
        if (hit.area == Area::Dates && hit.date == controlDate()) {
            change([&] { calendar->LetValue(bv::SerialOfDate(hit.date)); });
        }
    }

    QWidget* focusChild() const { return host->qtWidget("ctlFocus"); }

    // After dateChanged, and after any handler of it has changed the date again: listeners hear
    // hasDateChanged only when the state differs from what they last heard.
    void announceHasDate()
    {
        if (std::exchange(announcedHasDate, hasDate) != hasDate) {
            emit q.hasDateChanged(hasDate);
        }
    }

    // A widget resized while hidden hears of it only when shown; whoever asks about the layout
    // before then brings the control to the widget's present size.
    void followSize()
    {
        const int width = std::min(q.width(), bv::ControlHost::kMaxClientSize);
        const int height = std::min(q.height(), bv::ControlHost::kMaxClientSize);
        form->setGeometry(0, 0, width, height);
        if (host->ScaleWidth() != width || host->ScaleHeight() != height) {
            host->resize(width, height);
        }
    }

    // The focus sits on the control's own widgets, so the widget itself never loses it; item
    // delegates (and with them QDataWidgetMapper's AutoSubmit) watch the widget for the focus
    // leaving an editor. When it leaves all of them, the widget gets that FocusOut too. A popup
    // (a context menu, the month list's) takes no focus from the form.
    void forwardFocusLeaving(Qt::FocusReason reason)
    {
        if (reason == Qt::PopupFocusReason || QApplication::activePopupWidget()) {
            return;
        }
        for (const QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget()) {
            if (focus == &q) {
                return;
            }
        }
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(&q, &out);
    }

    // The control mirrors with the widget's layout direction, set or inherited.
    void followLayoutDirection()
    {
        const bool rightToLeft = q.layoutDirection() == Qt::RightToLeft;
        changeOptions([&](bv::CalendarOptions& options) { options.RightToLeft = rightToLeft; });
    }

    // A widget disabled, itself or through a parent, draws its texts and arrows disabled; Qt
    // keeps the input from it and its children.
    void followEnabled()
    {
        const bool disabled = !q.isEnabled();
        changeOptions([&](bv::CalendarOptions& options) { options.Disabled = disabled; });
    }

    // A font set on the widget or an ancestor, or by a style sheet, is the day and day-name font
    // (the names bold, as designed), unless the application set those fonts themselves; the
    // application's default font alone leaves the designed fonts, and so do fonts set and then
    // taken away.
    void followFont()
    {
        const QFont font = q.font();
        const bool isSet = font.resolveMask() != 0;
        if (!isSet && !followsFont) return;
        followsFont = isSet;
        const auto designed = [this] {
            auto copy = bv::StdFont::Create();
            bv::CopyFont(*form->containerFont(), *copy);
            return copy;
        };
        const bv::FontRef day = isSet ? bv::FontObjectOf(font) : designed();
        const bv::FontRef names = isSet ? bv::FontObjectOf(font) : designed();
        names->SetBold(true);
        const QPointer<CalendarWidget> alive(&q);  // a handler of a font's signal may delete the widget
        isFollowingFont = true;
        change([&] {
            if (!isDayFontSet) calendar->SetDayFont(day);
            if (alive && !isDayNameFontSet) calendar->SetDayNameFont(names);
        });
        if (alive) isFollowingFont = false;
    }

    // A font change comes while Qt hands it down the widget tree, where a handler of the font
    // signals could not delete the widget: the fonts follow from the event loop, once for any
    // number of changes.
    void scheduleFontFollow()
    {
        if (std::exchange(isFontFollowPending, true)) return;
        QMetaObject::invokeMethod(
            &q,
            [this] {
                isFontFollowPending = false;
                followFont();
            },
            Qt::QueuedConnection);
    }

    // The widget's locale, set, inherited or the default, is the control's locale services'.
    void followLocale()
    {
        form->dates().SetLocale(bv::LocaleInfoOf(q.locale()));
        change([&] { calendar->LocaleChanged(); });
        textsChanged();
    }

    void applyPalette()
    {
        const QPalette palette = q.palette();
        host->setSystemColorsFromPalette(paletteColors ? &palette : nullptr);
        applyPaletteLook();
    }

    // With palette colors every color comes from the palette, the texts too unless their colors
    // were set.
    void applyPaletteLook()
    {
        changeOptions([&](bv::CalendarOptions& options) {
            options.PaletteLook = paletteColors;
            options.PaletteDayText = paletteColors && !isDayColorSet;
            options.PaletteDayNameText = paletteColors && !isDayNameColorSet;
        });
    }

    void forwardKey(QKeyEvent* event)
    {
        if (isForwardingKey) {
            // Back up from the focus box unhandled: the outer delivery takes it on to the parents,
            // so they hear of it once.
            isKeyUsed = false;
            event->accept();
            return;
        }
        QWidget* focus = focusChild();
        // A key that came up through the form was the control's widgets' already.
        if (!focus || std::exchange(keyFromForm, nullptr) == event) {
            event->ignore();
            return;
        }
        const QPointer<CalendarWidget> alive(&q);
        isForwardingKey = true;
        isKeyUsed = true;
        QCoreApplication::sendEvent(focus, event);
        if (!alive)
            return;  // a handler deleted the widget
        isForwardingKey = false;
        keyFromForm = nullptr;
        event->setAccepted(isKeyUsed);
    }

    // The year view, laid over the form while open. It picks through the control's own month
    // step, so the veto, the range, the filter and the day's clamping are the control's.
    YearView& ensureYearView()
    {
        if (!yearView) {
            static const bool isAccessible = (QAccessible::installFactory(&YearViewAccessibleFactory), true);
            (void)isAccessible;
            YearView::Hooks hooks;
            hooks.pickMonth = [this](int year, int month) {
                change([&] { calendar->ShowMonth(month, year); });
                // The month picked is the first one shown, several months or one.
                const bv::YearMonthDay first = calendar->ShownMonth(0);
                return first.year == year && first.month == month;
            };
            hooks.isMonthReachable = [this](int year, int month) {
                const QDate first(year, month, 1);
                const bv::CalendarOptions& options = calendar->Options();
                return bv::SerialOfDate(first.addMonths(1).addDays(-1)) >= options.MinimumDate
                       && bv::SerialOfDate(first) <= options.MaximumDate;
            };
            hooks.closed = [this] {
                if (QWidget* focus = focusChild()) focus->setFocus(Qt::OtherFocusReason);
            };
            yearView = new YearView(&q, std::move(hooks));
            yearView->installEventFilter(&q);
        }
        return *yearView;
    }

    bool isYearViewOpen() const { return yearView && yearView->zoom() != YearView::Zoom::Closed; }

    void openYearView()
    {
        if (calendar->Locked()) return;
        YearView& view = ensureYearView();
        view.setLocale(q.locale());
        view.setLayoutDirection(q.layoutDirection());
        view.setLook(yearViewLook());
        const bv::YearMonthDay first = calendar->ShownMonth(0);
        view.zoomOut(first.year, first.month);
    }

    // The bar's face and texts as the control draws them: the palette's under paletteColors, the
    // system colors otherwise.
    YearView::Look yearViewLook() const
    {
        YearView::Look look;
        const auto system = [](int index) {
            const bv::COLORREF rgb = bv::GetSysColor(index);
            return QColor(bv::RedOf(rgb), bv::GreenOf(rgb), bv::BlueOf(rgb));
        };
        if (paletteColors) {
            const QPalette& palette = q.palette();
            look = {palette.color(QPalette::Button), palette.color(QPalette::ButtonText),
                    palette.color(QPalette::Disabled, QPalette::Text), palette.color(QPalette::Light),
                    palette.color(QPalette::Dark), palette.color(QPalette::Shadow), {}, {}, 33};
        } else {
            look = {system(bv::COLOR_BTNFACE), system(bv::COLOR_BTNTEXT), system(bv::COLOR_GRAYTEXT),
                    system(bv::COLOR_BTNHIGHLIGHT), system(bv::COLOR_BTNSHADOW), QColor(Qt::black), {}, {}, 33};
        }
        look.cellFont = q.dayFont();
        look.titleFont = q.dayNameFont();
        if (const QWidget* list = host->qtWidget("cbxMonth"); list && !calendar->Options().NavigationBarHidden) {
            look.titleHeight = list->geometry().bottom() + 1 + list->geometry().top();
        }
        return look;
    }

    // The bar's title area: its face between the two buttons; the list and the box take their
    // own clicks before the site window sees any.
    bool isInTitleArea(QPoint point) const
    {
        if (q.hitTest(point).area != Area::Navigation) return false;
        const QWidget* previous = host->qtWidget("btnPrev");
        const QWidget* next = host->qtWidget("btnNext");
        if (!previous || !next) return false;
        const int left = std::min(previous->geometry().right(), next->geometry().right());
        const int right = std::max(previous->geometry().left(), next->geometry().left());
        return point.x() > left && point.x() < right;
    }

    CalendarWidget& q;
    bv::FormWindow* form{};  // a Qt child of the widget
    bv::ControlHost* host{};
    const bv::SitedObject* object{};
    bv::Calendar* calendar{};
    bool hasDate{true};
    QDate reportedDate;  // what dateChanged last reported; at first the date the control started on
    bool announcedHasDate{true};  // what hasDateChanged last said
    bool isValueNoticeReported{};  // the control's coming notice of the date is reported already
    bool isShowingStoredDate{};  // the next date offered is a model's: the veto is not asked
    bool isShowingStoredRange{};  // the selection being taken is a model's: the veto is not asked
    int reportedPage{};  // what currentPageChanged last reported, as shownPage() counts
    QPoint lastPress;
    QDate pressedDate;  // what the last press was on, taken before the control saw the press
    bool isForwardingKey{};
    bool isKeyUsed{};  // the key forwarded to the focus box did not come back up
    // The key last passed up through the form: the form takes no keys, so this widget is the next
    // to see it, at once.
    const QEvent* keyFromForm{};
    QMap<QDate, QTextCharFormat> formats;  // as given; the control holds their descriptions
    bool followsFont{};       // the day fonts are the widget's own font
    bool isDayFontSet{};      // by the application or the property pages: no longer followed
    bool isDayNameFontSet{};
    bool isFollowingFont{};   // the fonts being changed are the widget's own font
    bool isFontFollowPending{};
    bool isDayColorSet{};
    bool isDayNameColorSet{};
    mutable std::optional<Hints> hints;
    bool paletteColors{};
    bool yearViewEnabled{};
    YearView* yearView{};  // made when first opened
    bool isSendingToYearView{};
    bool isYearViewKeyUsed{};  // the key sent to the year view did not come back up
    const QEvent* keyFromYearView{};  // the key the year view last received
};

CalendarWidget::CalendarWidget(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(*this))
{
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(d->focusChild());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    resize(kDesignedWidth, kDesignedHeight);
    // Names give way to shorter ones rather than being cut, and the band grows with its font.
    d->changeOptions([](bv::CalendarOptions& options) { options.FitText = true; });
    // A parent's direction and enabled state came before this object could hear of them.
    d->followLayoutDirection();
    d->followEnabled();
    d->followFont();
}

CalendarWidget::~CalendarWidget()
{
    // The form and its control go before the signals of this object stop working. The focus
    // events their deletion sends are not watched: the control is gone before its widgets.
    delete std::exchange(d->form, nullptr);
}

QDate CalendarWidget::date() const { return d->hasDate ? d->controlDate() : QDate(); }

bool CalendarWidget::hasDate() const { return d->hasDate; }

void CalendarWidget::setDate(const QDate& date)
{
    if (!date.isValid()) {
        if (d->hasDate) {
            const QDate previous = d->controlDate();
            d->hasDate = false;
            const QPointer<CalendarWidget> alive(this);  // a handler may delete the widget
            d->showSelection(false);
            if (alive) emit dateChanged(QDate(), previous);
            if (alive) d->announceHasDate();
        }
        return;
    }
    if (!bv::IsInControlRange(date)) {
        return;
    }
    d->change([&] { d->calendar->LetValue(bv::SerialOfDate(date)); });
}

QDate CalendarWidget::storedDateShown(const QDate& date) const
{
    return bv::IsInControlRange(date) && date >= minimumDate() && date <= maximumDate() ? date : QDate();
}

void CalendarWidget::showStoredDate(const QDate& date)
{
    if (!storedDateShown(date).isValid()) {
        setDate(QDate());
        return;
    }
    const QPointer<CalendarWidget> alive(this);  // a handler of dateChanged may delete the widget
    d->isShowingStoredDate = true;
    d->change([&] { d->calendar->LetValue(bv::SerialOfDate(date)); });
    if (alive) d->isShowingStoredDate = false;
}

void CalendarWidget::showStoredRange(const QDate& start, const QDate& end)
{
    const QPointer<CalendarWidget> alive(this);  // a handler of a signal may delete the widget
    if (storedDateShown(start).isValid()) showStoredDate(start);
    if (!alive) return;
    d->isShowingStoredRange = true;
    const QDate shownEnd = storedDateShown(end);
    if (!storedDateShown(start).isValid()) {
        clearSelection();
    } else if (!shownEnd.isValid()) {
        setRangeStart(QDate());  // nothing of the row shown before stays picked
        if (alive) setRangeStart(start);
    } else if (!setSelectedRange(start, shownEnd) && alive) {
        clearSelection();
    }
    if (alive) d->isShowingStoredRange = false;
}

CalendarWidget::FirstDayOfWeek CalendarWidget::firstDayOfWeek() const
{
    return static_cast<FirstDayOfWeek>(d->calendar->StartOfWeek());
}

void CalendarWidget::setFirstDayOfWeek(FirstDayOfWeek day)
{
    d->change([&] { d->calendar->LetStartOfWeek(static_cast<int32_t>(day)); });
}

CalendarWidget::DayNameFormat CalendarWidget::dayNameFormat() const
{
    return static_cast<DayNameFormat>(d->calendar->DayNameFormat());
}

void CalendarWidget::setDayNameFormat(DayNameFormat format)
{
    d->change([&] { d->calendar->LetDayNameFormat(static_cast<int32_t>(format)); });
}

QFont CalendarWidget::dayFont() const { return bv::QFontOfFontObject(d->calendar->DayFont()); }

void CalendarWidget::setDayFont(const QFont& font)
{
    d->isDayFontSet = true;
    d->change([&] { d->calendar->SetDayFont(bv::FontObjectOf(font)); });
}

QFont CalendarWidget::dayNameFont() const { return bv::QFontOfFontObject(d->calendar->DayNameFont()); }

void CalendarWidget::setDayNameFont(const QFont& font)
{
    d->isDayNameFontSet = true;
    d->change([&] { d->calendar->SetDayNameFont(bv::FontObjectOf(font)); });
}

QColor CalendarWidget::dayColor() const { return bv::QColorOfOleColor(d->calendar->DayColor()); }

void CalendarWidget::setDayColor(const QColor& color)
{
    if (color.isValid()) {
        // Set, the color wins over the palette's text; the change is the last thing done here,
        // since a handler of its signal may delete the widget.
        d->isDayColorSet = true;
        d->applyPaletteLook();
        const QColor rgb = color.toRgb();
        d->change([&] { d->calendar->LetDayColor(bv::Rgb(rgb.red(), rgb.green(), rgb.blue())); });
    }
}

QColor CalendarWidget::dayNameColor() const { return bv::QColorOfOleColor(d->calendar->DayNameColor()); }

void CalendarWidget::setDayNameColor(const QColor& color)
{
    if (color.isValid()) {
        // Set, the color wins over the palette's text; the change is the last thing done here,
        // since a handler of its signal may delete the widget.
        d->isDayNameColorSet = true;
        d->applyPaletteLook();
        const QColor rgb = color.toRgb();
        d->change([&] { d->calendar->LetDayNameColor(bv::Rgb(rgb.red(), rgb.green(), rgb.blue())); });
    }
}

bool CalendarWidget::navigationButtonsShown() const { return d->calendar->ShowIterrationButtons() != 0; }

void CalendarWidget::setNavigationButtonsShown(bool shown)
{
    d->change([&] { d->calendar->LetShowIterrationButtons(bv::ToVariantBool(shown)); });
}

bool CalendarWidget::isMonthReadOnly() const { return d->calendar->MonthReadOnly() != 0; }

void CalendarWidget::setMonthReadOnly(bool readOnly)
{
    // The control shows the month as text only once it repaints, unless a handler of the change
    // deleted the widget.
    const QPointer<CalendarWidget> alive(this);
    d->change([&] { d->calendar->LetMonthReadOnly(bv::ToVariantBool(readOnly)); });
    if (alive) d->change([&] { d->calendar->Refresh(); });
}

bool CalendarWidget::isYearReadOnly() const { return d->calendar->YearReadOnly() != 0; }

void CalendarWidget::setYearReadOnly(bool readOnly)
{
    const QPointer<CalendarWidget> alive(this);
    d->change([&] { d->calendar->LetYearReadOnly(bv::ToVariantBool(readOnly)); });
    if (alive) d->change([&] { d->calendar->Refresh(); });
}

bool CalendarWidget::isLocked() const { return d->calendar->Locked() != 0; }

void CalendarWidget::setLocked(bool locked)
{
    d->change([&] { d->calendar->LetLocked(bv::ToVariantBool(locked)); });
}

bool CalendarWidget::paletteColors() const { return d->paletteColors; }

bool CalendarWidget::isNavigationBarVisible() const { return !d->calendar->Options().NavigationBarHidden; }

void CalendarWidget::setNavigationBarVisible(bool visible)
{
    d->changeOptions([&](bv::CalendarOptions& options) { options.NavigationBarHidden = !visible; });
}

bool CalendarWidget::isYearViewEnabled() const { return d->yearViewEnabled; }

void CalendarWidget::setYearViewEnabled(bool enabled)
{
    if (enabled == d->yearViewEnabled) return;
    d->yearViewEnabled = enabled;
    if (!enabled && d->yearView) d->yearView->close();
    emit yearViewEnabledChanged(enabled);
}

int CalendarWidget::yearShown() const { return d->calendar->ShownMonth(0).year; }

int CalendarWidget::monthShown() const { return d->calendar->ShownMonth(0).month; }

QSize CalendarWidget::monthsShown() const
{
    const bv::CalendarOptions& options = d->calendar->Options();
    return {options.MonthColumns, options.MonthRows};
}

void CalendarWidget::setMonthsShown(const QSize& months)
{
    d->changeOptions([&](bv::CalendarOptions& options) {
        options.MonthColumns = months.width();
        options.MonthRows = months.height();
    });
}

void CalendarWidget::showNextMonth()
{
    d->change([&] { d->calendar->StepMonths(1); });
}

void CalendarWidget::showPreviousMonth()
{
    d->change([&] { d->calendar->StepMonths(-1); });
}

void CalendarWidget::showNextYear()
{
    d->change([&] { d->calendar->StepMonths(12); });
}

void CalendarWidget::showPreviousYear()
{
    d->change([&] { d->calendar->StepMonths(-12); });
}

void CalendarWidget::showToday()
{
    const bv::DateServices& dates = d->form->dates();
    const double today = dates.Today();
    d->change([&] { d->calendar->ShowMonth(dates.MonthOf(today), dates.YearOf(today)); });
}

void CalendarWidget::showSelectedDate() {}

void CalendarWidget::setCurrentPage(int year, int month)
{
    d->change([&] { d->calendar->ShowMonth(month, year); });
}

void CalendarWidget::setPaletteColors(bool on)
{
    if (on == d->paletteColors) {
        return;
    }
    d->paletteColors = on;
    d->applyPalette();
    emit paletteColorsChanged(on);
}

bool CalendarWidget::dayBold(int day) const
{
    try {
        return d->calendar->DayBold(day) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

void CalendarWidget::setDayBold(int day, bool bold)
{
    d->change([&] { d->calendar->LetDayBold(day, bv::ToVariantBool(bold)); });
}

bool CalendarWidget::dayItalic(int day) const
{
    try {
        return d->calendar->DayItalic(day) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

void CalendarWidget::setDayItalic(int day, bool italic)
{
    d->change([&] { d->calendar->LetDayItalic(day, bv::ToVariantBool(italic)); });
}

void CalendarWidget::refresh()
{
    d->change([&] {
        if (d->calendar->State().DayFilter)
            d->calendar->DateFilterChanged();
        else
            d->calendar->Refresh();
    });
}

void CalendarWidget::setDateFilter(std::function<bool(QDate)> filter)
{
    bv::DateFilter rule;
    if (filter) {
        rule = [filter = std::move(filter)](double date) {
            try {
                return filter(bv::DateOfSerial(date));
            } catch (...) {
                return true;
            }
        };
    }
    d->change([&] { d->calendar->SetDateFilter(std::move(rule)); });
}

bool CalendarWidget::pageKeysMoveMonths() const { return d->calendar->Options().PageKeysMoveMonths; }

void CalendarWidget::setPageKeysMoveMonths(bool on)
{
    d->changeOptions([&](bv::CalendarOptions& options) { options.PageKeysMoveMonths = on; });
}

QDate CalendarWidget::minimumDate() const { return bv::DateOfSerial(d->calendar->Options().MinimumDate); }

void CalendarWidget::setMinimumDate(const QDate& date)
{
    if (!date.isValid()) return;
    d->changeOptions([&](bv::CalendarOptions& options) {
        options.MinimumDate = bv::ControlBoundOf(date);
        options.MaximumDate = std::max(options.MaximumDate, options.MinimumDate);
    });
}

QDate CalendarWidget::maximumDate() const { return bv::DateOfSerial(d->calendar->Options().MaximumDate); }

void CalendarWidget::setMaximumDate(const QDate& date)
{
    if (!date.isValid()) return;
    d->changeOptions([&](bv::CalendarOptions& options) {
        options.MaximumDate = bv::ControlBoundOf(date);
        options.MinimumDate = std::min(options.MinimumDate, options.MaximumDate);
    });
}

void CalendarWidget::setDateRange(const QDate& minimum, const QDate& maximum)
{
    if (!minimum.isValid() || !maximum.isValid()) return;
    d->changeOptions([&](bv::CalendarOptions& options) {
        options.MinimumDate = bv::ControlBoundOf(minimum);
        options.MaximumDate = std::max(bv::ControlBoundOf(maximum), options.MinimumDate);
    });
}

bool CalendarWidget::isTodayMarked() const { return d->calendar->Options().TodayMarked; }

void CalendarWidget::setTodayMarked(bool marked)
{
    d->changeOptions([&](bv::CalendarOptions& options) { options.TodayMarked = marked; });
}

namespace {

int8_t OnOff(const QTextCharFormat& format, QTextFormat::Property property, bool on)
{
    if (!format.hasProperty(property)) return 0;
    return on ? 1 : -1;
}

bv::DateLook LookOf(const QTextCharFormat& format)
{
    bv::DateLook look;
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        look.HasForeground = true;
        look.Foreground = bv::RgbOfQColor(format.foreground().color());
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush) {
        look.HasBackground = true;
        look.Background = bv::RgbOfQColor(format.background().color());
    }
    look.Bold = OnOff(format, QTextFormat::FontWeight, format.fontWeight() > QFont::Medium);
    look.Italic = OnOff(format, QTextFormat::FontItalic, format.fontItalic());
    look.Underline = format.hasProperty(QTextFormat::TextUnderlineStyle)
                         ? OnOff(format, QTextFormat::TextUnderlineStyle, format.fontUnderline())
                         : OnOff(format, QTextFormat::FontUnderline, format.fontUnderline());
    // A screen reader says the format's tooltip after the date.
    look.Description = format.toolTip().toStdString();
    return look;
}

}  // namespace

// One date at a time, so that a call costs the same however many dates are marked. No property
// of the widget follows the marked dates, so there is nothing to announce.
void CalendarWidget::setDateTextFormat(const QDate& date, const QTextCharFormat& format)
{
    if (!date.isValid()) {
        d->formats.clear();
        d->changeOptions([](bv::CalendarOptions& options) { options.DateLooks.clear(); });
        return;
    }
    if (!bv::IsInControlRange(date)) {
        return;
    }
    const auto serial = static_cast<int32_t>(bv::SerialOfDate(date));
    if (format.properties().isEmpty()) {
        d->formats.remove(date);
        d->calendar->SetDateLook(serial, nullptr);
    } else {
        d->formats.insert(date, format);
        const bv::DateLook look = LookOf(format);
        d->calendar->SetDateLook(serial, &look);
    }
}

bool CalendarWidget::weekNumbersShown() const { return d->calendar->Options().WeekNumbersShown; }

void CalendarWidget::setWeekNumbersShown(bool shown)
{
    d->changeOptions([&](bv::CalendarOptions& options) { options.WeekNumbersShown = shown; });
}

CalendarWidget::WeekNumbering CalendarWidget::weekNumbering() const
{
    return static_cast<WeekNumbering>(d->calendar->Options().WeekNumbers);
}

void CalendarWidget::setWeekNumbering(WeekNumbering rule)
{
    if (rule != Iso8601 && rule != Locale) {
        return;
    }
    d->changeOptions([&](bv::CalendarOptions& options) { options.WeekNumbers = static_cast<bv::WeekNumberRule>(rule); });
}

QTextCharFormat CalendarWidget::dateTextFormat(const QDate& date) const { return d->formats.value(date); }

QMap<QDate, QTextCharFormat> CalendarWidget::dateTextFormat() const { return d->formats; }

CalendarWidget::SelectionMode CalendarWidget::selectionMode() const
{
    return static_cast<SelectionMode>(d->calendar->Options().Selection);
}

void CalendarWidget::setSelectionMode(SelectionMode mode)
{
    if (mode < SingleDate || mode > Week) return;
    d->changeOptions([&](bv::CalendarOptions& options) { options.Selection = static_cast<bv::SelectionMode>(mode); });
}

int CalendarWidget::maximumRangeLength() const { return d->calendar->Options().MaximumRangeLength; }

void CalendarWidget::setMaximumRangeLength(int days)
{
    d->changeOptions([&](bv::CalendarOptions& options) { options.MaximumRangeLength = std::max(days, 0); });
}

QPair<QDate, QDate> CalendarWidget::selectedRange() const { return bv::SelectedRangeOf(*d->calendar); }

bool CalendarWidget::setSelectedRange(const QDate& start, const QDate& end)
{
    bool taken = false;
    d->change([&] { taken = bv::SelectRangeOf(*d->calendar, start, end); });
    return taken;
}

QDate CalendarWidget::rangeStart() const { return selectedRange().first; }

QDate CalendarWidget::rangeEnd() const { return bv::RangeEndOf(*d->calendar); }

void CalendarWidget::setRangeStart(const QDate& start)
{
    d->change([&] { bv::SetRangeStartOf(*d->calendar, start); });
}

void CalendarWidget::setRangeEnd(const QDate& end)
{
    d->change([&] { bv::SetRangeEndOf(*d->calendar, end); });
}

QList<QDate> CalendarWidget::selectedDates() const
{
    if (selectionMode() == SingleDate) return d->hasDate ? QList<QDate>{d->controlDate()} : QList<QDate>{};
    return bv::PickedDaysOf(*d->calendar);
}

bool CalendarWidget::setSelectedDates(const QList<QDate>& dates)
{
    bool taken = false;
    d->change([&] { taken = bv::SelectDatesOf(*d->calendar, dates); });
    return taken;
}

void CalendarWidget::clearSelection()
{
    d->change([&] { d->calendar->ClearSelection(); });
}

CalendarWidget::HitResult CalendarWidget::hitTest(QPoint point) const
{
    if (!rect().contains(point)) {
        return {};
    }
    d->followSize();
    bv::Calendar::PointHit hit;
    try {
        hit = d->calendar->HitAt(point.x(), point.y());
    } catch (const std::exception&) {
        return {};
    }
    const bv::YearMonthDay shown = d->calendar->ShownMonth(hit.MonthIndex);
    const QDate month = shown.month != 0 ? QDate(shown.year, shown.month, 1) : QDate();
    if (hit.IsWeekNumber) return {Area::WeekNumbers, bv::DateOfSerial(hit.Date), month};
    switch (hit.Area) {
    case bv::HitArea::Navigation: return {Area::Navigation, {}, month};
    case bv::HitArea::DayNames: return {Area::DayNames, {}, month};
    case bv::HitArea::Dates: return {Area::Dates, bv::DateOfSerial(hit.Date), month};
    case bv::HitArea::Unknown: break;
    }
    return {Area::Unknown, {}, month};
}

void CalendarWidget::showPropertyPages() { showPropertyPages(this); }

void CalendarWidget::showPropertyPages(QWidget* dialogParent)
{
    bv::PropertyPageFrame frame(d->host->name(), {d->object->Dispatch()}, d->form->dates(), dialogParent);
    frame.exec();
}

QWidget* CalendarWidget::controlWindow() const { return d->host->siteWidget(); }

QIcon CalendarWidget::calendarIcon() { return QIcon(QPixmap::fromImage(bv::ImageOfPicture(bv::AboutIconPicture()))); }

QSize CalendarWidget::sizeHint() const { return d->sizeHints().preferred; }

QSize CalendarWidget::minimumSizeHint() const { return d->sizeHints().minimum; }

void CalendarWidget::resizeEvent(QResizeEvent* event)
{
    d->followSize();
    if (d->isYearViewOpen()) d->yearView->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void CalendarWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && d->paletteColors) {
        d->applyPalette();
    }
    if (event->type() == QEvent::LayoutDirectionChange) {
        d->followLayoutDirection();
    }
    if (event->type() == QEvent::LocaleChange) {
        d->followLocale();
    }
    if (event->type() == QEvent::EnabledChange) {
        d->followEnabled();
    }
    if (event->type() == QEvent::FontChange) {
        d->scheduleFontFollow();
    }
    QWidget::changeEvent(event);
}

// Keys sent to the widget itself (not through its focus proxy) reach the control's focus box; what
// the box leaves unhandled comes back up through its parents and stops here. Keys the keyboard
// gave the focus box come up here too, and go on to the parents without a second turn.
void CalendarWidget::keyPressEvent(QKeyEvent* event)
{
    // While the year view is open it takes the keys, as the focus box does otherwise: one it
    // leaves goes on to the parents once, whether the keyboard gave it to the view or a caller
    // sent it to this widget.
    if (d->isSendingToYearView) {
        d->isYearViewKeyUsed = false;
        event->accept();
        return;
    }
    if (d->isYearViewOpen()) {
        if (std::exchange(d->keyFromYearView, nullptr) == event) {
            event->ignore();  // up from the view, which the keyboard gave it to
            return;
        }
        const QPointer<CalendarWidget> alive(this);
        d->isSendingToYearView = true;
        d->isYearViewKeyUsed = true;
        QCoreApplication::sendEvent(d->yearView, event);
        if (!alive) return;  // a handler of the pick deleted the widget
        d->isSendingToYearView = false;
        d->keyFromYearView = nullptr;
        event->setAccepted(d->isYearViewKeyUsed);
        return;
    }
    d->forwardKey(event);
}

void CalendarWidget::keyReleaseEvent(QKeyEvent* event) { d->forwardKey(event); }

bool CalendarWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!d->form) {
        return QWidget::eventFilter(watched, event);
    }
    const QEvent::Type type = event->type();
    if (watched == d->yearView && type == QEvent::KeyPress) {
        d->keyFromYearView = event;
        return QWidget::eventFilter(watched, event);
    }
    if (watched == d->form) {
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            d->keyFromForm = event;
        }
    } else if (d->yearViewEnabled && type == QEvent::KeyPress && watched == d->focusChild()
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up
               && static_cast<QKeyEvent*>(event)->modifiers() == Qt::ControlModifier) {
        d->openYearView();
        return true;
    } else if (d->yearViewEnabled && type == QEvent::MouseButtonPress && watched == d->host->siteWidget()
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
               && d->isInTitleArea(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        d->openYearView();
        return true;
    } else if (watched == d->host->siteWidget() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        d->lastPress = static_cast<QMouseEvent*>(event)->position().toPoint();
        d->pressedDate = d->pickableDateAt(d->lastPress);
    } else if (watched == d->host->siteWidget() && (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        // A drag spans a range; the control asks the veto and repaints as for any pick.
        bv::PassDragEvent(*d->calendar, *static_cast<QMouseEvent*>(event));
    } else if (type == QEvent::FocusOut && watched != d->host->siteWidget()) {
        d->forwardFocusLeaving(static_cast<QFocusEvent*>(event)->reason());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace brookvale
