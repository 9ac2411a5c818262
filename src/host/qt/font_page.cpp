/*
 * Lets the user edit an object's two fonts through one set of inputs. Loading copies each font's
 * values into m_fonts, the inputs show the entry picked in the property list, and every user edit
 * is written straight back into that entry and marks it changed. Applying builds a new font object
 * for each changed entry and assigns it by reference. m_isShowing separates the page filling its
 * inputs from the user editing them, and the page is dirty as long as some entry is marked.
 */
#include "host/qt/font_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "automation/calendar_interface.h"
#include "platform/automation_error.h"
#include "platform/qt/gdi_qt.h"
#include "platform/std_font.h"

namespace bv {

namespace {

constexpr double kMinPoints = 1;
constexpr double kMaxPoints = 2048;

// The eight properties of any font object, read by the standard font dispatch identifiers.
FontDesc DescOf(Dispatchable& font)
{
    // Bold is not read, since the weight carries it and showCurrent derives the tick from the
    // weight. An AutomationError raised by a read or a conversion here is turned into a result by
    // load.
    FontDesc desc;
    desc.Name = ToString(font.GetProperty(kFontName));
    desc.SizeCy = ToCurrency(font.GetProperty(kFontSize));
    desc.Weight = ToI2(font.GetProperty(kFontWeight));
    desc.Charset = ToI2(font.GetProperty(kFontCharset));
    desc.Italic = IsTrue(font.GetProperty(kFontItalic));
    desc.Underline = IsTrue(font.GetProperty(kFontUnderline));
    desc.Strikethrough = IsTrue(font.GetProperty(kFontStrikethrough));
    return desc;
}

// A font object of its own; the weight goes last so that it ends exact.
std::shared_ptr<StdFont> FontOf(const FontDesc& desc)
{
    auto font = StdFont::Create();
    font->SetName(desc.Name);
    font->SetSize(desc.SizeCy);
    font->SetItalic(desc.Italic);
    font->SetUnderline(desc.Underline);
    font->SetStrikethrough(desc.Strikethrough);
    font->SetCharset(desc.Charset);
    font->SetWeight(desc.Weight);
    return font;
}

}  // namespace

FontPage::FontPage(QWidget* parent)
    : StandardPage(parent),
      m_fonts{FontEdit{"DayFont", kDispDayFont, StdFont().Desc()},
              FontEdit{"DayNameFont", kDispDayNameFont, StdFont().Desc()}},
      m_property(new QComboBox(this)),
      m_name(new QComboBox(this)),
      m_size(new QDoubleSpinBox(this)),
      m_bold(new QCheckBox(QStringLiteral("Bold"), this)),
      m_italic(new QCheckBox(QStringLiteral("Italic"), this)),
      m_underline(new QCheckBox(QStringLiteral("Underline"), this)),
      m_strikethrough(new QCheckBox(QStringLiteral("Strikethrough"), this)),
      m_sample(new QLabel(QStringLiteral("AaBbYyZz 123"), this))
{
    m_property->setObjectName("cbxFontProperty");
    m_name->setObjectName("cbxFontName");
    m_size->setObjectName("spnFontSize");
    m_bold->setObjectName("chkBold");
    m_italic->setObjectName("chkItalic");
    m_underline->setObjectName("chkUnderline");
    m_strikethrough->setObjectName("chkStrikethrough");
    m_sample->setObjectName("lblSample");

    for (const FontEdit& font : m_fonts) {
        m_property->addItem(QString::fromLatin1(font.property));
    }
    // The name can be typed as well as picked, so a font that is not installed here can still be
    // shown and kept. NoInsert stops Enter from adding the typed text to the list.
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->addItems(QFontDatabase::families());
    m_size->setRange(kMinPoints, kMaxPoints);
    m_size->setDecimals(2);
    m_sample->setMinimumHeight(48);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameShape(QFrame::StyledPanel);

    auto* effects = new QVBoxLayout;
    for (QCheckBox* box : {m_bold, m_italic, m_underline, m_strikethrough}) {
        effects->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { takeEdit(); });
    }
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Property:"), m_property);
    layout->addRow(QStringLiteral("Font:"), m_name);
    layout->addRow(QStringLiteral("Size:"), m_size);
    layout->addRow(QStringLiteral("Effects:"), effects);
    layout->addRow(QStringLiteral("Sample:"), m_sample);

    // Connected after the list is filled, because adding the first item already changes the
    // current index. The call below then fills the inputs from the default fonts.
    connect(m_property, &QComboBox::currentIndexChanged, this, [this] { showCurrent(); });
    connect(m_name, &QComboBox::currentTextChanged, this, [this] { takeEdit(); });
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this] { takeEdit(); });
    showCurrent();
}

// A combo box with nothing selected reports index -1, which is taken as the first font.
FontPage::FontEdit& FontPage::current() { return m_fonts[std::max(0, m_property->currentIndex())]; }

HRESULT FontPage::load(IDispatch& object, ExcepInfo* error)
{
    // Works on a copy, so a failure on the second font leaves the page showing what it held
    // before, with its edits and marks.
    std::array<FontEdit, 2> loaded = m_fonts;
    try {
        for (FontEdit& font : loaded) {
            Variant value;
            const HRESULT hr = GetObjectProperty(object, font.dispid, &value, error);
            if (Failed(hr)) return hr;
            const std::shared_ptr<Dispatchable> fontObject = ToDispatch(value);
            // No font assigned: the page offers the platform's default to start from.
            font.desc = fontObject ? DescOf(*fontObject) : StdFont().Desc();
            font.isChanged = false;
        }
    } catch (const AutomationError& raised) {
        return ResultOf(raised, error);
    }
    m_fonts = loaded;
    showCurrent();
    updateDirty();
    return S_OK;
}

// Stops at the first failure. Fonts assigned before it have lost their mark, so another apply
// sends only the failed one and those after it. The dirty state is refreshed on either outcome.
HRESULT FontPage::apply(IDispatch& object, ExcepInfo* error)
{
    HRESULT hr = S_OK;
    for (FontEdit& font : m_fonts) {
        if (!font.isChanged) continue;
        try {
            const Variant value{std::shared_ptr<Dispatchable>(FontOf(font.desc))};
            hr = PutObjectProperty(object, font.dispid, kDispatchPropertyPutRef, value, error);
        } catch (const AutomationError& raised) {
            hr = ResultOf(raised, error);
        }
        if (Failed(hr)) break;
        font.isChanged = false;
    }
    updateDirty();
    return hr;
}

void FontPage::showCurrent()
{
    const FontDesc& desc = current().desc;
    // Each setter below can emit a change signal that runs takeEdit. Without this flag, filling
    // the name would copy the previous property's size and effects from the other inputs into the
    // one being shown, and mark it as edited.
    m_isShowing = true;
    m_name->setCurrentText(QString::fromStdString(desc.Name));
    m_size->setValue(static_cast<double>(desc.SizeCy) / kCurrencyScale);
    m_bold->setChecked(StdFont::IsBoldWeight(desc.Weight));
    m_italic->setChecked(desc.Italic);
    m_underline->setChecked(desc.Underline);
    m_strikethrough->setChecked(desc.Strikethrough);
    m_sample->setFont(QFontOf(desc));
    m_isShowing = false;
}

// Every edit of the user's marks the shown property, even one that restores a value.
void FontPage::takeEdit()
{
    if (m_isShowing) return;
    FontEdit& font = current();
    const QString name = m_name->currentText().trimmed();
    // While the user has cleared the box to type another name, the last name stays in force.
    if (!name.isEmpty()) font.desc.Name = name.toStdString();
    // Sizes are scaled whole numbers, so 8.25 points become 82500. Rounding keeps a product that
    // lands just under a whole number from losing a unit.
    font.desc.SizeCy = std::llround(m_size->value() * kCurrencyScale);
    // The exact weight survives unless the user changes boldness itself.
    if (m_bold->isChecked() != StdFont::IsBoldWeight(font.desc.Weight)) font.desc.Weight = m_bold->isChecked() ? 700 : 400;
    font.desc.Italic = m_italic->isChecked();
    font.desc.Underline = m_underline->isChecked();
    font.desc.Strikethrough = m_strikethrough->isChecked();
    font.isChanged = true;
    m_sample->setFont(QFontOf(font.desc));
    updateDirty();
}

void FontPage::updateDirty()
{
    setDirty(m_fonts[0].isChanged || m_fonts[1].isChanged);
}

}  // namespace bv
