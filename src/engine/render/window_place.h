#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json_record_fwd.h"
#include "engine/render/letterbox.h"

namespace ink {

/// Where a window stood and how large it was, in screen coordinates, to open it there again.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
  static void describe(Fields<WindowPlace>& f);
};

/// The kept place as it can be used on these displays (their bounds, screen coordinates): no
/// larger than the display it mostly lies on, and moved onto it when less than kMinVisible of
/// it shows there. None when it lies on no display, or its size makes no window.
std::optional<WindowPlace> placeOnDisplays(const WindowPlace& kept,
                                           const std::vector<PixelRect>& displays);
/// Screen coordinates a kept window must show on each side, or it is moved back on.
inline constexpr int kMinVisible = 100;

/// The stored form: {"x":..,"y":..,"width":..,"height":..}.
std::string windowPlaceText(const WindowPlace& place);
/// The place in stored text, or none with `error` saying what is wrong.
std::optional<WindowPlace> readWindowPlace(std::string_view text, std::string& error);

}  // namespace ink
