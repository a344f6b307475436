// The foundation shared by the reader's core, Dravix and Kavel, in one
// include: Unicode and regex helpers on ICU, locale-free number text, XML
// escaping and enumerations with text raw values.
#pragma once

#include "base/NumberText.h"
#include "base/Overloaded.h"
#include "base/RawValueEnum.h"
#include "base/Regex.h"
#include "base/Unicode.h"
#include "base/Xml.h"
