// A page's label over a QLabel: one line of plain text, the label always exactly as large as
// its text in its font, so a new caption resizes it from its top-left corner.
#pragma once

#include <QLabel>

#include "host/dialog_services.h"
#include "host/qt/qt_widget.h"

namespace bv {

class QtPageLabel : public QtWidget<Label, QLabel> {
public:
    QtPageLabel(std::string name, FontRef font, QWidget* parent) : QtWidget(std::move(name), std::move(font), parent)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(false);
    }

    std::string Caption() const override { return text().toStdString(); }
    void SetCaption(const std::string& caption) override
    {
        setText(QString::fromStdString(caption));
        const QSize size = sizeHint();
        Move(Left(), Top(), size.width(), size.height());
    }
};

}  // namespace bv
