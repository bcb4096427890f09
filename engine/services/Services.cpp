/*
 * Pumps the TCP sockets first, then HTTP, whose callbacks run inside.
 */
#include "engine/services/Services.h"

#include "engine/services/HttpClient.h"
#include "engine/services/TcpSocket.h"

namespace engine {

void pumpServices() {
    pumpTcpSockets();
    http().pump();
}

}  // namespace engine
