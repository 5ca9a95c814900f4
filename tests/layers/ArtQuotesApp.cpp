// Must not compile: a drawing source in snow/art/ quoting its way up into the application shell.
#include "../../main/SingleInstance.h"
