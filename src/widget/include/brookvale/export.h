// BROOKVALE_WIDGET_EXPORT marks the classes of the widget library's public API; the library
// exports nothing else.
#pragma once

#include <QtGlobal>

#if defined(BROOKVALE_WIDGET_LIBRARY)
#define BROOKVALE_WIDGET_EXPORT Q_DECL_EXPORT
#else
#define BROOKVALE_WIDGET_EXPORT Q_DECL_IMPORT
#endif
