// A soak: seeded random user events on a calendar in a real form (keys with Shift and Ctrl, clicks
// and double clicks anywhere, the navigation buttons, typing in the year box, month list picks,
// property lets, vetoes from a handler, resizes), with the invariants checked after each batch
// and the heap in use after a warm-up held flat. A failure names the seed and the event number;
// the same seed replays the same run.
//
//   calendar-soak [--events N] [--seed S] [--batch B] [--warmup W]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calendar_qt/accessible_calendar.h"
#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/form_window.h"
#include "host/qt/png_file.h"
#include "host/qt/site_widget.h"
#include "platform/automation_error.h"
#include "platform/text_stamps.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#ifdef SOAK_ASAN
// The sanitizer runtime's own count; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace bv;

// Bytes the program holds on the heap now.
size_t HeapInUse()
{
#ifdef SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Faults already known and being mended elsewhere, passed over by name as the fuzz targets do.
bool Pending(const char* fault)
{
    const char* value = std::getenv("BROOKVALE_FUZZ_PENDING");
    if (!value) return false;
    const std::string list = std::string(1, ',').append(value) + ',';
    return list.find(std::string(1, ',').append(fault) + ',') != std::string::npos;
}

struct Options {
    long events = 20000;
    uint32_t seed = 1;
    long batch = 50;
    long warmup = -1;  // -1: a tenth of the run, at least 2,000 events
};

class Soak {
public:
    explicit Soak(const Options& options) : m_options(options), m_random(options.seed)
    {
        m_form = std::make_unique<FormWindow>();
        m_form->dates().SetLocale(MakeLocale("en_US"));
        const double today = m_form->dates().MakeDate(1997, 2, 14);
        m_form->dates().SetClock([today] { return today; });
        m_host = &m_form->addControl(
            "Calendar1", [](ControlSite& site) { return std::make_unique<Calendar>(site); }, 232, 176);
        m_calendar = CalendarOf(*m_host);
        m_host->addEventListener([this](int32_t dispid, std::vector<Variant>& args) {
            if (dispid == kEventWillChangeDate && m_vetoing && Pick(3) == 0) args[1].Assign(Variant::Bool(true));
        });
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        if (!QTest::qWaitForWindowActive(m_form.get())) std::fprintf(stderr, "soak: the form never became active\n");
    }

    int Run()
    {
        const long warmup = m_options.warmup >= 0 ? m_options.warmup : std::max(2000L, m_options.events / 10);
        // The heap is sampled sixteen times after the warm-up. What one sample holds swings by a tenth
        // with the moment (an open list, a pending deletion), so the floor of the first four samples is
        // compared with the floor of the last four: a leak raises the floor, a swing does not.
        const long sampleEvery = std::max(m_options.batch, (m_options.events - warmup) / 16);
        std::vector<size_t> samples;
        size_t highest = 0;
        QElapsedTimer timer;
        timer.start();
        for (m_event = 1; m_event <= m_options.events; ++m_event) {
            Apply();
            if (m_event % m_options.batch != 0 && m_event != m_options.events) continue;
            QApplication::processEvents();
            if (!CheckInvariants()) return 1;
            if (m_event < warmup) continue;
            highest = std::max(highest, HeapInUse());
            if ((m_event - warmup) % sampleEvery == 0) samples.push_back(SettledHeap());
        }
        const double seconds = timer.elapsed() / 1000.0;
        std::printf("soak: seed %u, %ld events in %.1f s, %.0f events/s\n", m_options.seed, m_options.events, seconds,
                    m_options.events / std::max(seconds, 0.001));
        if (samples.size() < 8) {
            std::printf("soak: heap %zu B at the end; the run is too short for the heap check\n", HeapInUse());
            return 0;
        }
        const size_t baseline = *std::min_element(samples.begin(), samples.begin() + 4);
        const size_t end = *std::min_element(samples.end() - 4, samples.end());
        std::printf("soak: heap in use after the warm-up of %ld events %zu B, at the end %zu B, highest %zu B\n", warmup,
                    baseline, end, highest);
        if (end > baseline + baseline / 100 && !Pending("heap-growth")) {
            std::printf("soak: seed %u: the heap grew from %zu B to %zu B after the warm-up\n", m_options.seed, baseline,
                        end);
            return 1;
        }
        return 0;
    }

private:
    // The heap at the designed size (the framebuffer and the backing store follow the size), without
    // the text cache and the container's recent change notices, both bounded but filling as the run
    // goes: what stays is what leaks.
    size_t SettledHeap()
    {
        m_host->resize(232, 176);
        QApplication::processEvents();
        ForgetTextStamps();
        m_host->takeChangeNotices();
        return HeapInUse();
    }

    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_random); }
    QWidget* Child(const char* name) const { return m_host->qtWidget(name); }
    QWidget* Surface() const { return m_host->siteWidget(); }

    QPoint AnyPoint()
    {
        return QPoint(int(Pick(uint32_t(m_host->ScaleWidth()) + 20)) - 10, int(Pick(uint32_t(m_host->ScaleHeight()) + 20)) - 10);
    }

    Qt::KeyboardModifiers AnyModifiers()
    {
        static const Qt::KeyboardModifiers kMods[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                                      Qt::ControlModifier, Qt::ShiftModifier | Qt::ControlModifier};
        return kMods[Pick(std::size(kMods))];
    }

    void Apply()
    {
        switch (Pick(10)) {
        case 0:
        case 1: {  // keys on the grid
            static const Qt::Key kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                                            Qt::Key_End,  Qt::Key_PageUp, Qt::Key_A, Qt::Key_Tab};
            QWidget* focus = Child("ctlFocus");
            if (Pick(4) != 0) focus->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus,
                            kKeys[Pick(std::size(kKeys))], AnyModifiers());
            break;
        }
        case 2: {  // a click anywhere, with any button
            static const Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
            QTest::mouseClick(Surface(), kButtons[Pick(3)], AnyModifiers(), AnyPoint());
            break;
        }
        case 3: {
            const QPoint at = AnyPoint();
            QTest::mouseClick(Surface(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(Surface(), Qt::LeftButton, {}, at);
            break;
        }
        case 4: {  // a navigation button
            QWidget* button = Child(Pick(2) ? "btnPrev" : "btnNext");
            if (button->isVisible()) QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        case 5: {  // typing in the year box, then Enter or leaving it
            static const char* const kTexts[] = {"1997", "2000", "100", "9999", "99", "10000", "1e3", "abc", "",
                                                 "0",    "-5",   "12x", "2024.5", "3"};
            auto* box = dynamic_cast<QLineEdit*>(Child("txtYear"));
            if (!box->isVisible()) break;
            QTest::mouseClick(box, Qt::LeftButton);
            box->selectAll();
            QTest::keyClicks(box, kTexts[Pick(std::size(kTexts))]);
            if (Pick(2)) QTest::keyClick(box, Qt::Key_Return);
            if (Pick(2)) Child("ctlFocus")->setFocus(Qt::OtherFocusReason);
            break;
        }
        case 6: {  // a pick from the month list
            auto* list = dynamic_cast<QComboBox*>(Child("cbxMonth"));
            if (!list->isVisible()) break;
            list->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(list, Pick(2) ? Qt::Key_Down : Qt::Key_Up);
            break;
        }
        case 7: LetSomething(); break;
        case 8:
            if (Pick(4) == 0) {
                m_vetoing = !m_vetoing;
            } else {
                m_host->resize(60 + int(Pick(400)), 60 + int(Pick(300)));
            }
            break;
        default: m_host->Refresh(); break;
        }
    }

    void LetSomething()
    {
        Calendar& c = *m_calendar;
        const int32_t any = int32_t(Pick(40)) - 5;
        try {
            switch (Pick(11)) {
            case 0: c.LetDay(any); break;
            case 1: c.LetMonth(any % 14); break;
            case 2: c.LetYear(Pick(3) == 0 ? int32_t(Pick(10100)) : 1990 + any); break;
            case 3: c.LetValue(m_form->dates().MakeDate(100 + int32_t(Pick(9900)), 1 + int32_t(Pick(12)), 1 + int32_t(Pick(31)))); break;
            case 4: c.LetStartOfWeek(any % 9); break;
            case 5: c.LetDayNameFormat(any % 4); break;
            case 6: c.LetShowIterrationButtons(Pick(2) ? -1 : 0); break;
            case 7: c.LetMonthReadOnly(Pick(4) == 0 ? -1 : 0); break;
            case 8: c.LetYearReadOnly(Pick(4) == 0 ? -1 : 0); break;
            case 9: c.LetLocked(Pick(4) == 0 ? -1 : 0); break;
            default: c.LetDayColor(Pick(2) ? 0x0000FFu : 0x80000008u); break;
            }
        } catch (const AutomationError&) {
            // A refused value is part of the soak; the invariants say whether it did harm.
        }
    }

    // The mean grey level of a part of the picture, 0 black to 255 white.
    static double Shade(const QImage& picture, const QRect& part)
    {
        double sum = 0;
        int count = 0;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                sum += qGray(picture.pixel(x, y));
                ++count;
            }
        }
        return count ? sum / count : 0;
    }

    bool Fail(const std::string& what)
    {
        std::printf("soak: seed %u, event %ld: %s\n", m_options.seed, m_event, what.c_str());
        const QString picture = QStringLiteral("calendar-soak-failure-%1.png").arg(m_options.seed);
        if (SavePng(m_host->framebuffer(), picture, nullptr)) std::printf("soak: the control's picture is in %s\n", qPrintable(picture));
        std::fflush(stdout);
        return false;
    }

    bool CheckInvariants()
    {
        const Calendar& c = *m_calendar;
        const CalendarState& s = c.State();
        const std::string date = std::to_string(c.Year()) + "-" + std::to_string(c.Month()) + "-" + std::to_string(c.Day());
        if (!(c.Year() >= 100 && c.Year() <= 9999 && c.Month() >= 1 && c.Month() <= 12 && c.Day() >= 1 &&
              c.Day() <= Calendar::DaysInMonth(c.Month(), c.Year()))) {
            return Fail("the date " + date + " is not valid");
        }
        if (c.Value() != m_form->dates().MakeDate(c.Year(), c.Month(), c.Day())) {
            return Fail("Value " + std::to_string(c.Value()) + " is not " + date);
        }
        const bool boxHasFocus = QApplication::focusWidget() == Child("txtYear");
        if (!boxHasFocus && c.Widgets().txtYear->Text() != std::to_string(c.Year()) && !Pending("year-box")) {
            return Fail("the year box shows \"" + c.Widgets().txtYear->Text() + "\" while the year is " + date);
        }
        if (s.CellWidth < 4 || s.CellHeight < 4) return true;

        // The selected day's cell, found as a host finds it: by HitTest at the cells' centres.
        int selectedRow = -1, selectedColumn = -1;
        double selectedShade = 0, darkestOther = 1e9;
        const QImage& picture = m_host->framebuffer();
        for (int r = 0; r < 6; ++r) {
            for (int col = 0; col < 7; ++col) {
                const int x = s.DateArea.Left + col * s.CellWidth, y = s.DateArea.Top + r * s.CellHeight;
                int32_t area = -1;
                double hit = 0;
                try {
                    c.HitTest(x + s.CellWidth / 2, y + s.CellHeight / 2, area, hit);
                } catch (const AutomationError& error) {
                    if (Pending("edge-months")) continue;
                    return Fail("HitTest in a cell of " + date + " raised error " + std::to_string(error.Number()));
                }
                // The cells of the years 99 and 10000 show a number but hold no date.
                const bool isEdgeMonth = (c.Year() == 100 && c.Month() == 1) || (c.Year() == 9999 && c.Month() == 12);
                if (area == 3 && isEdgeMonth) continue;
                if (area != 2) return Fail("a cell's centre of " + date + " is not in the day grid");
                if (x + s.CellWidth > picture.width() || y + s.CellHeight > picture.height()) continue;
                const double shade = Shade(picture, QRect(x + 2, y + 2, s.CellWidth - 4, s.CellHeight - 4));
                if (hit == c.Value()) {
                    selectedRow = r;
                    selectedColumn = col;
                    selectedShade = shade;
                } else if (DateServices::Split(hit).month == c.Month()) {
                    darkestOther = std::min(darkestOther, shade);
                }
            }
        }
        if (selectedRow < 0) return Fail("no cell of the grid holds the selected date " + date);
        // The pushed cell is filled darker than the raised cells of the month's other days.
        const bool roomy = s.CellWidth >= 24 && s.CellHeight >= 16;  // smaller cells are mostly text
        const bool firstMonth = c.Year() == 100 && c.Month() == 1;
        if (firstMonth && Pending("edge-months")) return true;
        if (roomy && selectedShade >= darkestOther) return Fail("the selected day of " + date + " is not drawn pushed");
        if (m_host->FocusedChild() == c.Widgets().ctlFocus) {
            const int x = s.DateArea.Left + selectedColumn * s.CellWidth, y = s.DateArea.Top + selectedRow * s.CellHeight;
            const Rect& f = s.FocusRect;
            if (f.Left < x || f.Top < y || f.Right > x + s.CellWidth || f.Bottom > y + s.CellHeight || f.Left >= f.Right) {
                return Fail("the focus frame (" + std::to_string(f.Left) + "," + std::to_string(f.Top) + "," +
                            std::to_string(f.Right) + "," + std::to_string(f.Bottom) + ") is not in the cell of " +
                            date + " at (" + std::to_string(x) + "," + std::to_string(y) + ")");
            }
        }
        return true;
    }

    Options m_options;
    std::mt19937 m_random;
    std::unique_ptr<FormWindow> m_form;
    ControlHost* m_host = nullptr;
    Calendar* m_calendar = nullptr;
    bool m_vetoing = false;
    long m_event = 0;
};

bool StyleGiven(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-style", 6) == 0 || std::strncmp(argv[i], "--style", 7) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
#ifndef SOAK_ASAN
    // glibc's per-thread cache keeps chunks the program has freed, which mallinfo2 counts as in use:
    // a few hundred kilobytes that fill as the run meets new sizes. Without the cache the count is
    // what the program holds. Tunables are read at start, so the soak starts itself again.
    if (!std::getenv("GLIBC_TUNABLES")) {
        setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
        execv("/proc/self/exe", argv);
        std::fprintf(stderr, "soak: could not start again without the thread cache; the heap count is rough\n");
    }
#endif
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const bool styleGiven = StyleGiven(argc, argv);  // before the application takes the option away
    QApplication app(argc, argv);
    bv::InstallCalendarAccessibility();  // as the demo does: its listeners are part of what the soak drives
    // The default style caches pictures of the bar's widgets under names it keeps after the pictures
    // go, one for every size and state they take; the plain style draws without them, so that what
    // the heap check sees is the control's and the container's own. -style picks another.
    if (!qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE") && !styleGiven) QApplication::setStyle("Windows");
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (name == "--events") options.events = value;
        else if (name == "--seed") options.seed = static_cast<uint32_t>(value);
        else if (name == "--batch") options.batch = std::max(1L, value);
        else if (name == "--warmup") options.warmup = value;
        else {
            std::fprintf(stderr, "usage: calendar-soak [--events N] [--seed S] [--batch B] [--warmup W]\n");
            return 2;
        }
    }
    return Soak(options).Run();
}
