// Four distances, one per side: the room around a shape (margin) or inside
// it (padding). Constructors and setValues take top, right, bottom, left
// (clockwise); the text form lists top, left, bottom, right.
#pragma once

#include <string>
#include <string_view>

#include "layout/core/Object.h"

namespace kavel {

class Spacing : public Object {
public:
    double top = 0.0;
    double bottom = 0.0;
    double left = 0.0;
    double right = 0.0;

    Spacing() = default;
    Spacing(double t, double r, double b, double l) : top(t), bottom(b), left(l), right(r) {}
    Object* cloneObject() const override { return new Spacing(*this); }

    void setSides(const Spacing& other) { takeValues(other); }
    void setValues(double t, double r, double b, double l) {
        top = t;
        right = r;
        bottom = b;
        left = l;
    }
    double getTop() const { return top; }
    void setTop(double v) { top = v; }
    double getRight() const { return right; }
    void setRight(double v) { right = v; }
    double getBottom() const { return bottom; }
    void setBottom(double v) { bottom = v; }
    double getLeft() const { return left; }
    void setLeft(double v) { left = v; }
    void setLeftRight(double v) { left = right = v; }
    void setTopBottom(double v) { top = bottom = v; }
    double getHorizontal() const { return left + right; }
    double horizontal() const { return left + right; }
    double getVertical() const { return top + bottom; }
    double vertical() const { return top + bottom; }
    Spacing& takeValues(const Spacing& other) {
        top = other.top;
        bottom = other.bottom;
        left = other.left;
        right = other.right;
        return *this;
    }
    Spacing& addSides(const Spacing& other) {
        left += other.left;
        right += other.right;
        top += other.top;
        bottom += other.bottom;
        return *this;
    }
    Spacing& add(const Spacing& other) { return addSides(other); }
    bool equals(const Spacing& other) const {
        return top == other.top && bottom == other.bottom && left == other.left && right == other.right;
    }
    // "[top=1.0,left=4.0,bottom=3.0,right=2.0]".
    std::string toText() const;
    std::string toString() const { return toText(); }
    // Reads the text form back: "[top=1, left=2, bottom=3, right=4]" in any
    // order and letter case of the names, blanks allowed; pieces that name no
    // side or hold no number are ignored and missing sides are 0. False, and
    // nothing changed, when no piece names a side.
    bool parseText(std::string_view text);
};

class VazMargin : public Spacing {
public:
    VazMargin() = default;
    VazMargin(double t, double r, double b, double l) : Spacing(t, r, b, l) {}
    explicit VazMargin(double all) : Spacing(all, all, all, all) {}
    VazMargin(double leftRight, double topBottom) : Spacing(topBottom, leftRight, topBottom, leftRight) {}
    explicit VazMargin(const Spacing& other) { takeValues(other); }
    Object* cloneObject() const override { return new VazMargin(*this); }
};

class VazPadding : public Spacing {
public:
    VazPadding() = default;
    VazPadding(double t, double r, double b, double l) : Spacing(t, r, b, l) {}
    explicit VazPadding(double all) : Spacing(all, all, all, all) {}
    VazPadding(double leftRight, double topBottom) : Spacing(topBottom, leftRight, topBottom, leftRight) {}
    explicit VazPadding(const Spacing& other) { takeValues(other); }
    Object* cloneObject() const override { return new VazPadding(*this); }
};

}  // namespace kavel
