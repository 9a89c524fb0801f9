// Default colour and radius of a chemical element.
#pragma once

#include <string_view>

#include "jqx_glyphs.h"

namespace jqx {

// The symbol is two characters ("H ", "Fe", "FE"); any other form is not in
// the table and gets grey and 1.0.
RGBA Element_Colour(std::string_view symbol);
float Element_Radius(std::string_view symbol);

}  // namespace jqx
