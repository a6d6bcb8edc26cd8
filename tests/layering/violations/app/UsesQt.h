#pragma once
// Uses Qt in the session.
#include "persist/Ini.h"
#include <QtCore/QObject>
