// Desktop client entry: options and settings, the error hook, the boot values,
// the director, then the update scene, which hands over to the application object.
#include <iostream>
#include <memory>

#include "app/app/Boot.h"
#include "app/platform/HeadImg.h"
#include "app/scenes/UpdateScene.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/AppOptions.h"
#include "engine/core/Director.h"
#include "engine/core/ScriptDriver.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/ScriptClip.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"

namespace {
// The HTTP client a script run sends through: it tells the script driver of
// each POST (its URL and fields), so that `expect-sent` can count them.
class ScriptedHttpClient : public engine::HttpClient {
public:
    ScriptedHttpClient(std::unique_ptr<engine::HttpClient> inner, std::weak_ptr<engine::ScriptDriver> driver)
        : inner_(std::move(inner)), driver_(std::move(driver)) {}
    engine::HttpRequestId postForm(const std::string& url, const engine::FormFields& fields, engine::HttpCallback done,
                                   engine::HttpOptions options) override {
        if (auto d = driver_.lock()) d->noteSent(url, fields);
        return inner_->postForm(url, fields, std::move(done), options);
    }
    engine::HttpRequestId get(const std::string& url, engine::HttpCallback done, engine::HttpOptions options) override {
        return inner_->get(url, std::move(done), options);
    }
    engine::HttpRequestId getToFile(const std::string& url, const std::string& path, engine::HttpCallback done,
                                    engine::HttpOptions options) override {
        return inner_->getToFile(url, path, std::move(done), options);
    }
    void cancel(engine::HttpRequestId id) override { inner_->cancel(id); }
    void pump() override { inner_->pump(); }
    size_t pendingCount() const override { return inner_->pendingCount(); }

private:
    std::unique_ptr<engine::HttpClient> inner_;
    std::weak_ptr<engine::ScriptDriver> driver_;
};
}  // namespace

int main(int argc, char** argv) {
    // Settings read outside the engine are declared first, so that their flags are known.
    engine::Settings::declare(
        {kAvatarSiteSetting, kAvatarSiteDefault, "site the player pictures are fetched from", false, true});
    engine::Settings& settings = engine::Settings::instance();
    if (!settings.init(argc, argv)) {
        std::cerr << "client: " << settings.error() << "\n";
        return 2;
    }
    if (settings.helpRequested()) {
        std::cout << engine::Settings::helpText();
        return 0;
    }
    engine::AppOptions opts = engine::AppOptions::fromSettings(settings.values());
    if (!opts.error.empty()) {
        std::cerr << "client: " << opts.error << "\n";
        return 2;
    }
    if (opts.debug) engine::setDebugLevel(*opts.debug);
    // The error hook is the engine's guard around every touch, timer, network
    // completion and scene step: it logs the error and its trace between two
    // lines of dashes and the program goes on; nothing is shown to the player.
    if (opts.virtualTime) engine::resetRuntime(true);
    // HTTP completions and queued socket output, once a frame.
    engine::scheduler().scheduleUpdate([](double) { engine::pumpServices(); });

    engine::Director& d = engine::director();
    if (!d.init(opts)) return 1;
    // Requests on the wire are polled: the loop keeps its frames while one is out.
    d.setOutsideWork([] { return engine::http().pendingCount() > 0; });
    if (!opts.script.empty()) {
        auto script = std::make_shared<engine::ScriptDriver>(d);
        if (!script->loadFile(opts.script)) {
            engine::log(script->error());
            return 2;
        }
        engine::useWidgetClipping(*script);
        engine::useWidgetValues(*script);
        script->setOutsideWork([] { return engine::http().pendingCount() > 0; });
        engine::setHttp(std::make_unique<ScriptedHttpClient>(engine::makeCurlHttpClient(), script));
        d.setScript(script);
    }
    boot::initBootValues();
    d.runWithScene(engine::Node::create<UpdateScene>());
    int rc = d.mainLoop();
    d.shutdown();
    return rc;
}
