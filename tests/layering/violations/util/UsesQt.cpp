// Uses Qt below the window.
#include <QString>
#include <vector>
