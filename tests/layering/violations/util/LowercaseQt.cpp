// Uses one of Qt's lowercase headers below the window.
#include <qstring.h>
