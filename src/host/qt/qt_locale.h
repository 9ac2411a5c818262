// The locale services over a QLocale a Qt host already has (a widget's own, say), for hosts that
// give their controls the locale of the window they sit in rather than the environment's.
#pragma once

#include <QLocale>

#include <memory>

#include "host/date_services.h"
#include "platform/export.h"

namespace bv {

BV_EXPORT std::shared_ptr<const LocaleInfo> LocaleInfoOf(const QLocale& locale);

}  // namespace bv
