#pragma once

#include <string>

namespace ink {

class Cart;
class Resources;

/// The Cart on the root of a cart template, to copy from. Throws ResourceError naming the
/// resource when the template is missing or carries no Cart.
Cart& requireTemplateCart(Resources& resources, const std::string& path);

}  // namespace ink
