/*
 * Turns the JSON form of an object tree into game objects in two steps. Builder::object
 * recursively checks and creates objects and components, putting each component's data in
 * pending_; build then reads the described fields, when a reference can name any object in the
 * tree. Builder also answers the field reader's lookups of objects, templates and layers. The
 * first failure writes the error and travels up as nullptr, and the partial tree is freed on the
 * way.
 */
#include "engine/core/template_loader.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/layers.h"

namespace ink {
namespace {

// A component whose fields are still unread. The tree being built owns it; objectPath serves error
// messages.
struct PendingComponent {
  Component* component;
  json::In data;
  std::string objectPath;
};

std::string describe(const std::string& path) {
  return path.empty() ? std::string("root object") : "object \"" + path + "\"";
}

// Good for one build, since root_, root_pending_ and pending_ are not reset.
class Builder final : public FieldLoadContext {
 public:
  Builder(const TemplateLoadEnv& env, std::string& error) : env_(env), error_(error) {}

  std::unique_ptr<GameObject> build(json::In data) {
    auto root = object(data, "");
    if (!root) return nullptr;
    root_ = root.get();
    // References are resolved once the whole tree exists.
    for (const PendingComponent& p : pending_) {
      const TypeInfo& type = p.component->typeInfo();
      for (std::size_t i = 0; i < p.data.size(); ++i) {
        // "type" and "enabled" were already read by object(); every other key must be a described
        // field.
        const std::string_view key = p.data.key(i);
        if (key != "type" && key != "enabled" && !type.field(key))
          return fail(p.objectPath, type.name + ": unknown field \"" + std::string(key) + "\"");
      }
      json::Reader r = reader();
      if (!r.readFields(*type.fields, type.described(*p.component), p.data))
        return fail(p.objectPath, type.name + ": field \"" + r.errorPath() + "\": " + r.error());
    }
    return root;
  }

  GameObject* objectAt(std::string_view path) override {
    // Paths start at the root, not at the object holding the reference. root_ is set before any
    // described field is read.
    if (path.empty() || path == ".") return root_;
    return root_->find(path);
  }
  GameObject* templateRoot(std::string_view path, std::string& error) override {
    // The comma expression sets the error and yields nullptr, for an environment without a
    // resolver.
    if (!env_.templateRoot) return error = "templates cannot be referenced here", nullptr;
    return env_.templateRoot(path, error);
  }
  int layerByName(std::string_view name) override { return env_.layers.byName(name); }

 private:
  // Returns nullptr so that callers can report and leave in one statement, whatever pointer type
  // they return.
  std::nullptr_t fail(const std::string& path, const std::string& what) {
    error_ = describe(path) + ": " + what;
    return nullptr;
  }

  // Templates refuse what no description names, so a misspelt member is caught.
  json::Reader reader() {
    json::Reader r;
    r.objects = this;
    r.rejectUnknown = true;
    r.listMissing = false;
    return r;
  }

  // Reads a member of an object or component that no description lists; false with the error
  // set, led by `label`.
  template <class T>
  bool member(json::In v, T& out, const std::string& path, const std::string& label) {
    json::Reader r = reader();
    if (r.read(v, out)) return true;
    fail(path, label + ": " + json::memberError(r));
    return false;
  }
  static std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

  std::unique_ptr<GameObject> object(json::In j, const std::string& parentPath, int depth = 1) {
    // Checked before going deeper, which bounds the recursion: the root is level 1, level 64
    // passes and level 65 is refused.
    if (depth > kMaxTemplateDepth)
      return fail(parentPath,
                  "objects nested deeper than " + std::to_string(kMaxTemplateDepth) + " levels");
    if (!j.isObject()) return fail(parentPath, "expected an object, found " + json::describe(j));
    const std::optional<json::In> nameValue = j.find("name");
    if (!nameValue || !nameValue->isString() || nameValue->string().empty())
      return fail(parentPath, "an object needs a non-empty \"name\" string");
    const std::string name = nameValue->string();
    // The slash separates names in object paths, so a name holding one could not be told from two
    // levels.
    if (name.find('/') != std::string::npos)
      return fail(parentPath, "name \"" + name + "\" has a /");
    // The root's path is empty and is left out below it: root Cart gives "", its child Seat gives
    // "Seat", and Belt under that gives "Seat/Belt". The flag tells the root from its direct
    // children, whose parent path is empty too.
    const std::string path = parentPath.empty() && !root_pending_ ? "" : join(parentPath, name);
    root_pending_ = true;
    auto go = std::make_unique<GameObject>(name);
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string_view key = j.key(i);
      const json::In v = j.value(i);
      if (key == "name" || key == "components" || key == "children") continue;
      if (key == "active") {
        bool active = true;
        if (!member(v, active, path, quoted(key))) return nullptr;
        go->setActive(active);
      } else if (key == "tag") {
        std::string tag;
        if (!member(v, tag, path, quoted(key))) return nullptr;
        go->setTag(tag);
      } else if (key == "layer") {
        // Stays -1 for anything that is neither a usable number nor a string. The range is tested
        // on the 64-bit value before the cast, so 4294967305 is refused and cannot wrap to 9.
        int layer = -1;
        // JSON integers from 0 up are unsigned.
        if (v.isUnsigned() && v.uint64() < LayerTable::kCount) layer = static_cast<int>(v.uint64());
        if (v.isString()) layer = env_.layers.byName(v.string());
        if (layer < 0 || layer >= LayerTable::kCount)
          return fail(path, "\"layer\": no layer " + v.dump());
        go->setLayer(layer);
      } else if (key == "position" || key == "rotation" || key == "scale") {
        Vec3 vec;
        if (!member(v, vec, path, quoted(key))) return nullptr;
        if (key == "position") go->transform().setLocalPosition(vec);
        if (key == "rotation") go->transform().setLocalEulerAngles(vec);
        if (key == "scale") go->transform().setLocalScale(vec);
      } else {
        // Refused, so a misspelt member stops the load and does not silently leave a default.
        return fail(path, "unknown member \"" + std::string(key) + "\"");
      }
    }
    if (const std::optional<json::In> comps = j.find("components")) {
      if (!comps->isArray()) return fail(path, "\"components\": expected an array");
      for (std::size_t i = 0; i < comps->size(); ++i) {
        const json::In cj = (*comps)[i];
        // An entry that is not an object is treated like one without a type and gets the same
        // error.
        const std::optional<json::In> typeValue = cj.isObject() ? cj.find("type") : std::nullopt;
        if (!typeValue || !typeValue->isString())
          return fail(path, "a component needs a \"type\" string");
        const std::string& type = typeValue->string();
        const TypeInfo* info = env_.types.find(type);
        if (!info) return fail(path, "unknown component type \"" + type + "\"");
        Component& c = go->addComponent(info->create());
        if (const std::optional<json::In> enabled = cj.find("enabled")) {
          bool on = true;
          if (!member(*enabled, on, path, type + ": " + quoted("enabled"))) return nullptr;
          c.setEnabled(on);
        }
        // Only the described fields wait for build; they may refer to children or siblings that do
        // not exist yet.
        pending_.push_back({&c, cj, path});
      }
    }
    if (const std::optional<json::In> kids = j.find("children")) {
      if (!kids->isArray()) return fail(path, "\"children\": expected an array");
      for (std::size_t i = 0; i < kids->size(); ++i) {
        auto child = object((*kids)[i], path, depth + 1);
        // The failing call has already set the error with its own path, so it is passed up
        // unchanged.
        if (!child) return nullptr;
        attachChild(*go, std::move(child));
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

// Reaches the parent's transform_ for Builder. It sits outside the unnamed namespace, where a
// class could not be named as a friend from another source file.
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

std::unique_ptr<GameObject> buildObjectTree(json::In data, const TemplateLoadEnv& env,
                                            std::string& error) {
  // A fresh Builder for each call, because its state describes a single tree.
  Builder b(env, error);
  return b.build(data);
}

}  // namespace ink
