#pragma once

// Easing lives with the engine's maths, so that animations outside the timing module share it.
#include "engine/core/ease.h"
