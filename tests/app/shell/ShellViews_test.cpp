// The document screen's lifecycle and parsing, the welcome view's cards and
// skins, and the small views no window uses yet.
#include "ShellFixture.h"

#include "app/render/MarkdownReaderViewUnified.h"
#include "app/shell/FolderAccessManager.h"
#include "app/shell/ItemList.h"
#include "app/shell/OpenContentTracker.h"
#include "app/shell/WelcomeView.h"
#include "app/shell/WindowChrome.h"

#include <QGraphicsBlurEffect>
#include <QTest>

namespace folivo {
namespace {

using testing::EnvironmentScope;
using testing::waitFor;

// The theme and the recording environment are new for each test, but OpenContentTracker is one
// shared object that outlives them. A test therefore has to bring the count back to zero before it
// ends, or the next one starts from a wrong number.
class DocumentScreen : public ::testing::Test {
protected:
    ThemeManager theme{std::make_shared<platform::MemoryUserDefaults>()};
    EnvironmentScope scope;
    // Refers into scope, so it must stay declared after it: members are initialised in the order
    // they are declared.
    QStringList& calls = scope.environment.calls;
    int count() const { return OpenContentTracker::shared().count(); }
};

TEST_F(DocumentScreen, CountsItselfWhileShown) {
    {
        MarkdownReaderViewUnified screen(MarkdownDocument("# Hi\n"), theme, std::nullopt);
        // Building a screen counts nothing; being shown is what counts it in.
        EXPECT_EQ(count(), 0);
        screen.show();
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(calls, QStringList{"dismiss welcome"});
        // A second screen: the welcome window stays away while one is left.
        {
            // This screen leaves by destruction, without a hide, and that alone takes the count
            // from 2 back to 1.
            MarkdownReaderViewUnified other(MarkdownDocument("x"), theme, std::nullopt);
            other.show();
            EXPECT_EQ(count(), 2);
        }
        EXPECT_EQ(count(), 1);
        EXPECT_FALSE(calls.contains("open welcome"));
        screen.hide();
        // Hiding the last screen brings the count to 0, and that is the moment the welcome window
        // is asked for again.
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(calls.back(), "open welcome");
        // Shown once more so that the destructor at the end of the block meets a screen that is
        // still counted.
        screen.show();
        EXPECT_EQ(count(), 1);
    }
    // Destroyed while shown: counted out once.
    EXPECT_EQ(count(), 0);
    // An uncounted decrement stays at zero.
    OpenContentTracker::shared().decrement();
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(OpenContentTracker::shared().isEmpty());
}

TEST_F(DocumentScreen, ParsesTheBodyAndTakesNewText) {
    // One front matter block and one mermaid block. The arrow in "A-->B" has just two dashes, so a
    // search for "---" in the processed body can hit nothing but the front matter fences.
    const std::string text = "---\ntitle: T\n---\n# Head\n\n```mermaid\ngraph TD\nA-->B\n```\n";
    MarkdownReaderViewUnified screen(MarkdownDocument(text), theme, QUrl::fromLocalFile("/docs/a.md"));
    ASSERT_TRUE(screen.frontMatter());
    EXPECT_EQ(screen.parsedContent().mermaidBlocks.size(), 1u);
    EXPECT_EQ(screen.parsedContent().processedContent.find("---"), std::string::npos);

    int changes = 0;
    QObject::connect(&screen, &MarkdownReaderViewUnified::documentChanged, [&] { ++changes; });
    // Equal text is no change, so the signal stays silent and the count is still 0; the different
    // text below raises it to 1.
    screen.setDocument(MarkdownDocument(text));
    EXPECT_EQ(changes, 0);
    screen.setDocument(MarkdownDocument("plain\n"));
    EXPECT_EQ(changes, 1);
    // Nothing parsed from the old text may survive: both the front matter and the mermaid list
    // have to be emptied by the new document.
    EXPECT_FALSE(screen.frontMatter());
    EXPECT_TRUE(screen.parsedContent().mermaidBlocks.empty());
    EXPECT_EQ(screen.displayedText(), "plain\n");
}

TEST_F(DocumentScreen, HeadingsScrollToTheirLine) {
    // CR LF pairs end one line, on screen and in the heading list.
    std::string text;
    for (int i = 0; i < 200; ++i) text += "filler line\r\n";
    text += "# Far down\r\nbody\r\n";
    MarkdownReaderViewUnified screen(MarkdownDocument(text), theme, std::nullopt);
    screen.resize(600, 300);
    screen.show();
    // The styled text is built off the GUI thread.
    ASSERT_TRUE(waitFor([&] { return screen.isTextShown(); }));
    const auto headings = MarkdownDocument(text).tableOfContents();
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0].lineNumber, 200);
    EXPECT_EQ(screen.firstVisibleLine(), 0);
    screen.scrollToLine(headings[0].lineNumber);
    // The heading has a single text line after it, so a view that stops scrolling at the end of
    // the text may not bring it right to the top. Hence the tolerance of 20 lines.
    EXPECT_NEAR(static_cast<double>(screen.firstVisibleLine()), 200, 20);
    screen.scrollToLine(100000);  // past the end: nothing
}

class Welcome : public ::testing::Test {
protected:
    // The default initialiser of panels runs before this body, so the pointer is already set
    // although the member is declared further down.
    Welcome() { FolderAccessManager::shared().setPanelProvider(panels); }
    // The manager is shared by the whole process. Without this, later tests would go on getting
    // the fake panels.
    ~Welcome() override {
        FolderAccessManager::shared().setPanelProvider(std::make_shared<platform::QtOpenPanelProvider>());
    }
    std::shared_ptr<platform::FakeOpenPanelProvider> panels = std::make_shared<platform::FakeOpenPanelProvider>();
    ThemeManager theme{std::make_shared<platform::MemoryUserDefaults>()};
    EnvironmentScope scope;
};

TEST_F(Welcome, SkinsSetSchemeAndText) {
    const QPalette system = WelcomeView::paletteForSkin(AppVisualSkin::system);
    EXPECT_GT(system.color(QPalette::Window).lightnessF(), 0.5);
    EXPECT_EQ(system.color(QPalette::WindowText), QColor::fromRgbF(0.12f, 0.12f, 0.14f));
    for (AppVisualSkin dark :
         {AppVisualSkin::sciFi, AppVisualSkin::midnight, AppVisualSkin::aurora, AppVisualSkin::ember}) {
        const QPalette palette = WelcomeView::paletteForSkin(dark);
        EXPECT_EQ(palette.color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_LT(palette.color(QPalette::Window).lightnessF(), 0.5);
    }
    // The view exists before the skin changes, so this checks that it follows the theme while
    // alive and does not just read it when built.
    WelcomeView view(theme);
    theme.setVisualSkin(AppVisualSkin::midnight);
    EXPECT_LT(view.palette().color(QPalette::Window).lightnessF(), 0.5);
}

TEST_F(Welcome, CardsOpenPanels) {
    WelcomeView view(theme);
    view.show();
    // The panels, whatever folder they start in (the folder access tests
    // cover that).
    const auto shownPanel = [&] {
        // Works on a copy of the latest options with the folder blanked, so that the comparison
        // covers the other fields. It needs at least one shown panel, as back() on an empty list
        // is undefined.
        platform::OpenPanelOptions options = panels->shown().back();
        options.directoryURL = QUrl();
        return options;
    };
    view.openFileCard()->click();
    ASSERT_EQ(panels->shown().size(), 1u);
    EXPECT_EQ(shownPanel(), FolderAccessManager::openAnyPanelOptions());
    panels->answer(std::nullopt);

    view.openDirectoryCard()->click();
    EXPECT_EQ(shownPanel(), FolderAccessManager::openDirectoryPanelOptions());
    panels->answer(std::nullopt);
    // Lets queued work run first; otherwise a late call could slip past the check that nothing was
    // opened.
    QCoreApplication::processEvents();
    EXPECT_TRUE(scope.environment.calls.isEmpty()) << "a cancelled panel opens no book";

    testing::Folder folder;
    view.openDirectoryCard()->click();
    panels->answer(folder.url());
    ASSERT_TRUE(waitFor([&] { return !scope.environment.calls.isEmpty(); }));
    EXPECT_EQ(scope.environment.calls.front(), "open book " + folder.path());
    view.hide();
}

TEST_F(Welcome, GoingAwayWithNothingOpenEndsTheProgram) {
    {
        // Hiding and then destroying the view must give one "terminate", not one for each step.
        WelcomeView view(theme);
        view.show();
        view.hide();
    }
    EXPECT_EQ(scope.environment.calls, QStringList{"terminate"});
    scope.environment.calls.clear();
    // Stands in for an open document: with the count at 1, hiding the welcome view must not end
    // the program. The decrement below restores the shared count.
    OpenContentTracker::shared().increment();
    WelcomeView view(theme);
    view.show();
    view.hide();
    OpenContentTracker::shared().decrement();
    EXPECT_TRUE(scope.environment.calls.isEmpty());
}

TEST_F(Welcome, CardsBrightenUnderThePointer) {
    WelcomeView view(theme);
    view.show();
    WelcomeActionCard* card = view.openFileCard();
    EXPECT_DOUBLE_EQ(card->fillOpacity(), 0.05);
    EXPECT_DOUBLE_EQ(card->borderOpacity(), 0.18);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // sendEvent delivers at once, so the hover flag can be checked on the next line. The progress
    // moves over time and has to be waited for; it must land exactly on 1.0, where the fill has
    // gone from 0.05 to 0.10 and the border from 0.18 to 0.45.
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->isHovered());
    ASSERT_TRUE(waitFor([&] { return card->hoverProgress() == 1.0; }, 60000));
    EXPECT_DOUBLE_EQ(card->fillOpacity(), 0.10);
    EXPECT_DOUBLE_EQ(card->borderOpacity(), 0.45);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    ASSERT_TRUE(waitFor([&] { return card->hoverProgress() == 0.0; }, 60000));
    view.hide();
    scope.environment.calls.clear();
}

TEST(WindowChrome, MaterialsAndFrostedGlass) {
    VisualEffectView effect(VisualEffectMaterial::sidebar, VisualEffectBlendingMode::behindWindow,
                            VisualEffectState::active, false);
    const double plain = effect.fillOpacity();
    // All four arguments change together, so the higher opacity below belongs to the combination
    // and not to one of them.
    effect.update(VisualEffectMaterial::menu, VisualEffectBlendingMode::withinWindow, VisualEffectState::inactive,
                  true);
    EXPECT_EQ(effect.material(), VisualEffectMaterial::menu);
    EXPECT_TRUE(effect.isEmphasized());
    EXPECT_GT(effect.fillOpacity(), plain);

    FrostedGlassView glass(12, QColor(Qt::red));
    ASSERT_NE(glass.blurEffect(), nullptr);
    EXPECT_EQ(glass.blurEffect()->blurRadius(), 12);
    ASSERT_NE(glass.tintView(), nullptr);
    // The tint was given as opaque red, yet it is painted at about half strength; the tolerance
    // leaves room for rounding.
    EXPECT_NEAR(glass.tintView()->palette().color(QPalette::Window).alphaF(), 0.5, 0.01);
    // An update without a colour hides the tint view and keeps it, and the existing blur effect is
    // adjusted. A second effect among the children would mean that updates pile them up.
    glass.update(4, std::nullopt);
    EXPECT_EQ(glass.blurEffect()->blurRadius(), 4);
    EXPECT_EQ(glass.findChildren<QGraphicsBlurEffect*>().size(), 1);
    EXPECT_TRUE(glass.tintView()->isHidden());

    auto* content = new QWidget;
    // The container becomes the parent of content and so deletes it; content must not be deleted
    // separately.
    std::unique_ptr<QWidget> container(frostedGlass(content, 8, std::nullopt));
    container->resize(200, 100);
    container->show();
    EXPECT_EQ(content->parentWidget(), container.get());
    // childAt gives the topmost visible child at the point, so the content has to lie above the
    // blur and tint layers.
    EXPECT_EQ(container->childAt(50, 50), content);
}

TEST(ItemList, AddAndDelete) {
    ContentView view;
    EXPECT_EQ(view.detailText(), "Select an item");
    view.addItem();
    view.addItem();
    view.addItem();
    ASSERT_EQ(view.items().size(), 3);
    const Item last = view.items()[2];
    // The repeated 1 deletes one item and 7 is out of range and ignored. Positions refer to the
    // list before the call: removing 0 and then 1 one after the other would shift the list and
    // take the third item, which is the one that must remain.
    view.deleteItems({0, 1, 1, 7});
    ASSERT_EQ(view.items().size(), 1);
    EXPECT_EQ(view.items()[0], last);
}

}  // namespace
}  // namespace folivo
