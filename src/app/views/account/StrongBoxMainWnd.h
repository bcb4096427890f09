#pragma once
// The unlocked strong box (built with {chips}): the box total, deposit and
// withdraw. A move counts as done only on a reply with is_ok, whenever it comes;
// a refused one, or a request that ends without a reply, shows its failure
// toast, changes no amount and enables the button again. The own chips follow
// a success in the reply handler, also when the window has been closed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/views/account/SecurityForm.h"

class StrongBoxMainWnd : public SecurityWnd {
public:
    static constexpr std::string_view WND_KEY = "StrongBoxMainWnd";
    static constexpr const char* LAYOUT = "StrongBox/StrongBoxMainWnd.ExportJson";
    static constexpr int MAX_CHAR = 25;

    explicit StrongBoxMainWnd(engine::Value params = engine::Value::object(), WndParams base = {});
    static std::shared_ptr<StrongBoxMainWnd> create(engine::Node* parent = nullptr,
                                                    engine::Value params = engine::Value::object(),
                                                    std::function<void()> onClose = {});

    void save();
    void get();
    void updateInBoxChips(int64_t chips);
    void getSuccess();
    void saveSuccess();
    void getFailed();
    void saveFailed();
    int64_t inBoxChips() const { return inBoxChips_; }
    // The amount of the move waiting for its reply, none when no move waits.
    std::optional<int64_t> pendingAmount(bool deposit) const;

protected:
    void onOpen() override;

private:
    struct Pending {
        int64_t amount = 0;
        int64_t boxBefore = 0;
        bool totalKnown = false;  // the reply carried the new total
        bool active = false;
    };
    void move(bool deposit);
    void finish(bool deposit, bool ok);

    int64_t inBoxChips_ = 0;
    Pending save_, get_;
    std::shared_ptr<engine::Text> totalLabel_;
    std::shared_ptr<engine::TextField> saveField_, getField_;
    engine::ButtonPtr saveButton_, getButton_;
};
