// What a reader sees: the welcome document in a window, once per document
// theme, saved as pictures under the test output folder.
#include "app/document/FrontMatter.h"
#include "app/render/UnifiedMarkdownTextView.h"
#include "tests/app/render/RenderTestSupport.h"

#include <QDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace folivo {
namespace {

QColor screenColor(MarkdownTheme theme) {
    switch (theme) {
        case MarkdownTheme::githubLight:
            return QColor::fromRgbF(1, 1, 1);
        case MarkdownTheme::githubDark:
            return QColor::fromRgbF(0.1f, 0.1f, 0.1f);
        case MarkdownTheme::docc:
            return QColor::fromRgbF(0.98f, 0.98f, 0.98f);
        case MarkdownTheme::sepia:
            return QColor::fromRgbF(0.98f, 0.95f, 0.88f);
        case MarkdownTheme::oled:
            return QColor(Qt::black);
    }
    return Qt::white;
}

TEST(DocumentScreen, WelcomeDocumentInEveryTheme) {
    const std::string text = testing::readResource(QStringLiteral("samples/welcome.md"));
    ASSERT_FALSE(text.empty());
    const std::string body = FrontMatterParser::parse(text).body;
    QDir().mkpath(QStringLiteral(FOLIVO_TEST_OUTPUT));
    for (MarkdownTheme theme : allMarkdownThemes) {
        auto settings = testing::makeThemeManager(theme);
        QWidget window;
        window.resize(900, 1400);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, screenColor(theme));
        window.setPalette(palette);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(28, 24, 28, 24);
        auto* view = new UnifiedMarkdownTextView(*settings, body, std::nullopt, {}, nullptr, &window);
        layout->addWidget(view);
        window.show();
        ASSERT_TRUE(testing::waitUntil([&] { return view->appliedGeneration() > 0; }));
        testing::waitUntil([] { return false; }, std::chrono::milliseconds(300));
        const QImage shot = window.grab().toImage();
        const QString path =
            QStringLiteral(FOLIVO_TEST_OUTPUT "/document-%1.png").arg(rawValue(theme).replace(' ', '-'));
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
    }
}

}  // namespace
}  // namespace folivo
