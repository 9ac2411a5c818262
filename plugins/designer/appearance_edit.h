// The calendar's own property pages for a form editor. They run on a copy of the form's widget,
// so that what the user applies reaches the form as property changes the editor records (undoable,
// saved in the form) instead of landing on its widget behind the editor's back.
#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <functional>

namespace brookvale {
class CalendarWidget;
}

namespace brookvale::designer {

struct PropertyValue {
    QByteArray name;
    QVariant value;
    bool operator==(const PropertyValue&) const = default;
};

// The Qt properties CalendarWidget declares itself that a form stores, in declaration order.
QList<PropertyValue> StoredProperties(const CalendarWidget& widget);

// The entries of `after` whose value differs from the entry of the same name in `before`, or that
// `before` lacks; in the order of `after`.
QList<PropertyValue> ChangedProperties(const QList<PropertyValue>& before, const QList<PropertyValue>& after);

// Gives a hidden calendar the stored properties of `widget`, runs `edit` on it and returns what
// the edit changed there. `widget` itself is left as it was.
QList<PropertyValue> EditOnCopy(const CalendarWidget& widget, const std::function<void(CalendarWidget&)>& edit);

}  // namespace brookvale::designer
