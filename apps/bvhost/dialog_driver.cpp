#include "dialog_driver.h"

namespace bv::bvhost {

QString DialogDriver::name() const { return m_driver ? QString::fromStdString(m_driver->Name()) : QString(); }

QString DialogDriver::caption() const { return m_driver ? QString::fromStdString(m_driver->Caption()) : QString(); }

bool DialogDriver::isMessageBox() const { return m_driver && m_driver->IsMessageBox(); }

bool DialogDriver::isOpen() const { return m_driver && m_driver->IsOpen(); }

QStringList DialogDriver::names() const
{
    QStringList list;
    if (m_driver) {
        for (const std::string& part : m_driver->Names()) {
            list.append(QString::fromStdString(part));
        }
    }
    return list;
}

QJSValue DialogDriver::text(const QString& part) const
{
    const auto found = m_driver ? m_driver->Text(part.toStdString()) : std::nullopt;
    return found ? QJSValue(QString::fromStdString(*found)) : QJSValue(QJSValue::NullValue);
}

bool DialogDriver::press(const QString& button) { return m_driver && m_driver->Press(button.toStdString()); }

bool DialogDriver::key(const QString& key) { return m_driver && m_driver->Key(key.toStdString()); }

void DialogDriver::close()
{
    if (m_driver) {
        m_driver->Close();
    }
}

}  // namespace bv::bvhost
