// Must not compile: a model source in snow/ quoting the drawing beside it.
#include "art/SceneFootprint.h"
