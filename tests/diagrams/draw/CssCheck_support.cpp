/*
 * Cuts the style elements out of an SVG text and reads each as a flat list of at-rules and rules.
 * The XML escape is undone first, then comments are dropped, and the rest is consumed from the
 * front, one at-rule or rule at a time. The first piece that does not fit ends the check with a
 * failure that quotes it. The helpers pass views into one string, which has to stay unchanged
 * while they are in use.
 */
#include "tests/diagrams/draw/CssCheck.h"

#include <string_view>

namespace dravix::testing {

namespace {

// The result is a view into the caller's text, not a copy. The casts matter because std::isspace
// is undefined for negative char values.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Balanced parentheses and quotes, no brace, no ";" outside them.
bool isValue(std::string_view value) {
    int depth = 0;
    char quote = 0;
    for (char c : value) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Refuses ")(" at once, although its counts would balance at the end.
            if (--depth < 0) return false;
        } else if (c == '{' || c == '}' || c == ';') {
            return false;
        }
    }
    return depth == 0 && quote == 0 && !trimmed(value).empty();
}

// Hyphens may also lead, so a custom property such as "--bg" is a name.
bool isName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// Splits at ";" outside parentheses and quotes.
std::vector<std::string_view> statements(std::string_view text) {
    std::vector<std::string_view> out;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ';' && depth == 0) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // What follows the last ";" is added too, even when empty: "a;b;" gives "a", "b" and "".
    // Callers tell from this last piece whether the final ";" was there.
    out.push_back(text.substr(start));
    return out;
}

::testing::AssertionResult checkCss(std::string css) {
    for (std::size_t open; (open = css.find("/*")) != std::string::npos;) {
        const std::size_t close = css.find("*/", open + 2);
        if (close == std::string::npos) return ::testing::AssertionFailure() << "unclosed comment";
        css.erase(open, close + 2 - open);
    }
    std::string_view rest = css;
    while (!trimmed(rest).empty()) {
        rest = trimmed(rest);
        if (rest.front() == '@') {
            const std::vector<std::string_view> parts = statements(rest);
            // A single piece means that no ";" follows. An at-rule with a block is refused too,
            // since isValue allows no brace.
            if (parts.size() < 2 || !isValue(parts.front()))
                return ::testing::AssertionFailure() << "bad at-rule: " << rest.substr(0, 80);
            // The extra 1 is the ";" itself, which statements leaves out of its pieces.
            rest.remove_prefix(parts.front().size() + 1);
            continue;
        }
        const std::size_t open = rest.find('{');
        const std::size_t close = rest.find('}');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            return ::testing::AssertionFailure() << "bad rule: " << rest.substr(0, 80);
        const std::string_view selector = trimmed(rest.substr(0, open));
        if (selector.empty() || selector.find_first_of("(){};") != std::string_view::npos)
            return ::testing::AssertionFailure() << "bad selector: " << selector;
        const std::string_view body = rest.substr(open + 1, close - open - 1);
        if (body.find('{') != std::string_view::npos)
            return ::testing::AssertionFailure() << "nested brace in: " << selector;
        const std::vector<std::string_view> declarations = statements(body);
        for (std::size_t i = 0; i < declarations.size(); ++i) {
            const std::string_view declaration = trimmed(declarations[i]);
            if (declaration.empty()) continue;
            // The last piece has no ";" after it, so it may only be blank.
            if (i + 1 == declarations.size())
                return ::testing::AssertionFailure() << "declaration without \";\": " << declaration;
            // Just the first colon separates name and value; later ones, as in a URL, belong to
            // the value.
            const std::size_t colon = declaration.find(':');
            if (colon == std::string_view::npos || !isName(trimmed(declaration.substr(0, colon))) ||
                !isValue(declaration.substr(colon + 1)))
                return ::testing::AssertionFailure() << "bad declaration: " << declaration;
        }
        rest.remove_prefix(close + 1);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult styleBlocksAreCss(const std::string& svg) {
    std::size_t at = 0;
    bool any = false;
    while ((at = svg.find("<style>", at)) != std::string::npos) {
        const std::size_t end = svg.find("</style>", at);
        if (end == std::string::npos) return ::testing::AssertionFailure() << "unclosed <style>";
        any = true;
        // The element is XML: its one entity stands for "&".
        const std::string_view xml = std::string_view(svg).substr(at + 7, end - at - 7);
        std::string css;
        for (std::size_t i = 0; i < xml.size(); ++i) {
            css += xml[i];
            // The "&" has just been copied, so the 4 characters "amp;" are skipped. The output is
            // not read again: "&amp;amp;" becomes "&amp;".
            if (xml.substr(i).starts_with("&amp;")) i += 4;
        }
        if (auto result = checkCss(css); !result) return result;
        at = end;
    }
    // A text without any style element fails, so a missing style cannot pass as a correct one.
    if (!any) return ::testing::AssertionFailure() << "no <style> element";
    return ::testing::AssertionSuccess();
}

}  // namespace dravix::testing
