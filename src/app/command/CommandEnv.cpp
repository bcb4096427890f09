/*
 * Holds the one process-wide set of start-up hooks, with the device's platform name as fallback.
 */
#include "app/command/CommandEnv.h"

#include "engine/services/Device.h"

CommandEnv& commandEnv() {
    static CommandEnv env;
    return env;
}

void resetCommandEnv() { commandEnv() = CommandEnv{}; }

std::string CommandEnv::platform() const {
    return platformName ? platformName() : engine::device::platformName();
}
