#include "platform/rendering/shared_materials.hpp"

#include <map>
#include <string>

namespace platform {

namespace {
// Never destroyed: renderers and class-wide fields may hold these until the process ends.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& library() {
    static auto* materials = new std::map<std::string, std::shared_ptr<Material>, std::less<>>();
    return *materials;
}
}  // namespace

std::shared_ptr<Material> sharedMaterial(std::string_view name, Color initialColor) {
    auto& lib = library();
    if (auto it = lib.find(name); it != lib.end()) return it->second;
    auto material = std::make_shared<Material>(initialColor);
    material->name = std::string(name);
    lib.emplace(std::string(name), material);
    return material;
}

bool hasSharedMaterial(std::string_view name) { return library().count(name) != 0; }

}  // namespace platform
