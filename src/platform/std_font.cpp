// The standard font object. Its handle is made lazily and dropped on every change, so a caller
// that still holds an old handle keeps the font it selected while the object moves on.
#include "platform/std_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>

#include "platform/automation_error.h"

namespace bv {

namespace {

// Sizes are held in ten-thousandths of a point, so 8 points is stored as 80000.
constexpr int64_t kDefaultSizeCy = 8 * kCurrencyScale;
constexpr int16_t kNormalWeight = 400;
constexpr int16_t kBoldWeight = 700;
constexpr int32_t kMemberNotFound = static_cast<int32_t>(0x80020003u);

// The machine's sans-serif family; the font database needs a GUI application to answer.
std::string DefaultFamily()
{
    std::string family;
    // The cast gives null both when there is no application object and when there is only a
    // console one; either way the family stays empty and the fixed fallback below is used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
    return family.empty() ? "DejaVu Sans" : family;
}

// Stores the value; true when it differs from the one before.
template <typename T>
bool Update(T& field, T value)
{
    // An equal value returns false, so the setters skip Changed() and the handle already made
    // stays in use.
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}  // namespace

StdFont::StdFont()
{
    m_desc.Name = DefaultFamily();
    m_desc.SizeCy = kDefaultSizeCy;
    m_desc.Weight = kNormalWeight;
    m_desc.Charset = 0;
}

bool IsFontName(std::string_view name)
{
    size_t characters = 0;
    for (const char c : name) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so "é" (C3
        // A9) counts once. The scan stops at the 256th character, however long the name is.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > kMaxFontNameCharacters) return false;
    }
    return characters > 0;
}

void StdFont::SetName(std::string name)
{
    // The check runs before the update, so a refused name leaves both the description and the
    // handle as they were.
    if (!IsFontName(name)) RaisePlatformError(kErrInvalidPropertyValue);
    if (Update(m_desc.Name, std::move(name))) Changed();
}

void StdFont::SetSize(int64_t sizeCy)
{
    // The accepted range is 1 to 20480000 ten-thousandths, with exactly 2048 points still allowed.
    if (sizeCy <= 0 || sizeCy > kMaxFontPoints * kCurrencyScale) RaisePlatformError(kErrInvalidPropertyValue);
    if (Update(m_desc.SizeCy, sizeCy)) Changed();
}

// Bold has no field of its own; it is read back from the weight. Setting it therefore replaces any
// finer weight: true turns 900 into 700, and false turns 500 into 400.
void StdFont::SetBold(bool bold) { SetWeight(bold ? kBoldWeight : kNormalWeight); }

void StdFont::SetItalic(bool italic)
{
    if (Update(m_desc.Italic, italic)) Changed();
}

void StdFont::SetUnderline(bool underline)
{
    if (Update(m_desc.Underline, underline)) Changed();
}

void StdFont::SetStrikethrough(bool strikethrough)
{
    if (Update(m_desc.Strikethrough, strikethrough)) Changed();
}

void StdFont::SetWeight(int16_t weight)
{
    // Clamping comes before the comparison, so asking for 1200 on a font already at 1000 changes
    // nothing and keeps its handle.
    if (Update(m_desc.Weight, std::clamp<int16_t>(weight, 0, 1000))) Changed();
}

void StdFont::SetCharset(int16_t charset)
{
    // A character set is one byte; a larger one would be saved in a form no reader takes back.
    if (charset < 0 || charset > 255) RaisePlatformError(kErrInvalidPropertyValue);
    if (Update(m_desc.Charset, charset)) Changed();
}

HFONT StdFont::Handle()
{
    // Built from the description on first request, then shared by later calls until Changed()
    // drops it.
    if (!m_handle) m_handle = std::make_shared<FontObject>(m_desc);
    return m_handle;
}

Variant StdFont::GetProperty(int32_t dispid)
{
    switch (dispid) {
    case kFontName: return Variant(Name());
    case kFontSize: return Variant::Currency(Size());
    case kFontBold: return Variant::Bool(Bold());
    case kFontItalic: return Variant::Bool(Italic());
    case kFontUnderline: return Variant::Bool(Underline());
    case kFontStrikethrough: return Variant::Bool(Strikethrough());
    case kFontWeight: return Variant(Weight());
    case kFontCharset: return Variant(Charset());
    }
    // Reached for any identifier outside the eight, including 1, which is a gap in the numbering.
    throw AutomationError(kMemberNotFound, kPlatformSource, "The font object has no such property.");
}

void StdFont::PutProperty(int32_t dispid, const Variant& value)
{
    // Each case goes through the public setter, so the range checks and the dropping of the handle
    // apply here too.
    switch (dispid) {
    case kFontName: return SetName(ToString(value));
    case kFontSize: return SetSize(ToCurrency(value));
    case kFontBold: return SetBold(IsTrue(value));
    case kFontItalic: return SetItalic(IsTrue(value));
    case kFontUnderline: return SetUnderline(IsTrue(value));
    case kFontStrikethrough: return SetStrikethrough(IsTrue(value));
    case kFontWeight: return SetWeight(ToI2(value));
    case kFontCharset: return SetCharset(ToI2(value));
    }
    throw AutomationError(kMemberNotFound, kPlatformSource, "The font object has no such property.");
}

void CopyFont(Dispatchable& source, StdFont& target)
{
    // With a source weight of 600, bold reads as true and sets 700, and the final weight step then
    // restores 600. An error partway leaves the properties already copied in place.
    for (int32_t dispid : {kFontBold, kFontCharset, kFontItalic, kFontName, kFontSize, kFontStrikethrough,
                           kFontUnderline, kFontWeight})
        target.PutProperty(dispid, source.GetProperty(dispid));
}

FontRef CopyOfFont(Dispatchable& source)
{
    auto copy = StdFont::Create();
    CopyFont(source, *copy);
    return copy;
}

StdFont& RequiredFont(const FontRef& font)
{
    // The reference returned does not keep the font alive; a FontRef must outlast its use.
    if (!font) RaisePlatformError(kErrObjectNotSet);
    return *font;
}

}  // namespace bv
