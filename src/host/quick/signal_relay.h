// A signal of a QML-defined item (a Controls item's clicked or activated) to a C++ function: the
// items' classes are QML's own, so their signals are connected by name.
#pragma once

#include <QObject>

#include <functional>

#include "platform/export.h"

namespace bv {

class BV_EXPORT SignalRelay : public QObject {
    Q_OBJECT

public:
    // `signal` as SIGNAL() writes it; the relay goes with `sender`. The function gets none of the
    // signal's arguments.
    SignalRelay(QObject* sender, const char* signal, std::function<void()> call);
    // Connected to nothing yet (QQmlProperty::connectNotifySignal connects it); goes with `owner`.
    SignalRelay(QObject* owner, std::function<void()> call);

public Q_SLOTS:
    void relay();

private:
    std::function<void()> m_call;
};

}  // namespace bv
