// Must not compile: the desktop host reaching into the application shell.
#include "main/AppController.h"
