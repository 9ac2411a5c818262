// The host's frame over a QGroupBox: a caption on its border, and the children placed in it
// relative to its top-left corner, as Qt places a child widget.
#pragma once

#include <QGroupBox>

#include "host/property_page.h"
#include "host/qt/qt_widget.h"

namespace bv {

class QtFrame : public QtWidget<Frame, QGroupBox> {
public:
    QtFrame(std::string name, FontRef font, QWidget* parent) : QtWidget(std::move(name), std::move(font), parent) {}

    std::string Caption() const override { return title().toStdString(); }
    void SetCaption(const std::string& caption) override { setTitle(QString::fromStdString(caption)); }
};

}  // namespace bv
