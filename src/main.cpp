// Desktop client entry. The engine and start-up issues replace this placeholder.
#include "engine/base/Log.h"

int main() {
    engine::log("client: placeholder");
    return 0;
}
