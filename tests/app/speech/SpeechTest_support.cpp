// The recording engine of the read-aloud tests.
#include "tests/app/speech/SpeechTestSupport.h"

namespace folivo::testing {

void FakeSpeechEngine::speak(const QStringList& segments, const SpeechOptions& options) {
    log_->calls << QStringLiteral("speak %1").arg(segments.size());
    log_->lastSegments = segments;
    log_->lastOptions = options;
}

}  // namespace folivo::testing
