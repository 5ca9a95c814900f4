// Must compile: what drawing code may include, so that the refusals above are not accidents (the
// toolkit's own headers name X11 types the guard must let pass).
#include <QGuiApplication>
#include <QPainter>

#include "snow/SnowScene.h"
#include "snow/art/SnowArtwork.h"
