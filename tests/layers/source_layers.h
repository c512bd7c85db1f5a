#pragma once

#include "layers/layer_rules.h"

namespace ink::test {

/// The source tree's rules: which folders under src/ are checked, and their levels.
const LayerRules& sourceLayerRules();

}  // namespace ink::test
