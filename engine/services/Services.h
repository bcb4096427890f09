#pragma once
// Per-frame work of the platform services; the frame loop calls pumpServices()
// once a frame (HTTP completions, queued socket output).
namespace engine {

void pumpServices();

}  // namespace engine
