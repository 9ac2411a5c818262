// What a widget test reaches behind a CalendarWidget's public API: the container's host of its
// control, found from the control window, and the Calendar sited there.
#pragma once

#include <brookvale/calendarwidget.h>

#include <QDate>
#include <QImage>
#include <QRect>

#include <stdexcept>

#include "calendar_qt/sited_calendar.h"
#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/site_widget.h"

inline bv::ControlHost& HostOf(const brookvale::CalendarWidget& widget)
{
    bv::ControlHost* host = bv::ControlHostOf(widget.controlWindow());
    if (host == nullptr) throw std::logic_error("the widget's control window has no host");
    return *host;
}

inline bv::Calendar& ControlOf(const brookvale::CalendarWidget& widget)
{
    bv::Calendar* calendar = bv::CalendarOf(HostOf(widget));
    if (calendar == nullptr) throw std::logic_error("the widget's host has no Calendar");
    return *calendar;
}

// The pixels of the cell showing `date`, found by the widget's own hit test, `inset` pixels in
// from its edges (1 leaves out the boundary lines it shares with its neighbours).
inline QImage CellPictureOf(const brookvale::CalendarWidget& widget, QDate date, int inset = 0)
{
    const QImage picture = HostOf(widget).windowImage();
    QRect cell;
    for (int y = 0; y < widget.height(); ++y)
        for (int x = 0; x < widget.width(); ++x)
            if (widget.hitTest({x, y}).date == date) cell |= QRect(x, y, 1, 1);
    return picture.copy(cell.adjusted(inset, inset, -inset, -inset));
}
