/*
 * Edits two color properties of an automation object on local copies. load reads both into
 * m_colors, and the widgets show whichever one the property list selects. An edit through the
 * color list, the spin boxes or the dialog ends in setCurrentColor, which stores the color, marks
 * it changed and shows it again. apply writes back only the marked colors. Because showCurrent
 * sets the same widgets the user edits, m_isShowing keeps its own changes from being taken as
 * edits.
 */
#include "host/qt/color_page.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

#include "automation/calendar_interface.h"
#include "platform/automation_error.h"
#include "platform/gdi.h"

namespace bv {

namespace {

// An OLE_COLOR with this bit holds a system color index in its low bits instead of red, green and
// blue.
constexpr OLE_COLOR kSystemColorBit = 0x80000000u;

struct NamedColor {
    const char* name;
    OLE_COLOR color;
};

// The system colors a user is likeliest to want, by the names the platform gives them.
constexpr NamedColor kNamedColors[] = {
    {"Button Face", kSystemColorBit | COLOR_BTNFACE},
    {"Button Text", kSystemColorBit | COLOR_BTNTEXT},
    {"Button Shadow", kSystemColorBit | COLOR_BTNSHADOW},
    {"Button Highlight", kSystemColorBit | COLOR_BTNHIGHLIGHT},
    {"Window", kSystemColorBit | COLOR_WINDOW},
    {"Window Text", kSystemColorBit | COLOR_WINDOWTEXT},
    {"Highlight", kSystemColorBit | 13},
    {"Highlight Text", kSystemColorBit | 14},
    {"Gray Text", kSystemColorBit | 17},
};

// Compares the whole top byte, so 0x8000000D is a system color while 0x0200000D is not.
bool IsSystemColor(OLE_COLOR color) { return (color & 0xFF000000u) == kSystemColorBit; }

}  // namespace

ColorPage::ColorPage(QWidget* parent)
    : StandardPage(parent),
      m_colors{ColorEdit{"DayColor", kDispDayColor}, ColorEdit{"DayNameColor", kDispDayNameColor}},
      m_property(new QComboBox(this)),
      m_color(new QComboBox(this)),
      m_components{new QSpinBox(this), new QSpinBox(this), new QSpinBox(this)},
      m_choose(new QPushButton(QStringLiteral("Choose..."), this)),
      m_swatch(new QLabel(this))
{
    m_property->setObjectName("cbxColorProperty");
    m_color->setObjectName("cbxColor");
    m_components[0]->setObjectName("spnRed");
    m_components[1]->setObjectName("spnGreen");
    m_components[2]->setObjectName("spnBlue");
    m_choose->setObjectName("btnChooseColor");
    m_swatch->setObjectName("lblSwatch");

    for (const ColorEdit& color : m_colors) {
        m_property->addItem(QString::fromLatin1(color.property));
    }
    // Must stay the first entry, because entryOf answers 0 for every color that is not a system
    // color.
    m_color->addItem(QStringLiteral("RGB"));  // no data: the components below
    for (const NamedColor& named : kNamedColors) {
        m_color->addItem(QString::fromLatin1(named.name), QVariant::fromValue<uint>(named.color));
    }
    auto* components = new QHBoxLayout;
    const char* const labels[] = {"Red", "Green", "Blue"};
    for (size_t i = 0; i < m_components.size(); ++i) {
        m_components[i]->setRange(0, 255);
        auto* label = new QLabel(QString::fromLatin1(labels[i]), this);
        label->setBuddy(m_components[i]);  // names the spin box for screen readers
        components->addWidget(label);
        components->addWidget(m_components[i]);
        // valueChanged also fires when showCurrent sets the value, which takeComponentEdit
        // ignores.
        connect(m_components[i], &QSpinBox::valueChanged, this, [this] { takeComponentEdit(); });
    }
    components->addWidget(m_choose);
    m_swatch->setMinimumSize(64, 32);
    m_swatch->setAutoFillBackground(true);
    m_swatch->setFrameShape(QFrame::Box);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Property:"), m_property);
    layout->addRow(QStringLiteral("Color:"), m_color);
    layout->addRow(QString(), components);
    layout->addRow(QStringLiteral("Sample:"), m_swatch);

    // Connected after the lists are filled, so adding the first property does not call showCurrent
    // on a half-built page.
    connect(m_property, &QComboBox::currentIndexChanged, this, [this] { showCurrent(); });
    // activated fires for the user's picks only, and also when the entry already selected is
    // picked again.
    connect(m_color, &QComboBox::activated, this, [this] { takeListEdit(); });
    connect(m_choose, &QPushButton::clicked, this, [this] { chooseColor(); });
    showCurrent();
}

// A list without a selection has index -1, which falls back to the first color.
ColorPage::ColorEdit& ColorPage::current() { return m_colors[std::max(0, m_property->currentIndex())]; }

HRESULT ColorPage::load(IDispatch& object, ExcepInfo* error)
{
    // Reads into a copy, so a failure on the second property leaves the page's colors and pending
    // edits as they were.
    std::array<ColorEdit, 2> loaded = m_colors;
    try {
        for (ColorEdit& color : loaded) {
            Variant value;
            const HRESULT hr = GetObjectProperty(object, color.dispid, &value, error);
            if (Failed(hr)) return hr;
            // The signed value keeps its bits: -2147483633 becomes 0x8000000F.
            color.color = static_cast<OLE_COLOR>(ToI4(value));
            color.isChanged = false;
        }
    } catch (const AutomationError& raised) {
        return ResultOf(raised, error);
    }
    m_colors = loaded;
    showCurrent();
    updateDirty();
    return S_OK;
}

HRESULT ColorPage::apply(IDispatch& object, ExcepInfo* error)
{
    HRESULT hr = S_OK;
    for (ColorEdit& color : m_colors) {
        if (!color.isChanged) continue;
        hr = PutObjectProperty(object, color.dispid, kDispatchPropertyPut, Variant(int32_t(color.color)), error);
        // Colors already written have lost their mark; the failed one and those after it keep
        // theirs, so the page stays dirty and the next apply sends only what is left.
        if (Failed(hr)) break;
        color.isChanged = false;
    }
    updateDirty();
    return hr;
}

void ColorPage::chooseColor()
{
    COLORREF rgb = 0;
    OleTranslateColor(current().color, &rgb);
    const QColor chosen =
        QColorDialog::getColor(QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb)), this, QStringLiteral("Color"));
    // A cancelled dialog returns an invalid color and changes nothing. An accepted one stores
    // plain RGB, even where the property held a system color.
    if (chosen.isValid()) {
        setCurrentColor(Rgb(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue())));
    }
}

int ColorPage::entryOf(OLE_COLOR color)
{
    if (!IsSystemColor(color)) return 0;
    const int found = m_color->findData(QVariant::fromValue<uint>(color));
    if (found >= 0) return found;
    // An index without a name gets its own entry: 0x80000018 is added as "System color 24". It
    // stays in the list, so the next lookup finds it.
    m_color->addItem(QStringLiteral("System color %1").arg(color & 0xFFFFu), QVariant::fromValue<uint>(color));
    return m_color->count() - 1;
}

void ColorPage::showCurrent()
{
    const OLE_COLOR color = current().color;
    COLORREF rgb = 0;
    // A color the platform cannot translate shows as black; it is still the property's value.
    OleTranslateColor(color, &rgb);
    // Without this flag the first setValue would store a color mixed from the new red and the old
    // green and blue.
    m_isShowing = true;
    m_color->setCurrentIndex(entryOf(color));
    m_components[0]->setValue(RedOf(rgb));
    m_components[1]->setValue(GreenOf(rgb));
    m_components[2]->setValue(BlueOf(rgb));
    QPalette palette = m_swatch->palette();
    palette.setColor(QPalette::Window, QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb)));
    m_swatch->setPalette(palette);
    m_isShowing = false;
}

void ColorPage::takeListEdit()
{
    if (m_isShowing) return;
    const QVariant data = m_color->currentData();
    if (data.isValid()) {
        setCurrentColor(data.value<uint>());
    } else {
        // Picking "RGB" fixes a system color at the components now shown, so it no longer follows
        // the system.
        takeComponentEdit();
    }
}

void ColorPage::takeComponentEdit()
{
    if (m_isShowing) return;
    setCurrentColor(Rgb(uint8_t(m_components[0]->value()), uint8_t(m_components[1]->value()),
                        uint8_t(m_components[2]->value())));
}

void ColorPage::setCurrentColor(OLE_COLOR color)
{
    ColorEdit& edit = current();
    edit.color = color;
    // Set even when the same color is chosen again; only load and a successful put clear it.
    edit.isChanged = true;
    showCurrent();
    updateDirty();
}

void ColorPage::updateDirty() { setDirty(m_colors[0].isChanged || m_colors[1].isChanged); }

}  // namespace bv
