// A flowchart read back from what each road drew, so that one table of
// sources can be checked on all of them alike: the boxes with their labels
// and shapes, the lines between them, and the frame each box stands in.
//  - picture: the positioned record the picture is drawn from, and the
//    drawing itself (every label painted inside its own box, one line
//    painted per edge);
//  - SVG: the text's node and frame elements and their geometry;
//  - text art: the drawing's own record of its boxes, frames and heads,
//    each label read off the characters inside its box.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dravix::testing {

struct RoadReading {
    // Node id to "label" (the text shown in its box).
    std::map<std::string, std::string> labels;
    // Node id to shape name; the text art draws no shape names and leaves
    // this empty.
    std::map<std::string, std::string> shapes;
    // "from>to" of every line drawn (with a head at "to" in the text art).
    std::multiset<std::string> edges;
    // Node id to the title of the innermost frame whose rectangle holds its
    // box, "" for none.
    std::map<std::string, std::string> frames;
    // Whatever the road drew that does not read back as it should.
    std::vector<std::string> faults;
};

RoadReading readPicture(std::string_view source);
RoadReading readSvg(std::string_view source);
RoadReading readTextArt(std::string_view source);

}  // namespace dravix::testing
