// The standard font object: eight properties reachable by the standard font dispatch identifiers,
// and a font handle for its present state that changes whenever a property changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dispatchable.h"
#include "platform/gdi_types.h"

namespace bv {

// The standard font dispatch identifiers.
enum FontDispid : int32_t {
    kFontName = 0,
    kFontSize = 2,
    kFontBold = 3,
    kFontItalic = 4,
    kFontUnderline = 5,
    kFontStrikethrough = 6,
    kFontWeight = 7,
    kFontCharset = 8,
};

class StdFont : public Dispatchable {
public:
    StdFont();  // the platform default: 8 pt of the default sans-serif family, weight 400
    static std::shared_ptr<StdFont> Create() { return std::make_shared<StdFont>(); }

    const std::string& Name() const { return m_spec.name; }
    void SetName(std::string name);
    int64_t Size() const { return m_spec.sizeCy; }  // points in ten-thousandths
    void SetSize(int64_t sizeCy);                   // a size not above 0 is a type-range error
    bool Bold() const { return IsBoldWeight(m_spec.weight); }
    static bool IsBoldWeight(int16_t weight) { return weight >= 550; }
    void SetBold(bool bold);  // weight 700 or 400
    bool Italic() const { return m_spec.italic; }
    void SetItalic(bool italic);
    bool Underline() const { return m_spec.underline; }
    void SetUnderline(bool underline);
    bool Strikethrough() const { return m_spec.strikethrough; }
    void SetStrikethrough(bool strikethrough);
    int16_t Weight() const { return m_spec.weight; }
    void SetWeight(int16_t weight);  // clamped to 0..1000 as the platform does
    int16_t Charset() const { return m_spec.charset; }
    void SetCharset(int16_t charset);

    // The handle of the font in its present state; a new one after any change.
    HFONT Handle();
    const FontSpec& Spec() const { return m_spec; }

    Variant GetProperty(int32_t dispid) override;
    void PutProperty(int32_t dispid, const Variant& value) override;

private:
    void Changed() { m_handle.reset(); }

    FontSpec m_spec;
    HFONT m_handle;
};

using FontRef = std::shared_ptr<StdFont>;

}  // namespace bv
