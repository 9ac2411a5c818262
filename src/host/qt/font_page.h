// The standard font page: the object's properties of type Font, in the order its type
// information lists them, one at a time as chosen from a list, with name, size, bold, italic,
// underline and strikethrough. Applying assigns a new font object by reference for each edited
// property; the object's present font is never changed in place, since a font object may be
// shared (a restored control's two fonts can be one object).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/qt/standard_page.h"
#include "platform/gdi_types.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace bv {

class FontPage : public StandardPage {
public:
    explicit FontPage(QWidget* parent = nullptr);

    QString title() const override { return QStringLiteral("Font"); }
    HRESULT load(IDispatch& object, ExcepInfo* error) override;
    HRESULT apply(IDispatch& object, ExcepInfo* error) override;

private:
    // One font property as the page holds it: the eight font properties and whether the user
    // changed any of them since the load or the last apply.
    struct FontEdit {
        TypedProperty property;
        FontDesc desc;
        bool isChanged = false;
    };

    // The property chosen; nullptr while the object has none.
    FontEdit* current();
    void showCurrent();
    void takeEdit();
    void updateDirty();

    std::vector<FontEdit> m_fonts;
    QComboBox* m_property;
    QComboBox* m_name;
    QDoubleSpinBox* m_size;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QCheckBox* m_strikethrough;
    QLabel* m_sample;
    bool m_isShowing{};  // the page itself is filling the inputs
};

}  // namespace bv
