// The registry store pointed at a file of a temporary folder for a test's lifetime, so that what a
// test writes or leaves out of it (the About box's System Info key) is its own.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <string>

#include "platform/registry.h"

namespace bv::test {

class TemporaryRegistry {
public:
    TemporaryRegistry() : m_previous(RegistryPath()) { SetRegistryPath(Path("registry.json")); }
    ~TemporaryRegistry() { SetRegistryPath(m_previous); }
    TemporaryRegistry(const TemporaryRegistry&) = delete;
    TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

    std::string Path(const QString& name) const { return m_folder.filePath(name).toStdString(); }
    QString Folder(const QString& name) const
    {
        const QString path = m_folder.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    void Use(const QString& name) { SetRegistryPath(Path(name)); }

private:
    QTemporaryDir m_folder;
    std::string m_previous;
};

}  // namespace bv::test
