// The engine for each kind; the cloud hosts come from the user's
// preferences.
#include "app/speech/SpeechEngineFactory.h"

#include "app/speech/AzureSpeechSynthesizer.h"
#include "app/speech/CloudSpeechEndpoint.h"
#include "app/speech/SystemSpeechSynthesizer.h"
#include "app/speech/VantorSpeechSynthesizer.h"

namespace folivo::SpeechEngineFactory {

// Chooses the engine class from the configuration and passes it the settings it needs. Region and
// app key come from the configuration, while the cloud hosts are read from the user's preferences
// on each call, with a default for each host.
std::unique_ptr<SpeechSynthesizing> makeSynthesizer(const SpeechEngineConfig& config) {
    const std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::standard();
    switch (config.engine) {
        case SpeechEngine::system:
            break;
        case SpeechEngine::azure:
            return std::make_unique<AzureSpeechSynthesizer>(
                config.azureRegion, CloudSpeechEndpoint::fromSettings(*defaults, CloudSpeechEndpoint::azureHostKey,
                                                                      CloudSpeechEndpoint::azureHostDefault));
        case SpeechEngine::vantor:
            // The gateway host comes first and the token host second; both come from the same
            // function, so a swapped pair would still compile.
            return std::make_unique<VantorSpeechSynthesizer>(
                config.vantorAppKey,
                VantorSpeechSynthesizer::Endpoints{
                    CloudSpeechEndpoint::fromSettings(*defaults, CloudSpeechEndpoint::vantorGatewayHostKey,
                                                      CloudSpeechEndpoint::vantorGatewayHostDefault),
                    CloudSpeechEndpoint::fromSettings(*defaults, CloudSpeechEndpoint::vantorTokenHostKey,
                                                      CloudSpeechEndpoint::vantorTokenHostDefault)});
    }
    // The system case breaks out of the switch to here, as would a value outside the enum, so the
    // caller gets an engine in every case.
    return std::make_unique<SystemSpeechSynthesizer>();
}

}  // namespace folivo::SpeechEngineFactory
