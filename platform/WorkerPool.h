// Worker pools that live as long as the application: their threads stay
// (each keeps what it warmed up, such as a code highlighter) and they are
// emptied and waited for when the application quits.
#pragma once

#include <QThreadPool>

namespace folivo::platform {

// A new pool of at most maxThreads threads owned by the application object,
// whose threads never expire; on quit its queue is cleared and its running
// tasks are waited for. Needs a QCoreApplication.
QThreadPool* newApplicationWorkerPool(int maxThreads);

}  // namespace folivo::platform
