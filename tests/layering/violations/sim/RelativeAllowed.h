#pragma once
// Relative paths to its own layer and the ones below are allowed.
#include "../model/Unit.h"
#include "../sim/Steps.h"
#include "./Steps.h"
#include <queue>
