// Everything below is allowed here.
#include "app/Session.h"
#include <QWidget>
