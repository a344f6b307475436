// Widths of text as Qt sets it inside a longer paragraph.
//
// Qt gives the characters that have no script of their own (digits, blanks,
// signs, direction marks) the script of the letter before them in the
// paragraph, or at its start that of the first letter after them, and draws
// them with the font it takes for that script. When the text's font lacks a
// script (Noto Sans has no Arabic), Qt takes another font for that script's
// runs, digits and blanks included: the "5" of a table cell measured alone
// is set in the text's font, but after an Arabic cell in the cell's row in
// the font Qt draws Arabic with, which may be wider. A row of many such
// cells ran out of its columns by a few pixels a cell.
#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

#include <map>
#include <tuple>

namespace folivo {

class CarriedScript {
public:
    // The letter whose script the characters after `text` take: its last
    // letter with a script of its own, else `before` (0 for none).
    static char32_t after(QStringView text, char32_t before);
    // Its first letter with a script of its own; 0 for none.
    static char32_t first(QStringView text);

    // Whether the characters of `text` before its first letter take another
    // script after the letter `carrier` (0 for none) than in `text` alone,
    // one that Qt may draw with another font. Latin and the characters of no
    // script are taken as one: Qt draws both with the text's own font.
    static bool takesOtherScript(QStringView text, char32_t carrier);

    // How much wider (or narrower) the characters of `text` before its first
    // letter are set after the letter `carrier` (0 for none) than in `text`
    // set alone, in the font; 0 when they take the same script both ways.
    double extraWidth(QStringView text, const QFont& font, char32_t carrier);

private:
    // The width of `piece` set right after `carrier` (none for 0).
    static double widthAfter(char32_t carrier, const QString& piece, const QFont& font);

    // By the piece, the font, and the scripts it is set after and alone.
    std::map<std::tuple<QString, QString, int, int>, double> known_;
};

}  // namespace folivo
