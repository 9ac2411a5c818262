// The Appearance page in the real container: calendars made by the class factory and sited on a
// form, the page made by its class object and sited on the container's page site, driven with
// clicks on the real check boxes and keys on the real lists. Then the property-page frame: its
// tabs, and OK, Cancel and Apply with the Apply button following the pages' changed flags.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "automation_fixture.h"
#include "host/property_page.h"
#include "host/qt/color_page.h"
#include "host/qt/font_page.h"
#include "host/qt/page_site.h"
#include "host/qt/property_page_frame.h"
#include "host/qt/sited_object.h"
#include "platform/std_font.h"

namespace bv::test {
namespace {

// The five settings of the page, as the calendar holds them.
struct Settings {
    // The initial values are those of a new calendar, so a default Settings can be written to
    // bring one back to its starting state.
    bool monthReadOnly = false;
    bool yearReadOnly = false;
    bool showButtons = true;
    int32_t dayNameFormat = 1;
    int32_t startOfWeek = 0;
    // Compares all five fields, so a setting changed by mistake fails a test that was about
    // another one.
    bool operator==(const Settings&) const = default;
};

// Lets a failed comparison print the five values by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Settings& s)
{
    return out << "{MonthRO " << s.monthReadOnly << ", YearRO " << s.yearReadOnly << ", Buttons " << s.showButtons
               << ", Format " << s.dayNameFormat << ", Start " << s.startOfWeek << "}";
}

Variant Get(IDispatch& object, int32_t dispid)
{
    // A failing get is recorded and the test goes on with whatever result came back, since a
    // function that returns a value cannot use a stopping assertion.
    Invoked got = InvokeMember(object, dispid, kDispatchPropertyGet);
    EXPECT_EQ(got.hr, S_OK) << "get " << dispid;
    return got.result;
}

void Let(IDispatch& object, int32_t dispid, Variant value)
{
    EXPECT_EQ(InvokeMember(object, dispid, kDispatchPropertyPut, {std::move(value)}).hr, S_OK) << "let " << dispid;
}

Settings Read(IDispatch& calendar)
{
    // Filled by position, so the order here has to follow the order of the fields in Settings.
    return {IsTrue(Get(calendar, kDispMonthReadOnly)), IsTrue(Get(calendar, kDispYearReadOnly)),
            IsTrue(Get(calendar, kDispShowIterrationButtons)), ToI4(Get(calendar, kDispDayNameFormat)),
            ToI4(Get(calendar, kDispStartOfWeek))};
}

void Write(IDispatch& calendar, const Settings& s)
{
    // Goes through the calendar's own dispatch interface and not through the page, so an open page
    // keeps showing what it loaded before.
    Let(calendar, kDispMonthReadOnly, Variant::Bool(s.monthReadOnly));
    Let(calendar, kDispYearReadOnly, Variant::Bool(s.yearReadOnly));
    Let(calendar, kDispShowIterrationButtons, Variant::Bool(s.showButtons));
    Let(calendar, kDispDayNameFormat, s.dayNameFormat);
    Let(calendar, kDispStartOfWeek, s.startOfWeek);
}

// A user's click on the box of a check box.
void ClickBox(QWidget* widget)
{
    // The cast gives null for a missing widget as well as for one of another kind. The assertion
    // leaves just this helper; the calling test goes on with the failure recorded.
    auto* box = qobject_cast<QCheckBox*>(widget);
    ASSERT_NE(box, nullptr);
    // Near the left edge, where the box itself is drawn, because a check box need not react to a
    // click beyond its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// A user's pick of an entry with the keys of a closed list: Home, then Down to the entry.
void PickEntry(QWidget* widget, int index)
{
    // The index has to exist in the list: Down stops at the last entry, and the loop ends on
    // reaching the index. From no selection, -1, the first Down gives entry 0; going from 4 to 2
    // takes Home and then Down twice.
    auto* list = qobject_cast<QComboBox*>(widget);
    ASSERT_NE(list, nullptr);
    if (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Home);
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), index);
}

// Calendars on a form of the container, each made by the library's class factory.
class CalendarForm {
public:
    CalendarForm()
    {
        form.dates().SetLocale(MakeLocale("en_US"));
        const double today = form.dates().MakeDate(1997, 2, 14);
        // The fixed day is captured by value, because the clock is called after the constructor's
        // variable is gone.
        form.dates().SetClock([today] { return today; });
    }

    IDispatch& Add(const std::string& name)
    {
        // Places the calendars side by side: the first at 8, the second at 248, the third at 488,
        // with 8 pixels between them at a width of 232.
        const int left = 8 + 240 * int(form.controls().size());
        ControlHost& host = form.addControl(name, SitedObject::Factory(CLSID_Calendar), 232, 176, left, 8);
        // The reference is good as long as the form, which holds the control; callers release
        // nothing.
        return *SitedObject::Of(host.control())->Dispatch();
    }

    FormWindow form;
};

class AppearancePage : public ::testing::Test {
protected:
    void SetUp() override { first = &calendars.Add("Calendar1"); }

    void TearDown() override { Close(); }

    // The host's order: the page leaves its site, goes, then the site goes.
    void Close()
    {
        // Without a page there is nothing to leave, so Close may run twice or before the first
        // Open, as it does in a test that opens a new page for each row.
        if (page) {
            page->SetPageSite(nullptr);
            page->Release();
            page = nullptr;
        }
        site.reset();
        dirtyChanges.clear();
    }

    // The page from its class object, sited on a page area of the size it asks for.
    void Open(std::vector<IDispatch*> selection)
    {
        IClassFactory* factory = nullptr;
        // Each step stops on failure because the next one uses the pointer or the size it
        // delivers. The assertions leave Open itself, though, and not the test that called it.
        ASSERT_EQ(DllGetClassObject(CLSID_ppAppearance, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&page)), S_OK);
        // The page holds its own count, so the factory can go as soon as it has made one.
        factory->Release();
        PropertyPageInfo info;
        ASSERT_EQ(page->GetPageInfo(&info), S_OK);
        site = std::make_unique<QtPageSite>(info.width, info.height, calendars.form.dates());
        site->onDirtyChanged = [this](bool isDirty) { dirtyChanges.push_back(isDirty); };
        site->onError = [this](HRESULT hr, const ExcepInfo&) { reported.push_back(hr); };
        // The selection has to be there before Load, which takes the objects from the site. Open
        // itself loads nothing, so a test can look at the page before it has seen a calendar.
        site->setSelection(selection);
        ASSERT_EQ(page->SetPageSite(site.get()), S_OK);
        site->show();
    }

    HRESULT Load()
    {
        // Kept in a variable so that the array stays alive while SetObjects reads through its data
        // pointer.
        const std::vector<IDispatch*> selection = site->SelectedObjects();
        return page->SetObjects(uint32_t(selection.size()), selection.data());
    }

    void OpenAndLoad(std::vector<IDispatch*> selection)
    {
        Open(std::move(selection));
        ASSERT_EQ(Load(), S_OK);
    }

    IDispatch& Preview() { return *SitedObject::Of(site->nestedControl("calPreview")->control())->Dispatch(); }
    QImage PreviewImage() { return site->nestedControl("calPreview")->windowImage(); }
    QWidget* Part(const char* name) { return site->qtWidget(name); }
    QComboBox* List(const char* name) { return qobject_cast<QComboBox*>(Part(name)); }
    QCheckBox* Box(const char* name) { return qobject_cast<QCheckBox*>(Part(name)); }
    // A clean page answers S_FALSE, which is a success code as well, so a mere test for success
    // would call every page dirty.
    bool IsDirty() { return page->IsPageDirty() == S_OK; }

    // Declared first and so destroyed last: the site uses the form's date services, and the page
    // works on calendars of this form.
    CalendarForm calendars;
    IDispatch* first = nullptr;
    // Owned by reference count and not by a smart pointer; Close gives back the one reference that
    // Open received.
    IPropertyPage* page = nullptr;
    std::unique_ptr<QtPageSite> site;
    std::vector<bool> dirtyChanges;
    // Errors that reached the site, kept apart from those the page returns to its caller.
    std::vector<HRESULT> reported;
};

TEST_F(AppearancePage, WidgetsStandWhereThePageWasDesigned)
{
    // Opened without a load, so the lists still show their starting state, which the last check
    // needs.
    Open({first});
    struct Row {
        const char* name;
        const char* parent;  // "" for the page area
        QRect place;
        QString caption;
    };
    // Places are relative to the parent named in the row. The empty captions of the two lists are
    // not compared: the text checks further down apply to frames and check boxes alone.
    const Row rows[] = {
        {"Frames(1)", "", {8, 8, 157, 89}, "Navigation"},
        {"chkMonthRO", "Frames(1)", {12, 20, 113, 13}, "Month Read-Only"},
        {"chkYearRO", "Frames(1)", {12, 42, 113, 13}, "Year Read-Only"},
        {"chkShowIterration", "Frames(1)", {12, 64, 133, 13}, "Show Iterration Buttons"},
        {"Frames(0)", "", {8, 104, 157, 113}, "Days of Week"},
        {"cbxDayFormat", "Frames(0)", {8, 36, 141, 21}, ""},
        {"cbxStartOfWeek", "Frames(0)", {8, 84, 141, 21}, ""},
        {"Frames(2)", "", {176, 8, 241, 209}, "Preview"},
    };
    for (const Row& row : rows) {
        QWidget* part = Part(row.name);
        ASSERT_NE(part, nullptr) << row.name;
        // The page's own coordinates are as designed; what Qt shows is fitted to our fonts (below).
        const Widget* placed = site->widget(row.name);
        ASSERT_NE(placed, nullptr) << row.name;
        EXPECT_EQ(QRectF(placed->Left(), placed->Top(), placed->Width(), placed->Height()), QRectF(row.place))
            << row.name;
        // The first character tells an empty name from a frame's: a part without a named parent
        // belongs to the site itself.
        EXPECT_EQ(part->parentWidget(), *row.parent ? Part(row.parent) : site.get()) << row.name;
        if (auto* frame = qobject_cast<QGroupBox*>(part)) {
            EXPECT_EQ(frame->title(), row.caption);
        }
        if (auto* box = qobject_cast<QCheckBox*>(part)) {
            EXPECT_EQ(box->text(), row.caption);
        }
    }
    EXPECT_EQ(Part("calPreview")->parentWidget(), Part("Frames(2)"));
    EXPECT_EQ(Part("calPreview")->size(), QSize(217, 185));
    // The area asked for holds both columns: the preview ends at 176 + 241 = 417, which leaves 8
    // to the right.
    EXPECT_EQ(site->AreaWidth(), 425);
    EXPECT_EQ(site->AreaHeight(), 227);
    // Labels are as large as their text, from their designed corner.
    for (const auto& [name, corner, text] : {std::tuple{"Labels(1)", QPoint(8, 20), "Day Name Format:"},
                                             std::tuple{"Labels(0)", QPoint(8, 68), "Start Of Week:"}}) {
        auto* label = qobject_cast<QLabel*>(Part(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->parentWidget(), Part("Frames(0)"));
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->geometry(), QRect(corner, label->sizeHint())) << name;
        EXPECT_EQ(QPointF(site->widget(name)->Left(), site->widget(name)->Top()), QPointF(corner)) << name;
    }
    auto* formats = static_cast<DropDownList*>(site->widget("cbxDayFormat"));
    ASSERT_EQ(formats->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(formats->ItemText(i), (std::vector<std::string>{"Short", "Medium", "Long"}[i]));
        // The item data is the day-name format itself, 0 to 2, so position and stored value agree.
        EXPECT_EQ(formats->ItemData(i), i);
    }
    EXPECT_EQ(formats->ListIndex(), -1) << "a list starts with no selection";
}

// Every label, box and list shows whole, inside its frame's border and below its caption, in our
// fonts at any device pixel ratio (CTest runs this again at 2): where a text needs more room than
// its designed place gives, the frame grows, the frame in its column with it, and what stands
// beside it moves over; where nothing needs more room, everything stands where it was designed.
TEST_F(AppearancePage, EveryLabelAndBoxShowsWholeInsideItsFrame)
{
    Open({first});
    ASSERT_EQ(Load(), S_OK);
    std::vector<QGroupBox*> frames;
    // The order matters below: the first two share the left column, the third is the preview
    // beside them.
    for (const char* name : {"Frames(1)", "Frames(0)", "Frames(2)"}) frames.push_back(qobject_cast<QGroupBox*>(Part(name)));
    for (QGroupBox* frame : frames) {
        ASSERT_NE(frame, nullptr);
        SCOPED_TRACE(frame->objectName().toStdString());
        EXPECT_TRUE(site->rect().contains(frame->geometry()));
        EXPECT_LE(frame->fontMetrics().horizontalAdvance(frame->title()), frame->contentsRect().width());
        // A frame that widens or deepens for its text must push the others away and not cover
        // them.
        for (QGroupBox* other : frames) {
            if (other != frame) {
                EXPECT_FALSE(frame->geometry().intersects(other->geometry())) << other->objectName().toStdString();
            }
        }
        // Direct children alone, because geometry is relative to the parent and that of deeper
        // widgets could not be compared with this frame's rectangle.
        for (QWidget* part : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            SCOPED_TRACE(part->objectName().toStdString());
            EXPECT_TRUE(frame->contentsRect().contains(part->geometry()))
                << "at " << part->x() << "," << part->y() << " " << part->width() << "x" << part->height();
            // The preview's form shows a calendar at a set size and not a text, so its size hint
            // is no lower limit.
            if (part->objectName() != "calPreviewForm") {
                EXPECT_GE(part->width(), part->sizeHint().width());
                EXPECT_GE(part->height(), part->sizeHint().height());
            }
        }
    }
    // The frames of the left column stay one width; the preview stands right of them.
    EXPECT_EQ(frames[0]->width(), frames[1]->width());
    // By design the left column ends at 165 and the preview starts at 176, so 11 pixels have to
    // remain however wide the column grew.
    EXPECT_EQ(frames[2]->x() - (frames[0]->x() + frames[0]->width()), 176 - (8 + 157)) << "the designed gap";
    EXPECT_GE(site->width(), 425);
    EXPECT_GE(site->height(), 227);
    EXPECT_EQ(site->width() - (frames[2]->x() + frames[2]->width()), 425 - (176 + 241)) << "the designed margin";
}

TEST_F(AppearancePage, UseSystemIsShownAndMondayChosenBecomesTheFirstColumn)
{
    OpenAndLoad({first});
    EXPECT_EQ(List("cbxStartOfWeek")->currentIndex(), 0);
    EXPECT_EQ(List("cbxStartOfWeek")->currentText(), "Use System");
    const QImage before = PreviewImage();

    // The entry's position is the stored value: 0 uses the system's start, 1 is Sunday and 2
    // Monday.
    PickEntry(List("cbxStartOfWeek"), 2);
    EXPECT_EQ(List("cbxStartOfWeek")->currentText(), "Monday");
    EXPECT_EQ(ToI4(Get(Preview(), kDispStartOfWeek)), 2);
    EXPECT_NE(PreviewImage(), before) << "the preview repaints with Monday first";
    EXPECT_TRUE(IsDirty());
    EXPECT_EQ(ToI4(Get(*first, kDispStartOfWeek)), 0) << "nothing reaches the calendar before Apply";

    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(ToI4(Get(*first, kDispStartOfWeek)), 2);
    EXPECT_FALSE(IsDirty());
}

// After each input and after Apply, a window shows what a Refresh would show: a hidden list or box
// leaves its painted panel, a hidden pair of buttons a bar relaid and repainted across its width.
TEST_F(AppearancePage, ThePreviewAndTheAppliedCalendarShowWhatARefreshWouldShow)
{
    struct Row {
        const char* input;
        std::function<void()> change;
    };
    OpenAndLoad({first});
    ControlHost& calendarHost = *calendars.form.controls().front();
    ControlHost& previewHost = *site->nestedControl("calPreview");
    // The picture is taken before the refresh, and the question is whether the refresh changes
    // anything: a difference means that an earlier input left some part unpainted.
    const auto expectNothingStale = [](ControlHost& host, IDispatch& calendar, const char* what) {
        const QImage shown = host.windowImage();
        ASSERT_EQ(InvokeMember(calendar, kDispRefresh, kDispatchMethod).hr, S_OK);
        EXPECT_TRUE(shown == host.windowImage()) << what;
    };
    // The rows build on each other without a reset: the second hides the buttons while the month
    // list is already hidden, and the fourth brings them back with both read-only flags set.
    const Row rows[] = {
        {"Month Read-Only ticked", [&] { ClickBox(Part("chkMonthRO")); }},
        {"Show Iterration Buttons unticked", [&] { ClickBox(Part("chkShowIterration")); }},
        {"Year Read-Only ticked", [&] { ClickBox(Part("chkYearRO")); }},
        {"Show Iterration Buttons ticked again", [&] { ClickBox(Part("chkShowIterration")); }},
        {"Month Read-Only unticked", [&] { ClickBox(Part("chkMonthRO")); }},
        {"Long day names", [&] { PickEntry(List("cbxDayFormat"), 2); }},
        {"Monday first", [&] { PickEntry(List("cbxStartOfWeek"), 2); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        row.change();
        expectNothingStale(previewHost, Preview(), "the preview");
        ASSERT_EQ(page->Apply(), S_OK);
        expectNothingStale(calendarHost, *first, "the calendar after Apply");
    }
}

TEST_F(AppearancePage, NothingIsLeftToApplyRightAfterALoad)
{
    // Each value differs from a new calendar's, so a setting that the load skipped would show.
    const Settings stored{true, true, false, 2, 5};
    Write(*first, stored);
    OpenAndLoad({first});

    // Every input changed while loading, and said so...
    EXPECT_EQ(Box("chkMonthRO")->checkState(), Qt::Checked);
    EXPECT_EQ(Box("chkYearRO")->checkState(), Qt::Checked);
    EXPECT_EQ(Box("chkShowIterration")->checkState(), Qt::Unchecked);
    EXPECT_EQ(List("cbxDayFormat")->currentIndex(), 2);
    EXPECT_EQ(List("cbxStartOfWeek")->currentIndex(), 5);
    ASSERT_FALSE(dirtyChanges.empty());
    // Filling an input by program reports a change just as a user's hand does, so the page calls
    // itself dirty during the load and takes that back at its end.
    EXPECT_TRUE(dirtyChanges.front());
    // ...yet the load leaves the page unchanged.
    EXPECT_FALSE(IsDirty());
    EXPECT_FALSE(site->isDirty());

    // No input is marked: an Apply now writes nothing over what the calendar got since.
    const Settings since{false, false, true, 0, 3};
    // These values differ from the loaded ones in all five settings, so a single input wrongly
    // marked would show as one old value written back.
    Write(*first, since);
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(Read(*first), since);
}

TEST_F(AppearancePage, ApplyWritesOnlyTheInputsTheUserChanged)
{
    // One input changed on the page; meanwhile the other four settings change on the calendar
    // behind the page's back, and must survive the Apply.
    const Settings loaded;
    // What the inputs hold after an edit, of which a row uses one field: a tick turned over, or
    // entry 2 picked.
    const Settings edited{true, true, false, 2, 2};
    const Settings behind{true, true, false, 0, 5};
    struct Row {
        const char* input;
        int entry;  // for a list: the entry picked
        // Copies the one field the row is about, so the same table builds both the state before
        // the Apply and the state expected after it.
        void (*copy)(Settings& to, const Settings& from);
    };
    const Row rows[] = {
        {"chkMonthRO", 0, [](Settings& to, const Settings& from) { to.monthReadOnly = from.monthReadOnly; }},
        {"chkYearRO", 0, [](Settings& to, const Settings& from) { to.yearReadOnly = from.yearReadOnly; }},
        {"chkShowIterration", 0, [](Settings& to, const Settings& from) { to.showButtons = from.showButtons; }},
        {"cbxDayFormat", 2, [](Settings& to, const Settings& from) { to.dayNameFormat = from.dayNameFormat; }},
        {"cbxStartOfWeek", 2, [](Settings& to, const Settings& from) { to.startOfWeek = from.startOfWeek; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        // A new page for each row, since inputs edited on an open one stay marked and would be
        // written in later rows too.
        Close();
        Write(*first, loaded);
        OpenAndLoad({first});
        if (qobject_cast<QCheckBox*>(Part(row.input))) {
            ClickBox(Part(row.input));
        } else {
            PickEntry(Part(row.input), row.entry);
        }
        // The edited field goes back to its loaded value, so that its change can come from the
        // Apply alone. For cbxDayFormat the calendar holds format 1 beside start 5 and the three
        // flags taken from behind; picking entry 2 and applying must give format 2 and leave those
        // four as they are.
        Settings calendar = behind;
        row.copy(calendar, loaded);
        Write(*first, calendar);
        ASSERT_EQ(page->Apply(), S_OK);
        Settings expected = behind;
        row.copy(expected, edited);
        EXPECT_EQ(Read(*first), expected);
    }
}

TEST_F(AppearancePage, AGreyCheckBoxCountsAsTrue)
{
    const std::pair<const char*, int32_t> rows[] = {
        {"chkMonthRO", kDispMonthReadOnly},
        {"chkYearRO", kDispYearReadOnly},
        {"chkShowIterration", kDispShowIterrationButtons},
    };
    // All three flags start false, so a grey box that counted as unchecked would leave them so.
    Write(*first, Settings{false, false, false, 1, 0});
    OpenAndLoad({first});
    for (const auto& [name, dispid] : rows) {
        SCOPED_TRACE(name);
        // Set by program, because a click switches an ordinary check box between checked and
        // unchecked; 2 is the grey state.
        static_cast<CheckBox*>(site->widget(name))->SetValue(2);
        EXPECT_EQ(Box(name)->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(IsTrue(Get(Preview(), dispid)));
    }
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(Read(*first), (Settings{true, true, true, 1, 0}));
}

TEST_F(AppearancePage, OnlyTheFirstOfThreeSelectedCalendarsIsShownAndChanged)
{
    IDispatch& second = calendars.Add("Calendar2");
    IDispatch& third = calendars.Add("Calendar3");
    // Differs from the other two calendars in four settings, which shows whose values the page
    // took.
    const Settings firstOwn{true, false, true, 2, 0};
    const Settings othersOwn{false, false, false, 0, 3};
    Write(*first, firstOwn);
    Write(second, othersOwn);
    Write(third, othersOwn);
    OpenAndLoad({first, &second, &third});

    EXPECT_EQ(Box("chkMonthRO")->checkState(), Qt::Checked);
    EXPECT_EQ(Box("chkShowIterration")->checkState(), Qt::Checked);
    EXPECT_EQ(List("cbxDayFormat")->currentIndex(), 2);
    EXPECT_EQ(List("cbxStartOfWeek")->currentIndex(), 0);

    ClickBox(Part("chkYearRO"));
    PickEntry(Part("cbxStartOfWeek"), 2);
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(Read(*first), (Settings{true, true, true, 2, 2}));
    EXPECT_EQ(Read(second), othersOwn);
    EXPECT_EQ(Read(third), othersOwn);
}

TEST_F(AppearancePage, ThePreviewStaysOnOctober1997AndFollowsEachInputAtOnce)
{
    // A date far from the preview's, to show that the page carries over the settings and not the
    // date.
    Let(*first, kDispValue, Variant::Date(calendars.form.dates().MakeDate(2001, 3, 3)));
    OpenAndLoad({first});
    const auto shownDate = [this] {
        return std::vector<int32_t>{ToI4(Get(Preview(), kDispDay)), ToI4(Get(Preview(), kDispMonth)),
                                    ToI4(Get(Preview(), kDispYear))};
    };
    EXPECT_EQ(shownDate(), (std::vector<int32_t>{15, 10, 1997}));

    struct Row {
        const char* input;
        int entry;
        int32_t dispid;
        int32_t expected;  // as a Long; Booleans as -1 and 0
    };
    // The last row clicks the first box again, so the preview has to follow an input back as well
    // as forth.
    const Row rows[] = {
        {"chkMonthRO", 0, kDispMonthReadOnly, -1},
        {"chkYearRO", 0, kDispYearReadOnly, -1},
        {"chkShowIterration", 0, kDispShowIterrationButtons, 0},
        {"cbxDayFormat", 0, kDispDayNameFormat, 0},
        {"cbxStartOfWeek", 6, kDispStartOfWeek, 6},
        {"chkMonthRO", 0, kDispMonthReadOnly, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        if (qobject_cast<QCheckBox*>(Part(row.input))) {
            ClickBox(Part(row.input));
        } else {
            PickEntry(Part(row.input), row.entry);
        }
        EXPECT_EQ(ToI4(Get(Preview(), row.dispid)), row.expected);
    }
    EXPECT_EQ(shownDate(), (std::vector<int32_t>{15, 10, 1997}));
    EXPECT_EQ(ToR8(Get(*first, kDispValue)), calendars.form.dates().MakeDate(2001, 3, 3));
}

TEST_F(AppearancePage, EveryLoadLeavesExactlyEightStartOfWeekEntries)
{
    OpenAndLoad({first});
    PickEntry(Part("cbxStartOfWeek"), 4);
    // Loads into a page that is already filled: the entries have to be replaced, as adding them
    // again would give sixteen. The pick of entry 4 was not applied and is dropped.
    ASSERT_EQ(Load(), S_OK);
    QComboBox* list = List("cbxStartOfWeek");
    ASSERT_EQ(list->count(), 8);
    const QStringList expected{"Use System", "Sunday",   "Monday", "Tuesday",
                               "Wednesday",  "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list->itemText(i), expected[i]);
    }
    EXPECT_EQ(list->currentIndex(), 0) << "the reload shows the calendar's value again";
    EXPECT_FALSE(IsDirty());
}

TEST_F(AppearancePage, AFirstObjectThatIsNoCalendarIsAnErrorAndChangesNothing)
{
    Write(*first, Settings{true, false, true, 2, 4});
    OpenAndLoad({first});
    IDispatch* notCalendar = nullptr;
    IClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_ppAppearance, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // Another instance of the page's own class serves as an object that has IDispatch but is no
    // Calendar.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&notCalendar)), S_OK);
    factory->Release();

    // The real calendar in second place must not rescue the call, because the page works on the
    // first object.
    IDispatch* const selection[] = {notCalendar, first};
    EXPECT_EQ(page->SetObjects(2, selection), E_NOINTERFACE);
    ExcepInfo error;
    EXPECT_EQ(page->GetErrorInfo(&error), S_OK);
    EXPECT_FALSE(error.description.empty());
    // An empty selection is no error and no change either.
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);

    // Still the values of the earlier load: neither the refused selection nor the empty one
    // touched an input.
    EXPECT_EQ(Box("chkMonthRO")->checkState(), Qt::Checked);
    EXPECT_EQ(List("cbxDayFormat")->currentIndex(), 2);
    EXPECT_EQ(List("cbxStartOfWeek")->currentIndex(), 4);
    EXPECT_EQ(List("cbxStartOfWeek")->count(), 8);
    EXPECT_FALSE(IsDirty());
    notCalendar->Release();
}

// A selected object that answers as a Calendar but holds what a real one cannot, or refuses a
// property: what the container cannot produce with a real calendar.
class OddCalendar final : public IDispatch {
public:
    // Holds the properties by dispatch identifier. A get for one that is not stored throws, so a
    // test has to fill in whatever the page reads.
    std::map<int32_t, Variant> values;
    // A put of this property is refused; with 0 all five settings of the page go through.
    int32_t refusedDispid = 0;
    // Accepted puts in their order; a refused one returns before it is recorded.
    std::vector<int32_t> puts;

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        // Answering to IID__Calendar makes the page take this object for a calendar. The pointer
        // given is the plain IDispatch, since the members are reached through Invoke.
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID__Calendar) return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    // The counts are constants because the fixture owns the object and no Release may delete it.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, uint32_t, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, const char* const*, uint32_t, uint32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT Invoke(int32_t dispid, const IID&, uint32_t, uint16_t flags, DispParams* params, Variant* result,
                   ExcepInfo* excepInfo, uint32_t*) override
    {
        if (flags & kDispatchPropertyGet) {
            *result = values.at(dispid);
            return S_OK;
        }
        if (dispid == refusedDispid) {
            *excepInfo = ExcepInfo{Hr(0x80040003), "Tarnwick", "refused"};
            return DISP_E_EXCEPTION;
        }
        puts.push_back(dispid);
        // A property put brings its new value as the first argument.
        values[dispid] = params->args[0];
        return S_OK;
    }
};

class AppearancePageFailures : public AppearancePage {
protected:
    void SetUp() override
    {
        AppearancePage::SetUp();
        // All five differ from a new calendar's values, so an input or preview setting that a load
        // step reached can be told from one it did not.
        odd.values = {{kDispMonthReadOnly, Variant::Bool(true)},   {kDispYearReadOnly, Variant::Bool(true)},
                      {kDispShowIterrationButtons, Variant::Bool(false)}, {kDispDayNameFormat, int32_t{0}},
                      {kDispStartOfWeek, int32_t{3}}};
    }
    // Destroyed after TearDown has closed the page, so the page lets go of it while it still
    // exists.
    OddCalendar odd;
};

TEST_F(AppearancePageFailures, ALoadStopsAtTheFirstFailingStepAndKeepsWhatItDid)
{
    // The list has the indices 0 to 7, so 9 makes the start of week fail after the other settings
    // were taken.
    odd.values[kDispStartOfWeek] = int32_t{9};
    Open({&odd});
    const HRESULT hr = Load();
    EXPECT_EQ(hr, Hr(0x800A017C)) << "the list refuses index 9 as an invalid property value";
    EXPECT_EQ(Box("chkMonthRO")->checkState(), Qt::Checked);
    EXPECT_EQ(Box("chkShowIterration")->checkState(), Qt::Unchecked);
    EXPECT_EQ(List("cbxDayFormat")->currentIndex(), 0);
    EXPECT_FALSE(IsTrue(Get(Preview(), kDispShowIterrationButtons)));
    EXPECT_EQ(ToI4(Get(Preview(), kDispDayNameFormat)), 0);
    // The inputs marked the page as changed while they were filled, and the end of the load, which
    // takes that back, was not reached.
    EXPECT_TRUE(IsDirty()) << "steps 7 and 8 never ran";
}

TEST_F(AppearancePageFailures, ApplyWritesInItsOrderAndReturnsTheFirstRefusal)
{
    Open({&odd});
    ASSERT_EQ(Load(), S_OK);
    // Edited in a mixed order, so the order found in puts is the one Apply keeps and not that of
    // the clicks.
    ClickBox(Part("chkShowIterration"));
    PickEntry(Part("cbxStartOfWeek"), 1);
    ClickBox(Part("chkMonthRO"));
    PickEntry(Part("cbxDayFormat"), 2);
    ClickBox(Part("chkYearRO"));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(odd.puts, (std::vector<int32_t>{kDispMonthReadOnly, kDispYearReadOnly, kDispShowIterrationButtons,
                                              kDispDayNameFormat, kDispStartOfWeek}));

    odd.puts.clear();
    odd.refusedDispid = kDispDayNameFormat;
    // One input is clicked again, yet the puts expected below also name the other two flags:
    // inputs edited earlier stay marked after a successful Apply and are written once more. The
    // refusal at the day-name format then ends the Apply before the start of week.
    ClickBox(Part("chkMonthRO"));
    // The result is the code from the exception information and not the general DISP_E_EXCEPTION
    // that Invoke returned.
    EXPECT_EQ(page->Apply(), Hr(0x80040003));
    EXPECT_EQ(odd.puts, (std::vector<int32_t>{kDispMonthReadOnly, kDispYearReadOnly, kDispShowIterrationButtons}));
    ExcepInfo error;
    ASSERT_EQ(page->GetErrorInfo(&error), S_OK);
    EXPECT_EQ(error.description, "refused");
    EXPECT_TRUE(IsDirty()) << "a failed Apply leaves the edits to apply";
    // The failure goes back to the caller alone; the site is not told of it.
    EXPECT_TRUE(reported.empty());
}

// The frame on one calendar, with the pages the calendar names.
class PageFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        calendar = &calendars.Add("Calendar1");
        frame = std::make_unique<PropertyPageFrame>("Calendar1", std::vector<IDispatch*>{calendar},
                                                    calendars.form.dates());
        frame->show();
    }

    QtPageSite& Appearance() { return *frame->pageSite(0); }
    template <class T>
    T* Find(int tab, const char* name)
    {
        // Searches one tab, so that a part is found on the page meant. A name that is not there,
        // or belongs to another type of widget, gives null.
        return frame->tabs().widget(tab)->findChild<T*>(name);
    }

    CalendarForm calendars;
    IDispatch* calendar = nullptr;
    // Declared last so that it goes first, while the calendar and the date services it was given
    // are still there.
    std::unique_ptr<PropertyPageFrame> frame;
};

TEST_F(PageFrame, ShowsTheCalendarsPagesInItsOrderUnderItsName)
{
    EXPECT_EQ(frame->windowTitle(), "Calendar1 Properties");
    ASSERT_EQ(frame->tabs().count(), 3);
    EXPECT_EQ(frame->tabs().tabText(0), "Appearance");
    EXPECT_EQ(frame->tabs().tabText(1), "Font");
    EXPECT_EQ(frame->tabs().tabText(2), "Color");
    ASSERT_NE(frame->propertyPage(0), nullptr);
    // At least the page area asked for, and all of it shown in its tab.
    EXPECT_GE(Appearance().width(), 425);
    EXPECT_GE(Appearance().height(), 227);
    // The minimum size keeps the tab from being laid out smaller than the page, which would cut
    // off its right or lower parts.
    EXPECT_EQ(frame->tabs().widget(0)->minimumSize(), Appearance().size());
    EXPECT_FALSE(frame->applyButton().isEnabled()) << "a fresh load has nothing to apply";
    EXPECT_TRUE(frame->errorText().isEmpty());
}

TEST_F(PageFrame, ApplyIsEnabledByAnyPagesChangedFlagAndClearedByApplying)
{
    ClickBox(Appearance().qtWidget("chkMonthRO"));
    EXPECT_TRUE(frame->applyButton().isEnabled());
    QTest::mouseClick(&frame->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(IsTrue(Get(*calendar, kDispMonthReadOnly)));
    EXPECT_FALSE(frame->applyButton().isEnabled());

    // The color page's own flag: Window Text for the day names.
    const int32_t dayColor = ToI4(Get(*calendar, kDispDayColor));
    frame->tabs().setCurrentIndex(2);
    // Entry 1 is the second color property the calendar offers, that of the day names, as the
    // value read after Apply shows.
    PickEntry(Find<QComboBox>(2, "cbxColorProperty"), 1);
    QComboBox* colors = Find<QComboBox>(2, "cbxColor");
    PickEntry(colors, colors->findText("Window Text"));
    EXPECT_TRUE(frame->applyButton().isEnabled());
    QTest::mouseClick(&frame->applyButton(), Qt::LeftButton);
    // A system color comes back as a negative Long; the cast restores the unsigned form for the
    // comparison.
    EXPECT_EQ(uint32_t(ToI4(Get(*calendar, kDispDayNameColor))), 0x80000008u);
    EXPECT_EQ(ToI4(Get(*calendar, kDispDayColor)), dayColor);
    EXPECT_FALSE(frame->applyButton().isEnabled());
}

TEST_F(PageFrame, OkAppliesAndClosesCancelClosesWithoutApplying)
{
    const std::tuple<const char*, QDialog::DialogCode, bool> rows[] = {
        {"btnCancel", QDialog::Rejected, false},
        {"btnOK", QDialog::Accepted, true},
    };
    for (const auto& [button, result, isApplied] : rows) {
        SCOPED_TRACE(button);
        // The property is put back for each button, so that a true found at the end can only come
        // from this row's click.
        Let(*calendar, kDispYearReadOnly, Variant::Bool(false));
        frame = std::make_unique<PropertyPageFrame>("Calendar1", std::vector<IDispatch*>{calendar},
                                                    calendars.form.dates());
        frame->show();
        ClickBox(Appearance().qtWidget("chkYearRO"));
        QTest::mouseClick(frame->findChild<QPushButton*>(button), Qt::LeftButton);
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(frame->result(), result);
        EXPECT_EQ(IsTrue(Get(*calendar, kDispYearReadOnly)), isApplied);
    }
}

TEST_F(PageFrame, TheFontPageAssignsANewFontAndLeavesASharedOneAlone)
{
    // Both properties refer to one font object, as after a load without saved fonts.
    auto shared = StdFont::Create();
    // One Variant goes to both properties, so they refer to the very same object and a change made
    // in place would show in both.
    const Variant sharedFont{std::shared_ptr<Dispatchable>(shared)};
    ASSERT_EQ(InvokeMember(*calendar, kDispDayFont, kDispatchPropertyPutRef, {sharedFont}).hr, S_OK);
    ASSERT_EQ(InvokeMember(*calendar, kDispDayNameFont, kDispatchPropertyPutRef, {sharedFont}).hr, S_OK);
    // The frame made by SetUp loaded the fonts held before the assignment, so a new one is needed
    // here.
    frame = std::make_unique<PropertyPageFrame>("Calendar1", std::vector<IDispatch*>{calendar},
                                                calendars.form.dates());
    frame->show();
    frame->tabs().setCurrentIndex(1);

    auto* size = Find<QDoubleSpinBox>(1, "spnFontSize");
    ASSERT_NE(size, nullptr);
    size->setValue(12);
    ClickBox(Find<QCheckBox>(1, "chkItalic"));
    EXPECT_TRUE(frame->applyButton().isEnabled());
    ASSERT_TRUE(frame->applyPages());

    const auto dayFont = std::dynamic_pointer_cast<StdFont>(ToDispatch(Get(*calendar, kDispDayFont)));
    ASSERT_NE(dayFont, nullptr);
    // Apply must assign a separate font: editing the shared object would have changed the day
    // names as well.
    EXPECT_NE(dayFont, shared);
    EXPECT_EQ(dayFont->Size(), 12 * kCurrencyScale);
    EXPECT_TRUE(dayFont->Italic());
    // What was not edited, here the name, is taken over from the old font.
    EXPECT_EQ(dayFont->Name(), shared->Name());
    EXPECT_EQ(ToDispatch(Get(*calendar, kDispDayNameFont)), std::shared_ptr<Dispatchable>(shared));
    EXPECT_EQ(shared->Size(), 8 * kCurrencyScale);
    EXPECT_FALSE(shared->Italic());
    EXPECT_FALSE(frame->applyButton().isEnabled());
}

// What a screen reader says a field is: the label tied to it, else its own name (a check box's
// or a button's text). A combo box's name is its current text on Linux, so its label comes through
// the label relation, as a spin box's does through its name as well. The frame a field sits in
// is its context, not its label.
std::string SpokenLabel(QWidget* field)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
    if (!face) return "(no interface)";
    // These relations lead to the widgets that label the field. The role check passes over a group
    // box, so that a field without a label is not named by its frame.
    for (const auto& [label, relation] : face->relations(QAccessible::Label)) {
        if (label && label->role() == QAccessible::StaticText) return label->text(QAccessible::Name).toStdString();
    }
    return face->text(QAccessible::Name).toStdString();
}

// Every field of every page a user can reach with Tab, outside the preview calendar (whose parts
// are the control's own), is named by its label.
TEST_F(PageFrame, EveryFieldOfThePagesIsNamedByItsLabel)
{
    // Compared as a whole, so a field added to a page fails here until it has an entry and a
    // label, and one that disappears fails too.
    const std::map<std::string, std::string> expected{
        {"chkMonthRO", "Month Read-Only"}, {"chkYearRO", "Year Read-Only"},
        {"chkShowIterration", "Show Iterration Buttons"}, {"cbxDayFormat", "Day Name Format:"},
        {"cbxStartOfWeek", "Start Of Week:"},
        {"cbxFontProperty", "Property:"}, {"cbxFontName", "Font:"}, {"spnFontSize", "Size:"}, {"chkBold", "Bold"},
        {"chkItalic", "Italic"}, {"chkUnderline", "Underline"}, {"chkStrikethrough", "Strikethrough"},
        {"cbxColorProperty", "Property:"}, {"cbxColor", "Color:"}, {"spnRed", "Red"}, {"spnGreen", "Green"},
        {"spnBlue", "Blue"}, {"btnChooseColor", "Choose..."},
    };
    std::map<std::string, std::string> heard;
    for (int tab = 0; tab < frame->tabs().count(); ++tab) {
        QWidget* page = frame->tabs().widget(tab);
        for (QWidget* field : page->findChildren<QWidget*>()) {
            // Spin boxes and lists can contain inner widgets that take the focus themselves. A
            // focusable parent below the page marks a widget as such a part, and whatever lies
            // inside the preview's form is left out as well.
            const bool isPartOfAnother = [&] {
                for (QWidget* up = field->parentWidget(); up && up != page; up = up->parentWidget()) {
                    if (up->focusPolicy() != Qt::NoFocus || up->objectName() == "calPreviewForm") return true;
                }
                return false;
            }();
            // Tab focus is one bit of the policy, so a widget that takes the focus by click alone
            // is passed over.
            if (isPartOfAnother || !(field->focusPolicy() & Qt::TabFocus)) continue;
            heard[field->objectName().toStdString()] = SpokenLabel(field);
        }
    }
    EXPECT_EQ(heard, expected);
    // The spin boxes are read by their names, not as a bare number.
    for (const char* spin : {"spnRed", "spnGreen", "spnBlue", "spnFontSize"}) {
        QWidget* field = frame->findChild<QWidget*>(spin);
        ASSERT_NE(field, nullptr) << spin;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name).toStdString(), expected.at(spin))
            << spin;
    }
}

// Class objects as a frame may get them: the library's own, none for the Appearance page, or the
// Calendar's factory in its place, whose objects are no page.
HRESULT WithoutAppearanceClass(const CLSID& clsid, const IID& iid, void** object)
{
    // Other classes still come from the library, so just the one page fails.
    if (clsid != CLSID_ppAppearance) return DllGetClassObject(clsid, iid, object);
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT WithCalendarsForPages(const CLSID& clsid, const IID& iid, void** object)
{
    // Getting the class object succeeds here; the failure comes a step later, because a Calendar
    // is no property page.
    return DllGetClassObject(clsid == CLSID_ppAppearance ? CLSID_Calendar : clsid, iid, object);
}

TEST(PageFrameReferences, NoneOutlivesTheFrameWhateverBecameOfItsPages)
{
    const struct {
        const char* name;
        QtPageSite::ClassObjectGetter getClassObject;
        bool isAppearanceShown;
    } rows[] = {
        {"every page made", &DllGetClassObject, true},
        {"no class object for the page", &WithoutAppearanceClass, false},
        {"a class object whose objects are no page", &WithCalendarsForPages, false},
    };
    // The count belongs to the whole library, so objects left by an earlier test would spoil the
    // checks below; the test stops here instead of blaming the frame.
    ASSERT_EQ(DllCanUnloadNow(), S_OK) << "an object of an earlier test still lives";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            CalendarForm calendars;
            IDispatch* calendar = &calendars.Add("Calendar1");
            // Made after the form and so destroyed before it at the closing brace, while the
            // calendar its pages refer to still exists.
            PropertyPageFrame frame("Calendar1", {calendar}, calendars.form.dates(), nullptr, row.getClassObject);
            frame.show();
            EXPECT_EQ(frame.propertyPage(0) != nullptr, row.isAppearanceShown);
            EXPECT_EQ(frame.errorText().isEmpty(), row.isAppearanceShown);
            // The living calendar is enough to keep the library in use, so this holds also in the
            // rows where the page could not be made.
            EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
        }
        EXPECT_EQ(DllCanUnloadNow(), S_OK) << "a reference outlived the frame and the form";
    }
}

// An object of no library of ours, whose type information lists its members in an order of its
// own: gets beside lets and set-refs, a hidden font, a Long. The standard pages offer exactly its
// Font and OLE_COLOR properties, in that order, and write back by their dispatch identifiers.
class TypedObject final : public IDispatch, public ISpecifyPropertyPages, public ITypeInfo {
public:
    struct Member {
        const char* name;
        int32_t dispid;
        InvokeKind kind;
        const char* type;
        uint16_t flags = 0;
    };
    // The order and the mixture are the point: TitleFont and BackColor come with a get and a
    // setter and must be offered once, SecretFont is hidden, Width is a Long, and ForeColor
    // follows Print although its identifier is lower.
    std::vector<Member> members{
        {"BackColor", 10, InvokeKind::PropertyGet, "OLE_COLOR"},
        {"BackColor", 10, InvokeKind::PropertyLet, "OLE_COLOR"},
        {"TitleFont", 20, InvokeKind::PropertyGet, "Font"},
        {"TitleFont", 20, InvokeKind::PropertySetRef, "Font"},
        {"SecretFont", 30, InvokeKind::PropertyGet, "Font", FUNCFLAG_FHIDDEN},
        {"Width", 40, InvokeKind::PropertyGet, "Long"},
        {"CaptionFont", 50, InvokeKind::PropertyGet, "Font"},
        {"Print", 70, InvokeKind::Method, ""},
        {"ForeColor", 60, InvokeKind::PropertyGet, "OLE_COLOR"},
    };
    // Identifier and invoke flags of each put, so that a font set by reference can be told from a
    // color set by value.
    std::vector<std::pair<int32_t, uint16_t>> puts;

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        // The interface bases have addresses of their own, so each cast names the one asked for.
        // ITypeInfo is not given here; GetTypeInfo hands it out.
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
        } else if (iid == IID_ISpecifyPropertyPages) {
            *object = static_cast<ISpecifyPropertyPages*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // Fixed counts, because the object lives on the test's stack and must not be freed through
    // Release.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT GetPages(std::vector<CLSID>* pages) override
    {
        *pages = {CLSID_StandardFontPage, CLSID_StandardColorPage};
        return S_OK;
    }
    HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, uint32_t, ITypeInfo** info) override
    {
        *info = this;
        return S_OK;
    }
    HRESULT GetIDsOfNames(const IID&, const char* const*, uint32_t, uint32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT Invoke(int32_t dispid, const IID&, uint32_t, uint16_t flags, DispParams*, Variant* result, ExcepInfo*,
                   uint32_t*) override
    {
        if (flags & kDispatchPropertyGet) {
            // These identifiers are the Font members of the list above and have to be kept in step
            // with it; any other get gives a system color.
            if (dispid == 20 || dispid == 30 || dispid == 50) {
                *result = Variant{std::shared_ptr<Dispatchable>(StdFont::Create())};
            } else {
                *result = Variant(static_cast<int32_t>(0x80000005u));
            }
            return S_OK;
        }
        puts.emplace_back(dispid, flags);
        return S_OK;
    }
    HRESULT GetTypeAttr(TypeAttr* attr) override
    {
        attr->name = "_Typed";
        attr->kind = TypeKind::Dispatch;
        // Tells a reader of the type which indices GetFuncDesc accepts, 0 to one below this count;
        // beyond them at() throws.
        attr->funcCount = static_cast<uint32_t>(members.size());
        return S_OK;
    }
    HRESULT GetFuncDesc(uint32_t index, FuncInfo* func) override
    {
        const Member& member = members.at(index);
        func->name = member.name;
        func->dispid = member.dispid;
        func->kind = member.kind;
        func->flags = member.flags;
        // A get tells its type by its result, a let or set-ref by its one parameter, and a method
        // has neither here.
        if (member.kind == InvokeKind::PropertyGet) {
            func->resultTypeName = member.type;
        } else if (member.kind != InvokeKind::Method) {
            func->params = {ParamInfo{"value", member.type}};
        }
        return S_OK;
    }
    HRESULT GetConstDesc(uint32_t, ConstInfo*) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT GetImplType(uint32_t, ImplInfo*) override { return TYPE_E_ELEMENTNOTFOUND; }
};

TEST(StandardPages, OfferTheObjectsFontAndColorPropertiesAsItsTypeInformationListsThem)
{
    // Declared before the frame and so destroyed after it; with fixed counts the object could not
    // keep itself alive for the pages.
    TypedObject object;
    const DateServices dates;
    PropertyPageFrame frame("Typed1", {&object}, dates);
    frame.show();
    ASSERT_EQ(frame.tabs().count(), 2);
    EXPECT_TRUE(frame.errorText().isEmpty()) << frame.errorText().toStdString();
    const auto entries = [&frame](int tab, const char* name) {
        std::vector<std::string> texts;
        auto* list = frame.tabs().widget(tab)->findChild<QComboBox*>(name);
        // A missing list gives no entries and so a failed comparison instead of a crash.
        for (int i = 0; list && i < list->count(); ++i) texts.push_back(list->itemText(i).toStdString());
        return texts;
    };
    EXPECT_EQ(entries(0, "cbxFontProperty"), (std::vector<std::string>{"TitleFont", "CaptionFont"}));
    EXPECT_EQ(entries(1, "cbxColorProperty"), (std::vector<std::string>{"BackColor", "ForeColor"}));

    frame.tabs().setCurrentIndex(0);
    // Entry 1 is CaptionFont, identifier 50; on the color page below it is ForeColor, identifier
    // 60.
    PickEntry(frame.tabs().widget(0)->findChild<QComboBox*>("cbxFontProperty"), 1);
    ClickBox(frame.tabs().widget(0)->findChild<QCheckBox*>("chkItalic"));
    frame.tabs().setCurrentIndex(1);
    PickEntry(frame.tabs().widget(1)->findChild<QComboBox*>("cbxColorProperty"), 1);
    auto* colors = frame.tabs().widget(1)->findChild<QComboBox*>("cbxColor");
    PickEntry(colors, colors->findText("Window Text"));
    ASSERT_TRUE(frame.applyPages());
    // Two puts for two edited properties: TitleFont and BackColor were not touched and are not
    // written. The font goes by reference, the color by value.
    EXPECT_EQ(object.puts, (std::vector<std::pair<int32_t, uint16_t>>{{50, kDispatchPropertyPutRef}, {60, kDispatchPropertyPut}}));
}

}  // namespace
}  // namespace bv::test
