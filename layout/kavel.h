// Kavel, the layered graph-layout engine: the public header.
#pragma once

#include "layout/core/NumberText.h"
