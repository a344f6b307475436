// The engine for each kind.
#include "app/speech/SpeechEngineFactory.h"

#include "app/speech/SystemSpeechSynthesizer.h"

namespace folivo::SpeechEngineFactory {

std::unique_ptr<SpeechSynthesizing> makeSynthesizer(const SpeechEngineConfig& config) {
    switch (config.engine) {
        case SpeechEngine::system:
        case SpeechEngine::azure:
        case SpeechEngine::vantor:
            // The cloud engines come with their services; until then every
            // kind reads with the system voice.
            break;
    }
    return std::make_unique<SystemSpeechSynthesizer>();
}

}  // namespace folivo::SpeechEngineFactory
