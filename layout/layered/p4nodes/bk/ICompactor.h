// What compacts one Brandes-Koepf layout: gives every block its position.
#pragma once

namespace kavel::layered::p4nodes::bk {

class BKAlignedLayout;

class ICompactor {
public:
    virtual ~ICompactor() = default;
    virtual void horizontalCompaction(BKAlignedLayout& bal) = 0;
};

}  // namespace kavel::layered::p4nodes::bk
