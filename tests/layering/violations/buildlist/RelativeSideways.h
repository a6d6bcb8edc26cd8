#pragma once
// Reaches sideways into the run by a relative path.
#include "../sim/Run.h"
