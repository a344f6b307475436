// The application's worker pools at the end of a process: a task still
// running when the application object is destroyed (as in a test's main,
// where no aboutToQuit comes) is waited for before Qt tears down its own
// thread pool, which a smooth scaling of a picture hands its rows to; and no
// thread of ours starts once that teardown has begun.
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

namespace folivo::platform {
namespace {

constexpr const char* kChildVariable = "FOLIVO_WORKER_POOL_TEARDOWN_CHILD";

// In the child process: a task that scales a picture again and again, each
// time a little apart so that Qt's pool stands idle between, until the pool
// refuses work (the process has begun to end) and a few times more while the
// process ends; then says whether Qt's pool was still there, and whether one
// more task was taken. Where the pools are never stopped the task gives up
// at a bound far beyond a process's end, and the process ends (or hangs)
// without Qt's pool.
void scaleBeyondTheEnd() {
    WorkerPool& pool = newApplicationWorkerPool(1);
    auto begun = std::make_shared<std::atomic<bool>>(false);
    pool.start([begun, &pool] {
        QImage picture(1600, 1200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const auto scale = [&] {
            const QImage reduced = picture.scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (reduced.size() != QSize(400, 300)) std::printf("scaled wrong\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        *begun = true;
        // A task taken meanwhile does nothing, and is dropped when the pool
        // stops.
        while (pool.start([] {}) && std::chrono::steady_clock::now() < bound) scale();
        for (int more = 0; more < 10; ++more) scale();
        const bool qtPoolThere = QThreadPool::globalInstance() != nullptr;
        const bool taken = pool.start([] { std::printf("a task ran at the end\n"); });
        std::printf("scaled to the end, Qt's pool %s; one more task %s\n", qtPoolThere ? "there" : "gone",
                    taken ? "taken" : "refused");
        std::fflush(stdout);
    });
    while (!*begun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(WorkerPool, ATaskRunningWhenTheApplicationEndsEndsFirst) {
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        scaleBeyondTheEnd();
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildVariable, "1");
    // The child runs this test alone, whichever shard the parent is.
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_OUTPUT"})
        environment.remove(name);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=WorkerPool.ATaskRunningWhenTheApplicationEndsEndsFirst"});
    ASSERT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(60'000);
    if (!ended) child.kill();
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    ASSERT_TRUE(ended) << "the process never ended\n" << output.toStdString() << errors.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString() << errors.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << errors.toStdString();
    EXPECT_TRUE(output.contains("scaled to the end, Qt's pool there; one more task refused\n")) << output.toStdString();
    EXPECT_FALSE(output.contains("scaled wrong") || output.contains("a task ran at the end")) << output.toStdString();
    EXPECT_FALSE(errors.contains("QThread")) << errors.toStdString();
}

}  // namespace
}  // namespace folivo::platform
