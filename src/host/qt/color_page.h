// The standard color page: the object's properties of type OLE_COLOR, in the order its type
// information lists them, one at a time as chosen from a list, as a system color by name or as
// red, green and blue (typed, or picked in the color dialog). Applying assigns each edited
// property its new automation color.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/qt/standard_page.h"
#include "platform/gdi_types.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace bv {

class ColorPage : public StandardPage {
public:
    explicit ColorPage(QWidget* parent = nullptr);

    QString title() const override { return QStringLiteral("Color"); }
    HRESULT load(IDispatch& object, ExcepInfo* error) override;
    HRESULT apply(IDispatch& object, ExcepInfo* error) override;

    // Shows the platform's color dialog for the shown property (modal; for the user only).
    void chooseColor();

private:
    struct ColorEdit {
        TypedProperty property;
        OLE_COLOR color = 0;
        bool isChanged = false;
    };

    // The property chosen; nullptr while the object has none.
    ColorEdit* current();
    void showCurrent();
    // The user picked an entry of the color list, or changed a component.
    void takeListEdit();
    void takeComponentEdit();
    void setCurrentColor(OLE_COLOR color);
    // The list entry of a color, added for a system color without a name of ours.
    int entryOf(OLE_COLOR color);
    void updateDirty();

    std::vector<ColorEdit> m_colors;
    QComboBox* m_property;
    QComboBox* m_color;
    std::array<QSpinBox*, 3> m_components;  // red, green, blue
    QPushButton* m_choose;
    QLabel* m_swatch;
    bool m_isShowing{};
};

}  // namespace bv
