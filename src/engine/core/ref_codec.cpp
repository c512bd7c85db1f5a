/*
 * Resolves a JSON reference to an object, either by path in the template being read or as the root
 * of another template. Returning true with a null target means a valid empty reference.
 */
#include "engine/core/ref_codec.h"

#include <optional>
#include <string>

namespace ink {
namespace detail {

bool refTarget(json::In in, json::Reader& r, GameObject*& target) {
  target = nullptr;
  if (in.isNull()) return true;
  // Only a lone instanceID reads as none, whatever its value; with a second member beside it, the
  // template lookup below decides.
  if (in.isObject() && in.size() == 1 && in.find("instanceID")) return true;
  std::optional<json::In> other = in.isObject() ? in.find("template") : std::nullopt;
  if (!in.isString() && !(other && other->isString()))
    return r.fail("expected a path, {\"template\": path} or null, found " + json::describe(in));
  // Checked after the empty forms, so those still read without an object source.
  if (!r.objects) return r.fail("references to objects are only read in templates");
  if (in.isString()) {
    target = r.objects->objectAt(in.string());
    return target || r.fail("no object at path \"" + in.string() + "\"");
  }
  std::string error;
  target = r.objects->templateRoot(other->string(), error);
  return target || r.fail(error);
}

}  // namespace detail
}  // namespace ink
