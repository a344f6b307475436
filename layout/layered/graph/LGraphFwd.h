// Forward declarations of the layered graph model, so that option and
// internal keys can name its element types before the model is included.
#pragma once

namespace kavel {
class LGraph;
class LNode;
class LPort;
class LEdge;
class LLabel;
class Layer;
class Random;
class ProcessorList;
}  // namespace kavel

namespace kavel::layered::options {
class Spacings;
}  // namespace kavel::layered::options
