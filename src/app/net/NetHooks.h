#pragma once
// What the transport asks of the layers above it that are bound at start-up:
// the offline alert (shown by the reply handlers). Until it is bound the
// request is only logged.
#include <functional>

namespace NetHooks {

using OfflineAlert = std::function<void()>;

// Binds the offline alert; an empty function restores the logging default.
void setOfflineAlert(OfflineAlert alert);

// Raises the offline alert (the sixth HTTP connect failure, the table socket's
// connect limit).
void offline();

}  // namespace NetHooks
