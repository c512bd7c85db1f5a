// Built only by the WrongIncludeFailsToCompile test: the vehicle sits below the levels, so this
// include must not be found.
#include "levels/level_manager.h"
