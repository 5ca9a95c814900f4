// Must not compile: a desktop source quoting its way up into the application shell.
#include "../main/SingleInstance.h"
