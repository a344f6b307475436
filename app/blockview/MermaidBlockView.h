// A Mermaid code block of the block view, shown as a diagram. Until the
// diagram module's view takes its place, a framed box with the diagram's kind
// line stands in for it, at the diagram view's minimum height.
#pragma once

#include "app/shell/AppearanceTypes.h"

#include <QWidget>

#include <string>

namespace folivo {

class MermaidBlockView : public QWidget {
    Q_OBJECT
public:
    MermaidBlockView(std::string code, MarkdownTheme markdownTheme, QWidget* parent = nullptr);

    const std::string& code() const { return code_; }
    MarkdownTheme markdownTheme() const { return markdownTheme_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string code_;
    MarkdownTheme markdownTheme_;
};

}  // namespace folivo
