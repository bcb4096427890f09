#pragma once
// The messages window: it shares the mail box's key `MsgWnd` and its tab rebuild.
#include <memory>

#include "app/views/MailWnd.h"

class MsgWnd : public MailWnd {
public:
    explicit MsgWnd(engine::Value params = engine::Value::object());
    static std::shared_ptr<MsgWnd> create(engine::Node* parent = nullptr,
                                          engine::Value params = engine::Value::object());
};
