#pragma once

#include <unordered_map>

#include "engine/core/object.h"

namespace ink {

/// Source-to-copy table of a template copy: references into the copied tree are redirected.
class RefRemap {
 public:
  void add(const Object& from, Object& to) { map_[&from] = &to; }
  Object* find(const Object* from) const {
    auto it = map_.find(from);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace ink
