#include "dialog_driver.h"

#include <QApplication>
#include <QJSEngine>

namespace bv::bvhost {

DialogDriver::DialogDriver(ModalDriver& driver) : m_driver(&driver)
{
    // The driver names its dialog but does not hand it out: the window is the one that has just
    // gone modal, and its object name is the dialog's.
    QWidget* top = QApplication::activeModalWidget();
    if (top && top->objectName().toStdString() == driver.Name()) {
        m_window = top;
    }
}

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

QJSValue DialogDriver::widget(const QString& part) const
{
    QJSEngine* engine = qjsEngine(this);
    if (!m_driver || !engine) {
        return QJSValue(QJSValue::NullValue);
    }
    const auto text = m_driver->Text(part.toStdString());
    // A part with no widget of its own (a message box's text) shows while its dialog does.
    QWidget* qt = m_window && !part.isEmpty() ? m_window->findChild<QWidget*>(part) : nullptr;
    if (!text && !qt) {
        return QJSValue(QJSValue::NullValue);
    }
    const QString shown = text ? QString::fromStdString(*text) : QString();
    QJSValue info = engine->newObject();
    info.setProperty(QStringLiteral("text"), shown);
    info.setProperty(QStringLiteral("caption"), shown);
    info.setProperty(QStringLiteral("visible"), qt ? !qt->isHidden() : m_driver->IsOpen());
    info.setProperty(QStringLiteral("enabled"), qt ? qt->isEnabled() : m_driver->IsOpen());
    return info;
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
