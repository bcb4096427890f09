#pragma once
// Where images and fonts are found. The services layer plugs its search paths in
// through setResourceResolver; the default tries the name as given, then res/
// under the working directory, then res/ beside the executable's parent folder.
#include <functional>
#include <string>

namespace engine {

// Returns a readable path for `name`, or "" when there is none.
using ResourceResolver = std::function<std::string(const std::string& name)>;
void setResourceResolver(ResourceResolver fn);  // empty restores the default
std::string resolveResource(const std::string& name);
std::string defaultResolveResource(const std::string& name);

}  // namespace engine
