// The player of a video embedded in a document: resolves the source against
// the document's folder, shows a loading state, the video with its playback
// controls, or a failure with its message, and lets go of the player when it
// leaves the screen.
#pragma once

#include "platform/MediaPlayerBackend.h"

#include <QMetaObject>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QSlider;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace folivo {

class VideoView : public QWidget {
    Q_OBJECT
public:
    enum class Content { Error, Player, Loading };

    // Turns a source as written in the document into the address to play.
    using Resolver = std::function<std::optional<QUrl>(const QString& src, const std::optional<QUrl>& baseURL)>;

    // Plays through the system's media framework.
    VideoView(QString src, std::optional<QUrl> baseURL, QWidget* parent = nullptr);
    // Plays through players made by `makePlayer`; resolves with `resolve`
    // (`resolveSource` when empty).
    VideoView(QString src, std::optional<QUrl> baseURL, platform::MediaPlayerFactory makePlayer, Resolver resolve,
              QWidget* parent = nullptr);
    ~VideoView() override;

    const QString& src() const { return src_; }
    // A new source replaces the player at once when the view is on screen.
    void setSrc(const QString& src);
    const std::optional<QUrl>& baseURL() const { return baseURL_; }
    // Takes effect with the next source or the next time the view is shown.
    void setBaseURL(std::optional<QUrl> baseURL) { baseURL_ = std::move(baseURL); }

    platform::MediaPlayerBackend* player() const { return player_.get(); }
    bool showError() const { return showError_; }
    const QString& errorMessage() const { return errorMessage_; }
    Content content() const { return content_; }
    bool hasFailureObserver() const { return static_cast<bool>(failureObserver_); }

    // Starts over with a new player for the current source (not started: the
    // user starts playback).
    void setupPlayer();
    void removeFailureObserver();
    // Pauses and drops the player; an error on show stays.
    void teardown();

    // Resolution of a video source: trimmed of blanks; web addresses as they
    // are; absolute paths as files; otherwise relative to `baseURL` (a folder),
    // or parsed as an address when there is none.
    static std::optional<QUrl> resolveSource(const QString& src, const std::optional<QUrl>& baseURL);

    QSize minimumSizeHint() const override;

signals:
    void contentChanged(folivo::VideoView::Content content);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void releasePlayer();
    void refresh();
    void updateControls();
    void buildPages();

    QString src_;
    std::optional<QUrl> baseURL_;
    platform::MediaPlayerFactory makePlayer_;
    Resolver resolve_;
    std::unique_ptr<platform::MediaPlayerBackend> player_;
    bool showError_ = false;
    QString errorMessage_;
    QMetaObject::Connection failureObserver_;
    Content content_ = Content::Loading;
    bool onScreen_ = false;

    QStackedLayout* pages_ = nullptr;
    QWidget* errorPage_ = nullptr;
    QLabel* errorMessageLabel_ = nullptr;
    QWidget* playerPage_ = nullptr;
    QVBoxLayout* playerLayout_ = nullptr;
    QToolButton* playButton_ = nullptr;
    QSlider* positionSlider_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QWidget* loadingPage_ = nullptr;
};

}  // namespace folivo
