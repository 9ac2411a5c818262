// The check boxes beside the demo's form: each turns on one of the options a host may add to the
// control (state/calendar_options.h) on the form's first calendar, through Calendar::SetOptions, the
// same extension point the widget sets. A form put in place of the old one takes every checked box.
// The holidays are marked for the month on show, and again, unlogged, for every other month shown.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace bv {

class FormWindow;

namespace demo {

struct OptionBox;

class OptionBoxes : public QGroupBox {
public:
    // `log` hears "Week numbers (ISO 8601): on" before the events the change raises.
    explicit OptionBoxes(std::function<void(const QString&)> log);

    // The form whose first calendar the boxes act on; every checked box is applied to it now.
    void attach(FormWindow& form);

private:
    // Logs the box's change, then makes it.
    void apply(const OptionBox& box, bool on);
    void change(const OptionBox& box, bool on);
    // The marks that belong to the shown month, made again once another month is shown.
    void followShownMonth();

    std::function<void(const QString&)> m_log;
    FormWindow* m_form{};
    std::vector<std::pair<const OptionBox*, QCheckBox*>> m_boxes;
};

}  // namespace demo
}  // namespace bv
