/*
 * Rewrites the CSS parts of SVG text so that colours given through custom properties and color-mix
 * become plain hex values. Both SVG functions let forEachPiece cut the text into plain and CSS
 * pieces and append the pieces in order, so whatever is not replaced comes out unchanged. The
 * theme step has to run first, because the resolving step may turn a reference it has no
 * declaration for into grey. Declarations, names and arguments are views into the SVG text, which
 * must stay alive and unchanged until the result is built. substituteCssVariables stands apart: it
 * works on UTF-16 text with a pattern and a table from its caller.
 */
#include "diagrams/draw/SvgColorResolution.h"

#include "base/Unicode.h"
#include "diagrams/draw/ColorMix.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dravix {

namespace {

// Bounds substitution when table values refer to each other: with a giving a reference to b and b
// one to a, each pass would find something to replace.
constexpr int maxSubstitutionPasses = 16;
// References inside references: deeper nesting than any writer makes is
// left unresolved rather than followed.
constexpr int maxNesting = 32;
// A variable whose value grows past this by substitution is left
// unresolved: values that repeat their references would otherwise double
// with every level.
constexpr std::size_t maxResolvedLength = 256;

std::string hexOr(const Color& color, const std::string& fallback) {
    return colorHexString(color).value_or(fallback);
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The result is a view into the same characters, so it lives only as long as the text it was cut
// from.
std::string_view trimmedView(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Attributes that hold the diagram's own texts or names, never a style.
bool isTextAttribute(std::string_view name) {
    return name.starts_with("data-") || name == "id" || name == "class";
}

// Calls `piece(text, isCss)` for consecutive pieces of the SVG that together
// are the whole text: the CSS pieces are the values of the style and
// presentation attributes and the content of style elements; everything
// else (markup, text content, comments, text attributes) is plain.
template <class Piece>
void forEachPiece(std::string_view svg, Piece&& piece) {
    const std::size_t n = svg.size();
    std::size_t copied = 0;
    // Emits the plain text since the last CSS piece, then the CSS range itself. Ranges must come
    // in ascending order without overlap. For <a fill="red">x the pieces are <a fill=" as plain,
    // red as CSS and ">x as plain. An empty range gives no CSS piece.
    auto css = [&](std::size_t begin, std::size_t end) {
        if (begin > copied) piece(svg.substr(copied, begin - copied), false);
        if (end > begin) piece(svg.substr(begin, end - begin), true);
        copied = end;
    };
    // Without the marker the result is the end of the text, so an unterminated comment makes
    // everything after it plain.
    auto skipTo = [&](std::size_t from, std::string_view marker) {
        const std::size_t at = svg.find(marker, from);
        return at == std::string_view::npos ? n : at + marker.size();
    };
    std::size_t i = 0;
    while (i < n) {
        i = svg.find('<', i);
        if (i == std::string_view::npos) break;
        const std::string_view rest = svg.substr(i);
        // Comments and CDATA sections are tested before the general "<!" case, which stops at the
        // first ">" and would take markup inside them for real tags.
        if (rest.starts_with("<!--")) {
            i = skipTo(i + 4, "-->");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            i = skipTo(i + 9, "]]>");
            continue;
        }
        if (rest.starts_with("<!") || rest.starts_with("<?")) {
            i = skipTo(i + 2, ">");
            continue;
        }
        std::size_t j = i + 1;
        const bool closing = j < n && svg[j] == '/';
        if (closing) ++j;
        const std::size_t nameStart = j;
        while (j < n && !isBlank(svg[j]) && svg[j] != '>' && svg[j] != '/') ++j;
        const std::string_view tagName = svg.substr(nameStart, j - nameStart);
        bool selfClosing = false;
        bool ended = false;
        while (j < n && !ended) {
            const char c = svg[j];
            if (isBlank(c)) {
                ++j;
            } else if (c == '>') {
                ++j;
                ended = true;
            } else if (c == '/' && j + 1 < n && svg[j + 1] == '>') {
                j += 2;
                selfClosing = ended = true;
            } else {
                const std::size_t attributeStart = j;
                while (j < n && !isBlank(svg[j]) && svg[j] != '=' && svg[j] != '>' && svg[j] != '/') ++j;
                const std::string_view attribute = svg.substr(attributeStart, j - attributeStart);
                // A stray "/" or "=" gives an empty name; stepping over it keeps the loop from
                // standing still.
                if (attribute.empty()) {
                    ++j;
                    continue;
                }
                while (j < n && isBlank(svg[j])) ++j;
                // An attribute without a value: the character at j belongs to what follows and is
                // read by the next round.
                if (j >= n || svg[j] != '=') continue;
                ++j;
                while (j < n && isBlank(svg[j])) ++j;
                if (j >= n) break;
                const char quote = svg[j];
                // An unquoted value is not passed on as CSS; the next round reads it as if it were
                // another attribute name.
                if (quote != '"' && quote != '\'') continue;
                const std::size_t valueStart = j + 1;
                const std::size_t valueEnd = svg.find(quote, valueStart);
                // Without the closing quote there is no telling where the value ends, so the rest
                // of the text stays plain.
                if (valueEnd == std::string_view::npos) {
                    j = n;
                    break;
                }
                // Whatever is not a text attribute goes out as CSS, geometry included; the
                // rewriting callers copy pieces without a reference or mix as they are.
                if (!isTextAttribute(attribute)) css(valueStart, valueEnd);
                j = valueEnd + 1;
            }
        }
        i = j;
        // Only a properly ended opening tag has content. That content runs to the next "</style"
        // whatever "<" it contains, or to the end of the text when there is none, and the scan
        // then resumes at the closing tag.
        if (tagName == "style" && !closing && !selfClosing && ended) {
            const std::size_t contentEnd = std::min(svg.find("</style", i), n);
            css(i, contentEnd);
            i = contentEnd;
        }
    }
    if (copied < n) piece(svg.substr(copied), false);
}

// A piece of CSS with the closing parenthesis of every opening one found in
// advance, so that nested functions are matched without scanning again.
class CssText {
public:
    // Keeps a stack of open positions, so all pairs are found in one pass. In "a(b(c))" the entry
    // at 1 is 6 and the entry at 3 is 5. An opening parenthesis without a partner keeps npos, and
    // a surplus closing one is ignored.
    explicit CssText(std::string_view text) : text_(text), closing_(text.size(), npos) {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '(') {
                open.push_back(i);
            } else if (text[i] == ')' && !open.empty()) {
                closing_[open.back()] = i;
                open.pop_back();
            }
        }
    }

    static constexpr std::size_t npos = std::string_view::npos;

    std::string_view text() const { return text_; }
    // The matching ")" of the "(" at `open`, or npos.
    std::size_t closing(std::size_t open) const { return closing_[open]; }

    // True when the function name (with its "(") starts at `at` as a whole
    // identifier.
    bool functionAt(std::size_t at, std::size_t end, std::string_view name) const {
        // The comparison is cut off at the end of the range, so a name that reaches beyond it does
        // not match.
        if (text_.substr(at, std::min(end, text_.size()) - at).substr(0, name.size()) != name) return false;
        // The character before must not belong to an identifier, which keeps "myvar(" from being
        // read as "var(".
        return at == 0 || !isNameChar(text_[at - 1]);
    }

private:
    std::string_view text_;
    std::vector<std::size_t> closing_;
};

// The name of a reference "var(--name …" whose "(" is at `open`, and where
// the name ends; no name when the reference is malformed.
std::optional<std::pair<std::string_view, std::size_t>> referenceName(const CssText& css, std::size_t open,
                                                                      std::size_t close) {
    // For "var(--line, red)" with open 3 and close 15 the result is "line" and 10, the position of
    // the comma. Without a fallback the position equals close, which is how reference() tells the
    // two forms apart.
    const std::string_view text = css.text();
    std::size_t k = open + 1;
    while (k < close && isBlank(text[k])) ++k;
    // The length test comes first so that both dashes are looked for inside the parentheses.
    if (close - k < 2 || text[k] != '-' || text[k + 1] != '-') return std::nullopt;
    const std::size_t nameStart = k + 2;
    k = nameStart;
    while (k < close && isNameChar(text[k])) ++k;
    if (k == nameStart) return std::nullopt;
    const std::string_view name = text.substr(nameStart, k - nameStart);
    while (k < close && isBlank(text[k])) ++k;
    if (k < close && text[k] != ',') return std::nullopt;
    return std::pair{name, k};
}

// Splits at the commas outside parentheses.
std::vector<std::string_view> splitArguments(std::string_view text) {
    // Commas inside functions do not count: "in srgb, rgb(1, 2, 3), #fff" gives three arguments.
    // The parts are untrimmed views into the text, and an empty text gives one empty part.
    std::vector<std::string_view> out;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            --depth;
        } else if (text[i] == ',' && depth == 0) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(text.substr(start));
    return out;
}

// Reads only hex texts and the exact word transparent. Any other colour word has no value here,
// and a mix that contains one then has none either.
std::optional<Color> cssColor(std::string_view text) {
    if (text == "transparent") return Color{0, 0, 0, 0};
    if (!text.starts_with('#')) return std::nullopt;
    return Color::parseHex(text);
}

// "red 40%" or "40% red": the colour and its percentage, if given.
std::optional<std::pair<Color, std::optional<double>>> colorStop(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    if (words.empty() || words.size() > 2) return std::nullopt;
    std::optional<Color> color;
    std::optional<double> percentage;
    for (std::string_view word : words) {
        // A second percentage falls through to the colour branches, which turn it down, so "40%
        // 50%" gives no value.
        if (word.ends_with('%') && !percentage) {
            double value = 0;
            // The number must fill the whole word before the percent sign: "4x%" is refused. The
            // range test is written as a negated conjunction so that "nan", which from_chars can
            // read, fails it too.
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size() - 1, value);
            if (error != std::errc() || end != word.data() + word.size() - 1 || !(value >= 0 && value <= 100))
                return std::nullopt;
            percentage = value;
        } else if (!color) {
            color = cssColor(word);
            if (!color) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!color) return std::nullopt;
    return std::pair{*color, percentage};
}

std::string hexWithAlpha(const Color& color) {
    std::string out = colorHexString(color).value_or(std::string(unresolvedCssColor));
    // Alpha becomes a byte: 0.5 gives 127.5, rounds to 128 and is written as "80". A value that
    // rounds to 255 counts as opaque and adds no digits.
    const int alpha = static_cast<int>(std::clamp(std::round(color.alpha * 255), 0.0, 255.0));
    if (alpha < 255) {
        static constexpr char digits[] = "0123456789ABCDEF";
        out += digits[alpha >> 4];
        out += digits[alpha & 0xF];
    }
    return out;
}

// Resolves references and mixes over the declarations of one SVG.
class Resolver {
public:
    // Takes over the map, but its keys and values still point into the SVG text, which has to
    // outlive the resolver.
    explicit Resolver(std::unordered_map<std::string_view, std::string_view> declarations)
        : declarations_(std::move(declarations)) {}

    struct Rewritten {
        std::string text;
        bool complete = true;  // no reference or mix was left unresolved
    };

    // The range with every reference and color-mix replaced by its value,
    // or the neutral grey where there is none.
    Rewritten rewrite(const CssText& css, std::size_t begin, std::size_t end, int depth) {
        Rewritten out;
        const std::string_view text = css.text();
        std::size_t copied = begin;
        std::size_t i = begin;
        while (i < end) {
            // CSS comments are stepped over without moving `copied`, so they reach the output as
            // written, with any reference inside them untouched.
            if (text[i] == '/' && i + 1 < end && text[i + 1] == '*') {
                const std::size_t close = text.find("*/", i + 2);
                i = close == std::string_view::npos || close + 2 > end ? end : close + 2;
                continue;
            }
            const bool isVar = css.functionAt(i, end, "var(");
            const bool isMix = !isVar && css.functionAt(i, end, "color-mix(");
            if (!isVar && !isMix) {
                ++i;
                continue;
            }
            // The opening parenthesis is the last character of the matched name: offset 3 in
            // "var(" and 9 in "color-mix(".
            const std::size_t open = i + (isVar ? 3 : 9);
            const std::size_t close = css.closing(open);
            // A function that is not closed within the range ends the rewriting; the text from
            // there on is copied as it stands.
            if (close == CssText::npos || close >= end) break;
            out.text.append(text.substr(copied, i - copied));
            std::optional<std::string> value = depth >= maxNesting ? std::nullopt
                                               : isVar             ? reference(css, open, close, depth + 1)
                                                                   : mix(css, open, close, depth + 1);
            // The grey is written even in nested text, but there the cleared flag makes the caller
            // discard that text. It therefore shows only where the outermost reference or mix
            // failed.
            if (!value) {
                out.complete = false;
                value = std::string(unresolvedCssColor);
            }
            out.text += *value;
            i = copied = close + 1;
        }
        out.text.append(text.substr(copied, end - copied));
        return out;
    }

private:
    enum class State : std::uint8_t { resolving, done };
    struct Entry {
        State state = State::resolving;
        std::optional<std::string> value;
    };

    // Resolves each declared name at most once and remembers the outcome, a failure included. The
    // depth is passed on to the nested rewrite, so chains of variables count towards maxNesting
    // just as nested functions do.
    std::optional<std::string> variable(std::string_view name, int depth) {
        const auto declared = declarations_.find(name);
        if (declared == declarations_.end()) return std::nullopt;
        if (const auto known = resolved_.find(name); known != resolved_.end()) {
            if (known->second.state == State::resolving) return std::nullopt;  // a cycle
            return known->second.value;
        }
        // The entry must exist before the value is rewritten, since it is what reveals a cycle.
        // With a declared as var(--b) and b as var(--a), the inner lookup of a finds it still
        // resolving and both end without a value.
        resolved_.emplace(name, Entry{});
        const CssText css(declared->second);
        Rewritten value = rewrite(css, 0, css.text().size(), depth);
        Entry& entry = resolved_[name];
        entry.state = State::done;
        // A value that is incomplete or too long is remembered as missing, so each reference to it
        // turns to its own fallback. As nested values obey the same limit, a reference to a
        // variable never inserts more than maxResolvedLength characters.
        if (value.complete && value.text.size() <= maxResolvedLength)
            entry.value = std::string(trimmedView(value.text));
        return entry.value;
    }

    std::optional<std::string> reference(const CssText& css, std::size_t open, std::size_t close, int depth) {
        const auto name = referenceName(css, open, close);
        if (!name) return std::nullopt;
        // A variable declared with empty text still has a value, so its fallback is not used.
        if (auto value = variable(name->first, depth)) return value;
        if (name->second >= close) return std::nullopt;  // no fallback
        // The fallback starts after the comma and is rewritten only when the variable has no
        // value, so an unresolvable reference in an unneeded fallback does no harm.
        Rewritten fallback = rewrite(css, name->second + 1, close, depth);
        if (!fallback.complete) return std::nullopt;
        return std::string(trimmedView(fallback.text));
    }

    std::optional<std::string> mix(const CssText& css, std::size_t open, std::size_t close, int depth) {
        // Arguments are resolved first, so inner mixes are already hex texts when the outer one is
        // computed. If one of them fails, the whole mix fails instead of blending in the
        // placeholder grey.
        Rewritten arguments = rewrite(css, open + 1, close, depth);
        if (!arguments.complete) return std::nullopt;
        return mixCssColors("color-mix(" + arguments.text + ")");
    }

    std::unordered_map<std::string_view, std::string_view> declarations_;  // looked up only
    std::unordered_map<std::string_view, Entry> resolved_;                 // looked up only
};

// The custom-property declarations of a CSS piece, "--name: value" up to
// ";" or "}" outside parentheses; a later one replaces an earlier one.
void collectDeclarations(std::string_view css, std::unordered_map<std::string_view, std::string_view>& out) {
    std::size_t i = 0;
    while (i + 2 < css.size()) {
        if (css[i] == '/' && css[i + 1] == '*') {
            const std::size_t close = css.find("*/", i + 2);
            if (close == std::string_view::npos) return;
            i = close + 2;
            continue;
        }
        // The character before the dashes tells a declaration from a use: in "var(--x)" it is a
        // parenthesis, so nothing is collected there.
        const bool starts = css[i] == '-' && css[i + 1] == '-' &&
                            (i == 0 || isBlank(css[i - 1]) || css[i - 1] == ';' || css[i - 1] == '{');
        if (!starts) {
            ++i;
            continue;
        }
        std::size_t k = i + 2;
        while (k < css.size() && isNameChar(css[k])) ++k;
        const std::string_view name = css.substr(i + 2, k - i - 2);
        while (k < css.size() && isBlank(css[k])) ++k;
        if (name.empty() || k >= css.size() || css[k] != ':') {
            i = k > i ? k : i + 1;
            continue;
        }
        const std::size_t valueStart = ++k;
        int depth = 0;
        // A semicolon inside parentheses belongs to the value, as in "url(x;y)". The end of the
        // text also ends a value, so the last declaration of a style attribute needs no semicolon.
        while (k < css.size() && !(depth == 0 && (css[k] == ';' || css[k] == '}'))) {
            if (css[k] == '(') ++depth;
            if (css[k] == ')' && depth > 0) --depth;
            ++k;
        }
        // Selectors play no part: across all pieces the last declaration of a name in the text
        // holds for every element.
        out.insert_or_assign(name, trimmedView(css.substr(valueStart, k - valueStart)));
        i = k;
    }
}

}  // namespace

std::optional<std::string> mixCssColors(std::string_view expression) {
    expression = trimmedView(expression);
    if (!expression.starts_with("color-mix(") || !expression.ends_with(')')) return std::nullopt;
    // Drops the 10 characters of "color-mix(" and the final parenthesis, 11 in all; the two tests
    // above guarantee that many.
    const std::vector<std::string_view> arguments = splitArguments(expression.substr(10, expression.size() - 11));
    if (arguments.size() != 3 || base::toLower(trimmedView(arguments[0])) != "in srgb") return std::nullopt;
    const auto first = colorStop(arguments[1]);
    const auto second = colorStop(arguments[2]);
    if (!first || !second) return std::nullopt;
    // A missing percentage is what the other leaves of 100, and two missing ones are 50 each. "a
    // 30%, b" gives 30 and 70, and "a, b 20%" gives 80 and 20. When both are given, their sum may
    // be anything from 0 to 200.
    double p1 = first->second.value_or(second->second ? 100 - *second->second : 50);
    double p2 = second->second.value_or(100 - p1);
    const double sum = p1 + p2;
    // Two shares of 0% cannot be normalised, as the divisions below would be by zero.
    if (!(sum > 0)) return std::nullopt;
    // Shares that add up to less than all of the mix leave it translucent.
    const double alphaScale = std::min(sum, 100.0) / 100;
    // With 20% and 20% the sum is 40, so alphaScale is 0.4 and each share becomes 0.5; two opaque
    // colours then mix to alpha 0.4, written as "66".
    p1 /= sum;
    p2 /= sum;
    const Color& a = first->first;
    const Color& b = second->first;
    const double alpha = a.alpha * p1 + b.alpha * p2;
    Color mixed{0, 0, 0, 0};
    // Channels are weighted by alpha and divided by the mixed alpha, so a transparent colour does
    // not tint the result: #FF0000 mixed evenly with transparent stays full red at half alpha.
    // When the mixed alpha is 0 the division is skipped and the result stays fully transparent.
    if (alpha > 0) {
        auto channel = [&](double x, double y) { return (x * a.alpha * p1 + y * b.alpha * p2) / alpha; };
        mixed = {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue), alpha * alphaScale};
    }
    return hexWithAlpha(mixed);
}

std::string applyThemeColorsToSvg(std::string_view svg, const DiagramTheme& theme) {
    const Color& bg = theme.background;
    const Color& fg = theme.foreground;
    const std::string background = hexOr(bg, "#FFFFFF");
    const std::string foreground = hexOr(fg, "#27272A");
    // An unset theme colour is derived by mixing background and foreground. If a colour has no hex
    // text, one computed above stands in for it, so the order of these lines matters: muted and
    // border rely on line, and line relies on foreground.
    const std::string line = hexOr(theme.line.value_or(bg.mix(fg, ColorMix::line)), foreground);
    const std::string muted = hexOr(theme.muted.value_or(bg.mix(fg, ColorMix::textMuted)), line);
    const std::string surface = hexOr(theme.surface.value_or(bg.mix(fg, ColorMix::nodeFill)), background);
    const std::string border = hexOr(theme.border.value_or(bg.mix(fg, ColorMix::nodeStroke)), line);

    // The names are written without their leading dashes, as referenceName returns them. The
    // pointers refer to the strings above, so the table must not outlive this call.
    const std::array<std::pair<std::string_view, const std::string*>, 12> rows{{
        {"_line", &line},
        {"_arrow", &line},
        {"_node-fill", &surface},
        {"_node-stroke", &border},
        {"_group-fill", &surface},
        {"_group-hdr", &surface},
        {"_inner-stroke", &border},
        {"_text", &foreground},
        {"_text-sec", &muted},
        {"_text-muted", &muted},
        {"_state-end-outer", &foreground},
        {"_state-end-inner", &background},
    }};
    auto themeValue = [&](std::string_view name) -> const std::string* {
        for (const auto& [row, value] : rows)
            if (row == name) return value;
        return nullptr;
    };

    std::string out;
    out.reserve(svg.size());
    forEachPiece(svg, [&](std::string_view piece, bool isCss) {
        if (!isCss || piece.find("var(") == std::string_view::npos) {
            out.append(piece);
            return;
        }
        // A reference to one of the rows is replaced whole, fallback and
        // all; inside any other reference the scan goes on, so a row named
        // in its fallback is replaced too.
        const CssText css(piece);
        std::size_t copied = 0;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            if (!css.functionAt(i, piece.size(), "var(")) continue;
            const std::size_t open = i + 3;
            const std::size_t close = css.closing(open);
            if (close == CssText::npos) continue;
            const auto name = referenceName(css, open, close);
            const std::string* value = name ? themeValue(name->first) : nullptr;
            // Moving on by one character instead of past the reference is what lets the scan reach
            // names inside its fallback.
            if (!value) continue;
            out.append(piece.substr(copied, i - copied));
            out += *value;
            copied = close + 1;
            // The loop's own increment then steps past the closing parenthesis.
            i = close;
        }
        out.append(piece.substr(copied));
    });
    return out;
}

std::u16string substituteCssVariables(std::u16string_view input, const base::Regex& referencePattern,
                                      const std::map<std::u16string, std::u16string>& table,
                                      std::size_t& growthBudget) {
    std::u16string current(input);
    for (int pass = 1; pass <= maxSubstitutionPasses; ++pass) {
        const std::vector<base::Regex::Match> matches = referencePattern.allMatches(current);
        if (matches.empty()) return current;
        std::u16string next = current;
        bool replaced = false;
        // Spending is counted on a copy, so a pass that is given up leaves the caller's budget as
        // it was before that pass.
        std::size_t budget = growthBudget;
        // Replacing from the last match to the first keeps the offsets of the earlier matches
        // valid in `next`, whose length changes along the way.
        for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
            if (!it->hasGroup(1)) continue;
            std::u16string replacement;
            if (auto found = table.find(it->group(current, 1)); found != table.end()) {
                replacement = found->second;
            } else if (it->hasGroup(2)) {
                replacement = base::trimWhitespaceAndNewlines(it->group(current, 2));
            }
            // With nothing to insert, the reference stays as written.
            if (replacement.empty()) continue;
            const auto matchLength = static_cast<std::size_t>(it->end() - it->start());
            // Only lengthening is charged: 12 units in place of 9 cost 3, while a shorter
            // replacement gives nothing back.
            if (replacement.size() > matchLength) {
                const std::size_t growth = replacement.size() - matchLength;
                if (growth > budget) return current;
                budget -= growth;
            }
            next.replace(static_cast<std::size_t>(it->start()), matchLength, replacement);
            replaced = true;
        }
        growthBudget = budget;
        current = std::move(next);
        // If no match could be replaced, another pass would find the same matches again.
        if (!replaced) return current;
    }
    return current;
}

std::string resolveCssVariablesInSvg(std::string_view svg) {
    std::unordered_map<std::string_view, std::string_view> declarations;
    // All declarations are gathered before anything is rewritten, because a variable may be used
    // ahead of the place that declares it.
    forEachPiece(svg, [&](std::string_view piece, bool isCss) {
        if (isCss) collectDeclarations(piece, declarations);
    });
    if (declarations.empty()) return std::string(svg);

    // One resolver serves all pieces, so a variable used in many attributes is worked out once.
    Resolver resolver(std::move(declarations));
    std::string out;
    out.reserve(svg.size());
    forEachPiece(svg, [&](std::string_view piece, bool isCss) {
        if (!isCss ||
            (piece.find("var(") == std::string_view::npos && piece.find("color-mix(") == std::string_view::npos)) {
            out.append(piece);
            return;
        }
        const CssText css(piece);
        // The completeness flag is not needed here, since the text already holds the grey where
        // something failed.
        out += resolver.rewrite(css, 0, piece.size(), 0).text;
    });
    return out;
}

}  // namespace dravix
