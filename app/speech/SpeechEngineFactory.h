// Builds the engine a configuration names. The cloud engines read their
// credentials from the keychain themselves when they are built.
#pragma once

#include "app/speech/SpeechEngineConfig.h"
#include "app/speech/SpeechSynthesizing.h"

#include <memory>

namespace folivo::SpeechEngineFactory {

std::unique_ptr<SpeechSynthesizing> makeSynthesizer(const SpeechEngineConfig& config);

}  // namespace folivo::SpeechEngineFactory
