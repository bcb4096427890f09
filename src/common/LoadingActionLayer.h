#pragma once
// The spinner shown while a request is under way. Registered under
// "LoadingActionLayer"; removes itself after its run time when nobody closed it.
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/core/Sprite.h"

class LoadingActionLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "LoadingActionLayer";
    static constexpr double kDefaultSeconds = 5;

    explicit LoadingActionLayer(double seconds = kDefaultSeconds);
    static std::shared_ptr<LoadingActionLayer> create(double seconds = kDefaultSeconds);
    // create, then adds it to `parent` (the running scene when null).
    static std::shared_ptr<LoadingActionLayer> show(double seconds = kDefaultSeconds, engine::Node* parent = nullptr);
    // Removes the spinner registered under the key, when there is one.
    static void removeCurrent();

    // Stops the turn, removes the spinner and clears the key.
    void remove();
    void dispose() override { remove(); }
    static const char* name() { return "LoadingActionLayer"; }

    double runTime() const { return seconds_; }
    std::shared_ptr<engine::Sprite> wheel() const { return wheel_; }

protected:
    void onOpen() override;

private:
    double seconds_;
    std::shared_ptr<engine::Sprite> wheel_;
};
