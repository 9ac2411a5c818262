/*
 * Turns a signal known only by its name into a call of a stored function, through a slot on a
 * small child object.
 */
#include "host/quick/signal_relay.h"

#include <utility>

namespace bv {

SignalRelay::SignalRelay(QObject* sender, const char* signal, std::function<void()> call)
    : QObject(sender), m_call(std::move(call))
{
    connect(sender, signal, this, SLOT(relay()));
}

SignalRelay::SignalRelay(QObject* owner, std::function<void()> call) : QObject(owner), m_call(std::move(call)) {}

void SignalRelay::relay()
{
    if (m_call) m_call();
}

}  // namespace bv
