// highlight.js in Qt's JavaScript engine, and its HTML turned into styled
// text.
#include "app/embeds/Vesperin.h"

#include "app/embeds/HTMLUtils.h"
#include "app/embeds/HighlightScriptShim.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QTextDocument>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace folivo {

namespace {

// The engine's compiler warns about the script's style on every load; other
// categories keep whatever filter was there before.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void quietCompilerFilter(QLoggingCategory* category) {
    if (previousFilter) previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtWarningMsg, false);
    }
}

void silenceCompilerWarnings() {
    static std::once_flag once;
    std::call_once(once, [] { previousFilter = QLoggingCategory::installFilter(quietCompilerFilter); });
}

std::optional<QString> readText(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return QString::fromUtf8(bytes);
}

bool isUsable(const QJSValue& value) {
    return !value.isUndefined() && !value.isNull() && !value.isError();
}

// What highlight.js makes of code that it leaves unstyled.
QString escapeHTML(const QString& code) {
    QString html;
    html.reserve(code.size() + code.size() / 8);
    for (const QChar c : code) {
        switch (c.unicode()) {
            case u'&':
                html += QLatin1String("&amp;");
                break;
            case u'<':
                html += QLatin1String("&lt;");
                break;
            case u'>':
                html += QLatin1String("&gt;");
                break;
            case u'"':
                html += QLatin1String("&quot;");
                break;
            case u'\'':
                html += QLatin1String("&#x27;");
                break;
            default:
                html += c;
        }
    }
    return html;
}

// Letters and digits of the entity pattern "&#?[a-zA-Z0-9]+?;" matched
// without regard to case, which lets the two non-ASCII letters whose case
// folds to an ASCII one in too.
bool isEntityCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == 0x017F ||
           c == 0x212A;
}

// The end of the entity that starts at an "&", or -1.
qsizetype entityEnd(const QString& text, qsizetype ampersand) {
    const qsizetype n = text.size();
    qsizetype k = ampersand + 1;
    if (k < n && text[k] == u'#') ++k;
    const qsizetype digits = k;
    while (k < n && isEntityCharacter(text[k].unicode())) ++k;
    if (k == digits || k >= n || text[k] != u';') return -1;
    return k + 1;
}

// Entities found once over the whole text and replaced in one pass: a
// decoded "&" never starts another entity. A decoded character takes the
// format of the entity's first character.
platform::AttributedString decodeEntities(const platform::AttributedString& styled) {
    const QString& text = styled.text();
    qsizetype at = text.indexOf(u'&');
    if (at < 0) return styled;
    platform::AttributedString decoded;
    qsizetype copied = 0;
    while (at >= 0) {
        const qsizetype end = entityEnd(text, at);
        if (end < 0) {
            at = text.indexOf(u'&', at + 1);
            continue;
        }
        if (const auto character = HTMLUtils::decodeEntity(QStringView(text).mid(at, end - at))) {
            decoded.appendRange(styled, copied, at - copied);
            const char32_t c = *character;
            decoded.append(QString::fromUcs4(&c, 1), styled.formatAt(at));
            copied = end;
        }
        at = text.indexOf(u'&', end);
    }
    decoded.appendRange(styled, copied, -1);
    return decoded;
}

// The piece of code that starts at `from`: up to `length` units, cut after
// the last line break inside when there is one, never between the halves of
// a surrogate pair.
qsizetype pieceEnd(const QString& code, qsizetype from, qsizetype length) {
    if (code.size() - from <= length) return code.size();
    qsizetype end = from + length;
    const qsizetype lineBreak = code.lastIndexOf(u'\n', end - 1);
    if (lineBreak >= from) return lineBreak + 1;
    if (code[end - 1].isHighSurrogate()) --end;
    return end;
}

template <typename Work>
void safeMainSync(Work&& work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

}  // namespace

// Interrupts the engine once a deadline passes: a script call cannot be
// bounded from inside, and the engine may be interrupted from another
// thread.
class Vesperin::Watchdog {
public:
    explicit Watchdog(QJSEngine* engine) : engine_(engine), thread_([this] { run(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void arm(std::chrono::steady_clock::time_point deadline) {
        {
            std::lock_guard lock(mutex_);
            deadline_ = deadline;
            fired_ = false;
        }
        wake_.notify_one();
    }
    // True when the deadline passed and the engine was interrupted.
    bool disarm() {
        std::lock_guard lock(mutex_);
        deadline_.reset();
        return fired_;
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (!deadline_) {
                wake_.wait(lock);
            } else if (std::chrono::steady_clock::now() >= *deadline_) {
                engine_->setInterrupted(true);
                fired_ = true;
                deadline_.reset();
            } else {
                wake_.wait_until(lock, *deadline_);
            }
        }
    }

    QJSEngine* engine_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool fired_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

Vesperin::Vesperin() = default;

std::unique_ptr<Vesperin> Vesperin::create(const std::optional<QString>& scriptPath, platform::HighlightBundle bundle) {
    silenceCompilerWarnings();
    std::unique_ptr<Vesperin> vesperin(new Vesperin());
    vesperin->bundle_ = std::move(bundle);
    vesperin->scriptPath_ = scriptPath ? *scriptPath : vesperin->bundle_.pathForResource("highlight.min", "js");
    const std::optional<QString> script = readText(vesperin->scriptPath_);
    if (!script) return nullptr;
    vesperin->script_ = prepareHighlightScript(*script);
    if (!vesperin->startEngine()) return nullptr;
    if (!vesperin->applyTheme(QStringLiteral("atom-one-dark"))) return nullptr;
    return vesperin;
}

bool Vesperin::startEngine() {
    watchdog_.reset();
    hljs_ = highlight_ = highlightAuto_ = getLanguage_ = QJSValue();
    engine_ = std::make_unique<QJSEngine>();
    // highlight.js warns through console; without it those calls throw.
    engine_->installExtensions(QJSEngine::ConsoleExtension);
    engine_->evaluate(highlightScriptShim());
    engine_->evaluate(script_, scriptPath_);
    hljs_ = engine_->globalObject().property("hljs");
    if (!isUsable(hljs_) || !hljs_.isObject()) return false;
    highlight_ = hljs_.property("highlight");
    highlightAuto_ = hljs_.property("highlightAuto");
    getLanguage_ = hljs_.property("getLanguage");
    watchdog_ = std::make_unique<Watchdog>(engine_.get());
    return true;
}

Vesperin::~Vesperin() = default;

std::optional<QColor> Vesperin::themeBackgroundColorOf(const QString& name, const platform::HighlightBundle& bundle) {
    const QString script = bundle.pathForResource("highlight.min", "js");
    if (script.isEmpty() || !QFileInfo(script).isReadable()) return std::nullopt;
    const std::optional<QString> css = readText(bundle.pathForResource(name + QStringLiteral(".min"), "css"));
    if (!css) return std::nullopt;
    return Theme(*css).themeBackgroundColor();
}

bool Vesperin::applyTheme(const QString& name) {
    const std::optional<QString> css = readText(bundle_.pathForResource(name + QStringLiteral(".min"), "css"));
    if (!css) return false;
    theme_ = std::make_shared<Theme>(*css);
    return true;
}

std::optional<Vesperin::Rendering> Vesperin::render(const QString& code, const QString& language) {
    QJSValue result;
    if (language.isEmpty()) {
        result = highlightAuto_.callWithInstance(hljs_, {code});
    } else {
        // The options form of the call: the positional one is deprecated and
        // warns on first use.
        QJSValue options = engine_->newObject();
        options.setProperty("language", language);
        options.setProperty("ignoreIllegals", ignoreIllegals_);
        result = highlight_.callWithInstance(hljs_, {code, options});
    }
    // A call that throws comes back as an error value: no result.
    if (!isUsable(result) || !result.isObject()) return std::nullopt;
    const QJSValue value = result.property("value");
    if (!isUsable(value)) return std::nullopt;
    const QJSValue detected = result.property("language");
    return Rendering{value.toString(), detected.isString() ? detected.toString() : QString()};
}

std::optional<QString> Vesperin::highlightHTML(const QString& code, const std::optional<QString>& language) {
    if (code.size() > highlightLimit) return escapeHTML(code);

    QString name;
    if (language && !language->isEmpty()) {
        // An unknown name would make "highlight" log and throw; asking first
        // takes the same road to detection without either.
        const QJSValue known = getLanguage_.callWithInstance(hljs_, {*language});
        if (isUsable(known)) name = *language;
    }
    if (name.isEmpty()) {
        if (code.size() <= detectionSampleLength) {
            const auto rendering = render(code, QString());
            return rendering ? std::optional<QString>(rendering->html) : std::nullopt;
        }
        const auto sample = render(code.left(pieceEnd(code, 0, detectionSampleLength)), QString());
        if (!sample) return std::nullopt;
        if (sample->language.isEmpty()) return escapeHTML(code);
        name = sample->language;
    } else if (code.size() <= pieceLength) {
        if (const auto rendering = render(code, name)) return rendering->html;
        return highlightHTML(code, std::nullopt);
    }

    QString html;
    for (qsizetype from = 0; from < code.size();) {
        const qsizetype end = pieceEnd(code, from, pieceLength);
        const auto rendering = render(code.mid(from, end - from), name);
        if (!rendering) {
            if (language && name == *language) return highlightHTML(code, std::nullopt);
            return std::nullopt;
        }
        html += rendering->html;
        from = end;
    }
    return html;
}

std::optional<platform::AttributedString> Vesperin::highlightCode(const QString& code,
                                                                  const std::optional<QString>& language,
                                                                  bool useScanner) {
    if (!watchdog_) return std::nullopt;
    watchdog_->arm(std::chrono::steady_clock::now() + timeBudget_);
    std::optional<QString> html = highlightHTML(code, language);
    if (watchdog_->disarm()) {
        // An interrupted call may leave a grammar half compiled: start over.
        if (!startEngine()) return std::nullopt;
        html = escapeHTML(code);
    }
    if (!html) return std::nullopt;
    if (useScanner) return attributedTextFromHTML(*html);
    return importHTML(*html);
}

std::optional<platform::AttributedString> Vesperin::importHTML(const QString& html) const {
    // Text that is no valid UTF-16 has no faithful encoding for the importer.
    if (!QStringView(html).isValidUtf16()) return std::nullopt;
    const QString document = QStringLiteral("<html><head><style>") + theme_->lightTheme() +
                             QStringLiteral("</style></head><body><pre class=\"hljs\">") + html +
                             QStringLiteral("</pre></body></html>");
    std::optional<platform::AttributedString> imported;
    safeMainSync([&] {
        QTextDocument importer;
        importer.setDefaultFont(theme_->codeFont());
        importer.setHtml(document);
        imported = platform::AttributedString::fromDocument(importer);
    });
    return imported;
}

QStringList Vesperin::themeNames() const {
    QStringList names;
    for (const QString& path : bundle_.pathsForResources("css")) {
        names << path.mid(path.lastIndexOf(u'/') + 1).remove(QStringLiteral(".min.css"));
    }
    return names;
}

QStringList Vesperin::languageNames() const {
    const QJSValue list = hljs_.property("listLanguages").callWithInstance(hljs_);
    if (!isUsable(list) || !list.isArray()) return {};
    QStringList names;
    const int length = list.property("length").toInt();
    for (int i = 0; i < length; ++i) {
        const QJSValue name = list.property(static_cast<quint32>(i));
        if (!name.isString()) return {};
        names << name.toString();
    }
    return names;
}

platform::AttributedString Vesperin::attributedTextFromHTML(const QString& html) const {
    return attributedTextFromHTML(html, *theme_);
}

platform::AttributedString Vesperin::attributedTextFromHTML(const QString& html, const Theme& theme) {
    // The markers of the script's tags: "<span class=\"", "\">" and "</span>".
    static constexpr qsizetype spanStartLength = 12;
    static constexpr qsizetype spanEndLength = 6;
    static const QString spanStartClose = QStringLiteral("\">");

    platform::AttributedString styled;
    QStringList classes{QStringLiteral("hljs")};
    QTextCharFormat format = theme.styledFormat(classes);
    bool formatStale = false;
    const auto currentFormat = [&]() -> const QTextCharFormat& {
        if (formatStale) {
            format = theme.styledFormat(classes);
            formatStale = false;
        }
        return format;
    };

    const qsizetype n = html.size();
    qsizetype position = 0;
    while (position < n) {
        const qsizetype open = html.indexOf(u'<', position);
        const qsizetype textEnd = open < 0 ? n : open;
        if (textEnd > position) styled.append(QStringView(html).mid(position, textEnd - position), currentFormat());
        if (open < 0) break;
        const qsizetype tag = open + 1;
        if (tag >= n) break;
        const char16_t c = html[tag].unicode();
        if (c == u's') {
            // A tag cut off by the end of the text is dropped with the rest.
            const qsizetype nameStart = tag + spanStartLength;
            const qsizetype nameEnd = nameStart <= n ? html.indexOf(spanStartClose, nameStart) : -1;
            if (nameEnd < 0) break;
            classes.append(html.mid(nameStart, nameEnd - nameStart));
            formatStale = true;
            position = nameEnd + spanStartClose.size();
        } else if (c == u'/') {
            if (tag + spanEndLength > n) break;
            // A closing tag with nothing open is ignored: the base class stays.
            if (classes.size() > 1) {
                classes.removeLast();
                formatStale = true;
            }
            position = tag + spanEndLength;
        } else {
            styled.append(u"<", currentFormat());
            position = tag;
        }
    }
    return decodeEntities(styled);
}

}  // namespace folivo
