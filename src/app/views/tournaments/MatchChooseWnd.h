#pragma once
// The entry page of the tournaments: the own name, chips and avatar with a
// top-up button, and one large button per tournament kind. A choice slides the
// page out to the left while the lobby opens the hall on that kind's tab.
// Built anew at every press of the lobby's tournament button; no registry key.
#include <memory>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class MatchChooseWnd : public Wnd {
public:
    static constexpr const char* LAYOUT = "MatchChoose/matchchoose.json";
    static constexpr int DISPOSE = 0;
    static constexpr int SITNGO = 1;
    static constexpr int SPINNGO = 2;
    static constexpr int WEEKENDMATCH = 3;
    static constexpr double kOutSeconds = 0.15;
    static constexpr double kPulseSeconds = 0.2;

    // `params` carries "parent" (the lobby) and "scale", which is not used.
    explicit MatchChooseWnd(engine::Node* parent);
    static std::shared_ptr<MatchChooseWnd> create(engine::Node* parent, engine::Value params = engine::Value::object());

    // Closes the page and carries out the choice; touches after the first are ignored.
    void dispose(int kind);
    void dispose() override { dispose(DISPOSE); }
    bool closing() const { return closing_; }
    void topUp();

protected:
    void onOpen() override;

private:
    void choose(const engine::ButtonPtr& button, int kind);
    bool closing_ = false;
    engine::ButtonPtr sitngo_, spinngo_, weekend_, close_, topup_;
    std::shared_ptr<engine::Sprite> photo_;
};
