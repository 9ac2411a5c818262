// Form files: a form of calendars saved and loaded again, the JSON it is saved as, files that are
// refused before anything is sited, one control's entries alone, and the demo's --save / --load.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "font_text.h"
#include "host/qt/form_file.h"
#include "host/qt/form_window.h"
#include "host/qt/site_widget.h"
#include "platform/automation_error.h"
#include "platform/std_font.h"

namespace bv {
namespace {

using Strings = std::vector<std::string>;

// The registry key is the progid a file names. `create` builds the control when a form is loaded,
// and `isInstance` lets a save find which class a hosted control belongs to; with no matching
// class the save is refused.
ControlRegistry Controls()
{
    ControlClass calendar;
    calendar.create = [](ControlSite& site) { return std::make_unique<Calendar>(site); };
    // The pointer overload of `CalendarOf` gives null for a control that is not a calendar, which
    // makes it usable as a type test.
    calendar.isInstance = [](const HostedControl& control) { return CalendarOf(&control) != nullptr; };
    return {{"Brookvale.Calendar", calendar}};
}

// Everything a form file keeps of a calendar, in one line to compare.
std::string Describe(const ControlHost& host)
{
    // The result is dereferenced unchecked, so the host must hold a calendar.
    const Calendar& c = *CalendarOf(host);
    const QRect place = host.siteWidget()->geometry();
    std::ostringstream text;
    // The name has to stay first in the line: a test that compares a copy under another name swaps
    // just that prefix.
    text << host.name() << " at " << place.x() << "," << place.y() << " " << host.ScaleWidth() << "x"
         << host.ScaleHeight() << ": " << c.Year() << "-" << c.Month() << "-" << c.Day() << " sow " << c.StartOfWeek()
         << " fmt " << c.DayNameFormat() << " colors " << c.DayColor() << "/" << c.DayNameColor() << " flags "
         << c.ShowIterrationButtons() << c.MonthReadOnly() << c.YearReadOnly() << c.Locked() << " day font "
         << FontText(c.DayFont()) << " name font " << FontText(c.DayNameFont());
    return text.str();
}

// Order is kept, so comparing the result also checks the order in which the entries were written.
// An entry without a name shows up as an empty string.
Strings NamesOf(const QJsonArray& properties)
{
    Strings names;
    for (const auto& entry : properties) names.push_back(entry.toObject().value("name").toString().toStdString());
    return names;
}

// Matches the name exactly, case included, and returns the first hit.
QJsonValue ValueOf(const QJsonArray& properties, const QString& name)
{
    for (const auto& entry : properties)
        if (entry.toObject().value("name") == name) return entry.toObject().value("value");
    // A default `QJsonValue` is null, so an entry that is absent fails a comparison with a number
    // or a boolean instead of passing unnoticed.
    return {};
}

// The smallest entry that loads: no place and no properties. Tests make variants by text
// replacement, which works because "Calendar1" occurs once, in the name and not in the progid, and
// because there is a single closing brace.
const char* const kCalendar1 = R"({"progid": "Brookvale.Calendar", "name": "Calendar1", "width": 232, "height": 176})";

// Each test gets a fresh fixture, hence its own temporary folder and registry, so file names can
// be reused between tests.
class FormFiles : public ::testing::Test {
protected:
    // The folder and what was written to it are deleted when the fixture goes.
    QTemporaryDir dir;
    ControlRegistry controls = Controls();

    // A form with the clock at 14 February 1997 and the locale pinned.
    std::unique_ptr<FormWindow> NewForm()
    {
        // The locale and clock are set before a control is added, so a calendar that falls back to
        // today gets the same date on each run and machine.
        auto form = std::make_unique<FormWindow>();
        form->dates().SetLocale(MakeLocale("en_US"));
        const double today = form->dates().MakeDate(1997, 2, 14);
        form->dates().SetClock([today] { return today; });
        return form;
    }

    // This member hides the namespace's functions of the same name. The `bv::` qualifier is
    // needed, or the call would find only this member. The host must hold a calendar.
    Calendar& CalendarOf(ControlHost& host) { return *bv::CalendarOf(host); }

    ControlHost& AddCalendar(FormWindow& form, const std::string& name, int width = 232, int height = 176,
                             int left = 8, int top = 8)
    {
        // The class's own `create` from the registry is used, so controls sited here and controls
        // loaded from a file are built the same way.
        return form.addControl(name, controls.at("Brookvale.Calendar").create, width, height, left, top);
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // Replaces a file of that name if there is one, and returns the full path to hand to a load.
    // The local `QFile` closes as the function returns, so the bytes are written out before the
    // caller opens the path.
    QString Write(const QString& name, const QByteArray& text)
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return Path(name);
    }

    QJsonObject ReadJson(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Text that does not parse gives an empty object, which then fails the caller's checks on
        // its members.
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

// Saves two calendars, one mostly at its defaults and one with many changes, checks the JSON
// itself, then loads it into a second form and compares the descriptions. Checking both sides
// catches a writer and reader that agree with each other on a wrong format.
TEST_F(FormFiles, AFormOfTwoCalendarsComesBackAsItWasSaved)
{
    auto form = NewForm();
    ControlHost& first = AddCalendar(*form, "Calendar1");
    CalendarOf(first).SetDate(3, 3, 1998);
    // Font sizes are fixed-point numbers with four decimals: 82500 is 8.25, the value the file is
    // expected to hold below.
    CalendarOf(first).DayFont()->SetSize(82500);
    CalendarOf(first).DayFont()->SetBold(true);
    ControlHost& second = AddCalendar(*form, "Calendar2", 300, 200, 250, 16);
    Calendar& other = CalendarOf(second);
    // The arguments run day, month, year.
    other.SetDate(31, 12, 2010);
    other.LetStartOfWeek(2);
    other.LetDayNameFormat(2);
    other.LetDayColor(0x0000FF);
    // With its top bit set this color is negative as a signed 32-bit number, a case a careless
    // conversion to JSON would change.
    other.LetDayNameColor(0x80000008u);
    // Flags are numbers in the control, 0 for false and -1 for true, but the file must hold JSON
    // booleans.
    other.LetShowIterrationButtons(0);
    other.LetLocked(-1);
    other.SetDayFont(second.ControlFont());  // the control's own font object: left out of the file
    other.DayNameFont()->SetItalic(true);

    const QString path = Path("two.json");
    SaveForm(*form, path, controls);

    const QJsonObject top = ReadJson(path);
    EXPECT_EQ(top.value("form"), QJsonValue("Brookvale form"));
    EXPECT_EQ(top.value("version"), QJsonValue(1));
    const QJsonArray list = top.value("controls").toArray();
    ASSERT_EQ(list.size(), 2);
    const QJsonObject saved1 = list[0].toObject();
    EXPECT_EQ(saved1.value("progid"), QJsonValue("Brookvale.Calendar"));
    EXPECT_EQ(saved1.value("name"), QJsonValue("Calendar1"));
    EXPECT_EQ(list[1].toObject().value("name"), QJsonValue("Calendar2"));
    EXPECT_EQ(list[1].toObject().value("left"), QJsonValue(250));
    EXPECT_EQ(list[1].toObject().value("width"), QJsonValue(300));
    const QJsonArray props1 = saved1.value("properties").toArray();
    // Properties left at their defaults, such as StartOfWeek, are absent. DayNameFont is listed
    // although this test never touched it on the first calendar.
    EXPECT_EQ(NamesOf(props1), (Strings{"Day", "Month", "Year", "DayNameFont", "DayFont"}));
    EXPECT_EQ(ValueOf(props1, "Year"), QJsonValue(1998));
    const QJsonObject dayFont = ValueOf(props1, "DayFont").toObject();
    // `keys()` returns the names sorted, so this checks which members exist and not the order they
    // were written in.
    EXPECT_EQ(dayFont.keys(), (QStringList{"Bold", "Charset", "Italic", "Name", "Size", "Strikethrough", "Underline",
                                           "Weight"}));
    EXPECT_EQ(dayFont.value("Size"), QJsonValue(8.25));
    EXPECT_EQ(dayFont.value("Bold"), QJsonValue(true));
    // Only Bold was set; the weight of 700 follows from it. The reader refuses a file in which the
    // two disagree.
    EXPECT_EQ(dayFont.value("Weight"), QJsonValue(700));
    const QJsonArray props2 = list[1].toObject().value("properties").toArray();
    // DayFont is missing here because it is the control's own font object, while DayColor to
    // Locked appear because they were changed.
    EXPECT_EQ(NamesOf(props2), (Strings{"Day", "Month", "Year", "StartOfWeek", "DayNameFont", "DayNameFormat",
                                        "DayColor", "DayNameColor", "ShowIterrationButtons", "Locked"}));
    EXPECT_EQ(ValueOf(props2, "Locked"), QJsonValue(true));
    EXPECT_EQ(ValueOf(props2, "ShowIterrationButtons"), QJsonValue(false));
    // 0x80000008 is 2147483656 unsigned and is saved as the signed value -2147483640.
    EXPECT_EQ(ValueOf(props2, "DayNameColor"), QJsonValue(static_cast<int32_t>(0x80000008u)));

    auto loaded = NewForm();
    LoadForm(*loaded, path, controls);
    ASSERT_EQ(loaded->controls().size(), 2u);
    EXPECT_EQ(Describe(*loaded->controls()[0]), Describe(first));
    EXPECT_EQ(Describe(*loaded->controls()[1]), Describe(second));
    ControlHost& reloaded = *loaded->controls()[1];
    // Compares the font objects, not their contents: without a DayFont entry the calendar must
    // share its new host's font, not hold an equal copy.
    EXPECT_EQ(CalendarOf(reloaded).DayFont(), reloaded.ControlFont());
    // The loaded flag has to reach the child widget too, not just the property.
    EXPECT_FALSE(reloaded.widget("btnPrev")->Visible());
}

// Runs a table of broken files. Each must raise an error that starts with the path and contains
// the expected words, and must leave the form with just the control it had before.
TEST_F(FormFiles, ABadFileIsRefusedByNameAndNothingIsSited)
{
    const auto form = [](const QString& controls) {
        return QString(R"({"form": "Brookvale form", "version": 1, "controls": [%1]})").arg(controls).toUtf8();
    };
    // The extra fields land directly before the closing brace, so the text passed in must begin
    // with a comma.
    const auto calendar = [](const QString& fields) {
        return QString(R"({"progid": "Brookvale.Calendar", "name": "Calendar1", "width": 232, "height": 176%1})")
            .arg(fields);
    };
    const auto withProperties = [&](const QString& entries) {
        return form(calendar(QString(R"(, "properties": [%1])").arg(entries)));
    };
    const auto withFont = [&](const QString& font) {
        return withProperties(QString(R"({"name": "DayFont", "value": {%1}})").arg(font));
    };
    // Bold and Weight are left out on purpose: each font case adds them itself, to drop one, give
    // it a wrong type or make the two disagree.
    const QString font = R"("Name": "DejaVu Sans", "Size": 8, "Italic": false, "Underline": false,
                            "Strikethrough": false, "Charset": 0)";
    // `problem` is a part of the message, not all of it. The pixel limit is a running total over
    // the file: 232 x 176 is 40832, and with 8192 x 8192, which is 67108864 and just allowed
    // alone, it comes to 67149696, so the second control is the one named.
    struct Case {
        QByteArray text;
        std::string problem;
    } cases[] = {
        {"{\"form\": ", "not JSON"},
        {"", "not JSON"},
        // The parser places this error one past the last byte; the message names no such offset.
        {"{\"form\": \"abc", "unterminated string at the end of the file (offset 13)"},
        {"{\"form\": 1}x", "garbage at the end of the document at offset 11"},
        {"[1, 2]", "not a form file"},
        {R"({"form": "Other form", "version": 1, "controls": []})", "not a form file"},
        {R"({"form": "Brookvale form", "version": 2, "controls": []})", "version 2 is not supported"},
        {R"({"form": "Brookvale form", "version": "1", "controls": []})", "\"version\" is a string"},
        {R"({"form": "Brookvale form", "version": 1, "controls": {}})", "\"controls\" is an object, not a list"},
        {form("\"Calendar1\""), "control 1: it is a string, not an object"},
        {form(QString(kCalendar1) + R"(, {"progid": "Other.Control", "name": "Calendar2", "width": 9, "height": 9})"),
         "control 2 (\"Calendar2\"): no control class is registered as \"Other.Control\""},
        {form(R"({"name": "Calendar1", "width": 232, "height": 176})"), "\"progid\" is missing"},
        {form(R"({"progid": "Brookvale.Calendar", "name": 5, "width": 232, "height": 176})"), "\"name\" is a number"},
        {form(R"({"progid": "Brookvale.Calendar", "name": "", "width": 232, "height": 176})"), "\"name\" is empty"},
        {form(R"({"progid": "Brookvale.Calendar", "name": "C", "width": "232", "height": 176})"),
         "\"width\" is a string, not a whole number"},
        {form(R"({"progid": "Brookvale.Calendar", "name": "C", "width": 232.5, "height": 176})"),
         "\"width\" is a number, not a whole number"},
        {form(R"({"progid": "Brookvale.Calendar", "name": "C", "width": 100000, "height": 176})"),
         "\"width\" 100000 is outside 0..16384"},
        {form(R"({"progid": "Brookvale.Calendar", "name": "C", "width": 232, "height": -1})"),
         "\"height\" -1 is outside 0..16384"},
        {form(calendar(R"(, "left": 1e9)")), "\"left\" 1000000000 is outside -16384..16384"},
        // A few bytes may not demand gigabytes: the client area of one form is limited.
        {form(R"({"progid": "Brookvale.Calendar", "name": "Huge", "width": 16384, "height": 16384})"),
         "control 1 (\"Huge\"): the controls up to this one ask for 268435456 pixels of client area, more than "
         "the 67108864 one form may have"},
        {form(QString(kCalendar1) + R"(, {"progid": "Brookvale.Calendar", "name": "Big", "width": 8192, "height": 8192})"),
         "control 2 (\"Big\"): the controls up to this one ask for 67149696 pixels"},
        {form(QString(kCalendar1) + ", " + QString(kCalendar1).replace("Calendar1", "calendar1")),
         "control 2 (\"calendar1\"): the name is used by an earlier control"},
        {form(calendar(R"(, "properties": {"Day": 3})")), "\"properties\" is an object, not a list"},
        {form(QString(kCalendar1) + ", " +
              QString(kCalendar1).replace("Calendar1", "Calendar2").replace("}", R"(, "properties": ["Day"]})")),
         "control 2 (\"Calendar2\"): property 1: it is a string"},
        {withProperties("\"Day\""), "property 1: it is a string, not an object"},
        {withProperties(R"({"name": "Day", "value": [3]})"), "property 1 (\"Day\"): the value is a list"},
        {withProperties(R"({"name": "Day"})"), "property 1 (\"Day\"): it has no \"value\""},
        {withProperties(R"({"name": "Day", "value": 3}, {"name": "DAY", "value": 4})"),
         "property 2 (\"DAY\"): the name is used twice"},
        {withFont(font + R"(, "Bold": false)"), "\"Weight\" is missing, not a whole number"},
        {withFont(font + R"(, "Bold": "no", "Weight": 400)"), "\"Bold\" is a string, not true or false"},
        {withFont(font + R"(, "Bold": true, "Weight": 400)"), "\"Bold\" true does not match \"Weight\" 400"},
        {withFont(QString(font).replace("\"Size\": 8", "\"Size\": -1") + R"(, "Bold": false, "Weight": 400)"),
         "\"Size\" -1 is outside"},
        {withFont(QString(font).replace("\"Size\": 8", "\"Size\": 1e6") + R"(, "Bold": false, "Weight": 400)"),
         "\"Size\" 1000000 is outside"},
        {withFont(QString(font).replace("\"Charset\": 0", "\"Charset\": 300") + R"(, "Bold": false, "Weight": 400)"),
         "\"Charset\" 300 is outside 0..255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const QString path = Write("bad.json", c.text);
        // A new form for each case, so that a control wrongly sited by one case cannot disturb the
        // next.
        auto target = NewForm();
        AddCalendar(*target, "Existing");
        try {
            LoadForm(*target, path, controls);
            // Does not end the test, so the remaining cases still run. An exception of another
            // type is not caught here and fails the test.
            ADD_FAILURE() << "loaded";
        } catch (const FormFileError& error) {
            const std::string message = error.what();
            // `rfind` with position 0 can match only at the start, so this asks whether the
            // message begins with the path.
            EXPECT_EQ(message.rfind(path.toStdString() + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
        ASSERT_EQ(target->controls().size(), 1u);
        EXPECT_EQ(target->controls()[0]->name(), "Existing");
    }
}

// Lowers the limit on the process's address space to what it uses now and `headroom` more, for
// as long as it lives.
class AddressSpaceLimit {
public:
    // Takes the current use from the VmSize line of /proc/self/status, then lowers the soft limit
    // to that plus the headroom. Callers must ask `IsSet()` before relying on it.
    explicit AddressSpaceLimit(rlim_t headroom)
    {
        getrlimit(RLIMIT_AS, &m_saved);
        std::ifstream status("/proc/self/status");
        // Stays 0 where the status file cannot be read, which leaves the limit alone and `IsSet()`
        // false.
        rlim_t used = 0;
        for (std::string line; std::getline(status, line);) {
            // Skips the seven characters of "VmSize:"; `stoull` passes over the blanks and stops
            // at the unit. The figure is in kB, hence the factor 1024.
            if (line.rfind("VmSize:", 0) == 0) used = std::stoull(line.substr(7)) * 1024;
        }
        // Copying the saved limits keeps the hard limit unchanged. Only the soft one is lowered,
        // and a process may raise that again up to the hard one without privileges.
        rlimit lowered = m_saved;
        lowered.rlim_cur = used + headroom;
        m_isSet = used > 0 && setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_saved); }
    bool IsSet() const { return m_isSet; }

private:
    rlimit m_saved{};
    bool m_isSet = false;
};

// Checks two ways of running out of memory for a picture: loading a control that is too large, and
// resizing one already on the form. Both must fail with an error and leave the form usable.
TEST_F(FormFiles, AFramebufferThatCannotBeHadIsAClearError)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit this test sets";
#else
    // 8000 x 8000 is within the form's limit, but its 244 MiB framebuffer is not to be had here.
    const QString path = Write("big.json", R"({"form": "Brookvale form", "version": 1, "controls": [
        {"progid": "Brookvale.Calendar", "name": "Big", "width": 8000, "height": 8000}]})");
    auto form = NewForm();
    // Sited before the limit is lowered, so its own framebuffer is already there.
    ControlHost& kept = AddCalendar(*form, "Kept");
    std::string loadError;
    bool isResizeRefused = false;
    {
        // At four bytes a pixel, 8000 x 8000 needs 256000000 bytes, well above the 96 MiB of
        // headroom. The block ends before the assertions so that they run with the old limit
        // restored.
        const AddressSpaceLimit limit(96 * 1024 * 1024);
        if (!limit.IsSet()) GTEST_SKIP() << "the address space limit cannot be lowered here";
        try {
            LoadForm(*form, path, controls);
        } catch (const FormFileError& error) {
            loadError = error.what();
        }
        try {
            kept.resize(8000, 8000);
        } catch (const AutomationError& error) {
            // Error 7 is "Out of memory", the text the load error carries. The resize raises it
            // directly, while the load wraps it in a `FormFileError` with the path and control.
            isResizeRefused = error.Number() == 7;
        }
    }
    EXPECT_NE(loadError.find(path.toStdString() + ": control 1 (\"Big\"): could not be created: Out of memory"),
              std::string::npos)
        << loadError;
    EXPECT_NE(loadError.find("framebuffer of 8000 x 8000 pixels"), std::string::npos) << loadError;
    ASSERT_EQ(form->controls().size(), 1u);
    EXPECT_TRUE(isResizeRefused) << "a resize whose framebuffer cannot be had is error 7";
    EXPECT_EQ(kept.ScaleWidth(), 232);
    EXPECT_EQ(kept.framebuffer().width(), 232) << "the window keeps its size and its picture";
    // Painting once more shows that the control still works after the refused resize, with a
    // framebuffer of the old size.
    kept.Refresh();
    EXPECT_EQ(kept.framebuffer().size(), QSize(232, 176));
#endif
}

TEST_F(FormFiles, AMissingFileOrANameAlreadyOnTheFormIsRefused)
{
    auto target = NewForm();
    AddCalendar(*target, "Calendar1");
    const QString missing = Path("missing.json");
    try {
        LoadForm(*target, missing, controls);
        ADD_FAILURE() << "loaded";
    } catch (const FormFileError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(missing.toStdString() + ": cannot be read", 0), 0u) << error.what();
    }
    // "Other" would load by itself. It comes first so that a loader siting controls as it reads
    // would leave it behind when the second one clashes.
    const QString path =
        Write("clash.json", QString(R"({"form": "Brookvale form", "version": 1, "controls": [%1, %2]})")
                                .arg(QString(kCalendar1).replace("Calendar1", "Other"), QString(kCalendar1))
                                .toUtf8());
    try {
        LoadForm(*target, path, controls);
        ADD_FAILURE() << "loaded";
    } catch (const FormFileError& error) {
        EXPECT_NE(std::string(error.what()).find("control 2 (\"Calendar1\"): the name is already on the form"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(target->controls().size(), 1u);  // not even "Other", the first in the file
}

TEST_F(FormFiles, EntriesOfUnexpectedTypesReachTheControlWhichKeepsWhatItCan)
{
    // The progid is in lower case, unlike the registry's key, and must still be found. The entries
    // are well-formed JSON values of types the properties do not expect, so the file is accepted
    // and the control decides what to do with them.
    const QString path = Write("odd.json", R"({"form": "Brookvale form", "version": 1, "controls": [
        {"progid": "brookvale.calendar", "name": "Calendar1", "width": 232, "height": 176, "properties": [
            {"name": "Day", "value": "abc"}, {"name": "Month", "value": 6}, {"name": "Year", "value": 2001},
            {"name": "DayFont", "value": 5}, {"name": "DayNameFormat", "value": null},
            {"name": "StartOfWeek", "value": 2.5}, {"name": "Locked", "value": 1},
            {"name": "Unknown", "value": "kept by the bag, read by no one"}]}]})");
    auto form = NewForm();
    LoadForm(*form, path, controls);
    ASSERT_EQ(form->controls().size(), 1u);
    ControlHost& host = *form->controls()[0];
    Calendar& calendar = CalendarOf(host);
    EXPECT_EQ(calendar.Value(), form->dates().MakeDate(1997, 2, 14));  // "abc" is no day: today
    EXPECT_EQ(calendar.DayFont(), host.ControlFont());  // no font object: the default, as if missing
    EXPECT_EQ(calendar.StartOfWeek(), 2);  // 2.5 rounds to the even neighbour
    // Any number but 0 would be true; 1 comes back as -1, the control's own value for it.
    EXPECT_EQ(calendar.Locked(), -1);
    host.Refresh();
    // After the unusable day, setting a valid one must work as usual.
    calendar.LetDay(20);
    EXPECT_EQ(calendar.Day(), 20);
}

TEST_F(FormFiles, AFontNameNoFontTakesReadsAsTheDefaultFamilyAndTheFormSavesAndLoadsAgain)
{
    // A newly made `StdFont` supplies the default family, so the test does not depend on a
    // particular font name.
    const std::string family = StdFont().Name();
    // The first two rows sit on either side of the limit: a name of exactly the maximum length is
    // kept, one character more gives the default family.
    const std::vector<std::pair<int, std::string>> rows = {
        {int(kMaxFontNameCharacters), std::string(kMaxFontNameCharacters, 'x')},
        {int(kMaxFontNameCharacters) + 1, family},
        {4 * 1024 * 1024, family},  // megabytes of name used to be painted, and saved too large to read
    };
    for (const auto& [length, expected] : rows) {
        SCOPED_TRACE(length);
        const QJsonObject font{{"Name", QString(length, 'x')}, {"Size", 12}, {"Bold", false}, {"Italic", true},
                               {"Underline", false}, {"Strikethrough", false}, {"Weight", 400}, {"Charset", 0}};
        QJsonObject calendar = QJsonDocument::fromJson(kCalendar1).object();
        calendar.insert("properties", QJsonArray{QJsonObject{{"name", "DayFont"}, {"value", font}}});
        const QJsonObject top{{"form", kFormMarker}, {"version", kFormVersion}, {"controls", QJsonArray{calendar}}};
        const QString path = Write("font.json", QJsonDocument(top).toJson());
        auto form = NewForm();
        LoadForm(*form, path, controls);
        ASSERT_EQ(form->controls().size(), 1u);
        const FontRef loaded = CalendarOf(*form->controls()[0]).DayFont();
        EXPECT_EQ(loaded->Name(), expected);
        // Only the name falls back; a font with an overlong name is not dropped as a whole.
        EXPECT_EQ(loaded->Size(), 12 * kCurrencyScale) << "the font's other properties are read";
        EXPECT_TRUE(loaded->Italic());

        // The second round shows that what was saved is within what the reader accepts, even after
        // a name of megabytes.
        SaveForm(*form, Path("again.json"), controls);
        auto again = NewForm();
        LoadForm(*again, Path("again.json"), controls);
        EXPECT_EQ(CalendarOf(*again->controls()[0]).DayFont()->Name(), expected);
    }
}

// Three saves that must fail: a control of no known class, a form too large to be read back, and a
// folder that does not exist. The first two aim at an existing file, whose contents must survive.
TEST_F(FormFiles, ASaveThatCannotBeMadeLeavesTheFileAsItWas)
{
    auto form = NewForm();
    AddCalendar(*form, "Calendar1");
    const QString path = Write("kept.json", "previous contents");
    try {
        // An empty registry recognises no control, so the calendar cannot be given a progid.
        SaveForm(*form, path, ControlRegistry{});
        ADD_FAILURE() << "saved";
    } catch (const FormFileError& error) {
        EXPECT_NE(std::string(error.what()).find("control \"Calendar1\" is of no registered control class"),
                  std::string::npos)
            << error.what();
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("previous contents"));

    // A form that the reader would refuse is not written: one control of more pixels than a form may have.
    auto huge = NewForm();
    // Each side is within 16384, so only the total is at fault: 16384 x 4097 is 67125248, one row
    // of 16384 pixels above the limit of 67108864.
    AddCalendar(*huge, "Huge", 16384, 4097);
    try {
        SaveForm(*huge, path, controls);
        ADD_FAILURE() << "saved";
    } catch (const FormFileError& error) {
        EXPECT_NE(std::string(error.what()).find("ask for 67125248 pixels of client area, more than the 67108864"),
                  std::string::npos)
            << error.what();
    }
    // The first `readAll` left the position at the end; without going back the second would return
    // nothing.
    ASSERT_TRUE(kept.seek(0));
    EXPECT_EQ(kept.readAll(), QByteArray("previous contents"));

    const QString unwritable = Path("no-such-folder/form.json");
    try {
        SaveForm(*form, unwritable, controls);
        ADD_FAILURE() << "saved";
    } catch (const FormFileError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(unwritable.toStdString() + ": cannot be written", 0), 0u)
            << error.what();
    }
}

// The entries of one control can be used without a form file: turned into a property bag, they set
// up a new control at creation.
TEST_F(FormFiles, OneControlsEntriesMakeABagForAnotherControl)
{
    auto form = NewForm();
    ControlHost& source = AddCalendar(*form, "Calendar1");
    CalendarOf(source).SetDate(9, 9, 1999);
    CalendarOf(source).LetYearReadOnly(-1);
    CalendarOf(source).DayNameFont()->SetName("DejaVu Serif");
    const QJsonArray entries = SaveControlEntries(source);
    EXPECT_EQ(NamesOf(entries), (Strings{"Day", "Month", "Year", "DayNameFont", "DayFont", "YearReadOnly"}));

    const auto bag = BagFromEntries(entries);
    // The bag is lent as a plain pointer and `bag` stays its owner, so it must live until the
    // control has been created.
    ControlHost& copy = form->addControl("Calendar2", controls.at("Brookvale.Calendar").create, 232, 176, 8, 8,
                                         bag.get());
    std::string expected = Describe(source);
    // Only the name may differ, so it is swapped in the expected text before comparing.
    expected.replace(0, std::string("Calendar1").size(), "Calendar2");
    EXPECT_EQ(Describe(copy), expected);

    // By name, as a script hands them over; names match without regard to case.
    const auto named = BagFromEntries(QJsonObject{{"day", 5}, {"MONTH", 6}, {"year", 2001}});
    ControlHost& third = form->addControl("Calendar3", controls.at("Brookvale.Calendar").create, 232, 176, 8, 8,
                                          named.get());
    EXPECT_EQ(CalendarOf(third).Value(), form->dates().MakeDate(2001, 6, 5));
    // A JSON object holds "Day" and "day" as two separate keys, but property names ignore case, so
    // this counts as a name used twice.
    EXPECT_THROW(BagFromEntries(QJsonObject{{"Day", 1}, {"day", 2}}), FormFileError);
    // A list is no property value, whether it comes from a file or from a caller.
    EXPECT_THROW(BagFromEntries(QJsonArray{QJsonObject{{"name", "Day"}, {"value", QJsonArray{}}}}), FormFileError);
}

// The demo, run as a user would from the command line.
class DemoFormFiles : public FormFiles {
protected:
    struct Run {
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    // The demo is looked for relative to the test program, not the current folder. Where it has
    // not been built the tests are skipped, not failed.
    void SetUp() override
    {
        m_demo = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../calendar-demo");
        if (!QFileInfo(m_demo).isExecutable()) GTEST_SKIP() << "calendar-demo is not built next to the tests";
    }

    // Runs the demo to its end and collects its exit code and both outputs. The offscreen platform
    // and the snapshot into the temporary folder are passed on each run, so no display is needed.
    Run Demo(const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        // Starts from this process's environment, so the demo finds its libraries as the tests do,
        // and overrides only the platform plugin.
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.start(m_demo, QStringList{"--offscreen", "--snapshot", Path("demo.png")} + arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

private:
    QString m_demo;
};

TEST_F(DemoFormFiles, SavesLoadsAndKeepsItsFormWhenAFileIsRefused)
{
    const Run first = Demo({"--save", Path("first.json")});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    // Reads the file into plain records without a form, so the demo's output can be examined
    // without siting its controls.
    const auto saved = ReadFormFile(Path("first.json"), controls);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Calendar1");

    // Two calendars, the first on 15 June 2005: the demo loads them and saves what it loaded.
    QJsonObject top = ReadJson(Path("first.json"));
    QJsonArray list = top.value("controls").toArray();
    QJsonObject calendar = list[0].toObject();
    calendar.insert("properties", QJsonArray{QJsonObject{{"name", "Day"}, {"value", 15}},
                                             QJsonObject{{"name", "Month"}, {"value", 6}},
                                             QJsonObject{{"name", "Year"}, {"value", 2005}}});
    // The list takes a copy, so the renaming and moving below affect only the second calendar.
    list[0] = calendar;
    calendar.insert("name", "Calendar2");
    calendar.insert("left", 250);
    list.append(calendar);
    // `list` is a copy as well, so it has to be put back into the top object before writing.
    top.insert("controls", list);
    Write("two.json", QJsonDocument(top).toJson());

    const Run second = Demo({"--load", Path("two.json"), "--save", Path("second.json")});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("Date: 2005-06-15"), std::string::npos) << second.out;
    const auto reloaded = ReadFormFile(Path("second.json"), controls);
    ASSERT_EQ(reloaded.size(), 2u);
    EXPECT_EQ(reloaded[1].name, "Calendar2");
    EXPECT_EQ(reloaded[1].left, 250);
    EXPECT_EQ(ValueOf(reloaded[0].entries, "Year"), QJsonValue(2005));

    const QString bad = Write("bad.json", R"({"form": "Brookvale form", "version": 1, "controls": [
        {"progid": "Brookvale.Calendar", "name": "Calendar1", "width": 99999, "height": 176}]})");
    // A refused load does not stop the demo from saving: it exits with 1, but the third file is
    // still written, from the form it had at the start.
    const Run third = Demo({"--load", bad, "--save", Path("third.json")});
    EXPECT_EQ(third.exitCode, 1);
    EXPECT_NE(third.err.find(bad.toStdString() + ": control 1 (\"Calendar1\"): \"width\" 99999 is outside"),
              std::string::npos)
        << third.err;
    const auto kept = ReadFormFile(Path("third.json"), controls);
    ASSERT_EQ(kept.size(), 1u);  // the demo's own calendar, not the refused file's
    EXPECT_EQ(kept[0].width, 232);
}

}  // namespace
}  // namespace bv
