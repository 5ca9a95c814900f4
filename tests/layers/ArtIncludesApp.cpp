// Must not compile: drawing code reaching into the application layer.
#include "main/AppController.h"
