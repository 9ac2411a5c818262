// Any bytes as a .ui file, read by Qt's own QUiLoader with the Designer plugin as its only one:
// the loader refuses it or builds a form; every calendar in a form holds a valid date or none,
// inside its range, and paints.
#include <QBuffer>
#include <QByteArray>
#include <QUiLoader>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <brookvale/calendarwidget.h>

#include "fuzz_support.h"

namespace {

using brookvale::CalendarWidget;
using bv::fuzz::Check;

// A picture of what a screen can show: grab() of a whole 65535-pixel form would ask the
// gigabytes the calendar itself no longer does.
constexpr int kMostGrab = 1024;

QUiLoader& Loader()
{
    static QUiLoader* loader = [] {
        auto* made = new QUiLoader;
        made->clearPluginPaths();
        made->addPluginPath(QStringLiteral(BROOKVALE_DESIGNER_PLUGIN_DIR));
        if (!made->availableWidgets().contains(QStringLiteral("brookvale::CalendarWidget"))) {
            bv::fuzz::Broken("the Designer plugin did not load from " BROOKVALE_DESIGNER_PLUGIN_DIR);
        }
        return made;
    }();
    return *loader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file(&text);
    file.open(QIODevice::ReadOnly);
    std::unique_ptr<QWidget> form(Loader().load(&file));
    if (!form) return 0;
    for (CalendarWidget* calendar : form->findChildren<CalendarWidget*>()) {
        const std::string name = calendar->objectName().toStdString();
        Check(calendar->hasDate() == calendar->date().isValid(), "hasDate disagrees with date in " + name);
        Check(calendar->minimumDate() <= calendar->maximumDate(), "the range is reversed in " + name);
        if (calendar->hasDate()) {
            Check(calendar->minimumDate() <= calendar->date() && calendar->date() <= calendar->maximumDate(),
                  "the date is outside the range in " + name);
        }
        (void)calendar->grab(QRect(0, 0, std::min(calendar->width(), kMostGrab), std::min(calendar->height(), kMostGrab)));
    }
    return 0;
}
