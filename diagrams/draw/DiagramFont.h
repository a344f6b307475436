// A font request of the drawing layer: a family (empty for the system
// font), a size in diagram units, a weight and an italic flag. The drawing
// context resolves it through fontconfig when it measures or draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dravix {

enum class FontWeight : std::uint8_t { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

struct DiagramFont {
    // The family fontconfig resolves for monospaced text; it stands in for
    // the named monospaced fonts ("Menlo") of member and attribute rows.
    static constexpr std::string_view monospaceFamily = "monospace";

    std::string family;  // empty: the system font, Inter where installed
    double size = 14;
    FontWeight weight = FontWeight::regular;
    bool italic = false;

    static DiagramFont system(double size, FontWeight weight = FontWeight::regular, bool italic = false) {
        return {"", size, weight, italic};
    }
    static DiagramFont monospaced(double size, bool italic = false) {
        return {std::string(monospaceFamily), size, FontWeight::regular, italic};
    }
    bool operator==(const DiagramFont&) const = default;
};

// True when fontconfig knows a family of that name (compared without case),
// or the name is one of the generic families; the list is read once.
bool isInstalledFontFamily(std::string_view family);

}  // namespace dravix
