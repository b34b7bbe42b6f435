#pragma once
// Small drawn icons of the object kinds for the palette.

#include "ObjectFactory.h"

#include <QIcon>

namespace tarvex::designer {

QIcon paletteIcon(ObjectFactory::Kind kind);

} // namespace tarvex::designer
