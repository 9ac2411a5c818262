// What a widget test reaches behind a CalendarWidget's public API: the container's host of its
// control, found from the control window, and the Calendar sited there.
#pragma once

#include <brookvale/calendarwidget.h>

#include <stdexcept>

#include "control/calendar.h"
#include "host/qt/control_host.h"
#include "host/qt/site_widget.h"
#include "host/qt/sited_calendar.h"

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
