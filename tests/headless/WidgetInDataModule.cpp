// Must not compile: the headless libraries give no access to the widget headers.
#include <QWidget>

int widgetInDataModule() { return QWidget().width(); }
