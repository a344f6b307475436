// Worker pools that live as long as the application.
#include "platform/WorkerPool.h"

#include <QCoreApplication>

namespace folivo::platform {

QThreadPool* newApplicationWorkerPool(int maxThreads) {
    auto* pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(maxThreads);
    pool->setExpiryTimeout(-1);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, pool, [pool] {
        pool->clear();
        pool->waitForDone();
    });
    return pool;
}

}  // namespace folivo::platform
