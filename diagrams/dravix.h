// Dravix, Mermaid diagrams to images, SVG text and text art: the public header.
#pragma once

#include "diagrams/model/FlowchartParser.h"
#include "diagrams/model/MermaidGraph.h"
#include "diagrams/model/MultilineUtils.h"
#include "diagrams/model/ParseError.h"
#include "diagrams/model/ShapeClipping.h"
#include "diagrams/model/Styles.h"
#include "diagrams/model/TextMetrics.h"
#include "diagrams/model/Types.h"
#include "diagrams/text/Numbers.h"
#include "diagrams/text/RawValueEnum.h"
#include "diagrams/text/Regex.h"
#include "diagrams/text/Unicode.h"
#include "diagrams/text/Xml.h"
#include "diagrams/textart/Index.h"
