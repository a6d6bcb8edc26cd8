#pragma once
// Reaches up to the session.
#include "app/Session.h"
#include "util/Text.h"
