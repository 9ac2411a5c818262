/*
 * Maps the three check states to the contract's numbers and reports each change through onClick.
 */
#include "host/qt/qt_check_box.h"

namespace bv {

QtCheckBox::QtCheckBox(std::string name, FontRef font, QWidget* parent)
    : QtWidget(std::move(name), std::move(font), parent)
{
    setTristate(true);
    connect(this, &QCheckBox::clicked, this, [this] { RaiseWidgetEvent(onClick); });
}

int QtCheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void QtCheckBox::SetValue(int value)
{
    if (value < 0 || value > 2) {
        RaisePlatformError(kErrInvalidPropertyValue);
    }
    if (value == Value()) {
        return;
    }
    setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
    // setCheckState emits no clicked signal, so a program's change raises the event here.
    RaiseWidgetEvent(onClick);
}

void QtCheckBox::nextCheckState()
{
    // A grey box becomes ticked: clicks take 2 to 1, then 0, then 1.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

}  // namespace bv
