#include "engine/core/template_loader.h"

#include "engine/core/fields.h"
#include "engine/core/layers.h"

namespace ink {
namespace {

struct PendingComponent {
  Component* component;
  const nlohmann::json* data;
  std::string objectPath;
};

std::string describe(const std::string& path) {
  return path.empty() ? std::string("root object") : "object \"" + path + "\"";
}

class Builder final : public FieldLoadContext {
 public:
  Builder(const TemplateLoadEnv& env, std::string& error) : env_(env), error_(error) {}

  std::unique_ptr<GameObject> build(const nlohmann::json& data) {
    auto root = object(data, "");
    if (!root) return nullptr;
    root_ = root.get();
    // References are resolved once the whole tree exists.
    for (const PendingComponent& p : pending_) {
      const TypeInfo& type = p.component->typeInfo();
      for (auto it = p.data->begin(); it != p.data->end(); ++it) {
        if (it.key() == "type" || it.key() == "enabled") continue;
        const FieldInfo* f = type.field(it.key());
        if (!f) return fail(p.objectPath, type.name + ": unknown field \"" + it.key() + "\"");
        std::string e;
        if (!f->load(*p.component, it.value(), *this, e))
          return fail(p.objectPath, type.name + ": field \"" + it.key() + "\": " + e);
      }
    }
    return root;
  }

  GameObject* objectAt(std::string_view path) override {
    if (path.empty() || path == ".") return root_;
    return root_->find(path);
  }
  GameObject* templateRoot(std::string_view path, std::string& error) override {
    if (!env_.templateRoot) return error = "templates cannot be referenced here", nullptr;
    return env_.templateRoot(path, error);
  }
  int layerByName(std::string_view name) override { return env_.layers.byName(name); }

 private:
  std::nullptr_t fail(const std::string& path, const std::string& what) {
    error_ = describe(path) + ": " + what;
    return nullptr;
  }

  std::unique_ptr<GameObject> object(const nlohmann::json& j, const std::string& parentPath) {
    if (!j.is_object()) return fail(parentPath, "expected an object, found " + detail::jsonKind(j));
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
      return fail(parentPath, "an object needs a non-empty \"name\" string");
    const std::string name = j["name"].get<std::string>();
    if (name.find('/') != std::string::npos)
      return fail(parentPath, "name \"" + name + "\" has a /");
    const std::string path = parentPath.empty() && !root_pending_ ? "" : join(parentPath, name);
    root_pending_ = true;
    auto go = std::make_unique<GameObject>(name);
    std::string e;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const nlohmann::json& v = it.value();
      if (key == "name" || key == "components" || key == "children") continue;
      if (key == "active") {
        if (!v.is_boolean()) return fail(path, "\"active\": expected true or false");
        go->setActive(v.get<bool>());
      } else if (key == "tag") {
        if (!v.is_string()) return fail(path, "\"tag\": expected a string");
        go->setTag(v.get<std::string>());
      } else if (key == "layer") {
        int layer = -1;
        if (v.is_number_integer()) layer = v.get<int>();
        if (v.is_string()) layer = env_.layers.byName(v.get<std::string>());
        if (layer < 0 || layer >= LayerTable::kCount)
          return fail(path, "\"layer\": no layer " + v.dump());
        go->setLayer(layer);
      } else if (key == "position" || key == "rotation" || key == "scale") {
        float f[3];
        if (!detail::readFloats(v, f, 3, e)) return fail(path, "\"" + key + "\": " + e);
        const Vec3 vec(f[0], f[1], f[2]);
        if (key == "position") go->transform().setLocalPosition(vec);
        if (key == "rotation") go->transform().setLocalEulerAngles(vec);
        if (key == "scale") go->transform().setLocalScale(vec);
      } else {
        return fail(path, "unknown member \"" + key + "\"");
      }
    }
    if (j.contains("components")) {
      const auto& comps = j["components"];
      if (!comps.is_array()) return fail(path, "\"components\": expected an array");
      for (const auto& cj : comps) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          return fail(path, "a component needs a \"type\" string");
        const std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = env_.types.find(type);
        if (!info) return fail(path, "unknown component type \"" + type + "\"");
        Component& c = go->addComponent(info->create());
        if (cj.contains("enabled")) {
          if (!cj["enabled"].is_boolean())
            return fail(path, type + ": \"enabled\": expected a bool");
          c.setEnabled(cj["enabled"].get<bool>());
        }
        pending_.push_back({&c, &cj, path});
      }
    }
    if (j.contains("children")) {
      const auto& kids = j["children"];
      if (!kids.is_array()) return fail(path, "\"children\": expected an array");
      for (const auto& kj : kids) {
        auto child = object(kj, path);
        if (!child) return nullptr;
        GameObject* raw = child.get();
        attachChild(*go, std::move(child));
        (void)raw;
      }
    }
    return go;
  }

  static std::string join(const std::string& a, const std::string& b) {
    return a.empty() ? b : a + "/" + b;
  }
  static void attachChild(GameObject& parent, std::unique_ptr<GameObject> child);

  const TemplateLoadEnv& env_;
  std::string& error_;
  GameObject* root_ = nullptr;
  bool root_pending_ = false;
  std::vector<PendingComponent> pending_;
};

}  // namespace

class TemplateTreeAccess {
 public:
  static void attach(GameObject& parent, std::unique_ptr<GameObject> child) {
    parent.transform_.attachChild(std::move(child));
  }
};

namespace {
void Builder::attachChild(GameObject& parent, std::unique_ptr<GameObject> child) {
  TemplateTreeAccess::attach(parent, std::move(child));
}
}  // namespace

std::unique_ptr<GameObject> buildObjectTree(const nlohmann::json& data, const TemplateLoadEnv& env,
                                            std::string& error) {
  Builder b(env, error);
  return b.build(data);
}

}  // namespace ink
