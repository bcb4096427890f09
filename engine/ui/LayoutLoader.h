#pragma once
// Builds widget trees from our JSON layout files (see docs/layout-format.md).
// A file is parsed once and kept (preload); every load builds a fresh tree from
// the kept description. A missing or broken file logs one line and gives an
// empty panel of the design size, never a crash.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Value.h"
#include "engine/core/Types.h"
#include "engine/ui/Widget.h"

namespace engine {

struct WidgetSpec;

class LayoutLoader {
public:
    using Resolver = std::function<std::string(const std::string& name)>;

    static LayoutLoader& instance();
    static void resetInstance();

    LayoutLoader();
    ~LayoutLoader();

    // A new widget tree for the file ("Views/Alert.ExportJson"); never null.
    WidgetPtr load(const std::string& file);
    // Parses and keeps the file; false (with a log line) when missing or broken.
    bool preload(const std::string& file);
    bool isCached(const std::string& file) const;
    void clearCache();
    size_t cacheSize() const { return cache_.size(); }

    // Builds a tree from a layout document already in memory (null when the
    // document is not a layout; `error` tells why).
    WidgetPtr build(const Value& doc, std::string* error = nullptr);

    // How file names become paths; by default the file system's search paths
    // (directories and mounted archives), then the engine's resource resolver.
    void setResolver(Resolver r) { resolver_ = std::move(r); }
    // Size of the empty panel given for a bad file; default the design size.
    void setFallbackSize(Size s) {
        fallback_ = s;
        hasFallback_ = true;
    }

    // The design size a file declares ("designSize"), or the fallback.
    Size designSizeOf(const std::string& file);

private:
    struct Entry;
    const Entry* entryFor(const std::string& file, bool logFailure);
    std::string keyFor(const std::string& file) const;
    WidgetPtr emptyPanel() const;

    Resolver resolver_;
    Size fallback_;
    bool hasFallback_ = false;
    std::map<std::string, std::shared_ptr<Entry>> cache_;  // by resolved path
};

// Widget made for a layout type name ("Button", "ListView", ...); null when unknown.
WidgetPtr createWidgetOfType(const std::string& type);

}  // namespace engine
