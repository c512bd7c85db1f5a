#include "levels/template_cart.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "vehicle/cart.h"

namespace ink {

Cart& requireTemplateCart(Resources& resources, const std::string& path) {
  const GameObject& root = resources.requireTemplate(path);
  const Cart* cart = root.getComponent<Cart>();
  if (!cart) throw ResourceError("template \"" + path + "\" has no Cart on its root object");
  // Templates are shared and never changed: holders only ever copy them.
  return const_cast<Cart&>(*cart);
}

}  // namespace ink
