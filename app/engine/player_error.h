#pragma once

#include "errors/telvora_error.h"

namespace telvora {

// The failure of a player operation, whichever engine plays the stream, with
// a text meant for the console.
class PlayerError : public TelvoraError {
public:
    using TelvoraError::TelvoraError;
};

} // namespace telvora
