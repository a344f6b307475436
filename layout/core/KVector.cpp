/*
 * Implements the vector arithmetic, angle and text conversion of a 2D point. The changing
 * operations work in place and return the vector itself so that calls can be chained. Degenerate
 * input such as a zero vector is handled without an error, while unreadable text throws a
 * VazError.
 */
#include "layout/core/KVector.h"

#include <vector>

#include "base/NumberText.h"
#include "layout/core/Errors.h"
#include "layout/core/TextScan.h"

namespace kavel {

KVector KVector::sum(std::span<const KVector> vectors) {
    KVector result;
    for (const KVector& v : vectors) result.add(v);
    return result;
}

// (3, 4) becomes (0.6, 0.8); a zero vector has no direction and stays as it is.
KVector& KVector::normalize() {
    double len2 = squaredLength();
    if (len2 > 0) {
        double len = std::sqrt(len2);
        x /= len;
        y /= len;
    }
    return *this;
}

KVector& KVector::scaleToLength(double length) {
    double len2 = squaredLength();
    if (len2 > 0) {
        double len = std::sqrt(len2);
        x = x / len * length;
        y = y / len * length;
    } else {
        x *= length;
        y *= length;
    }
    return *this;
}

KVector& KVector::rotate(double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    // Both results go through temporaries because ny still needs the old x.
    double nx = x * c - y * s;
    double ny = x * s + y * c;
    x = nx;
    y = ny;
    return *this;
}

KVector& KVector::bound(double lowX, double lowY, double highX, double highY) {
    // A reversed range on one axis leaves both coordinates unchanged.
    if (lowX > highX || lowY > highY) return *this;
    if (x < lowX) {
        x = lowX;
    } else if (x > highX) {
        x = highX;
    }
    if (y < lowY) {
        y = lowY;
    } else if (y > highY) {
        y = highY;
    }
    return *this;
}

// The angle runs from 0 up to 2 pi. asin() covers only the right half plane, so points with
// negative x are reflected: (-1, -1) gives pi + pi/4. Below the axis on the right a full turn is
// added: (1, -1) gives 2 pi - pi/4.
double KVector::toRadians() const {
    double s = x * x + y * y;
    if (!(s > 0)) return 0.0;
    double a = std::asin(y / std::sqrt(s));
    if (x >= 0 && y >= 0) return a;
    if (x < 0) return M_PI - a;
    return a + 2 * M_PI;
}

KVector& KVector::parse(std::string_view text) {
    std::string_view body = text::stripAny(text, " ()[]{}\"'\t\r\n");
    if (body.empty()) throw VazError::runtimeError("The given string does not contain any numbers.");
    std::vector<std::string_view> pieces;
    // A space does not separate numbers: "(3, 4)" gives two pieces, "(3 4)" only one and is
    // refused.
    for (std::string_view piece : text::splitAny(body, ",;\"\r\n")) {
        piece = text::stripAny(piece, " \t");
        if (!piece.empty()) pieces.push_back(piece);
    }
    if (pieces.size() != 2) {
        throw VazError::runtimeError("Exactly two numbers are expected, " +
                                     base::formatInteger(static_cast<std::int64_t>(pieces.size())) + " were found.");
    }
    std::optional<double> nx = text::parseCDouble(pieces[0]);
    std::optional<double> ny = text::parseCDouble(pieces[1]);
    // Both numbers are checked before either is stored, so a failed parse leaves the vector
    // unchanged.
    if (!nx || !ny) throw VazError::runtimeError("The given string contains parts that cannot be parsed as numbers.");
    x = *nx;
    y = *ny;
    return *this;
}

std::string KVector::toString() const {
    return "(" + base::formatDouble(x) + "," + base::formatDouble(y) + ")";
}

}  // namespace kavel
