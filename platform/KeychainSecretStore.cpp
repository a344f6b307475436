// The desktop's keychain through QtKeychain (the Secret Service on Linux
// desktops). QtKeychain answers asynchronously and needs a running event
// loop; its jobs run on a thread of their own, so the GUI thread can wait for
// the answer without running a nested event loop (which would let clicks and
// timers re-enter the caller half-way).
#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QThread>

#include <qt6keychain/keychain.h>
#include <chrono>
#include <future>

namespace folivo::platform {

namespace {

// A keychain that asks for an unlock can keep the user a while; past this the
// call fails rather than freeze the window.
constexpr auto kTimeLimit = std::chrono::seconds(20);

// The object that lives on the keychain thread; jobs are started through it.
QObject* keychainWorker() {
    static QThread* thread = nullptr;
    static QObject* worker = [] {
        thread = new QThread();
        thread->setObjectName(QStringLiteral("keychain"));
        auto* object = new QObject();
        object->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, object, &QObject::deleteLater);
        thread->start();
        // Ended with the application object, which a running thread must not
        // outlive.
        qAddPostRoutine([] {
            thread->quit();
            thread->wait();
        });
        return object;
    }();
    return worker;
}

struct Answer {
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText;
    QString text;
};

// Runs a job of that kind, set up by `configure`, on the keychain thread and waits for its end.
template <class Job, class Configure>
Answer run(const QString& service, const QString& account, Configure configure) {
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = promise->get_future();
    QMetaObject::invokeMethod(
        keychainWorker(),
        [service, account, configure, promise] {
            auto* job = new Job(service);
            job->setAutoDelete(true);
            job->setInsecureFallback(false);
            job->setKey(account);
            configure(*job);
            QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* done) {
                Answer answer{done->error(), done->errorString(), {}};
                if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done)) answer.text = reader->textData();
                promise->set_value(std::move(answer));
            });
            job->start();
        },
        Qt::QueuedConnection);
    if (future.wait_for(kTimeLimit) != std::future_status::ready) {
        return {QKeychain::OtherError, QStringLiteral("The keychain did not answer in time."), {}};
    }
    return future.get();
}

class KeychainSecretStore final : public SecretStore {
public:
    ReadResult read(const QString& service, const QString& account) override {
        const Answer answer = run<QKeychain::ReadPasswordJob>(service, account, [](auto&) {});
        if (answer.error == QKeychain::NoError) return {answer.text, {}};
        if (answer.error == QKeychain::EntryNotFound) return {};
        return {std::nullopt, answer.errorText};
    }

    std::optional<QString> write(const QString& service, const QString& account, const QString& value) override {
        const Answer answer =
            run<QKeychain::WritePasswordJob>(service, account, [value](auto& job) { job.setTextData(value); });
        if (answer.error == QKeychain::NoError) return std::nullopt;
        return answer.errorText;
    }

    std::optional<QString> remove(const QString& service, const QString& account) override {
        const Answer answer = run<QKeychain::DeletePasswordJob>(service, account, [](auto&) {});
        if (answer.error == QKeychain::NoError || answer.error == QKeychain::EntryNotFound) return std::nullopt;
        return answer.errorText;
    }
};

}  // namespace

std::shared_ptr<SecretStore> SecretStore::system() {
    static const std::shared_ptr<SecretStore> store = std::make_shared<KeychainSecretStore>();
    return store;
}

}  // namespace folivo::platform
