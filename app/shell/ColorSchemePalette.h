// Light and dark widget palettes, for windows whose scheme follows a document
// theme or a visual skin rather than the desktop.
#pragma once

#include "app/shell/AppearanceTypes.h"

#include <QPalette>

namespace folivo {

QPalette colorSchemePalette(ColorScheme scheme);

}  // namespace folivo
