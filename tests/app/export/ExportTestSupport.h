// Shared pieces of the export tests: golden files, PDF pages as pictures
// (through poppler's pdftoppm), colour contrast, and the texts of a modal
// alert that an action shows.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace folivo::testing {

// Compares with tests/data/export/<name> byte for byte. With the environment
// variable FOLIVO_UPDATE_GOLDEN set, writes the file instead.
void expectExportGolden(const std::string& name, const std::string& actual);

// Every page of the PDF drawn at the given resolution, first page first.
std::vector<QImage> pdfPages(const QByteArray& pdf, int dpi);

// The WCAG contrast ratio of two colours, from 1 (equal) to 21.
double contrastRatio(const QColor& a, const QColor& b);

// The highest contrast any pixel of the area has against the colour.
double highestContrast(const QImage& page, const QRect& area, const QColor& against);

struct AlertTexts {
    QString text;
    QString informativeText;
    QStringList buttons;
    bool warning = false;
};

// Runs the action; a message box it shows modally is read and closed with its
// first button. None when no alert appeared.
std::optional<AlertTexts> alertShownBy(const std::function<void()>& action);

}  // namespace folivo::testing
