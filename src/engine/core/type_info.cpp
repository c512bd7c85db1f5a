/*
 * Looks up a described field by name, in this type's own list only.
 */
#include "engine/core/type_info.h"

#include "engine/base/json_record.h"

namespace ink {

const Field* TypeInfo::field(std::string_view n) const {
  for (const auto& f : *fields)
    if (f.name == n) return &f;
  return nullptr;
}

}  // namespace ink
