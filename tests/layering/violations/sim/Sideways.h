#pragma once
// Reaches sideways into the build list.
#include "buildlist/BuildList.h"
#include "model/Unit.h"
