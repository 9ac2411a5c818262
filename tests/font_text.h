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
    text << f.name << " " << f.sizeCy << " w" << f.weight << " c" << f.charset << (f.italic ? " i" : "")
         << (f.underline ? " u" : "") << (f.strikethrough ? " s" : "");
    return text.str();
}

}  // namespace bv
