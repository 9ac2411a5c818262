// The standard font object: eight properties reachable by the standard font dispatch identifiers,
// and a font handle for its present state that changes whenever a property changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dispatchable.h"
#include "platform/export.h"
#include "platform/gdi_types.h"

namespace bv {

// The standard font dispatch identifiers.
inline constexpr int32_t kFontName = 0;
inline constexpr int32_t kFontSize = 2;
inline constexpr int32_t kFontBold = 3;
inline constexpr int32_t kFontItalic = 4;
inline constexpr int32_t kFontUnderline = 5;
inline constexpr int32_t kFontStrikethrough = 6;
inline constexpr int32_t kFontWeight = 7;
inline constexpr int32_t kFontCharset = 8;

// The largest size a font takes, in points: what a form file keeps.
inline constexpr int64_t kMaxFontPoints = 2048;
// The longest name a font takes, in characters: more than any family has, few enough that no name
// can make a form file large or slow to read.
inline constexpr size_t kMaxFontNameCharacters = 255;

// Whether a font object takes `name` as its name: 1 to kMaxFontNameCharacters characters (UTF-8).
BV_EXPORT bool IsFontName(std::string_view name);

class BV_EXPORT StdFont : public Dispatchable {
public:
    StdFont();  // the platform default: 8 pt of the default sans-serif family, weight 400
    static std::shared_ptr<StdFont> Create() { return std::make_shared<StdFont>(); }

    const std::string& Name() const { return m_desc.Name; }
    void SetName(std::string name);  // a name IsFontName refuses is error 380
    int64_t Size() const { return m_desc.SizeCy; }  // points in ten-thousandths
    void SetSize(int64_t sizeCy);                   // a size not above 0 is a type-range error
    bool Bold() const { return IsBoldWeight(m_desc.Weight); }
    static bool IsBoldWeight(int16_t weight) { return weight >= 550; }
    void SetBold(bool bold);  // weight 700 or 400
    bool Italic() const { return m_desc.Italic; }
    void SetItalic(bool italic);
    bool Underline() const { return m_desc.Underline; }
    void SetUnderline(bool underline);
    bool Strikethrough() const { return m_desc.Strikethrough; }
    void SetStrikethrough(bool strikethrough);
    int16_t Weight() const { return m_desc.Weight; }
    void SetWeight(int16_t weight);  // clamped to 0..1000 as the platform does
    int16_t Charset() const { return m_desc.Charset; }
    void SetCharset(int16_t charset);  // 0..255; anything else is error 380

    // The handle of the font in its present state; a new one after any change.
    HFONT Handle();
    const FontDesc& Desc() const { return m_desc; }

    Variant GetProperty(int32_t dispid) override;
    void PutProperty(int32_t dispid, const Variant& value) override;

private:
    void Changed() { m_handle.reset(); }

    FontDesc m_desc;
    HFONT m_handle;
};

using FontRef = std::shared_ptr<StdFont>;

// Copies the eight properties by their dispatch identifiers, from any object that answers them.
// Weight goes last, after bold, so the target ends with the source's exact weight.
BV_EXPORT void CopyFont(Dispatchable& source, StdFont& target);
// A font object of its own with the same eight properties.
BV_EXPORT FontRef CopyOfFont(Dispatchable& source);

// The font a reference holds; the platform's object-not-set error when it holds none.
StdFont& RequiredFont(const FontRef& font);

}  // namespace bv
