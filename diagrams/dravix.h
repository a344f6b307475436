// Dravix, Mermaid diagrams to images, SVG text and text art: the public header.
#pragma once

#include "diagrams/text/Regex.h"
#include "diagrams/text/Unicode.h"
