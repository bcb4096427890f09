#pragma once
// The dealer menu beside the croupier: a tip of the amount the table works out
// and six items to throw at the croupier. Built once per table, then shown and
// hidden; touches on its own face do not close it.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/ui/Widgets.h"

struct DealerFuncParams {
    engine::Node* parent = nullptr;
    float scale = 1;
    float x = 0, y = 0;
    engine::Vec2 align{0.5f, 0.5f};
    int64_t fee = 0;
    bool canFee = false;
};

class DealerFuncLayer : public Wnd {
public:
    static constexpr float W = 420, H = 230;

    explicit DealerFuncLayer(DealerFuncParams p);
    static std::shared_ptr<DealerFuncLayer> create(DealerFuncParams p);

    void showLayer(int64_t fee, bool canFee);
    void removeLayer();
    int64_t fee() const { return fee_; }

protected:
    void onOpen() override;

private:
    void giveFee();
    void throwItem(int item);
    DealerFuncParams p_;
    int64_t fee_ = 0;
    engine::ButtonPtr tip_;
    std::vector<engine::ButtonPtr> items_;
    std::shared_ptr<engine::Label> amount_;
};
