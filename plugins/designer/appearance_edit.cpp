/*
 * Turns an interactive edit of a calendar into a list of property changes. EditOnCopy fills a
 * temporary widget from StoredProperties, takes a snapshot, runs the callback and hands the
 * snapshots from before and after to ChangedProperties. The source widget is only read.
 */
#include "appearance_edit.h"

#include <QMetaProperty>

#include <algorithm>

#include <brookvale/calendarwidget.h>

namespace brookvale::designer {

QList<PropertyValue> StoredProperties(const CalendarWidget& widget)
{
    const QMetaObject& meta = CalendarWidget::staticMetaObject;
    QList<PropertyValue> values;
    // Starting at propertyOffset() leaves out what the base classes declare, such as QWidget's
    // geometry.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (property.isStored() && property.isWritable()) {
            values.push_back({property.name(), property.read(&widget)});
        }
    }
    return values;
}

QList<PropertyValue> ChangedProperties(const QList<PropertyValue>& before, const QList<PropertyValue>& after)
{
    QList<PropertyValue> changed;
    for (const PropertyValue& now : after) {
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&](const PropertyValue& old) { return old.name == now.name; });
        // A name missing from the earlier list counts as changed; one found only there goes
        // unreported.
        if (was == before.end() || was->value != now.value) {
            changed.push_back(now);
        }
    }
    return changed;
}

QList<PropertyValue> EditOnCopy(const CalendarWidget& widget, const std::function<void(CalendarWidget&)>& edit)
{
    CalendarWidget copy;
    // Size is a QWidget property, which StoredProperties skips, so it is carried over separately.
    copy.resize(widget.size());
    for (const PropertyValue& property : StoredProperties(widget)) {
        copy.setProperty(property.name.constData(), property.value);
    }
    // Compared on the copy alone, so a value that reads back a little differently after the copy
    // (a font's details) is not taken for an edit.
    const QList<PropertyValue> before = StoredProperties(copy);
    edit(copy);
    return ChangedProperties(before, StoredProperties(copy));
}

}  // namespace brookvale::designer
