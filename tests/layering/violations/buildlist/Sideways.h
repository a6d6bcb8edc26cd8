#pragma once
// Reaches sideways into the run.
#include "sim/Run.h"
