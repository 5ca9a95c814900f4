// Must not compile: model code using the toolkit.
#include <QObject>
