#pragma once

// The names json_record.h defines, for headers that declare a describe() or a codec and leave
// their bodies to a .cpp: such a header stays free of the record machinery.

#include <vector>

namespace ink {

class FieldLoadContext;  // the object tree a template is read into
class RefRemap;          // source-to-copy table of a template copy

struct Field;
using FieldList = std::vector<Field>;

/// Collects the members a type describes; defined in json_record.h.
template <class T>
class Fields;

namespace json {
class Reader;
/// How values of T are written and read; specialised per type.
template <class T, class Enable = void>
struct Codec;
}  // namespace json

}  // namespace ink
