// The shared code-highlighting service.
#include "app/embeds/CodeSyntaxHighlighter.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QThread>

#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <unordered_map>

namespace folivo {

struct CodeSyntaxHighlighter::ThreadState {
    bool tried = false;
    std::unique_ptr<Vesperin> vesperin;
    std::optional<QString> cachedThemeName;
};

namespace {

struct CacheKey {
    QString code;
    std::optional<QString> language;
    QString theme;

    friend bool operator==(const CacheKey&, const CacheKey&) = default;
};

struct CacheKeyHash {
    std::size_t operator()(const CacheKey& key) const {
        return qHashMulti(0, key.code, key.language.value_or(QString()), key.language.has_value(), key.theme);
    }
};

std::atomic<std::uint64_t> nextSerial{1};

}  // namespace

// Results by (code, language, theme), least recently used dropped first once
// the budget is spent. Shared by every thread.
struct CodeSyntaxHighlighter::Cache {
    struct Entry {
        CacheKey key;
        platform::AttributedString result;
        qsizetype cost;
    };

    std::mutex mutex;
    qsizetype budget;
    qsizetype used = 0;
    std::list<Entry> entries;  // most recent first
    std::unordered_map<CacheKey, std::list<Entry>::iterator, CacheKeyHash> index;

    explicit Cache(qsizetype b) : budget(b) {}

    std::optional<platform::AttributedString> find(const CacheKey& key) {
        std::lock_guard lock(mutex);
        const auto found = index.find(key);
        if (found == index.end()) return std::nullopt;
        entries.splice(entries.begin(), entries, found->second);
        return found->second->result;
    }

    void insert(const CacheKey& key, const platform::AttributedString& result) {
        const qsizetype cost = key.code.size() + result.length() + static_cast<qsizetype>(result.runs().size()) * 16;
        if (cost > budget) return;
        std::lock_guard lock(mutex);
        if (index.contains(key)) return;
        entries.push_front({key, result, cost});
        index.emplace(key, entries.begin());
        used += cost;
        while (used > budget && !entries.empty()) {
            used -= entries.back().cost;
            index.erase(entries.back().key);
            entries.pop_back();
        }
    }
};

namespace {

// This thread's highlighters by the serial of their service. A worker's go
// with the thread; the GUI thread's go when the application object does, on
// that thread, while Qt is still there.
using ThreadStates = std::map<std::uint64_t, std::shared_ptr<void>>;

ThreadStates& threadStates() {
    thread_local ThreadStates states;
    return states;
}

void releaseGuiThreadStates() {
    threadStates().clear();
}

}  // namespace

CodeSyntaxHighlighter& CodeSyntaxHighlighter::shared() {
    // Never destroyed: highlighters of other threads may outlive main().
    static CodeSyntaxHighlighter* const instance = new CodeSyntaxHighlighter();
    return *instance;
}

namespace {

// The bundled highlighter, as a type of its own so that a service can tell
// it from a factory a caller passed.
struct BundledHighlighter {
    std::unique_ptr<Vesperin> operator()() const { return Vesperin::create(); }
};

}  // namespace

CodeSyntaxHighlighter::Factory CodeSyntaxHighlighter::defaultFactory() {
    return BundledHighlighter{};
}

CodeSyntaxHighlighter::CodeSyntaxHighlighter(Factory factory, qsizetype cacheBudget)
    : factory_(std::move(factory)), serial_(nextSerial++), cache_(std::make_unique<Cache>(cacheBudget)) {}

CodeSyntaxHighlighter::~CodeSyntaxHighlighter() {
    threadStates().erase(serial_);
}

CodeSyntaxHighlighter::ThreadState& CodeSyntaxHighlighter::threadState() {
    auto& slot = threadStates()[serial_];
    if (!slot) slot = std::make_shared<ThreadState>();
    return *static_cast<ThreadState*>(slot.get());
}

Vesperin* CodeSyntaxHighlighter::vesperin() {
    ThreadState& state = threadState();
    if (!state.tried) {
        state.tried = true;
        state.vesperin = factory_ ? factory_() : nullptr;
        QCoreApplication* app = QCoreApplication::instance();
        if (state.vesperin && app && QThread::currentThread() == app->thread()) {
            static std::once_flag once;
            std::call_once(once, [] { qAddPostRoutine(releaseGuiThreadStates); });
        }
    }
    return state.vesperin.get();
}

std::optional<QString> CodeSyntaxHighlighter::cachedThemeName() {
    return threadState().cachedThemeName;
}

bool CodeSyntaxHighlighter::prepare(ThreadState& state, const QString& themeName) {
    if (state.cachedThemeName == themeName) return true;
    if (!state.vesperin->applyTheme(themeName)) return false;
    state.cachedThemeName = themeName;
    return true;
}

std::optional<platform::AttributedString> CodeSyntaxHighlighter::highlight(const QString& code,
                                                                           const std::optional<QString>& language,
                                                                           const QString& themeName) {
    if (!vesperin()) return std::nullopt;
    ThreadState& state = threadState();
    const CacheKey key{code, language, themeName};
    if (auto cached = cache_->find(key)) return cached;
    if (!prepare(state, themeName)) return std::nullopt;
    auto result = state.vesperin->highlightCode(code, language, true);
    if (result) cache_->insert(key, *result);
    return result;
}

std::optional<platform::AttributedString> CodeSyntaxHighlighter::cachedHighlight(const QString& code,
                                                                                 const std::optional<QString>& language,
                                                                                 const QString& themeName) {
    return cache_->find(CacheKey{code, language, themeName});
}

std::optional<QColor> CodeSyntaxHighlighter::themeBackgroundColor(const QString& themeName) {
    // A colour one thread found serves every other: a build on a thread
    // whose highlighter is still cold need not start one for it, and waits
    // for the thread already finding it (the start-up warm-up) rather than
    // starting a second engine beside it.
    {
        std::unique_lock<std::mutex> lock(colorsMutex_);
        colorsFound_.wait(lock, [&] { return !colorsLooking_.count(themeName); });
        if (const auto found = colors_.find(themeName); found != colors_.end()) return found->second;
        colorsLooking_.insert(themeName);
    }
    std::optional<QColor> color;
    if (!threadState().tried && factory_.target<BundledHighlighter>()) {
        // The bundled theme's colour needs no script engine: a thread that
        // has none yet (a build's) does not wait for one to start.
        color = Vesperin::themeBackgroundColorOf(themeName);
    } else if (vesperin()) {
        ThreadState& state = threadState();
        if (prepare(state, themeName)) color = state.vesperin->theme()->themeBackgroundColor();
    }
    std::lock_guard<std::mutex> lock(colorsMutex_);
    colorsLooking_.erase(themeName);
    if (color) colors_.emplace(themeName, color);
    colorsFound_.notify_all();
    return color;
}

void CodeSyntaxHighlighter::warmUp(const QString& themeName) {
    if (!themeBackgroundColor(themeName)) return;
    // The first detection compiles every grammar: the slow part of a cold
    // highlighter.
    highlight(QStringLiteral("int main() { return 0; }\n"), std::nullopt, themeName);
}

}  // namespace folivo
