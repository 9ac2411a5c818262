// The host's check box over a tristate QCheckBox: 0 clear, 1 ticked, 2 grey. Its click is raised by
// the user's click and by the program's SetValue when the value really changes. Only the program
// makes it grey; a user's click toggles between clear and ticked.
#pragma once

#include <QCheckBox>

#include "host/qt/qt_widget.h"
#include "platform/export.h"

namespace bv {

class BV_EXPORT QtCheckBox : public QtWidget<CheckBox, QCheckBox> {
public:
    QtCheckBox(std::string name, FontRef font, QWidget* parent);

    int Value() const override;
    void SetValue(int value) override;  // a value outside 0..2 is an invalid property value
    std::string Caption() const override { return text().toStdString(); }
    void SetCaption(const std::string& caption) override { setText(QString::fromStdString(caption)); }

protected:
    void nextCheckState() override;
};

}  // namespace bv
