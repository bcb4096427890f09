/*
 * Builds the messages window as a mail box with its own type, adding no behaviour.
 */
#include "app/views/MsgWnd.h"

#include <utility>

using engine::Value;

MsgWnd::MsgWnd(Value params) : MailWnd(std::move(params)) {}

std::shared_ptr<MsgWnd> MsgWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<MsgWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}
