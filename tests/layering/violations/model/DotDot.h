#pragma once
// Reaches up into the window through another layer's folder; the second path stays below.
#include "model/../util/Text.h"
#include "sim/../ui/x.h"
