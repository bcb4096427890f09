#include "app/views/SitngoResultWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

SitngoResultWnd::SitngoResultWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::TOURNAMENT_SITNGO, std::move(params)) {}

std::shared_ptr<SitngoResultWnd> SitngoResultWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<SitngoResultWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void SitngoResultWnd::receivePlayerInfo(int64_t playerId) {
    record("receivePlayerInfo", Value::array({playerId}));
}
