// A font as one line of text, for comparing fonts in the tests' and fuzz targets' messages.
#pragma once

#include <sstream>
#include <string>

#include "platform/std_font.h"

namespace bv {

inline std::string FontText(const FontRef& font)
{
    if (!font) return "no font";
    const FontDesc& f = font->Desc();
    std::ostringstream text;
    text << f.Name << " " << f.SizeCy << " w" << f.Weight << " c" << f.Charset << (f.Italic ? " i" : "")
         << (f.Underline ? " u" : "") << (f.Strikethrough ? " s" : "");
    return text.str();
}

}  // namespace bv
